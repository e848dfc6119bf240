/*
 * Keeps a tree of records in a model and view, and tells an owner through MTreeNotifier what the
 * user does with it. Nodes enter as roots, are hung under their parents by ID and are then sorted,
 * either after each addition or once at the end of a batch. Clicks, focus moves and selection
 * changes merely restart one timer; when it runs out, the selection is gathered and reported.
 * Drags, caption edits and the Delete key are passed to the owner directly. Record pointers kept
 * between events are borrowed from the nodes, so the model's deletion handler has to clear them
 * when a node goes.
 */
#include "Programs/Trevalo/Navigator/TreeFrame.h"

#include "Common/Ui/Form.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Navigator/TreeListModel.h"
#include "Programs/Trevalo/Navigator/TreeListView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <climits>
#include <functional>
#include <optional>

namespace Vaskel::Navigator {
namespace {

// Each user action starts this wait anew, so a quick series of actions leads to one report, 150 ms
// after the last.
constexpr int SelectionDelayMs = 150;
constexpr int DeleteKey = Qt::Key_Delete;

using Node = TTreeListModel::Node;

// Keeps the sign of a fraction, which a cast to int would lose: dates 0.25 day apart give 1 or -1,
// not 0. NaN gives 0.
int Sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// (first - second) x factor, truncated toward zero and kept within int.
int ScaledDifference(double first, double second, double factor)
{
    // With a factor of 1000, dates 1.5 days apart give 1500, while a gap below 0.001 day (86.4
    // seconds) is cut to 0 and counts as equal.
    double value = std::trunc((first - second) * factor);
    // Only NaN differs from itself. It has to be caught here because neither the clamp nor the
    // cast below could give it a defined result.
    if (!(value == value))
        return 0;
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

// Compares the nodes' `key`; the sort modes that go by `title` do not come through here.
int TfraTree::CompareCaptions(const Node& first, const Node& second)
{
    return first.key.compare(second.key, Qt::CaseSensitive);
}

TfraTree::TfraTree(QWidget* owner, MTreeNotifier* notifier, const TImageList* stateImages, QMenu* popupMenu)
    : QWidget(owner), m_notifier(notifier)
{
    setObjectName("TfraTree");
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(Panel1);

    // The report runs once shortly after construction; with nothing focused
    // it only stops the timer.
    m_timer = new QTimer(this);
    // The timer is not single-shot: it keeps firing until stopped, so both paths of its handler
    // stop it.
    m_timer->setInterval(SelectionDelayMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!DropHeldReport())
            SelectionTimer();
    });
    m_timer->start();

    m_model = new TTreeListModel(this);
    m_model->SetEditHandler([this](const QModelIndex& node, const QString& text) { TreeListEdited(node, text); });
    // The records die with their nodes. Without this, a deletion would leave dangling pointers in
    // the drag record and in the selection handed to the owner.
    m_model->SetDeletionHandler([this](TTreeData* data) {
        if (data == m_dragRecord)
            m_dragRecord = nullptr;
        std::erase(m_selection, data);
    });

    m_treeList = new TTreeListView(this, Panel1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_treeList);
    m_treeList->setModel(m_model);
    auto* selectionModel = new TTreeSelectionModel(this, m_model, m_treeList);
    // Must follow setModel, which gives the view a selection model of its own, and must precede
    // the connections below, which listen to this one.
    m_treeList->setSelectionModel(selectionModel);
    if (popupMenu != nullptr) {
        m_treeList->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the connection's context, so the connection ends if the menu is destroyed
        // first.
        connect(m_treeList, &QWidget::customContextMenuRequested, popupMenu, [this, popupMenu](QPoint point) {
            popupMenu->popup(m_treeList->viewport()->mapToGlobal(point));
        });
    }
    SetStateImages(stateImages);
    m_treeList->setHeaderHidden(true);
    m_treeList->setFrameShape(QFrame::NoFrame);
    m_treeList->setFont(QFont("Verdana", 8));
    // The column is as wide as the panel: a caption wider than that ends
    // in "…" (its tool tip shows it whole). Measuring every caption to size
    // the column would also cost a pass over all the nodes at each change.
    m_treeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_treeList->header()->setStretchLastSection(true);
    m_treeList->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_treeList->setTextElideMode(Qt::ElideRight);
    m_treeList->setDragEnabled(true);
    m_treeList->setAcceptDrops(true);
    m_treeList->setDragDropMode(QAbstractItemView::DragDrop);
    m_treeList->setSelectionBehavior(QAbstractItemView::SelectItems);
    SetMultiSelect(true);
    SetListOption(true);

