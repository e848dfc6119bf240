/*
 * Shares a list's width among its columns and controls which rows may be selected.
 * SetElasticColumns and SetDroppableColumn store the roles; FitColumns does the sharing, run again
 * from the model signals, a viewport resize or the cell. Until SetElasticColumns has named a first
 * column, FitColumns does nothing.
 */
#include "Programs/Trevalo/Calendar/CalendarTree.h"

#include "Programs/Trevalo/Common/ShellHolders.h"

#include <QHeaderView>
#include <QStyle>
#include <QEvent>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace Vaskel::Calendar {

CalendarTree::CalendarTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    // Lets columns shrink to nothing; a style's minimum could otherwise exceed the width
    // FitColumns gives.
    header()->setMinimumSectionSize(0);
    // A new or longer text may leave the second column more or less room.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &CalendarTree::FitColumns);
    connect(model(), &QAbstractItemModel::dataChanged, this, &CalendarTree::FitColumns);
    // Emptying the list resets the header: the hidden column shows again.
    connect(model(), &QAbstractItemModel::modelReset, this, &CalendarTree::FitColumns);
}

CalendarTree::~CalendarTree()
{
    // The list's own destruction empties the model: nothing is left to fit.
    model()->disconnect(this);
}

void CalendarTree::SetElasticColumns(int first, int second)
{
    m_first = first;
    m_second = second;
    FitColumns();
}

int CalendarTree::ImageColumnWidth(int least) const
{
    // With a 16 pixel icon and a metric of 2, the margin is 3 and the image needs 22, which wins
    // over a least of 20.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return std::max(least, iconSize().width() + 2 * margin);
}

int CalendarTree::ListHeight() const
{
    int lines = 0;
    // Children count as lines too, even under a collapsed row. The iterator wants a non-const
    // tree, but nothing is changed.
    for (QTreeWidgetItemIterator it(const_cast<CalendarTree*>(this)); *it != nullptr; ++it)
        ++lines;
    // With text 15 high and icons of 16 a line is 20: three rows give 64, an empty list 24.
    const int line = std::max(fontMetrics().height(), iconSize().height()) + 4;
    return std::max(1, lines) * line + 4;
}

void CalendarTree::SetDroppableColumn(int column)
{
    m_droppable = column;
    // Taken before FitColumns may hide the column, because a hidden column reports width 0.
    m_droppableWidth = columnWidth(column);
    FitColumns();
}

void CalendarTree::FitColumns()
{
    if (m_first < 0 || m_first >= columnCount())
        return;
    const bool hasSecond = m_second >= 0 && m_second < columnCount();
    if (m_droppable >= 0 && m_droppable < columnCount()) {
        // The droppable column is left out and its stored width used instead, so the decision does
        // not depend on whether it is hidden now and it can come back.
        int others = 0;
        for (int c = 0; c < columnCount(); ++c)
            if (c != m_first && c != m_second && c != m_droppable && !isColumnHidden(c))
                others += columnWidth(c);
        // The first column's image, a few characters and "…".
        const int least = ImageColumnWidth(0) + fontMetrics().horizontalAdvance(QStringLiteral("000\u2026")) + 8;
        const bool drop = viewport()->width() - others - m_droppableWidth < least;
        setColumnHidden(m_droppable, drop);
        if (!drop)
            setColumnWidth(m_droppable, m_droppableWidth);
    }
    // Summed afresh, as the step above may have hidden or shown a column.
    int fixed = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (c != m_first && c != m_second && !isColumnHidden(c))
            fixed += columnWidth(c);
    const int room = std::max(0, viewport()->width() - fixed);
    if (!hasSecond) {
        setColumnWidth(m_first, room);
        return;
    }
    // An empty list needs nothing (its hints say -1).
    const int firstNeeds = std::max(0, sizeHintForColumn(m_first));
    const int secondNeeds = std::max(0, sizeHintForColumn(m_second));
    // With room 100, needs of 60 and 30 give 70 and 30. Needs of 80 and 50 give 80 and 20, unless
    // 20 is too narrow for a letter and the ellipsis: then the first gets 100 and the second is
    // hidden.
    int firstWidth = std::min(firstNeeds, room);
    int secondWidth = room - firstWidth;
    if (firstNeeds + secondNeeds <= room) {
        // Both whole: the first takes what is over.
        secondWidth = secondNeeds;
        firstWidth = room - secondWidth;
    } else if (secondWidth < fontMetrics().horizontalAdvance(QStringLiteral("W\u2026")) + 8) {
        firstWidth = room;
        secondWidth = 0;
    }
    setColumnWidth(m_first, firstWidth);
    setColumnHidden(m_second, secondWidth == 0);
    if (secondWidth > 0)
        setColumnWidth(m_second, secondWidth);
}

bool CalendarTree::viewportEvent(QEvent* event)
{
    const bool handled = QTreeWidget::viewportEvent(event);
    // The list's width less its scroll bar, whenever either changes.
    if (event->type() == QEvent::Resize)
        FitColumns();
    return handled;
}

QItemSelectionModel::SelectionFlags CalendarTree::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const
{
    // NoUpdate below leaves the present selection as it was, so a refused click does not clear it.
    // An index beside the rows gives null here.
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
