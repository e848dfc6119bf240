/*
 * Shows the rows of a dataset as a tree and keeps the two in step. Fill reads the rows at once or,
 * for many rows, starts a staged fill that shows some first; m_index maps ids to the nodes shown.
 * Dataset notices lead to Synchronise, which patches the tree or rebuilds it. Deleting and
 * renaming go the other way: they write to the dataset, whose notices then bring the change back
 * to the tree. Lookups that miss an id first complete a staged fill, so callers need not know that
 * one is running.
 */
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/DataSet.h"
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/Db/Field.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Data/LogLookup.h"
#include "Programs/Trevalo/Navigator/TreeListModel.h"
#include "Programs/Trevalo/Navigator/TreeListView.h"

#include <QEvent>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <unordered_set>

namespace Vaskel::Navigator {
namespace {

using Node = TTreeListModel::Node;

constexpr int DbTreeSelectionDelayMs = 200;
// More changes than this at once rebuild the tree instead of patching it.
constexpr std::size_t PatchLimit = 256;

// Whether some frame's list has the input focus (shared by all frames).
bool s_focused = false;

// A whole number, or -1 for an empty cell or any other text.
int FieldWholeNumber(const Db::TField* field)
{
    if (field == nullptr)
        return -1;
    const Db::Variant value = field->Value();
    if (value.IsNull())
        return -1;
    if (value.IsNumber())
        return value.AsInteger();
    const std::string text = value.AsString();
    int number = 0;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, number);
    // The whole text must be a number that fits an int: "12" gives 12, while "12a", " 12" and a
    // number too large give -1.
    return error == std::errc() && last == end && !text.empty() ? number : -1;
}

std::string FieldText(const Db::TField* field)
{
    return field == nullptr ? std::string() : field->Value().AsString();
}

// The caption a node shows. A log named by its download after its start
// time shows that time as the user writes dates, split parts and merged logs
// with their suffix; the stored name stays, and a name the user gave is shown
// as it stands.
QString ShownTitle(const TTreeData& data)
{
    if (IsStartTimeName(data.Title, data.Date))
        return Ui::WallClockDateTimeText(data.Date);
    return Ui::ShownLogName(Ui::ToQString(data.Title));
}

double DateOf(const Db::TField* field)
{
    if (field == nullptr)
        return 0.0;
    const Db::Variant value = field->Value();
    return value.IsNumber() ? value.AsFloat() : 0.0;
}

// Compares instead of subtracting: 0.25 and 0.75 differ by less than one, and that difference cut
// to an int would read as equal.
int Order(double first, double second)
{
    return first < second ? -1 : (second < first ? 1 : 0);
}

void CopyRecord(TTreeData& to, const TTreeData& from)
{
    to = from;
}

void ShowReadFailure(const std::exception& error)
{
    SwToolkit::ShowMessage(std::string("The tree could not be read: ") + error.what());
}

} // namespace

// The columns of one walk, looked up once so that reading a row needs no search by name. A null
// pointer stands for an absent column and reads as -1, an empty text or 0.0. FindFields fills this
// by position, so the order here and there must stay the same.
struct TfraDBTree::Fields {
    const Db::TField* key;
    const Db::TField* type;
    const Db::TField* parent;
    const Db::TField* state;
    const Db::TField* title;
    const Db::TField* date;
    const Db::TField* shortcut;
    const Db::TField* ibi;
};

TfraDBTree::TfraDBTree(QWidget* owner, const TTreeSettings& settings, MTreeNotifier* notifier)
    : TfraTree(owner, notifier, settings.StateImages, settings.PopupMenu), m_settings(settings)
{
    setObjectName("TfraDBTree");
    SetSelectionDelay(DbTreeSelectionDelayMs);
    // Both are watched because focus events arrive at the view and paint events at its viewport.
    View()->installEventFilter(this);
    View()->viewport()->installEventFilter(this);
    // A node opened before its children were read: the rest is read at
    // once (after the view has handled the opening; the node stays open).
    connect(View(), &QTreeView::expanded, this, [this](const QModelIndex& index) {
        const Node* node = Model()->NodeAt(index);
        if (m_fill && node != nullptr && node->childrenToCome)
            QTimer::singleShot(0, this, [this] { CompleteFill(); });
    });
    // Comes last, because it fills the tree at once and needs the settings and the view ready.
    SetDataSource(settings.DataSource);
}