    connect(m_treeList, &QAbstractItemView::clicked, this, [this] { TreeListClick(); });
    connect(m_treeList, &QAbstractItemView::doubleClicked, this, [this] { TreeListDblClick(); });
    connect(selectionModel, &QItemSelectionModel::currentChanged, this, [this] { TreeListChangeNode(); });
    // The order is brought up to date before the timer restarts, so the coming report finds the
    // new selection in it.
    connect(selectionModel, &QItemSelectionModel::selectionChanged, this, [this] {
        SelectionOrderChanged();
        TreeListSelectedCountChange();
    });
}

// The timer and both handlers are silenced first, so that tearing down the view and the model does
// not call back into the frame. The view goes before the model it shows.
TfraTree::~TfraTree()
{
    Ui::ReleaseControls(this);
    m_timer->stop();
    m_model->SetDeletionHandler(nullptr);
    m_model->SetEditHandler(nullptr);
    delete m_treeList;
    delete m_model;
}

QTreeView* TfraTree::GetTreeList() const
{
    return m_treeList;
}

// Gives null when the index leads to no node. The record still belongs to its node, so the pointer
// must not be deleted or kept beyond the node's life.
TTreeData* TfraTree::NodeData(const QModelIndex& node) const
{
    Node* found = m_model->NodeAt(node);
    return found != nullptr ? found->data.get() : nullptr;
}

void TfraTree::Clear()
{
    m_model->Clear();
    m_selectionOrder.clear();
}

// Null leaves the present images in place.
void TfraTree::SetStateImages(const TImageList* images)
{
    if (images != nullptr)
        m_model->SetStateImages(images);
}

void TfraTree::SetTreeName(const std::string& name)
{
    m_treeList->setObjectName(Ui::ToQString(name));
    setObjectName(Ui::ToQString(name));
}

// Folds the nodes at depth `level` and below, roots having depth 0. Level 1 leaves the roots as
// they are and collapses their children and everything deeper; level 0 folds the whole tree.
void TfraTree::CollapseLevel(int level)
{
    if (level == 0) {
        m_treeList->collapseAll();
        return;
    }
    std::function<void(const Node&, int)> walk = [&](const Node& node, int depth) {
        for (const auto& child : node.children) {
            if (depth >= level)
                m_treeList->collapse(m_model->IndexOf(child.get()));
            // Goes down into folded branches too, so that they show folded children when they are
            // opened later.
            walk(*child, depth + 1);
        }
    };
    walk(m_model->Root(), 0);
}

void TfraTree::ExpandRootsOnly()
{
    m_treeList->collapseAll();
    for (const auto& root : m_model->Root().children)
        m_treeList->expand(m_model->IndexOf(root.get()));
}

// A flag and not a counter: pairs do not nest, and the first EndUpdate ends the batch.
void TfraTree::BeginUpdate()
{
    m_batch = true;
    m_treeList->setUpdatesEnabled(false);
}

void TfraTree::EndUpdate()
{
    m_batch = false;
    // Parents are settled before the sort, so that the sort works on the final groups of siblings.
    ArrangeNodes();
    m_treeList->setUpdatesEnabled(true);
    Sort();
}

// The node starts as a root whatever its parentId. Within a batch a child may therefore come
// before its parent, and the returned index describes a place that EndUpdate can change.
QModelIndex TfraTree::AddItem(int id, int type, int parentId, const std::string& caption, double date,
                              int stateIndex, std::intptr_t extra)
{
    auto data = std::make_unique<TTreeData>();
    data->ID = id;
    data->Type = type;
    data->ParentId = parentId;
    data->StateIndex = stateIndex;
    data->Date = date;
    data->Title = caption;
    data->Extra = extra;
    // A persistent index follows the node through the moves and the sort below; a plain one would
    // go stale.
    QPersistentModelIndex node = m_model->AddRoot(std::move(data), Ui::ToQString(caption));
    if (!m_batch) {
        ArrangeNodes();
        Sort();
    }
    return node;
}

// Hangs nodes under their parents by sorting them by ID and looking up each parentId with a binary
// search. For IDs 7, 3, 9 with parents 3, 0, 7, the sorted list is 3, 7, 9: 7 goes under 3 and 9
// under 7, while 3 finds no ID 0 and stays where it is.
void TfraTree::ArrangeNodes()
{
    struct Note {
        int id;
        int parentId;
        Node* node;
    };
    // The visible nodes: a collapsed branch is not entered.
    std::vector<Note> notes;
    std::function<void(const Node&)> visit = [&](const Node& parent) {
        for (const auto& child : parent.children) {
            notes.push_back({child->data->ID, child->data->ParentId, child.get()});
            if (m_treeList->isExpanded(m_model->IndexOf(child.get())))
                visit(*child);
        }
    };
    visit(m_model->Root());
    // The search below depends on this order. Being stable, the sort leaves equal IDs in display
    // order, so the first one shown becomes the parent.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.id < b.id; });

    std::vector<std::pair<Node*, Node*>> moves;   // node, its parent
    for (const Note& note : notes) {
        auto found = std::lower_bound(notes.begin(), notes.end(), note.parentId,
                                      [](const Note& a, int id) { return a.id < id; });
        // A node that names itself as its parent is left in place, as it cannot hang under itself.
        if (found != notes.end() && found->id == note.parentId && found->node != note.node)
            moves.emplace_back(note.node, found->node);
    }
    // Nodes are held by pointer because each move shifts rows and would spoil plain indexes noted
    // earlier. The -1 appends the node as the last child.
    for (const auto& [node, parent] : moves)
        m_model->Move(node, parent, -1);
}

// The place in the type order is the rank, and an unlisted type comes after all listed ones. With
// the order {2, 0}, type 2 gets 0, type 0 gets 1 and type 5 gets 2; with an empty order all types
// rank alike.
int TfraTree::Rank(int type) const
{
    auto found = std::find(m_typeOrder.begin(), m_typeOrder.end(), type);
    return static_cast<int>(found - m_typeOrder.begin());
}

// Modes 6 and 7 sort by date alone, oldest or newest first, and the other modes above 3 by title
// alone. Modes 0 to 3 group by type rank first and then go by date up, date down, caption up or
// caption down.
int TfraTree::TreeListCompare(const Node& firstNode, const Node& secondNode) const
{
    const TTreeData& first = *firstNode.data;
    const TTreeData& second = *secondNode.data;
    if (m_sortMode == 6)
        return ScaledDifference(first.Date, second.Date, 1000);
    // The negative factor turns the order round: dates 10.5 and 10.0 give 500 in mode 6 and -500
    // here.
    if (m_sortMode == 7)
        return ScaledDifference(first.Date, second.Date, -1000);
    if (m_sortMode > 3)
        return firstNode.title.compare(secondNode.title);
    const int rank = Rank(first.Type) - Rank(second.Type);
    if (rank != 0)
        return rank;
    switch (m_sortMode) {
    case 0:
        return Sign(first.Date - second.Date);
    case 1:
        return Sign(second.Date - first.Date);
    case 2:
        return CompareCaptions(firstNode, secondNode);
    default:
        return CompareCaptions(secondNode, firstNode);
    }
}

void TfraTree::Sort()
{
    m_model->Sort([this](const Node& first, const Node& second) {
        return TreeListCompare(first, second);
    });
}

// Only stores the order; the rows stay put until Sort is called. A null typeOrder keeps the
// earlier one, whereas an empty list removes the grouping by type.
void TfraTree::SetSortOrder(unsigned char mode, const std::vector<int>* typeOrder)
{
    m_sortMode = mode;
    if (typeOrder != nullptr)
        m_typeOrder = *typeOrder;
}

void TfraTree::SetListOption(bool editing)
{
    m_model->SetEditable(editing);
    m_treeList->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                              QAbstractItemView::SelectedClicked
                                        : QAbstractItemView::NoEditTriggers);
}

