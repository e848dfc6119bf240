/*
 * Builds a filtered copy of a navigator tree as plain tree widget items. CopyDataTree starts a
 * Copier at the root; CopyChildren calls itself for each node it keeps and returns finished, still
 * detached branches, which reach the target in one call. The item id and type are stored under the
 * two item roles, and the lookup functions read them from there without the source.
 */
#include "Programs/Trevalo/LogTools/MergeWizard/DataTreeCopy.h"

#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace Vaskel::Training {

namespace {

constexpr int UserType = 0;
constexpr int TeamType = 1;
constexpr int AthleteType = 2;
constexpr int FolderType = 4;

bool Copied(int type, int kind)
{
    // With kind 3 a folder (4) and a log of type 3 pass, a log of type 10 does not.
    return type == UserType || type == TeamType || type == AthleteType || type == FolderType || type == kind;
}

class Copier {
public:
    Copier(Navigator::TfraTree& source, int kind, const Navigator::TImageList* images)
        : m_source(source), m_model(source.GetTreeList()->model()), m_kind(kind), m_images(images)
    {
    }

    // The copies of the children of `parent`, in the source's order.
    QList<QTreeWidgetItem*> CopyChildren(const QModelIndex& parent)
    {
        QList<QTreeWidgetItem*> copies;
        const int rows = m_model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex node = m_model->index(row, 0, parent);
            const Navigator::TTreeData* data = m_source.NodeData(node);
            if (data == nullptr || !Copied(data->Type, m_kind))
                continue;
            auto* copy = new QTreeWidgetItem;
            copy->setText(0, m_model->data(node, Qt::DisplayRole).toString());
            copy->setData(0, ItemIdRole, data->ID);
            copy->setData(0, ItemTypeRole, data->Type);
            // An index outside the list leaves the node without a picture.
            if (m_images != nullptr && data->StateIndex >= 0 && data->StateIndex < m_images->size())
                copy->setIcon(0, m_images->at(data->StateIndex));
            // The branch below is complete before the node joins its parent; the depth of the
            // calls is the depth of the tree.
            copy->addChildren(CopyChildren(node));
            copies.push_back(copy);
            ++count;
        }
        return copies;
    }

    int count = 0;

private:
    Navigator::TfraTree& m_source;
    const QAbstractItemModel* m_model;
    int m_kind;
    const Navigator::TImageList* m_images;
};

} // namespace

int CopyDataTree(Navigator::TfraTree& source, QTreeWidget* target, int kind, const Navigator::TImageList* images)
{
    // The nodes are built apart from the list and handed over at once.
    Copier copier(source, kind, images);
    target->addTopLevelItems(copier.CopyChildren(QModelIndex()));
    return copier.count;
}

int NodeItemId(const QTreeWidgetItem* node)
{
    return node != nullptr ? node->data(0, ItemIdRole).toInt() : 0;
}

int NodeItemType(const QTreeWidgetItem* node)
{
    return node != nullptr ? node->data(0, ItemTypeRole).toInt() : -1;
}

QTreeWidgetItem* FindItemNode(QTreeWidget* tree, int itemId)
{
    // Walks parents before their children and takes the first match; the type is not compared.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if (NodeItemId(*it) == itemId)
            return *it;
    return nullptr;
}

} // namespace Vaskel::Training
