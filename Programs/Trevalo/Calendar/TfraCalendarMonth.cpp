#include "Programs/Trevalo/Calendar/TfraCalendarMonth.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Calendar/CalendarTitle.h"
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"

#include <QLabel>
#include <QLocale>

#include <algorithm>

namespace Vaskel::Calendar {

TfraCalendarMonth::TfraCalendarMonth(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder)
    : QWidget(owner), m_holder(holder), m_calendar(calendar)
{
    lblMonth = MakeViewTitle(this, "lblMonth");
    for (auto& row : m_rows) {
        row = new TfraCalendarPanel(this, m_calendar, cell_month_row, m_holder);
        m_holder->Add(row);
    }
    m_rows[5]->hide();
}

void TfraCalendarMonth::SetMonth(SwToolkit::TDateTime date)
{
    m_month = date;
    m_visibleRows = 0;
    lblMonth->setText(QLocale().toString(Ui::ToQDateTime(date).date(), QStringLiteral("MMMM yyyy")));
    const SwToolkit::TDateTime last = EndOfMonth(date);
    SwToolkit::TDateTime start = StartOfMonth(date);
    for (TfraCalendarPanel* row : m_rows) {
        row->SetWeek(start, EndOfWeek(start));
        const bool shown = start <= last;
        row->setVisible(shown);
        if (shown)
            ++m_visibleRows;
        start = StartOfWeek(start) + 7;
    }
    updateGeometry();
    ArrangeRows();
}

QSize TfraCalendarMonth::minimumSizeHint() const
{
    const QSize row = m_rows[0]->minimumSizeHint();
    const int rows = std::max(1, m_visibleRows);
    // The rows share the height, a pixel apart.
    return {row.width(), TitleHeight(lblMonth) + rows * (row.height() + 1)};
}

void TfraCalendarMonth::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeRows();
}

void TfraCalendarMonth::ArrangeRows()
{
    const int title = TitleHeight(lblMonth);
    lblMonth->setGeometry(0, 0, width(), title);
    const std::vector<Span> rows = MonthRows(height(), title, m_visibleRows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_rows[i]->setGeometry(0, rows[i].Pos, width(), rows[i].Size);
}

} // namespace Vaskel::Calendar
