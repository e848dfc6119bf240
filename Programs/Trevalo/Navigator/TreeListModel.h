#pragma once
// TTreeListModel: the item model under TfraTree. One column (the caption);
// every node owns one TTreeData record. Nodes are added at the root and
// later moved under their parents; siblings are sorted by a comparison the
// frame gives. Persistent indexes (the view's selection and focus) follow
// the nodes through moves and sorts.
//
// A caption edited in the view is stored and handed to the edit handler,
// which may put the old caption back. The deletion handler hears of every
// record just before it is destroyed. Main thread only.
#include "Programs/Trevalo/Navigator/TreeData.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vaskel::Navigator {

class TTreeListBuilder;

class TTreeListModel : public QAbstractItemModel {
public:
    struct Node {
        std::unique_ptr<TTreeData> data;
        QString title;
        QString key;   // the title as captions sort: trimmed, in upper case (SortKey)
        Node* parent = nullptr;
        int row = 0;   // its place among its parent's children, kept by every change
        std::vector<std::unique_ptr<Node>> children;
        // Has children that are not read yet: shown as a node that opens.
        bool childrenToCome = false;
    };
    using EditHandler = std::function<void(const QModelIndex& node, const QString& text)>;
    using DeletionHandler = std::function<void(TTreeData* data)>;
    // Negative: first before second.
    using Compare = std::function<int(const Node& first, const Node& second)>;

    explicit TTreeListModel(QObject* parent = nullptr);
    ~TTreeListModel() override;

    QModelIndex AddRoot(std::unique_ptr<TTreeData> data, const QString& title);
    // Replaces every node at once: each hangs under the node whose ID is its
    // ParentId (at the root when there is none, or when that would close a
    // loop), siblings in the given order. Linear in the number of nodes.
    // Returns each new node by ID (the first of equal IDs wins).
    struct NewNode {
        std::unique_ptr<TTreeData> data;
        QString title;
        bool childrenToCome = false;
    };
    std::unordered_map<int, Node*> Assign(std::vector<NewNode> nodes);
    // Replaces every node at once by those of a made tree (made first when
    // it is not yet), in the builder's order. Returns each node by ID.
    std::unordered_map<int, Node*> Adopt(TTreeListBuilder& made);
    void Clear();
    // Removes the nodes with their subtrees; a node under another given one
    // goes with that one.
    void Remove(const std::vector<Node*>& nodes);
    // Moves the node with its subtree under newParent (null: the root) at
    // row (-1: last). False, moving nothing, into the node's own subtree.
    bool Move(Node* node, Node* newParent, int row);
    // Sorts the siblings of every level, keeping the order of equal ones.
    void Sort(const Compare& compare);
    // Sorts the node's children (not those below), keeping the order of
    // equal ones; no view hears of it.
    static void SortSiblings(Node& parent, const Compare& compare);

    // What a caption sorts by: trimmed and in upper case. Made once per
    // caption (when it is set), not at every comparison.
    static QString SortKey(const QString& title);

    Node* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    int RowOf(const Node* node) const;
    const Node& Root() const { return m_root; }
    // Sets the caption without telling the edit handler.
    void SetTitle(const QModelIndex& index, const QString& title);

    void SetEditable(bool editable) { m_editable = editable; }
    bool Editable() const { return m_editable; }
    void SetStateImages(const QList<QIcon>* images);
    void SetEditHandler(EditHandler handler) { m_editHandler = std::move(handler); }
    void SetDeletionHandler(DeletionHandler handler) { m_deletionHandler = std::move(handler); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    void ReleaseRecords(Node& node);
    void SortChildren(Node& node, const Compare& compare);
    // Gives the children of `parent` from `first` on their places again.
    static void Renumber(Node& parent, std::size_t first);

    Node m_root;
    bool m_editable = true;
    const QList<QIcon>* m_stateImages = nullptr;   // not owned
    EditHandler m_editHandler;
    DeletionHandler m_deletionHandler;
};

} // namespace Vaskel::Navigator
