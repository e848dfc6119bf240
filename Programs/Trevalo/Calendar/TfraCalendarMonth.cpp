/*
 * Splits a month into week rows and shares the view's height among them. SetMonth gives all six
 * rows a range and counts those that begin within the month; ArrangeRows places the counted ones
 * by the height their items need. A row whose items change calls back through ItemsChanged, which
 * renews the size hint and arranges the rows again.
 */
#include "Programs/Trevalo/Calendar/TfraCalendarMonth.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Calendar/CalendarCaptions.h"
#include "Programs/Trevalo/Calendar/CalendarTitle.h"
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"

#include <QDate>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace Vaskel::Calendar {

TfraCalendarMonth::TfraCalendarMonth(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder)
    : QWidget(owner), m_holder(holder), m_calendar(calendar)
{
    lblMonth = MakeViewTitle(this, "lblMonth");
    for (auto& row : m_rows) {
        row = new TfraCalendarPanel(this, m_calendar, cell_month_row, m_holder);
        m_holder->Add(row);
        row->ItemsChanged = [this] {
            updateGeometry();
            ArrangeRows();
        };
    }
    // Matches the initial m_visibleRows of 5 until SetMonth decides which rows show.
    m_rows[5]->hide();
}

TfraCalendarMonth::~TfraCalendarMonth()
{
    // The rows go here, last first, while this view's members still exist; QWidget would delete
    // its children only after those are gone.
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
        delete std::exchange(*row, nullptr);
}

void TfraCalendarMonth::SetMonth(SwToolkit::TDateTime date)
{
    m_month = date;
    // Reset before the loop: each SetWeek reaches ArrangeRows through ClearTree and ItemsChanged,
    // which then measures just the rows counted so far.
    m_visibleRows = 0;
    const QDate month = Ui::ToQDateTime(date).date();
    // A narrow view names the month short.
    m_titles = {QLocale().toString(month, QStringLiteral("MMMM yyyy")),
                QLocale().toString(month, QStringLiteral("MMM yyyy"))};
    lblMonth->setToolTip(m_titles.front());
    const SwToolkit::TDateTime last = EndOfMonth(date);
    SwToolkit::TDateTime start = StartOfMonth(date);
    for (TfraCalendarPanel* row : m_rows) {
        // Hidden rows get a range too; theirs lies in the next month.
        row->SetWeek(start, EndOfWeek(start));
        const bool shown = start <= last;
        row->setVisible(shown);
        if (shown)
            ++m_visibleRows;
        // Only the first row may start in mid-week. With weeks from Monday and the 1st on a
        // Wednesday, the rows of a 31-day month start on the 1st, 6th, 13th, 20th and 27th; the
        // sixth would start on the 3rd of the next month and is hidden.
        start = StartOfWeek(start) + 7;
    }
    updateGeometry();
    ArrangeRows();
}

QSize TfraCalendarMonth::minimumSizeHint() const
{
    const QSize row = m_rows[0]->minimumSizeHint();
    // The shortest title sets the minimum width, since ArrangeRows can fall back to it.
    const int title = m_titles.isEmpty() ? 0 : lblMonth->fontMetrics().horizontalAdvance(m_titles.back()) + 8;
    // The rows, a pixel apart, each as high as its items need: where the
    // view is lower, the whole month scrolls and no row's list does.
    int height = TitleHeight(lblMonth);
    for (int i = 0; i < std::max(1, m_visibleRows); ++i)
        height += std::max(row.height(), m_rows[static_cast<std::size_t>(i)]->NeededHeight()) + 1;
    return {std::max(row.width(), title), height};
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
    lblMonth->setText(LongestFitting(m_titles, lblMonth->fontMetrics(), width() - 2 * lblMonth->margin() - 4));
    std::vector<int> needs;
    for (int i = 0; i < m_visibleRows; ++i)
        needs.push_back(m_rows[static_cast<std::size_t>(i)]->NeededHeight());
    // A week of many items takes room from the quiet ones.
    const std::vector<Span> rows = MonthRows(height(), title, needs);
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_rows[i]->setGeometry(0, rows[i].Pos, width(), rows[i].Size);
}

} // namespace Vaskel::Calendar
