#pragma once
// The merge wizard's trees are copies of the training-data tree that keep
// only what leads to logs of one kind: users, teams, athletes and folders
// (with or without such logs below them) and the logs of that kind. Any
// other node (a plan, a program, a log of another kind) is left out with
// everything below it. Each copied node carries the item's caption, its
// item-type picture and, under the roles below, its item id and type.
// Main thread only.
#include "Programs/Trevalo/Navigator/TreeFrame.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::Training {

// Item types of the logs the wizard merges.
inline constexpr int WatchLogType = 3;
inline constexpr int BeltLogType = 10;

inline constexpr int ItemIdRole = Qt::UserRole;
inline constexpr int ItemTypeRole = Qt::UserRole + 1;

// Appends the copy to `target`'s top level in one batch (the list arranges
// and paints once, however large the tree); `images` are the pictures by
// item type (none: no pictures). Returns the number of nodes copied.
int CopyDataTree(Navigator::TfraTree& source, QTreeWidget* target, int kind, const Navigator::TImageList* images);

// The item id and type a copied node carries (0 and -1 for none).
int NodeItemId(const QTreeWidgetItem* node);
int NodeItemType(const QTreeWidgetItem* node);
// The copied node of the item, or null.
QTreeWidgetItem* FindItemNode(QTreeWidget* tree, int itemId);

} // namespace Vaskel::Training