TfraDBTree::~TfraDBTree()
{
    // Without this the dataset would go on notifying a frame that is gone.
    if (m_dataSet != nullptr)
        m_dataSet->Unsubscribe(this);
}

void TfraDBTree::Refresh()
{
    View()->viewport()->update();
}

void TfraDBTree::SetDataSource(Db::TDataSet* dataSet)
{
    // Null leaves the present dataset in place; it does not detach the frame.
    if (dataSet == nullptr)
        return;
    if (m_dataSet != nullptr)
        m_dataSet->Unsubscribe(this);
    m_dataSet = dataSet;
    m_dataSet->Subscribe(this);
    Fill();
}

void TfraDBTree::ExpandAll()
{
    // Nodes whose children are still to come could not be opened with the rest.
    CompleteFill();
    View()->expandAll();
}

std::string TfraDBTree::ShownFilter() const
{
    return m_dataSet != nullptr && m_dataSet->Filtered() ? m_dataSet->Filter() : std::string();
}

void TfraDBTree::Fill()
{
    // Noted before reading, so that Synchronise can tell a changed filter from changed rows and
    // fill anew. An unfiltered dataset counts as an empty filter.
    m_filledFilter = ShownFilter();
    m_fill.reset();
    std::optional<FirstRows> first;
    if (m_firstRows && m_dataSet != nullptr && m_dataSet->Active() &&
        m_dataSet->RecordCountExceeds(StagedFillRows))
        first = m_firstRows();
    // Reached with no first rows for a small or closed dataset, or when m_firstRows is not set or
    // yields nothing. A missing or closed dataset gives no rows, which empties the tree.
    if (!first) {
        Rebuild(ReadRows());
        return;
    }
    auto fill = std::make_unique<TStagedTreeFill>(
        *this, FillSource(), std::move(*first),
        [this](const Node& firstNode, const Node& secondNode) { return TreeListCompare(firstNode, secondNode); },
        [this](TStagedTreeFill::Clock::time_point lastStep) { EndFill(lastStep); });
    // m_fill is set only after the first rows are shown. Nodes that RestoreShown opens meanwhile
    // then find no fill in the expanded handler and do not force the whole tree to be read.
    Rebuild(fill->ReadFirst());
    m_fill = std::move(fill);
    m_fill->Start();
}

TStagedTreeFill::Source TfraDBTree::FillSource()
{
    TStagedTreeFill::Source source;
    source.dataSet = m_dataSet;
    source.keyField = m_settings.KeyFieldName;
    // A function that makes a function: the outer call finds the fields, and the inner one reads
    // the current row with them.
    source.reader = [this] {
        return [this, fields = FindFields()] {
            Row row = ReadCurrent(fields);
            return TTreeListModel::NewNode{std::make_unique<TTreeData>(std::move(row.data)), std::move(row.title),
                                           false};
        };
    };
    source.failed = ShowReadFailure;
    // The fill shares the flag that makes Synchronise ignore notices, since walking the dataset
    // moves its cursor.
    source.walking = &m_reading;
    return source;
}

void TfraDBTree::EndFill(std::optional<std::chrono::steady_clock::time_point> stepBegun)
{
    if (!m_fill)
        return;
    // Taking the fill out first makes a nested call return at once and keeps the expanded handler
    // quiet while RestoreShown opens nodes. The local keeps the fill alive for the step figures
    // below.
    const std::unique_ptr<TStagedTreeFill> fill = std::move(m_fill);
    const Shown shown = CaptureShown();
    // The index is replaced together with the tree, since the old one may point to nodes no longer
    // shown.
    m_index = Model()->Adopt(fill->Tree());
    RestoreShown(shown);
    if (stepBegun) {
        fill->NoteStep(*stepBegun);
        // How long the window waited at most while the steps ran.
        DebugTrace() << "Tree filled: " << m_index.size() << " items in " << fill->Steps() << " steps, the longest "
                     << static_cast<int>(fill->LongestStepMs() + 0.5) << " ms\n";
    }
}

void TfraDBTree::CompleteFill()
{
    if (!m_fill)
        return;
    // Without a time limit every row is read and the whole tree made.
    m_fill->Finish();
    // Passes no step time, so nothing is traced for a fill finished on demand.
    EndFill();
}

void TfraDBTree::Sort()
{
    TfraTree::Sort();
    // The tree being made takes the new order too.
    if (m_fill)
        m_fill->SortAgain();
}

