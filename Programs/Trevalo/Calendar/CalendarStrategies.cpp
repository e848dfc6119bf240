// The four view strategies: the view each builds and how it anchors it.
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/CalendarTitle.h"
#include "Programs/Trevalo/Calendar/TfraCalendarMonth.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfraCalendarYear.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"
#include "Programs/Trevalo/Calendar/TfraWeek.h"

#include "Common/Ui/ResCaption.h"

#include <QLabel>
#include <QLayout>

namespace Vaskel::Calendar {
namespace {

using SwToolkit::TDateTime;

class TfraDayStrategy final : public TfraCalendarStrategy {
public:
    TfraDayStrategy(TCalendar* calendar, TDateTime date) : TfraCalendarStrategy(nullptr, calendar, view_day)
    {
        // Called from this final class's own body, so any virtual call Construct makes reaches the
        // overrides below; m_registered already has its initial value by then.
        Construct(date, StrDay, StrDays);
    }

    // Counts 1, 2, 4, 1 in turn clear the holder, add the days, add nothing, and clear again.
    void SetViewCount(int count) override
    {
        // One day alone is not selected as a cell; several are, and they
        // join the holder once, however often the count changes.
        if (count <= 1) {
            Holder().Clear();
            // Must go with Clear, or the next rise above one would leave the holder empty.
            m_registered = false;
        } else if (!m_registered) {
            // All four days join even for a count of 2, so a later rise to 4 needs no further
            // registration. The views 0 to 3 must exist by now.
            for (int i = 0; i < 4; ++i)
                Holder().Add(static_cast<TfraDay*>(View(i)));
            m_registered = true;
        }
        TfraCalendarStrategy::SetViewCount(count);
    }

private:
    QWidget* CreateView(int index) override
    {
        // Names follow the panel index and are not in number order: panel 1 is lblDay3 and panel 3
        // is lblDay2.
        const char* const labels[4] {"lblDay1", "lblDay3", "lblDay4", "lblDay2"};
        QLabel* title = MakeViewTitle(Panels[index], labels[index]);
        title->setText(Ui::ResCaption(StrDay));
        // The panel needs its layout before this runs. The day is returned without a parent, so
        // placing it is left to the caller.
        Panels[index]->layout()->addWidget(title);
        return new TfraDay(nullptr, m_calendar, cell_day, &Holder());
    }
    // The cast holds because CreateView makes nothing but TfraDay for this strategy.
    void AnchorView(int index, TDateTime date) override { static_cast<TfraDay*>(View(index))->SetActiveDate(date); }

    // True while the days are in the holder.
    bool m_registered = false;
};

// Weeks get the holder when made and, unlike days, have no handling of the view count here.
class TfraWeekStrategy final : public TfraCalendarStrategy {
public:
    TfraWeekStrategy(TCalendar* calendar, TDateTime date) : TfraCalendarStrategy(nullptr, calendar, view_week)
    {
        Construct(date, StrWeek, StrWeeks);
    }

private:
    QWidget* CreateView(int) override { return new TfraWeek(nullptr, m_calendar, &Holder()); }
    void AnchorView(int index, TDateTime date) override { static_cast<TfraWeek*>(View(index))->SetWeek(date); }
};

class TfraMonthStrategy final : public TfraCalendarStrategy {
public:
    TfraMonthStrategy(TCalendar* calendar, TDateTime date) : TfraCalendarStrategy(nullptr, calendar, view_month)
    {
        Construct(date, StrMonth, StrMonths);
    }

private:
    QWidget* CreateView(int) override { return new TfraCalendarMonth(nullptr, m_calendar, &Holder()); }
    void AnchorView(int index, TDateTime date) override
    {
        static_cast<TfraCalendarMonth*>(View(index))->SetMonth(date);
    }
};

class TfraYearStrategy final : public TfraCalendarStrategy {
public:
    TfraYearStrategy(TCalendar* calendar, TDateTime date) : TfraCalendarStrategy(nullptr, calendar, view_year)
    {
        Construct(date, StrYear, StrYears);
    }

private:
    QWidget* CreateView(int) override { return new TfraCalendarYear(nullptr, m_calendar, &Holder()); }
    void AnchorView(int index, TDateTime date) override { static_cast<TfraCalendarYear*>(View(index))->SetYear(date); }
};

} // namespace

// The caller owns the result. A mode without a case gives null, so a new mode needs its own
// strategy and case.
std::unique_ptr<TfraCalendarStrategy> MakeCalendarStrategy(CalendarViewMode mode, TCalendar* calendar,
                                                           SwToolkit::TDateTime date)
{
    switch (mode) {
    case view_day: return std::make_unique<TfraDayStrategy>(calendar, date);
    case view_week: return std::make_unique<TfraWeekStrategy>(calendar, date);
    case view_month: return std::make_unique<TfraMonthStrategy>(calendar, date);
    case view_year: return std::make_unique<TfraYearStrategy>(calendar, date);
    }
    return nullptr;
}

} // namespace Vaskel::Calendar
