#pragma once
// TfraPairedAthletes: the athletes paired with a belt, with their live
// heart rate and a check box that puts them on the grid (see
// TTreeListAdapterCB). It never collapses. User-interface thread only.
#include "Programs/Monitor/Adapters/TreeListAdapterCB.h"

#include "Programs/Monitor/Frames/ListFrame.h"

#include <memory>

class QTreeWidget;

namespace Vaskel::Monitor {

class TfraPairedAthletes : public TfraListFrame {
    Q_OBJECT

public:
    explicit TfraPairedAthletes(QWidget* owner = nullptr,
                                TTreeListAdapterCB::Sources sources = TTreeListAdapterCB::Program(),
                                TreeListDataModelVector* rows = nullptr);
    ~TfraPairedAthletes() override;

    QTreeWidget* dxAthletes;
    TTreeListAdapterCB& ListAdapter() { return *m_adapter; }

private:
    std::unique_ptr<TTreeListAdapterCB> m_adapter;
};

// A tree list of the monitor: name, heart rate and check columns.
QTreeWidget* MakeMonitorTreeList(QWidget* parent, const QString& nameHeader);

} // namespace Vaskel::Monitor
