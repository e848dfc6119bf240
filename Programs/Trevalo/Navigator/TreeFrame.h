#pragma once
// TfraTree: a tree list whose nodes the owner adds one by one as plain
// records (TTreeData). Every node hangs under the node whose ID equals its
// ParentId. The frame reports to its owner through MTreeNotifier: a delayed
// selection report (150 ms after the last click, double click, focus or
// selection change), a rule that lets only nodes of one type be selected
// together, caption edits, drag and drop between tree frames, and the
// Delete key. Siblings are ordered by a sort mode and a type order.
//
// The frame owns the records of its nodes; pointers handed out stay valid
// until their nodes go (Clear, a confirmed delete) or the selection list is
// rebuilt. The state images and the popup menu are not owned and must
// outlive the frame. Main thread only; owned by its Qt parent.
#include "Programs/Trevalo/Navigator/TreeData.h"
#include "Programs/Trevalo/Navigator/TreeListModel.h"

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QTimer;
class QTreeView;

namespace Vaskel::Navigator {

class TTreeListView;

using TImageList = QList<QIcon>;

class TfraTree : public QWidget {
    Q_OBJECT

public:
    // Sort modes (SetSortOrder):
    //  0/1 type rank, then older/newer date first
    //  2/3 type rank, then caption ascending/descending (trimmed, upper case)
    //  6/7 date only, older/newer first; dates under 1/1000 day apart are equal
    //  others: the list's own order (caption ascending)
    TfraTree(QWidget* owner, MTreeNotifier* notifier, const TImageList* stateImages = nullptr,
             QMenu* popupMenu = nullptr);
    ~TfraTree() override;
    TfraTree(const TfraTree&) = delete;
    TfraTree& operator=(const TfraTree&) = delete;

    QTreeView* GetTreeList() const;

    // Deletes every node and its record.
    void Clear();
    // None is ignored.
    void SetStateImages(const TImageList* images);
    // Names the tree list, then the frame: drop targets tell the source by it.
    void SetTreeName(const std::string& name);
    // 0 collapses everything; otherwise every node of that level (root 0)
    // is collapsed with all its descendants.
    void CollapseLevel(int level);
    // Every node at the root open, all others closed: what opening every
    // node and then collapsing level 1 leaves, without opening them all.
    void ExpandRootsOnly();
    // Between the two, added nodes stay at the root; EndUpdate hangs them
    // under their parents and sorts once.
    void BeginUpdate();
    void EndUpdate();
    // Adds a node (state image -1: none of its own) and, outside a batch,
    // hangs the visible nodes under their parents. Returns the new node.
    QModelIndex AddItem(int id, int type, int parentId, const std::string& caption, double date,
                        int stateIndex, std::intptr_t extra);
    // The selected nodes' records in selection order; with none selected the
    // focused node's; else empty. Rebuilt on every call.
    TTreeDataList& GetSelection();
    // Stores the mode and, when given, a copy of the type order; nothing is re-sorted.
    void SetSortOrder(unsigned char mode, const std::vector<int>* typeOrder = nullptr);
    void SetTypeFilter(unsigned char mode, const std::vector<int>* typeOrder = nullptr)
    {
        SetSortOrder(mode, typeOrder);
    }
    // Whether captions may be edited in place.
    void SetListOption(bool editing);
    void SetMultiSelect(bool multiSelect);

    // The record of a node, or null.
    TTreeData* NodeData(const QModelIndex& node) const;
    // The record a drag from this frame began on (null when none).
    TTreeData* DragRecord() const { return m_dragRecord; }
    // The type of the first node of the current selection (-1 at the start).
    int SelectionType() const { return m_selectionType; }

    QWidget* Panel1;

    // Event handlers of the tree list, public so that the list and tests
    // drive them. The point is in the list's viewport.
    void TreeListClick();
    void TreeListDblClick();
    void TreeListChangeNode();
    void TreeListSelectedCountChange();
    virtual void SelectionTimer();
    // Whether `node` may join the selection; `cleared` when the selection
    // is empty (or about to be cleared) at the time of asking.
    bool TreeListCanNodeSelected(const QModelIndex& node, bool cleared, bool first);
    virtual void TreeListEdited(const QModelIndex& node, const QString& text);
    void TreeListBeginDragNode(const QModelIndex& node);
    void TreeListEndDrag();
    void TreeListDragOver(QObject* sourceControl, QPoint point, bool& accept);
    void TreeListDragDrop(QObject* sourceControl, QPoint point);
    // True when the key was handled (Delete).
    bool TreeListKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void TreeListKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Negative: first before second.
    virtual int TreeListCompare(const TTreeListModel::Node& first, const TTreeListModel::Node& second) const;

    // Re-sorts every level with the frame's comparison.
    virtual void Sort();

    // While held (the frame lies behind another view of the same place),
    // no selection report is made, delayed or asked for; a report dropped
    // so is made (delayed) once the hold ends.
    void HoldReports(bool hold);
    bool ReportsHeld() const { return m_reportsHeld; }

protected:
    TTreeListModel* Model() const { return m_model; }
    TTreeListView* View() const { return m_treeList; }
    void SetSelectionDelay(int milliseconds);
    void StopTimer();
    unsigned char SortMode() const { return m_sortMode; }
    // The position of the type in the type order; types not in it rank last.
    int Rank(int type) const;
    bool Dragging() const { return m_dragging; }
    // The selected nodes in selection order.
    std::vector<QModelIndex> SelectedNodes() const;
    // Reports the selection to the owner (SelectionChanged, then CanDrag).
    void ReportSelection();
    // The confirmed nodes of a Delete key go; false keeps them and skips ItemsDeleted.
    virtual bool RemoveNodes(const std::vector<QModelIndex>& nodes);
    // Whether a drop within this frame moves the dragged nodes itself.
    virtual bool MovesDroppedNodes() const { return true; }
    MTreeNotifier* Notifier() const { return m_notifier; }
    void SetAction(unsigned char action) { m_action = action; }
    // True, noting the report as dropped, while reports are held.
    bool DropHeldReport();
    // Captions compared trimmed and in upper case (their sort keys);
    // negative: first before second.
    static int CompareCaptions(const TTreeListModel::Node& first, const TTreeListModel::Node& second);

private:
    void ArrangeNodes();
    void RestartTimer();
    // The records a drag from `sourceControl` carries; none when it is not a tree frame's.
    static std::optional<TTreeDataList> DraggedRecords(QObject* sourceControl);
    // The frame a drag began in (the owner of the source control).
    static QObject* SourceFrame(QObject* sourceControl);
    void SelectionOrderChanged();

    MTreeNotifier* m_notifier;                  // not owned
    TTreeListModel* m_model;                    // owned (Qt child)
    TTreeListView* m_treeList;                  // owned (Qt child)
    QTimer* m_timer;                            // selection report
    TTreeDataList m_selection;
    std::vector<QPersistentModelIndex> m_selectionOrder;   // selected nodes, oldest first
    TTreeData* m_dragRecord = nullptr;
    unsigned char m_action = 0;
    bool m_reportsHeld = false;
    bool m_reportDropped = false;
    int m_selectionType = -1;
    unsigned char m_sortMode = 2;
    std::vector<int> m_typeOrder;
    bool m_shift = false;
    bool m_batch = false;
    bool m_dragging = false;
};

} // namespace Vaskel::Navigator