void TfraTree::SetMultiSelect(bool multiSelect)
{
    m_treeList->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
}

// Keeps the nodes in the order they were selected, which the selection model does not promise.
// Deselected and vanished nodes are dropped and new ones appended: with A and C selected, adding B
// gives A, C, B.
void TfraTree::SelectionOrderChanged()
{
    QItemSelectionModel* selection = m_treeList->selectionModel();
    std::erase_if(m_selectionOrder, [selection](const QPersistentModelIndex& node) {
        return !node.isValid() || !selection->isSelected(node);
    });
    for (const QModelIndex& node : selection->selectedIndexes()) {
        if (std::find(m_selectionOrder.begin(), m_selectionOrder.end(), node) == m_selectionOrder.end())
            m_selectionOrder.emplace_back(node);
    }
}

// Checks each node again, since one may have gone or been deselected after the list was last
// updated. The result is a copy, so callers may change the selection while walking it.
std::vector<QModelIndex> TfraTree::SelectedNodes() const
{
    std::vector<QModelIndex> nodes;
    for (const QPersistentModelIndex& node : m_selectionOrder)
        if (node.isValid() && m_treeList->selectionModel()->isSelected(node))
            nodes.emplace_back(node);
    return nodes;
}

// Falls back on the current node when nothing is selected, and is empty when there is neither. The
// reference is to a shared member that the next report, Delete key or call here refills.
TTreeDataList& TfraTree::GetSelection()
{
    m_selection.clear();
    std::vector<QModelIndex> nodes = SelectedNodes();
    for (const QModelIndex& node : nodes)
        m_selection.push_back(NodeData(node));
    if (nodes.empty() && m_treeList->currentIndex().isValid())
        m_selection.push_back(NodeData(m_treeList->currentIndex()));
    return m_selection;
}

