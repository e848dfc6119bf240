/*
 * Each notice from the controller leads to Redraw, which clears the cell and passes the items
 * found for its range to the derived cell's AddItems. SetRange has to come first, as Redraw leaves
 * the cell empty while both dates are zero. Mouse events of the watched controls arrive in
 * eventFilter, which hands them to the derived cell or, for a double click, to CellDblClick.
 */
#include "Programs/Trevalo/Calendar/TfraCalendarBaseFrame.h"

#include "Programs/Trevalo/Calendar/Model/FindItemRange.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarWinMsgHandler.h"
#include "Programs/Trevalo/Common/ShellHolders.h"

#include <QMouseEvent>

namespace Vaskel::Calendar {

TfraCalendarBaseFrame::TfraCalendarBaseFrame(QWidget* owner, TCalendar* calendar, int cellKind)
    : QWidget(owner), m_calendar(calendar), m_cellKind(cellKind)
{
    m_calendar->Subscribe(&m_adapter);
}

TfraCalendarBaseFrame::~TfraCalendarBaseFrame()
{
    // The adapter is a member of this cell, so the controller must let go of it before it is
    // destroyed.
    m_calendar->Unsubscribe(&m_adapter);
}

void TfraCalendarBaseFrame::OnMenuClick(int tag)
{
    PublishEvent<ChangeViewCountEvent>(tag);
}

void TfraCalendarBaseFrame::CellDblClick()
{
    // The date goes out before the zoom is posted, so the calendar is anchored on this cell first.
    PublishEvent<SetDateEvent>(m_startDate);
    Shell::CalendarImageHolder::Instance().mouseUp = false;
    TCalendarWinMsgHandler::Instance().PostDoubleClick();
}

void TfraCalendarBaseFrame::Redraw()
{
    // Painting waits until every item is in: a busy cell takes thousands.
    setUpdatesEnabled(false);
    ClearTree();
    if (m_startDate != 0 || m_endDate != 0) {
        // The cell's range includes its end, hence the end passed is one past m_endTime.
        const auto [first, last] = FindItemRange(m_calendar->Items(), m_startTime, m_endTime + 1);
        for (auto item = first; item != last; ++item)
            if (*item)
                AddItems(**item);
    }
    setUpdatesEnabled(true);
}

void TfraCalendarBaseFrame::SetRange(SwToolkit::TDateTime start, SwToolkit::TDateTime end)
{
    m_startDate = start;
    m_endDate = end;
    m_startTime = DateTimeToTimeT(start);
    m_endTime = DateTimeToTimeT(end);
}

bool TfraCalendarBaseFrame::InRange(const CalendarItemAbs& item) const
{
    // Only the start counts: an item that began before the range and runs into it is left out.
    return item.StartTime >= StartTime() && item.StartTime <= EndTime();
}

void TfraCalendarBaseFrame::WatchMouse(QWidget* control)
{
    control->installEventFilter(this);
}

bool TfraCalendarBaseFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        MousePressed(control, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        MouseReleased(control, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonDblClick:
        CellDblClick();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Vaskel::Calendar
