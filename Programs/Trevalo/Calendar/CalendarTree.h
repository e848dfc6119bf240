#pragma once
// CalendarTree: the item list of a calendar cell (the tree lists of the day
// cell and the summing panels): no header, no root decoration, whole rows.
// A row may join the selection only while CanSelectRow says so for it
// (always when unset; the row is null for a click beside the rows). Column images come from the calendar's image list by number.
// Main thread; owned by its Qt parent.
#include <QTreeWidget>

#include <functional>

namespace Vaskel::Calendar {

class CalendarTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit CalendarTree(QWidget* parent = nullptr);

    std::function<bool(QTreeWidgetItem* row)> CanSelectRow;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

// Image k of the calendar's image list; an empty icon for a number the list
// does not have.
QIcon CalendarImage(int number);

} // namespace Vaskel::Calendar
