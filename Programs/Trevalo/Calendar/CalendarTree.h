#pragma once
// CalendarTree: the item list of a calendar cell (the tree lists of the day
// cell and the summing panels): no header, no root decoration, whole rows.
// A row may join the selection only while CanSelectRow says so for it
// (always when unset; the row is null for a click beside the rows). Column
// images come from the calendar's image list by number.
//
// The list never scrolls sideways: its columns share the cell's width (see
// SetElasticColumns), a text that does not fit ends in "…" and the row's
// tool tip holds it whole. Main thread; owned by its Qt parent.
#include <QTreeWidget>

#include <functional>

namespace Vaskel::Calendar {

class CalendarTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit CalendarTree(QWidget* parent = nullptr);
    ~CalendarTree() override;

    std::function<bool(QTreeWidgetItem* row)> CanSelectRow;

    // The columns that give way to the cell's width; every other column
    // keeps the width it is given. `first` takes the room the others leave;
    // `second` (-1: none) shows only beside a whole `first`, or where the
    // room left to it holds a letter and "…"; otherwise it is hidden.
    void SetElasticColumns(int first, int second = -1);
    // A column of images that gives its room to `first` where `first`
    // would otherwise show fewer than a few characters. Keeps the width the
    // column has now for when it shows.
    void SetDroppableColumn(int column);
    // The width of a column that shows an image: at least `least`, and the
    // image with the margins the list draws beside it.
    int ImageColumnWidth(int least) const;
    // The height that shows every row (one, when there is none) without a
    // scroll bar.
    int ListHeight() const;
    // Shares the width out again (the cell calls it after adding rows).
    void FitColumns();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    bool viewportEvent(QEvent* event) override;

private:
    int m_first = -1;
    int m_second = -1;
    int m_droppable = -1;
    int m_droppableWidth = 0;   // its width while shown
};

// Image k of the calendar's image list; an empty icon for a number the list
// does not have.
QIcon CalendarImage(int number);

} // namespace Vaskel::Calendar