void TfraTree::RestartTimer()
{
    m_timer->stop();
    m_timer->start();
}

void TfraTree::TreeListClick()
{
    QModelIndex focused = m_treeList->currentIndex();
    // A click can leave the current node unselected; selecting it here makes selection and focus
    // agree before the report.
    if (!m_treeList->selectionModel()->hasSelection() && focused.isValid())
        m_treeList->selectionModel()->select(focused, QItemSelectionModel::Select);
    // Stays set until another mouse action, so a later report caused by the keyboard carries it as
    // well.
    m_action = 1;
    RestartTimer();
}

void TfraTree::TreeListDblClick()
{
    m_action = 2;
    RestartTimer();
}

void TfraTree::TreeListChangeNode()
{
    RestartTimer();
}

void TfraTree::TreeListSelectedCountChange()
{
    RestartTimer();
}

// If a wait is running, it starts over with the new length.
void TfraTree::SetSelectionDelay(int milliseconds)
{
    m_timer->setInterval(milliseconds);
}

// Releasing the hold makes up for all the reports dropped meanwhile with a single one, after the
// usual delay. If none was dropped, a wait already running simply goes on.
void TfraTree::HoldReports(bool hold)
{
    m_reportsHeld = hold;
    if (hold || !m_reportDropped)
        return;
    m_reportDropped = false;
    RestartTimer();
}

// True means the report was swallowed and the timer handler must not go on to SelectionTimer.
bool TfraTree::DropHeldReport()
{
    if (!m_reportsHeld)
        return false;
    m_timer->stop();
    m_reportDropped = true;
    return true;
}

void TfraTree::StopTimer()
{
    m_timer->stop();
}

void TfraTree::SelectionTimer()
{
    m_timer->stop();
    // A report that falls due during a drag is given up, not postponed: the end of the drag does
    // not restart the timer.
    if (m_dragging)
        return;
    ReportSelection();
}

