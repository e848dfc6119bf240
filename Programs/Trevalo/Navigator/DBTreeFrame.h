#pragma once
// TfraDBTree: the tree frame over a dataset (the Item table): every row is a
// node under the row whose key is its parent key, captioned with its title.
// The frame follows the dataset: rows inserted, edited, moved or deleted
// there show at once. It reports to its owner as TfraTree does (a selection
// report 200 ms after the last click or change, the one-type selection rule,
// caption edits, drags, the Delete key), with these differences: a report of
// the node and selection count reported last is not repeated; a caption edit
// is written to the row; the Delete key deletes the confirmed rows with
// everything below them.
//
// Cells that do not hold a whole number read as -1 where a number is
// expected. Records handed out belong to the frame and live as long as
// their nodes. The dataset is not owned and must outlive the frame (or be
// replaced first). Main thread only; owned by its Qt parent.
#include "Common/Db/DataSetObserver.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"
#include "Programs/Trevalo/Navigator/TreeListModel.h"
#include "Programs/Trevalo/Navigator/TreeSettings.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Vaskel::Db {
class TField;
}

namespace Vaskel::Navigator {

class TfraDBTree : public TfraTree, private Db::IDataSetObserver {
    Q_OBJECT

public:
    // Sort modes (SetSortOrder), each after the type rank:
    //  0/1 older/newer date first       2/3 title ascending/descending
    //  4/5 types 33, 34, 55 by date, others by title (5: both reversed)
    //  6/7 older/newer date first, then title by character codes
    //  others: left as they are. Titles of 2-5 compare trimmed, upper case.
    TfraDBTree(QWidget* owner, const TTreeSettings& settings, MTreeNotifier* notifier);
    ~TfraDBTree() override;

    void Refresh();
    // Shows the dataset's rows (none: ignored).
    void SetDataSource(Db::TDataSet* dataSet);
    Db::TDataSet* DataSource() const { return m_dataSet; }
    void ExpandAll();
    // Reports the current selection at once, also when it was reported already.
    void NotifySelection();
    // The focused node's record, or null.
    TTreeData* GetFocusedData();
    // The record of the node with the id, or null.
    TTreeData* GetItemData(int id);
    // Makes the node with the id the only selected and focused one.
    void SelectById(int id);
    // Selects the nodes of the ids (unknown ones skipped); the last one found has the focus.
    void SelectIds(std::vector<int> ids);
    // From the node with the id up through its ancestors: the first of the
    // type (the node itself counts) into `found`. False when there is none.
    bool FindItem(int id, int type, TTreeData& found);
    // Appends copies of the node's record and of all below it, pre-order.
    void CollectSubtree(int id, std::vector<TTreeData>& records);
    // The node of the item, or an invalid index.
    QModelIndex IndexOfId(int id) const;
    // The number of selected nodes, at least 1.
    int GetSelectedCount() const;
    // Deletes the selected rows (the focused one when none is selected) with
    // all rows below them, deepest first, in one transaction. A failure is
    // rolled back, shown and answered false.
    bool DeleteSelection();
    // Off: a drop within the tree is only reported; the owner moves the rows.
    void SetAutoDragDrop(bool autoDragDrop);

    void SelectionTimer() override;
    void TreeListEdited(const QModelIndex& node, const QString& text) override;
    int TreeListCompare(const TTreeListModel::Node& firstNode, const TTreeListModel::Node& secondNode) const override;

protected:
    bool RemoveNodes(const std::vector<QModelIndex>& nodes) override;
    bool MovesDroppedNodes() const override { return m_autoDragDrop; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        TTreeData data;
        QString title;
    };
    struct Fields;

    void DataSetChanged(Db::TDataSet&) override;
    void RecordChanged(Db::TDataSet&) override;
    void DataSetScrolled(Db::TDataSet&) override {}

    // Brings the nodes in line with the dataset's rows.
    void Synchronise();
    void Rebuild(std::vector<Row> rows);
    std::vector<Row> ReadRows();
    Row ReadCurrent(const Fields& fields) const;
    void Report(bool fromTimer);
    // Ids of the node's subtree, children before their parents.
    void CollectDeepestFirst(const TTreeListModel::Node& node, std::vector<int>& ids) const;
    bool DeleteRows(const std::vector<QModelIndex>& nodes);
    void Forget(const TTreeListModel::Node& node);

    TTreeSettings m_settings;
    Db::TDataSet* m_dataSet = nullptr;   // not owned
    std::unordered_map<int, TTreeListModel::Node*> m_index;
    bool m_reading = false;   // the frame itself walks the dataset
    int m_lastId = 0;
    int m_lastCount = 0;
    bool m_autoDragDrop = true;
};

} // namespace Vaskel::Navigator
