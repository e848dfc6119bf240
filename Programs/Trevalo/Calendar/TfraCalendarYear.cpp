/*
 * Lays out a year as a title above four stacked panels with three month cells in each. The
 * constructor builds the panels first, since they are the parents of the cells, and adds the cells
 * to the holder in month order. SetYear changes only the title and the cells' months,
 * ArrangeSeasons only their geometry. Both rely on that same order in m_months.
 */
#include "Programs/Trevalo/Calendar/TfraCalendarYear.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/CalendarTitle.h"
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"

#include <QLabel>

namespace Vaskel::Calendar {

TfraCalendarYear::TfraCalendarYear(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder)
    : QWidget(owner), m_holder(holder), m_calendar(calendar)
{
    lblYear = MakeViewTitle(this, "lblYear");
    const char* const names[4] {"panWinter", "panSpring", "panSummer", "panAutumn"};
    QWidget** const seasons[4] {&panWinter, &panSpring, &panSummer, &panAutumn};
    for (int s = 0; s < 4; ++s) {
        *seasons[s] = new QWidget(this);
        (*seasons[s])->setObjectName(QString::fromLatin1(names[s]));
    }
    for (int m = 0; m < 12; ++m) {
        auto*& cell = m_months[static_cast<std::size_t>(m)];
        // Month index 4, May, gives 4 / 3 = 1 and so lands in panSpring.
        cell = new TfraCalendarPanel(*seasons[m / 3], m_calendar, cell_year_month, m_holder);
        m_holder->Add(cell);
    }
}

void TfraCalendarYear::SetYear(SwToolkit::TDateTime date)
{
    m_year = date;
    int year = 0, month = 0, day = 0;
    SwToolkit::DecodeDate(date, year, month, day);
    lblYear->setText(Ui::ResCaption(StrYear) + QStringLiteral(" ") + QString::number(year));
    // Starting at the year's beginning keeps every step on the first of a month, where IncMonth
    // has no day to cut.
    SwToolkit::TDateTime start = StartOfYear(date);
    for (TfraCalendarPanel* cell : m_months) {
        cell->SetMonth(start);
        start = IncMonth(start, 1);
    }
}

void TfraCalendarYear::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeSeasons();
}

void TfraCalendarYear::ArrangeSeasons()
{
    const int title = TitleHeight(lblYear);
    lblYear->setGeometry(0, 0, width(), title);
    const auto seasons = YearSeasons(height(), title);
    QWidget* const panels[4] {panWinter, panSpring, panSummer, panAutumn};
    const auto months = SeasonMonths(width());
    for (int s = 0; s < 4; ++s) {
        panels[s]->setGeometry(0, seasons[s].Pos, width(), seasons[s].Size);
        // The cells are children of their panel, so their top is 0 and not the panel's position.
        // Panel 2 with m = 1 is index 7, August.
        for (int m = 0; m < 3; ++m)
            m_months[static_cast<std::size_t>(3 * s + m)]->setGeometry(months[m].Pos, 0, months[m].Size,
                                                                        seasons[s].Size);
    }
}

} // namespace Vaskel::Calendar
