#include "Programs/Trevalo/Calendar/CalendarTree.h"

#include "Programs/Trevalo/Common/ShellHolders.h"

#include <QHeaderView>

namespace Vaskel::Calendar {

CalendarTree::CalendarTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(16);
}

QItemSelectionModel::SelectionFlags CalendarTree::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const
{
    QTreeWidgetItem* row = itemFromIndex(index);
    // Leaving the selection is always allowed; joining it is asked.
    if (CanSelectRow && !(row != nullptr && row->isSelected()) && !CanSelectRow(row))
        return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
}

QIcon CalendarImage(int number)
{
    const QList<QIcon>& images = Shell::CalendarImageHolder::Instance().images;
    return number >= 0 && number < images.size() ? images[number] : QIcon();
}

} // namespace Vaskel::Calendar
