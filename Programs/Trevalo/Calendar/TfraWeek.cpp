#include "Programs/Trevalo/Calendar/TfraWeek.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Trevalo/Calendar/CalendarTitle.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"

#include <QLabel>

namespace Vaskel::Calendar {

TfraWeek::TfraWeek(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder)
    : QWidget(owner), m_holder(holder), m_calendar(calendar)
{
    lblWeek = MakeViewTitle(this, "lblWeek");
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlLeft = new QWidget(pnlTop);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlMid = new QWidget(pnlTop);
    pnlMid->setObjectName(QStringLiteral("pnlMid"));
    pnlRight = new QWidget(pnlTop);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlSunday = new QWidget(this);
    pnlSunday->setObjectName(QStringLiteral("pnlSunday"));

    QWidget* const parents[7] {pnlLeft, pnlMid, pnlRight, pnlLeft, pnlMid, pnlRight, pnlSunday};
    for (int i = 0; i < 7; ++i) {
        m_days[static_cast<std::size_t>(i)] = new TfraDay(parents[i], m_calendar, cell_week_day, m_holder);
        m_holder->Add(m_days[static_cast<std::size_t>(i)]);
        m_days[static_cast<std::size_t>(i)]->ItemsChanged = [this] { updateGeometry(); };
    }
}

void TfraWeek::SetWeek(SwToolkit::TDateTime date)
{
    lblWeek->setText(Ui::ResCaption(StrWeek) + QStringLiteral(" ") + QString::number(IsoWeekNumber(date)));
    m_weekStart = StartOfWeek(date);
    for (int i = 0; i < 7; ++i)
        m_days[static_cast<std::size_t>(i)]->SetActiveDate(m_weekStart + i);
}

QSize TfraWeek::minimumSizeHint() const
{
    const QSize day = m_days[0]->minimumSizeHint();
    // The columns take a third of the width each, a pixel apart; the upper
    // two rows share two thirds of the whole height, and Sunday's row has
    // the rest below the title. Each day as high as its items need: where
    // the view is lower, the whole week scrolls and no day's list does.
    int upper = day.height();
    for (int i = 0; i < 6; ++i)
        upper = std::max(upper, m_days[static_cast<std::size_t>(i)]->NeededHeight());
    const int sunday = std::max(day.height(), m_days[6]->NeededHeight());
    const int title = lblWeek->fontMetrics().horizontalAdvance(lblWeek->text()) + 8;
    return {std::max(3 * day.width() + 3, title),
            std::max(3 * upper, 3 * (sunday + TitleHeight(lblWeek))) + 3};
}

void TfraWeek::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeColumns();
}

void TfraWeek::ArrangeColumns()
{
    const int title = TitleHeight(lblWeek);
    lblWeek->setGeometry(0, 0, width(), title);
    const int topHeight = WeekTopHeight(height());
    pnlTop->setGeometry(0, title, width(), topHeight);
    pnlSunday->setGeometry(0, title + topHeight, width(), std::max(0, height() - title - topHeight));
    m_days[6]->setGeometry(0, 0, pnlSunday->width(), pnlSunday->height());

    const auto columns = WeekColumns(width());
    const auto cells = WeekColumnCells(topHeight);
    QWidget* const panels[3] {pnlLeft, pnlMid, pnlRight};
    for (int c = 0; c < 3; ++c) {
        // The pixels between the columns would push the last one past the
        // frame's edge: it ends there.
        const int columnWidth = std::min(columns[c].Size, width() - columns[c].Pos);
        panels[c]->setGeometry(columns[c].Pos, 0, columnWidth, topHeight);
        for (int r = 0; r < 2; ++r)
            m_days[static_cast<std::size_t>(c + 3 * r)]->setGeometry(0, cells[r].Pos, columnWidth, cells[r].Size);
    }
}

} // namespace Vaskel::Calendar
