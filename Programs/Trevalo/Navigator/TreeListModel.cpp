/*
 * Holds a tree of nodes owned through their parents' child lists and shows it to Qt as a
 * one-column item model. An index carries a raw node pointer, and each node stores its own row, so
 * going from index to node or back searches nothing; in return, every change to a child list has
 * to renumber the rows it shifts. Changes run between Qt's begin and end notifications so that
 * views and persistent indexes stay in step. Records are announced to the deletion handler while
 * their nodes are still intact, and only then are the nodes destroyed.
 */
#include "Programs/Trevalo/Navigator/TreeListModel.h"

#include "Programs/Trevalo/Navigator/TreeListBuilder.h"

#include <algorithm>

namespace Vaskel::Navigator {

TTreeListModel::TTreeListModel(QObject* parent) : QAbstractItemModel(parent) {}

TTreeListModel::~TTreeListModel()
{
    // Destroying the model also announces every remaining record, so whatever the deletion handler
    // refers to must still exist at this point.
    ReleaseRecords(m_root);
}

QModelIndex TTreeListModel::AddRoot(std::unique_ptr<TTreeData> data, const QString& title)
{
    const int row = static_cast<int>(m_root.children.size());
    beginInsertRows(QModelIndex(), row, row);
    auto node = std::make_unique<Node>();
    node->data = std::move(data);
    node->title = title;
    node->key = SortKey(title);
    node->parent = &m_root;
    node->row = row;
    Node* added = node.get();
    m_root.children.push_back(std::move(node));
    endInsertRows();
    return IndexOf(added);
}

std::unordered_map<int, TTreeListModel::Node*> TTreeListModel::Assign(std::vector<NewNode> nodes)
{
    // No comparison is given to the builder, so siblings stay in input order.
    TTreeListBuilder made(std::move(nodes));
    return Adopt(made);
}

std::unordered_map<int, TTreeListModel::Node*> TTreeListModel::Adopt(TTreeListBuilder& made)
{
    // Any building still to be done happens before the reset starts, while the old nodes are still
    // in place for the views.
    made.Finish();
    beginResetModel();
    ReleaseRecords(m_root);
    m_root.children = made.TakeTop();
    // The top nodes still point to the builder's own root as their parent. Without this, walks
    // upwards would end in the builder, which may be gone soon after. Their rows were already set
    // when they were attached.
    for (auto& node : m_root.children)
        node->parent = &m_root;
    endResetModel();
    return made.TakeIndex();
}

void TTreeListModel::ReleaseRecords(Node& node)
{
    // Children are announced before their parent. The root has no record and is passed over by the
    // null test below.
    for (auto& child : node.children)
        ReleaseRecords(*child);
    if (node.data && m_deletionHandler)
        m_deletionHandler(node.data.get());
}

void TTreeListModel::Clear()
{
    beginResetModel();
    ReleaseRecords(m_root);
    m_root.children.clear();
    endResetModel();
}

void TTreeListModel::Remove(const std::vector<Node*>& nodes)
{
    auto listed = [&nodes](const Node* node) {
        return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    };
    // The topmost listed nodes are found before anything is erased, because the walk up through
    // the parents would otherwise read nodes already destroyed. Given a node, its child and the
    // node again, just one entry remains.
    std::vector<Node*> tops;
    for (Node* node : nodes) {
        bool underListed = false;
        for (const Node* up = node->parent; up != nullptr && !underListed; up = up->parent)
            underListed = listed(up);
        if (!underListed && std::find(tops.begin(), tops.end(), node) == tops.end())
            tops.push_back(node);
    }
    for (Node* node : tops) {
        // The row is read afresh for each node, since earlier removals may have shifted it: with
        // rows 1 and 2 to remove, the second node is at row 1 once the first has gone.
        const int row = RowOf(node);
        Node* parent = node->parent;
        beginRemoveRows(IndexOf(parent), row, row);
        ReleaseRecords(*node);
        parent->children.erase(parent->children.begin() + row);
        Renumber(*parent, static_cast<std::size_t>(row));
        endRemoveRows();
    }
}

bool TTreeListModel::Move(Node* node, Node* newParent, int row)
{
    if (newParent == nullptr)
        newParent = &m_root;
    // Starting at the new parent itself also refuses a move of the node into itself.
    for (const Node* up = newParent; up != nullptr; up = up->parent)
        if (up == node)
            return false;
    Node* oldParent = node->parent;
    const int from = RowOf(node);
    // The target row is counted with the node still in its old place, as beginMoveRows expects.
    // Rows from and from + 1 under the same parent both mean no change, and Qt would refuse them.
    int to = row < 0 ? static_cast<int>(newParent->children.size()) : row;
    if (oldParent == newParent && (to == from || to == from + 1))
        return true;   // already there
    if (!beginMoveRows(IndexOf(oldParent), from, from, IndexOf(newParent), to))
        return false;
    std::unique_ptr<Node> moving = std::move(oldParent->children[from]);
    oldParent->children.erase(oldParent->children.begin() + from);
    Renumber(*oldParent, static_cast<std::size_t>(from));
    // Taking the node out moved the later siblings up by one. Moving A to row 3 in A B C D leaves
    // B C D, so it is inserted at 2, giving B C A D.
    if (oldParent == newParent && to > from)
        --to;
    moving->parent = newParent;
    newParent->children.insert(newParent->children.begin() + to, std::move(moving));
    Renumber(*newParent, static_cast<std::size_t>(to));
    endMoveRows();
    return true;
}

void TTreeListModel::SortSiblings(Node& parent, const Compare& compare)
{
    std::stable_sort(parent.children.begin(), parent.children.end(),
                     [&compare](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                         // The comparison must give a consistent strict order, as std::stable_sort
                         // requires; a result of 0 keeps the two in their present order.
                         return compare(*a, *b) < 0;
                     });
    Renumber(parent, 0);
}

void TTreeListModel::SortChildren(Node& node, const Compare& compare)
{
    SortSiblings(node, compare);
    for (auto& child : node.children)
        SortChildren(*child, compare);
}

void TTreeListModel::Renumber(Node& parent, std::size_t first)
{
    for (std::size_t row = first; row < parent.children.size(); ++row)
        parent.children[row]->row = static_cast<int>(row);
}

void TTreeListModel::Sort(const Compare& compare)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Rows in the old indexes go stale during the sort, but nodes do not move in memory. Each
    // persistent index is therefore remembered as node and column and rebuilt from the node's new
    // row, in the same order as the old list so that the two match pairwise.
    std::vector<std::pair<Node*, int>> nodes;
    nodes.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        nodes.emplace_back(NodeAt(index), index.column());
    SortChildren(m_root, compare);
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [node, column] : nodes)
        after.append(node != nullptr ? createIndex(RowOf(node), column, node) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QString TTreeListModel::SortKey(const QString& title)
{
    return title.trimmed().toUpper();
}

TTreeListModel::Node* TTreeListModel::NodeAt(const QModelIndex& index) const
{
    // An index of another model yields null, as its internal pointer would not be a node of this
    // one.
    return index.isValid() && index.model() == this ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

int TTreeListModel::RowOf(const Node* node) const
{
    return node->row;
}

QModelIndex TTreeListModel::IndexOf(const Node* node) const
{
    // The root is represented by the invalid index, which is Qt's convention for the top level;
    // parent() and the row notifications rely on it.
    if (node == nullptr || node == &m_root)
        return QModelIndex();
    return createIndex(RowOf(node), 0, const_cast<Node*>(node));
}

void TTreeListModel::SetTitle(const QModelIndex& index, const QString& title)
{
    if (Node* node = NodeAt(index)) {
        node->title = title;
        node->key = SortKey(title);
        emit dataChanged(index, index);
    }
}

void TTreeListModel::SetStateImages(const QList<QIcon>* images)
{
    m_stateImages = images;
    if (!m_root.children.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

QModelIndex TTreeListModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = parent.isValid() ? NodeAt(parent) : &m_root;
    if (node == nullptr || column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return QModelIndex();
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TTreeListModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeAt(child);
    return node == nullptr ? QModelIndex() : IndexOf(node->parent);
}

int TTreeListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* node = parent.isValid() ? NodeAt(parent) : &m_root;
    return node == nullptr ? 0 : static_cast<int>(node->children.size());
}

bool TTreeListModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = parent.isValid() ? NodeAt(parent) : &m_root;
    // A node with children to come reports true here while rowCount() is still 0, so a view can
    // offer to open it.
    return node != nullptr && (!node->children.empty() || node->childrenToCome);
}

int TTreeListModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TTreeListModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeAt(index);
    if (node == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:   // the whole caption of one cut to the panel's width
        return node->title;
    case Qt::DecorationRole: {
        const int image = node->data ? node->data->StateIndex : -1;
        // An index of -1, or one beyond the list, gives no icon.
        if (m_stateImages != nullptr && image >= 0 && image < m_stateImages->size())
            return m_stateImages->at(image);
        return {};
    }
    default:
        return {};
    }
}

bool TTreeListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || NodeAt(index) == nullptr)
        return false;
    // The title is stored before the handler runs, so a caption the handler puts back through
    // SetTitle is the one that stays; SetTitle does not call the handler, so this cannot recurse.
    SetTitle(index, value.toString());
    if (m_editHandler)
        m_editHandler(index, value.toString());
    return true;
}

Qt::ItemFlags TTreeListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty area of the view, which thereby can take drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (m_editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

Qt::DropActions TTreeListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

} // namespace Vaskel::Navigator