TfraDBTree::Row TfraDBTree::ReadCurrent(const Fields& fields) const
{
    Row row;
    row.data.ID = FieldWholeNumber(fields.key);
    row.data.Type = FieldWholeNumber(fields.type);
    row.data.ParentId = FieldWholeNumber(fields.parent);
    row.data.StateIndex = fields.state != nullptr ? FieldWholeNumber(fields.state) : -1;
    row.data.Title = FieldText(fields.title);
    row.data.Date = DateOf(fields.date);
    // Without the column the record keeps the default of TTreeData, unlike the fields above, which
    // are set in any case.
    if (fields.shortcut != nullptr)
        row.data.Shortcut = FieldWholeNumber(fields.shortcut);
    if (fields.ibi != nullptr)
        row.data.Ibi = FieldText(fields.ibi);
    // Needs Title and Date, so it is made after both are read.
    row.title = ShownTitle(row.data);
    return row;
}

TfraDBTree::Fields TfraDBTree::FindFields() const
{
    auto find = [this](const std::string& name) -> const Db::TField* {
        return name.empty() ? nullptr : m_dataSet->FindField(name);
    };
    return Fields{find(m_settings.KeyFieldName),   find(m_settings.TypeFieldName),
                  find(m_settings.ParentFieldName), find(m_settings.StateIndexFieldName),
                  find(m_settings.TitleFieldName),  find(m_settings.DateFieldName),
                  find(m_settings.ShortcutFieldName), find(m_settings.IbiFieldName)};
}

std::vector<TfraDBTree::Row> TfraDBTree::ReadRows()
{
    std::vector<Row> rows;
    if (m_dataSet == nullptr || !m_dataSet->Active())
        return rows;
    const Fields fields = FindFields();
    m_reading = true;
    try {
        // Quiet while walking, also while going back to the current row.
        Db::TBlockRead quiet(*m_dataSet);
        Db::TBookmarkReturn back(*m_dataSet);
        rows.reserve(static_cast<std::size_t>(m_dataSet->RecordCount()));
        for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
            rows.push_back(ReadCurrent(fields));
    } catch (const std::exception& error) {
        ShowReadFailure(error);
    }
    // Cleared after the try block, when the bookmark has already moved the cursor back, so notices
    // of that move are ignored too. The catch does not rethrow, so a failed read gets here as well
    // and later notices are heard.
    m_reading = false;
    return rows;
}

// Notes ids rather than model indexes, because indexes do not survive the exchange of nodes that
// follows.
TfraDBTree::Shown TfraDBTree::CaptureShown()
{
    Shown shown;
    const TTreeData* focusedData = GetFocusedData();
    shown.focused = focusedData != nullptr ? focusedData->ID : -1;
    for (const QModelIndex& node : SelectedNodes())
        shown.selected.push_back(NodeData(node)->ID);
    // Only the expanded nodes are asked (the view keeps them in a set).
    for (const auto& [id, node] : m_index)
        if (!node->children.empty() || node->childrenToCome)
            if (View()->isExpanded(Model()->IndexOf(node)))
                shown.expanded.push_back(id);
    return shown;
}

void TfraDBTree::RestoreShown(const Shown& shown)
{
    // An id that did not come back gives an invalid index, which the view ignores.
    for (int id : shown.expanded)
        View()->expand(IndexOfKnownId(id));
    // A selection brings its own current node. The focused id is used only when nothing was
    // selected, and then without selecting it.
    if (!shown.selected.empty())
        SelectKnownIds(shown.selected);
    else if (shown.focused != -1 && IndexOfKnownId(shown.focused).isValid())
        View()->selectionModel()->setCurrentIndex(IndexOfKnownId(shown.focused), QItemSelectionModel::NoUpdate);
}

void TfraDBTree::Rebuild(std::vector<Row> rows)
{
    std::vector<TTreeListModel::NewNode> nodes;
    nodes.reserve(rows.size());
    for (Row& row : rows)
        nodes.push_back({std::make_unique<TTreeData>(std::move(row.data)), std::move(row.title), false});
    Rebuild(std::move(nodes));
}

void TfraDBTree::Rebuild(std::vector<TTreeListModel::NewNode> nodes)
{
    // What the user sees is kept where the same rows come back.
    const Shown shown = CaptureShown();
    m_index = Model()->Assign(std::move(nodes));
    TfraTree::Sort();
    RestoreShown(shown);
}

