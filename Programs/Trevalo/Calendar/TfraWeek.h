#pragma once
// TfraWeek: one period of the week view: a title with the ISO week number
// and seven day cells, Monday to Saturday in three columns of two over the
// upper two thirds, Sunday across the width below. The cells are added to
// the view holder Monday first when they are made.
//
// The controller and the holder must outlive the view. Main thread; owned
// by its Qt parent.
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"

#include <QWidget>

#include <array>

class QLabel;

namespace Vaskel::Calendar {

class TfraDay;

class TfraWeek : public QWidget {
    Q_OBJECT

public:
    TfraWeek(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder);

    // Shows the ISO week of the date.
    void SetWeek(SwToolkit::TDateTime date);
    SwToolkit::TDateTime WeekStart() const { return m_weekStart; }
    TfraDay* DayCell(int index) const { return m_days[static_cast<std::size_t>(index)]; }   // 0 Monday .. 6 Sunday

    QLabel* lblWeek;
    QWidget* pnlTop;
    QWidget* pnlLeft;
    QWidget* pnlMid;
    QWidget* pnlRight;
    QWidget* pnlSunday;

    // Three days across, each as large as a day needs; two rows and Sunday's below.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeColumns();

    TCalendarViewHolder* m_holder;   // not owned
    SwToolkit::TDateTime m_weekStart = 0;
    std::array<TfraDay*, 7> m_days {};
    TCalendar* m_calendar;   // not owned
};

} // namespace Vaskel::Calendar
