#pragma once
// TTreeListAdapterCB: a list of rows announced by TreeListDataEvent, in a
// QTreeWidget of three columns: the athlete's name (or the belt number), the
// live heart rate ("N/A" below 1) and a check box. In the athlete list
// (kind 0) ticking a row shows the athlete on the grid (AthleteVisibleData)
// while fewer than the monitoring limit are ticked; a tick beyond it springs
// back, publishes nothing and moves the focus to the first row (the second
// when the first was ticked). In the belt list (kind -1) the box is a
// button: it publishes ShowBeltToAthleteData and springs back.
//
// TDxTreeListNodeAdapter keeps one row's name and heart-rate columns up to
// date. Rows already in the list when the adapter is made are not shown.
// User-interface thread only.
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/TreeListData.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::Monitor {

class TDxTreeListNodeAdapter : private ModelToolkit::IValueModel<int>::Observer,
                               private ModelToolkit::ITextModel::Observer {
public:
    TDxTreeListNodeAdapter(QTreeWidget* tree, QTreeWidgetItem* node, ModelToolkit::IValueModel<int>* hr,
                           ModelToolkit::ITextModel* name);
    ~TDxTreeListNodeAdapter();
    TDxTreeListNodeAdapter(const TDxTreeListNodeAdapter&) = delete;
    TDxTreeListNodeAdapter& operator=(const TDxTreeListNodeAdapter&) = delete;

    QTreeWidgetItem* Node() const { return m_node; }

private:
    void Notify(const ModelToolkit::IValueModel<int>::Event&) override;
    void Notify(const ModelToolkit::ITextModel::Event&) override;

    QTreeWidget* m_tree;
    ModelToolkit::IValueModel<int>* m_hr;
    QTreeWidgetItem* m_node;
    ModelToolkit::ITextModel* m_name;
};

class TTreeListAdapterCB {
public:
    struct Sources {
        std::function<ModelToolkit::ITextModel*(int athleteId)> AthleteName;
        ModelToolkit::IValueModel<int>* MaxMonitored = nullptr;
    };
    // The presentation manager's.
    static Sources Program();

    TTreeListAdapterCB(QTreeWidget* tree, TreeListDataModelVector* rows, int kind, Sources sources = Program());
    ~TTreeListAdapterCB();
    TTreeListAdapterCB(const TTreeListAdapterCB&) = delete;
    TTreeListAdapterCB& operator=(const TTreeListAdapterCB&) = delete;

    // Unticks every ticked athlete row, one AthleteVisibleData each.
    void ClearChecks();
    int TickedCount() const { return m_ticked; }
    // The check column's handler: the box of the row was set to `ticked`.
    void OnToggleClick(QTreeWidgetItem* node, bool ticked);
    QTreeWidgetItem* NodeOf(int beltId, int athleteId) const;

private:
    void OnTreeListData(const TreeListDataEvent& event);
    void Add(TreeListData* row);
    void Remove(TreeListData* row);
    void SetChecked(QTreeWidgetItem* node, bool checked);
    static TreeListData* RowOf(const QTreeWidgetItem* node);

    QTreeWidget* m_tree;
    TreeListDataModelVector* m_rows;
    std::vector<std::shared_ptr<TDxTreeListNodeAdapter>> m_nodeAdapters;
    int m_kind;
    int m_ticked = 0;
    ModelToolkit::TTextModel m_nullText;
    Sources m_sources;
    bool m_settingCheck = false;
    // Context of the toggles queued from the tree's change signal; pending
    // ones are dropped with the adapter.
    QObject m_queue;
    SwToolkit::TValueEventObserverProxy<TTreeListAdapterCB, TreeListDataEvent> m_observer{
        this, &TTreeListAdapterCB::OnTreeListData};
};

} // namespace Vaskel::Monitor
