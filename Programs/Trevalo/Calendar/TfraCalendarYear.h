#pragma once
// TfraCalendarYear: one period of the year view: the year's title and
// twelve month cells (TfraCalendarPanel, cell kind 3), three to a season
// panel (calendar quarters), January first in the view holder.
//
// The controller and the holder must outlive the view. Main thread; owned
// by its Qt parent.
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"

#include <QWidget>

#include <array>

class QLabel;

namespace Vaskel::Calendar {

class TfraCalendarPanel;

class TfraCalendarYear : public QWidget {
    Q_OBJECT

public:
    TfraCalendarYear(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder);

    // Shows the year of the date.
    void SetYear(SwToolkit::TDateTime date);
    TfraCalendarPanel* MonthCell(int index) const { return m_months[static_cast<std::size_t>(index)]; }   // 0 January

    QLabel* lblYear;
    QWidget* panWinter;
    QWidget* panSpring;
    QWidget* panSummer;
    QWidget* panAutumn;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeSeasons();

    SwToolkit::TDateTime m_year = 0;
    TCalendarViewHolder* m_holder;   // not owned
    TCalendar* m_calendar;           // not owned
    std::array<TfraCalendarPanel*, 12> m_months {};
};

} // namespace Vaskel::Calendar