// Drops a node and all below it from m_index. An entry is erased only if it points to this very
// node, so another node with the same id keeps its entry.
void TfraDBTree::Forget(const Node& node)
{
    for (const auto& child : node.children)
        Forget(*child);
    auto found = m_index.find(node.data->ID);
    if (found != m_index.end() && found->second == &node)
        m_index.erase(found);
}

void TfraDBTree::Synchronise()
{
    // The frame's own walk moves the cursor; answering those notices would start another read
    // inside the first.
    if (m_reading)
        return;
    if (m_dataSet != nullptr && m_dataSet->Active() && m_dataSet->State() != Db::TDataSetState::dsBrowse)
        return;   // an append or edit under way: its post tells again
    // A first fill, or a change while a staged fill is under way: the rows
    // are read anew (the nodes shown so far are not the whole tree to patch).
    if (m_index.empty() || m_fill || ShownFilter() != m_filledFilter) {
        Fill();
        return;
    }
    std::vector<Row> rows = ReadRows();
    std::unordered_set<int> present;
    present.reserve(rows.size());
    for (const Row& row : rows)
        present.insert(row.data.ID);

    // Gone rows: whole subtrees only; a node whose row is gone while a row
    // below it stays means a rebuild.
    std::vector<Node*> gone;
    // Collects the topmost nodes that went. If 5 and its child 6 are both gone, only 5 is listed
    // and counts as one change, since 6 goes with it.
    for (const auto& [id, node] : m_index) {
        if (present.count(id) != 0)
            continue;
        if (node->parent != nullptr && node->parent->data && present.count(node->parent->data->ID) == 0)
            continue;   // goes with its parent
        gone.push_back(node);
    }
    std::size_t changes = gone.size();
    bool orphans = false;
    // Looks for surviving rows at any depth below a gone node. With 5 and its child 6 gone but 7
    // under 6 still present, removing 5 would take 7 along, so the tree is rebuilt.
    std::function<void(const Node&)> checkBelow = [&](const Node& node) {
        for (const auto& child : node.children) {
            orphans = orphans || present.count(child->data->ID) != 0;
            checkBelow(*child);
        }
    };
    for (const Node* node : gone)
        checkBelow(*node);

    // These pointers lead into rows, which must not grow or be moved from while they are in use.
    std::vector<const Row*> added;
    std::vector<std::pair<Node*, const Row*>> changed;
    for (const Row& row : rows) {
        auto found = m_index.find(row.data.ID);
        if (found == m_index.end()) {
            added.push_back(&row);
            continue;
        }
        // Compares the stored values; the shown caption is made from Title and Date and so needs
        // no test of its own. Extra is left out, as it does not come from a row.
        const TTreeData& now = *found->second->data;
        if (now.Title != row.data.Title || now.ParentId != row.data.ParentId || now.Type != row.data.Type ||
            now.Date != row.data.Date || now.Shortcut != row.data.Shortcut || now.StateIndex != row.data.StateIndex ||
            now.Ibi != row.data.Ibi)
            changed.emplace_back(found->second, &row);
    }
    changes += added.size() + changed.size();
    // The limit itself still patches: 1 gone subtree, 200 added and 55 changed rows make 256, and
    // one more rebuilds.
    if (orphans || changes > PatchLimit) {
        Rebuild(std::move(rows));
        return;
    }
    if (changes == 0)
        return;

    // The index is cleared first, while the nodes and their ids can still be read.
    for (Node* node : gone)
        Forget(*node);
    Model()->Remove(gone);

    std::vector<Node*> placing;
    for (auto& [node, row] : changed) {
        const bool moved = node->data->ParentId != row->data.ParentId;
        // The record keeps its address: the owner may hold it.
        const std::intptr_t extra = node->data->Extra;
        CopyRecord(*node->data, row->data);
        node->data->Extra = extra;
        Model()->SetTitle(Model()->IndexOf(node), row->title);
        if (moved)
            placing.push_back(node);
    }
    // New nodes start at the top level and are placed in a second pass, because a row can come
    // before its parent in the dataset.
    for (const Row* row : added) {
        QModelIndex index = Model()->AddRoot(std::make_unique<TTreeData>(row->data), row->title);
        Node* node = Model()->NodeAt(index);
        m_index.emplace(row->data.ID, node);
        placing.push_back(node);
    }
    for (Node* node : placing) {
        // A row whose parent is not in the tree, or that names itself as parent, goes to the top
        // level.
        auto parent = m_index.find(node->data->ParentId);
        Model()->Move(node, parent != m_index.end() && parent->second != node ? parent->second : nullptr, -1);
    }
    // Needed after changes in place too, since a new title, date or type can alter the order.
    Sort();
}

