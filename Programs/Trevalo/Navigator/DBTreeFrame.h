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
// A large dataset is shown in stages when the owner says what shows first
// (SetStagedFill): those rows at once; after the list's next paint the
// others are read and the whole tree is made in short steps from the event
// loop (TStagedTreeFill), and then the whole tree takes their place at
// once, keeping what is expanded, selected and focused. Whatever needs the
// whole tree before that (finding or selecting an item by its id, its
// subtree, expanding a node whose children are still to come, deleting) has
// the rest done at once.
//
// Cells that do not hold a whole number read as -1 where a number is
// expected. Records handed out belong to the frame and live as long as
// their nodes. The dataset is not owned and must outlive the frame (or be
// replaced first). Main thread only; owned by its Qt parent.
#include "Common/Db/DataSetObserver.h"
#include "Programs/Trevalo/Navigator/StagedTreeFill.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"
#include "Programs/Trevalo/Navigator/TreeListModel.h"
#include "Programs/Trevalo/Navigator/TreeSettings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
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

    // What a staged fill shows first (TStagedTreeFill).
    using FirstRows = TStagedTreeFill::FirstRows;
    // Fills of more rows than this are staged.
    static constexpr int StagedFillRows = 5000;
    // `first` gives what a fill of many rows shows first, or nothing for a
    // fill at once. Set before the data source.
    void SetStagedFill(std::function<std::optional<FirstRows>()> first) { m_firstRows = std::move(first); }
    // Reads the rows a staged fill has not read yet, now. Idempotent.
    void CompleteFill();
    bool FillComplete() const { return m_fill == nullptr; }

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
    // Appends the records of the node's children, in their order; they stay
    // the frame's (valid until their nodes are deleted or the list rebuilt).
    void CollectChildren(int id, std::vector<const TTreeData*>& records);
    // The node of the item, or an invalid index.
    QModelIndex IndexOfId(int id);
    // The number of selected nodes, at least 1.
    int GetSelectedCount() const;
    // Deletes the selected rows (the focused one when none is selected) with
    // all rows below them, deepest first, in one transaction. A failure is
    // rolled back, shown and answered false.
    bool DeleteSelection();
    // Off: a drop within the tree is only reported; the owner moves the rows.
    void SetAutoDragDrop(bool autoDragDrop);

    // Re-sorts every level, also of the tree a staged fill is making.
    void Sort() override;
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
    // The dataset's rows shown anew: staged when that is asked for and
    // there are many. Another filter shows other rows: a fill, not a patch.
    void Fill();
    std::string ShownFilter() const;
    // Where a staged fill reads the rows.
    TStagedTreeFill::Source FillSource();
    // The whole tree a staged fill made, in place of what it showed first;
    // the last of its steps when the step's beginning is given.
    void EndFill(std::optional<std::chrono::steady_clock::time_point> stepBegun = std::nullopt);
    QModelIndex IndexOfKnownId(int id) const;
    // What the user sees, kept by id through a rebuild.
    struct Shown {
        int focused = -1;
        std::vector<int> selected;
        std::vector<int> expanded;
    };
    Shown CaptureShown();
    void RestoreShown(const Shown& shown);
    void Rebuild(std::vector<Row> rows);
    void Rebuild(std::vector<TTreeListModel::NewNode> nodes);
    Fields FindFields() const;
    std::vector<Row> ReadRows();
    void SelectKnownIds(const std::vector<int>& ids);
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
    std::function<std::optional<FirstRows>()> m_firstRows;
    std::unique_ptr<TStagedTreeFill> m_fill;   // while a staged fill is under way
    std::string m_filledFilter;   // the dataset's filter at the last fill
};

} // namespace Vaskel::Navigator