// Several selected nodes are reported in selection order with action 3. Otherwise one record is
// reported, and the current node takes precedence over the selected one. With neither, the owner
// hears nothing.
void TfraTree::ReportSelection()
{
    if (m_notifier == nullptr)
        return;
    std::vector<QModelIndex> selected = SelectedNodes();
    QModelIndex focused = m_treeList->currentIndex();
    if (selected.empty() && !focused.isValid())
        return;
    m_selection.clear();
    if (selected.size() > 1) {
        for (const QModelIndex& node : selected)
            m_selection.push_back(NodeData(node));
        m_notifier->SelectionChanged(this, m_selection, 3);
    } else {
        // front() is reached only without a current node, and the check above has then made sure
        // that one node is selected.
        m_selection.push_back(NodeData(focused.isValid() ? focused : selected.front()));
        m_notifier->SelectionChanged(this, m_selection, m_action);
    }
    bool allow = true;
    // Uses the same list again: if the owner deleted nodes during SelectionChanged, the deletion
    // handler has already taken their records out of it.
    m_notifier->CanDrag(m_selection, allow);
    m_treeList->setDragEnabled(allow);
}

// The first node of a fresh selection, made without Shift, is accepted and fixes the type for
// those that follow. If it was of type 1, a further node of type 2 reaches the owner's CanSelect
// with allow preset to false, and the owner may overrule that.
bool TfraTree::TreeListCanNodeSelected(const QModelIndex& node, bool cleared, bool first)
{
    TTreeData* data = NodeData(node);
    if (data == nullptr)
        return false;
    if (cleared && first && !m_shift) {
        m_selectionType = data->Type;
        return true;
    }
    bool allow = data->Type == m_selectionType;
    if (m_notifier != nullptr)
        m_notifier->CanSelect(this, data->Type, allow);
    return allow;
}

void TfraTree::TreeListEdited(const QModelIndex& node, const QString& text)
{
    TTreeData* data = NodeData(node);
    if (data == nullptr)
        return;
    // A caption of blanks alone is undone from the record's Title, and the owner is not told.
    if (text.trimmed().isEmpty()) {
        m_model->SetTitle(node, Ui::ToQString(data->Title));
        return;
    }
    if (m_notifier != nullptr)
        m_notifier->ItemEdited(this, data);
}

void TfraTree::TreeListBeginDragNode(const QModelIndex& node)
{
    m_dragRecord = NodeData(node);
    m_dragging = true;
}

// The drag record is left in place; the next drag replaces it, and the deletion handler clears it
// if its node goes.
void TfraTree::TreeListEndDrag()
{
    m_dragging = false;
}

// Climbs from the control to the tree frame around it, which may be another frame than this one.
// No value means the drag began outside any tree frame; an empty list means the frame had nothing
// selected and no drag record.
std::optional<TTreeDataList> TfraTree::DraggedRecords(QObject* sourceControl)
{
    TfraTree* source = nullptr;
    for (QObject* object = sourceControl; object != nullptr && source == nullptr; object = object->parent())
        source = qobject_cast<TfraTree*>(object);
    if (source == nullptr)
        return std::nullopt;
    TTreeDataList records;
    std::vector<QModelIndex> selected = source->SelectedNodes();
    for (const QModelIndex& node : selected)
        records.push_back(source->NodeData(node));
    if (selected.empty() && source->m_dragRecord != nullptr)
        records.push_back(source->m_dragRecord);
    return records;
}

// Without a node under the point the drop is refused. If the source is no tree frame or there is
// no owner, `accept` keeps the value it came with.
void TfraTree::TreeListDragOver(QObject* sourceControl, QPoint point, bool& accept)
{
    TTreeData* target = NodeData(m_treeList->indexAt(point));
    if (target == nullptr) {
        accept = false;
        return;
    }
    std::optional<TTreeDataList> dragged = DraggedRecords(sourceControl);
    if (dragged && m_notifier != nullptr)
        m_notifier->DragOver(SourceFrame(sourceControl), *dragged, target, accept);
}

// For a control outside any tree frame this gives its parent, and for null it gives null.
QObject* TfraTree::SourceFrame(QObject* sourceControl)
{
    for (QObject* object = sourceControl; object != nullptr; object = object->parent())
        if (qobject_cast<TfraTree*>(object) != nullptr)
            return object;
    return sourceControl != nullptr ? sourceControl->parent() : nullptr;
}