void TfraDBTree::DataSetChanged(Db::TDataSet&)
{
    Synchronise();
}

void TfraDBTree::RecordChanged(Db::TDataSet&)
{
    Synchronise();
}

QModelIndex TfraDBTree::IndexOfId(int id)
{
    // An id not shown yet may belong to a row still to be read, so a running fill is completed
    // before the answer is "not there". IndexOfKnownId looks without doing so.
    if (m_index.count(id) == 0)
        CompleteFill();
    return IndexOfKnownId(id);
}

QModelIndex TfraDBTree::IndexOfKnownId(int id) const
{
    auto found = m_index.find(id);
    return found == m_index.end() ? QModelIndex() : Model()->IndexOf(found->second);
}

void TfraDBTree::Report(bool fromTimer)
{
    if (DropHeldReport())
        return;
    StopTimer();
    const QModelIndex focused = View()->currentIndex();
    TTreeData* data = NodeData(focused);
    if (data == nullptr)
        return;
    const int selected = static_cast<int>(SelectedNodes().size());
    // Keeps the same state from being reported twice. With 7 reported alone, adding 8 reports a
    // count of 2 and leaves m_lastId at 7; going back to 7 alone is reported again because the
    // count differs.
    if (data->ID == m_lastId && selected == m_lastCount)
        return;
    m_lastCount = selected > 0 ? selected : 1;
    if (fromTimer && (Dragging() || View()->DraggingNodes()))
        return;
    if (selected < 2)
        m_lastId = data->ID;
    ReportSelection();
}

void TfraDBTree::SelectionTimer()
{
    Report(true);
}

void TfraDBTree::NotifySelection()
{
    SetAction(1);
    // With a node selected no count equals 0, so the check in Report cannot hold back an item it
    // has already reported.
    m_lastCount = 0;
    Report(false);
}

TTreeData* TfraDBTree::GetFocusedData()
{
    return NodeData(View()->currentIndex());
}

TTreeData* TfraDBTree::GetItemData(int id)
{
    if (m_index.count(id) == 0)
        CompleteFill();
    auto found = m_index.find(id);
    // The node owns the record; the caller must not delete it.
    return found == m_index.end() ? nullptr : found->second->data.get();
}

void TfraDBTree::SelectById(int id)
{
    const QModelIndex node = IndexOfId(id);
    // An unknown id leaves the present selection as it was.
    if (!node.isValid())
        return;
    View()->selectionModel()->clearSelection();
    View()->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    View()->scrollTo(node);
}

void TfraDBTree::SelectIds(std::vector<int> ids)
{
    // Missing ids are fetched before anything is selected, because completing a fill restores the
    // earlier selection.
    for (int id : ids)
        if (m_index.count(id) == 0)
            CompleteFill();
    SelectKnownIds(ids);
}

void TfraDBTree::SelectKnownIds(const std::vector<int>& ids)
{
    View()->selectionModel()->clearSelection();
    SetMultiSelect(true);
    for (int id : ids) {
        // Unknown ids are skipped. Each known one is added to the selection and becomes current,
        // so the last known id ends up with the focus. Multiple selection stays switched on
        // afterwards.
        const QModelIndex node = IndexOfKnownId(id);
        if (node.isValid())
            View()->selectionModel()->setCurrentIndex(node, QItemSelectionModel::Select);
    }
}

bool TfraDBTree::FindItem(int id, int type, TTreeData& found)
{
    if (m_index.count(id) == 0)
        CompleteFill();
    auto start = m_index.find(id);
    if (start == m_index.end())
        return false;
    // Starts at the item itself and climbs to the nearest node of the wanted type. Date,
    // StateIndex and Extra of `found` are not filled, and nothing in it changes when the answer is
    // false.
    for (const Node* node = start->second; node != nullptr && node->data; node = node->parent) {
        if (node->data->Type == type) {
            found.ID = node->data->ID;
            found.Type = node->data->Type;
            found.ParentId = node->data->ParentId;
            found.Title = node->data->Title;
            found.Shortcut = node->data->Shortcut;
            found.Ibi = node->data->Ibi;
            return true;
        }
    }
    return false;
}

