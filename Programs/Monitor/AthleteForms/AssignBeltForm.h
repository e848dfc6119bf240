#pragma once
// TfrmAssignBelt: pairs a heard belt with an athlete chosen from those
// without a heard belt (OK), or creates a new athlete for it in the athlete
// editor (Add; the dialog stays open and is closed as cancelled when that
// athlete is saved). TfraBelts: the heard belts with their heart rate and
// an Assign box that starts the assignment.
#include "Programs/Monitor/Adapters/TreeListAdapterCB.h"
#include "Programs/Monitor/Frames/ListFrame.h"

#include "Common/SWToolkit/SelectionModel.h"
#include "Common/Ui/Form.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace Vaskel::Monitor {

class TfrmAssignBelt : public Ui::TForm {
    Q_OBJECT

public:
    // The athletes offered: null, the application manager's.
    TfrmAssignBelt(int beltId, ModelToolkit::ISelectionModel* athletes = nullptr, QWidget* owner = nullptr);
    ~TfrmAssignBelt() override;

    int BeltId() const { return m_beltId; }

    QComboBox* cmbAthlete;
    QLabel* lblBeltId;
    QPushButton* btnAdd;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnAddClick();

private:
    struct Adapters;
    std::unique_ptr<Adapters> m_adapters;
    int m_beltId;
};

class TfraBelts : public TfraListFrame {
    Q_OBJECT

public:
    explicit TfraBelts(QWidget* owner = nullptr, TTreeListAdapterCB::Sources sources = TTreeListAdapterCB::Program(),
                       TreeListDataModelVector* rows = nullptr);
    ~TfraBelts() override;

    QTreeWidget* dxTreeList1;
    TTreeListAdapterCB& ListAdapter() { return *m_adapter; }
    int ExpandedHeight() const { return m_expandedHeight; }

private:
    void OnTitleClicked();

    std::unique_ptr<TTreeListAdapterCB> m_adapter;
    int m_expandedHeight = 300;
};

} // namespace Vaskel::Monitor