void TfraTree::TreeListDragDrop(QObject* sourceControl, QPoint point)
{
    const QModelIndex target = m_treeList->indexAt(point);
    TTreeData* targetData = NodeData(target);
    if (targetData == nullptr)
        return;

    // On the node's button, icon or caption: its last child; left of it
    // (the indent) or right of the caption: before it.
    const QRect item = m_treeList->visualRect(target);
    const int captionRight = item.left() + m_treeList->iconSize().width() + 8 +
                             QFontMetrics(m_treeList->font()).horizontalAdvance(target.data().toString());
    // With an item left edge of 40, an icon 16 wide, a caption of 60 and an indentation of 20,
    // captionRight is 124, and an x from 20 to 124 makes the dropped nodes children.
    const bool asChild = point.x() >= item.left() - m_treeList->indentation() && point.x() <= captionRight;

    // Must be gathered before the loop below, which deselects the nodes as it moves them and would
    // leave no selection to read.
    std::optional<TTreeDataList> dragged = DraggedRecords(sourceControl);
    QObject* source = SourceFrame(sourceControl);
    if (source == this && MovesDroppedNodes()) {
        QItemSelectionModel* selection = m_treeList->selectionModel();
        for (std::vector<QModelIndex> selected = SelectedNodes(); !selected.empty(); selected = SelectedNodes()) {
            QPersistentModelIndex moving = selected.front();
            QPersistentModelIndex to = target;
            // Deselecting the node is what ends the loop, as the selection is read anew on each
            // turn.
            selection->select(moving, QItemSelectionModel::Deselect);
            Node* node = m_model->NodeAt(moving);
            Node* targetNode = m_model->NodeAt(to);
            if (asChild)
                m_model->Move(node, targetNode, -1);
            else
                m_model->Move(node, targetNode->parent, m_model->RowOf(targetNode));
        }
    }
    // A drop from outside the tree frames is still reported, with an empty list.
    TTreeDataList records = dragged ? *dragged : TTreeDataList{};
    if (m_notifier != nullptr)
        m_notifier->DragDrop(source, this, records, targetData);
}

// True means the key is used up. Delete is left to the caption editor while one is open.
bool TfraTree::TreeListKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Shift && modifiers == Qt::ShiftModifier)
        m_shift = true;
    if (key != DeleteKey || m_treeList->Editing())
        return false;

    m_selection.clear();
    std::vector<QModelIndex> nodes = SelectedNodes();
    // With fewer than two nodes selected, the current node is the one to delete, even if another
    // is selected.
    if (nodes.size() < 2) {
        if (!m_treeList->currentIndex().isValid())
            return true;
        nodes = {m_treeList->currentIndex()};
    }
    // Copies owned here: they outlive their nodes until ItemsDeleted returns.
    std::vector<std::unique_ptr<TTreeData>> copies;
    TTreeDataList items;
    for (const QModelIndex& node : nodes) {
        copies.push_back(std::make_unique<TTreeData>(*NodeData(node)));
        items.push_back(copies.back().get());
    }
    // Starts as false, so without an owner nothing is deleted. This also means that m_notifier is
    // not null at ItemsDeleted below.
    bool confirmed = false;
    if (m_notifier != nullptr)
        m_notifier->DeleteRequest(this, items, confirmed, 1);
    if (!confirmed || !RemoveNodes(nodes))
        return true;
    m_notifier->ItemsDeleted(this, items);
    return true;
}

// All indexes are turned into node pointers before the removal, which would otherwise shift the
// rows they refer to.
bool TfraTree::RemoveNodes(const std::vector<QModelIndex>& nodes)
{
    std::vector<Node*> doomed;
    for (const QModelIndex& node : nodes)
        doomed.push_back(m_model->NodeAt(node));
    m_model->Remove(doomed);
    return true;
}

void TfraTree::TreeListKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // Releasing another key also ends the Shift state if Shift is no longer down, which covers a
    // Shift release that did not arrive here.
    if (key == Qt::Key_Shift || !(modifiers & Qt::ShiftModifier))
        m_shift = false;
}

} // namespace Vaskel::Navigator