void TfraDBTree::CollectSubtree(int id, std::vector<TTreeData>& records)
{
    CompleteFill();
    auto start = m_index.find(id);
    if (start == m_index.end())
        return;
    // Adds copies, a parent before its children, so the first record added is the item asked for.
    std::function<void(const Node&)> collect = [&](const Node& node) {
        records.push_back(*node.data);
        for (const auto& child : node.children)
            collect(*child);
    };
    collect(*start->second);
}

void TfraDBTree::CollectChildren(int id, std::vector<const TTreeData*>& records)
{
    // Reads the rest only if these children are not all shown yet; other branches may stay unread.
    // The pointers added belong to the nodes, unlike the copies of CollectSubtree.
    if (m_fill && !m_fill->ChildrenShown(id))
        CompleteFill();
    auto parent = m_index.find(id);
    if (parent == m_index.end())
        return;
    records.reserve(records.size() + parent->second->children.size());
    for (const auto& child : parent->second->children)
        records.push_back(child->data.get());
}

int TfraDBTree::GetSelectedCount() const
{
    // Gives 1 even when nothing is selected, as Report does for its last count.
    return std::max(1, static_cast<int>(SelectedNodes().size()));
}

void TfraDBTree::CollectDeepestFirst(const Node& node, std::vector<int>& ids) const
{
    // Children come before their parent: 1 with child 2 and grandchild 3 gives 3, 2, 1. DeleteRows
    // deletes in this order, so no row loses its parent first.
    for (const auto& child : node.children)
        CollectDeepestFirst(*child, ids);
    ids.push_back(node.data->ID);
}

bool TfraDBTree::DeleteRows(const std::vector<QModelIndex>& nodes)
{
    if (m_dataSet == nullptr || m_dataSet->Connection() == nullptr)
        return false;
    std::vector<int> ids;
    for (const QModelIndex& index : nodes) {
        const Node* node = Model()->NodeAt(index);
        bool below = false;   // under another node of the list: deleted with that one
        // With 1 and its descendant 3 both selected, 3 is collected through 1 alone. Listed twice,
        // it would not be found the second time, and the whole deletion would fail.
        for (const Node* up = node != nullptr ? node->parent : nullptr; up != nullptr && !below; up = up->parent)
            below = std::any_of(nodes.begin(), nodes.end(), [&](const QModelIndex& other) {
                return Model()->NodeAt(other) == up;
            });
        if (node != nullptr && !below)
            CollectDeepestFirst(*node, ids);
    }
    try {
        // One report to the views when it is over, whether kept or undone.
        Db::TDisabledControls quiet(*m_dataSet);
        // Declared after the quiet guard and so destroyed before it: the transaction is over by
        // the time the views hear of the change.
        Db::TTransaction transaction(*m_dataSet->Connection());
        for (int id : ids) {
            // One missing row gives up the whole deletion, not just that row.
            if (!m_dataSet->Locate(m_settings.KeyFieldName, id))
                throw Db::EDatabaseError("item " + std::to_string(id) + " is no longer there");
            m_dataSet->Delete();
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(std::string("Nothing was deleted: ") + error.what());
        return false;
    }
    return true;
}

bool TfraDBTree::DeleteSelection()
{
    // Children not read yet would otherwise be left out of the rows to delete.
    CompleteFill();
    std::vector<QModelIndex> nodes = SelectedNodes();
    if (nodes.empty() && View()->currentIndex().isValid())
        nodes.push_back(View()->currentIndex());
    // The test for an empty list matters, because DeleteRows with nothing to delete still returns
    // true.
    return !nodes.empty() && DeleteRows(nodes);
}

bool TfraDBTree::RemoveNodes(const std::vector<QModelIndex>& nodes)
{
    // The subtrees go whole: their rows are all read first. The indexes
    // stay valid: the nodes shown first are kept by id.
    if (m_fill) {
        // Completing the fill exchanges the tree, so the nodes are carried over by id and looked
        // up again.
        std::vector<int> ids;
        for (const QModelIndex& node : nodes)
            if (const TTreeData* data = NodeData(node))
                ids.push_back(data->ID);
        CompleteFill();
        std::vector<QModelIndex> whole;
        for (int id : ids)
            if (const QModelIndex node = IndexOfKnownId(id); node.isValid())
                whole.push_back(node);
        return DeleteRows(whole);
    }
    return DeleteRows(nodes);
}

void TfraDBTree::SetAutoDragDrop(bool autoDragDrop)
{
    // Dragging stays possible; only the list's own moving of dropped nodes goes.
    m_autoDragDrop = autoDragDrop;
}

void TfraDBTree::TreeListEdited(const QModelIndex& node, const QString& text)
{
    TTreeData* data = NodeData(node);
    if (data == nullptr)
        return;
    const QString previous = ShownTitle(*data);
    // Leaving the shown caption as it was renames nothing.
    if (text.trimmed().isEmpty() || text == previous || m_dataSet == nullptr) {
        Model()->SetTitle(node, previous);
        return;
    }
    // Copied because Post sends a notice that can rebuild the tree; after it, the record and index
    // at hand may be gone, and the code below looks them up by id.
    const int id = data->ID;
    try {
        if (!m_dataSet->Locate(m_settings.KeyFieldName, id))
            throw Db::EDatabaseError("item " + std::to_string(id) + " is no longer there");
        m_dataSet->Edit();
        m_dataSet->FieldByName(m_settings.TitleFieldName).SetValue(Ui::FromQString(text));
        m_dataSet->Post();
    } catch (const std::exception& error) {
        // Cancel may fail as well; its error is dropped so that the user sees the one that stopped
        // the renaming.
        try {
            m_dataSet->Cancel();
        } catch (const std::exception&) {
        }
        Model()->SetTitle(IndexOfId(id), previous);
        SwToolkit::ShowMessage(std::string("The name was not changed: ") + error.what());
        return;
    }
    // The renamed row may no longer be in the tree, for instance when the filter now leaves it
    // out; then nobody is told.
    if (TTreeData* edited = GetItemData(id); edited != nullptr && Notifier() != nullptr)
        Notifier()->ItemEdited(this, edited);
}

int TfraDBTree::TreeListCompare(const TTreeListModel::Node& firstNode, const TTreeListModel::Node& secondNode) const
{
    const TTreeData& first = *firstNode.data;
    const TTreeData& second = *secondNode.data;
    const unsigned char mode = SortMode();
    if (mode > 7)
        return 0;
    // The rank of the type comes first and is the same in ascending and descending modes, so
    // reversing the order does not mix groups.
    if (const int rank = Rank(first.Type) - Rank(second.Type); rank != 0)
        return rank;
    const bool datedType = first.Type == 33 || first.Type == 34 || first.Type == 55;
    // Even modes ascend and odd ones descend. In mode 1 dates 100.0 and 101.5 compare as
    // Order(101.5, 100.0), which is 1, so the later date comes first.
    switch (mode) {
    case 0:
        return Order(first.Date, second.Date);
    case 1:
        return Order(second.Date, first.Date);
    case 2:
        return CompareCaptions(firstNode, secondNode);
    case 3:
        return CompareCaptions(secondNode, firstNode);
    case 4:
        return datedType ? Order(first.Date, second.Date) : CompareCaptions(firstNode, secondNode);
    case 5:
        return datedType ? Order(second.Date, first.Date) : CompareCaptions(secondNode, firstNode);
    default: {
        const int byDate = mode == 6 ? Order(first.Date, second.Date) : Order(second.Date, first.Date);
        // Equal dates fall back to the stored title, ascending in both mode 6 and mode 7.
        return byDate != 0 ? byDate : first.Title.compare(second.Title);
    }
    }
}

bool TfraDBTree::eventFilter(QObject* watched, QEvent* event)
{
    // Tells a staged fill that the list has been painted.
    if (watched == View()->viewport() && event->type() == QEvent::Paint && m_fill)
        m_fill->ListPainted();
    if (watched == View() && event->type() == QEvent::FocusIn) {
        // Reports when focus enters a list, but not for a second FocusIn without a FocusOut
        // between. Moving from one frame's list to another clears the flag first, so the new frame
        // reports its own selection.
        if (!s_focused)
            NotifySelection();
        s_focused = true;
    } else if (watched == View() && event->type() == QEvent::FocusOut) {
        s_focused = false;
    }
    return TfraTree::eventFilter(watched, event);
}

} // namespace Vaskel::Navigator
