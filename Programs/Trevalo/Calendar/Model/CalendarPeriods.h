#pragma once
// The calendar's periods as date arithmetic, without widgets: the start and
// end of a day, an ISO week (Monday to Sunday), a month and a year, stepping
// by months and years, ISO week numbers, and for each view mode where its
// four periods are anchored, which range it announces and which it selects.
// Dates are TDateTime (days since 1899-12-30); an "end" is the last instant
// of its period (23:59:59.5, which the conversion to calendar times turns
// into 23:59:59 without rounding doubt). Dates before 1900 are not handled.
#include "Common/SWToolkit/TDateTime.h"
#include "Data/CalendarItems.h"

#include <array>

namespace Vaskel::Calendar {

using SwToolkit::TDateTime;

// The view modes, as the main menu and the view events number them.
enum CalendarViewMode { view_day = 0, view_week = 1, view_month = 2, view_year = 3 };

TDateTime StartOfDay(TDateTime date);
TDateTime EndOfDay(TDateTime date);
TDateTime StartOfWeek(TDateTime date);   // Monday 00:00
TDateTime EndOfWeek(TDateTime date);     // Sunday's end
TDateTime StartOfMonth(TDateTime date);
TDateTime EndOfMonth(TDateTime date);
TDateTime StartOfYear(TDateTime date);
// The same day `months` months on (lowered to the month's length), time of
// day kept; negative counts go back.
TDateTime IncMonth(TDateTime date, int months);
TDateTime IncYear(TDateTime date, int years);
// ISO 8601 week number, 1 to 53.
int IsoWeekNumber(TDateTime date);

// A range of calendar times, both ends included.
struct TimeRange {
    CalendarTime From = 0;
    CalendarTime To = 0;
    bool operator==(const TimeRange&) const = default;
};

// Where a strategy of the mode anchored on `date` puts itself and its four
// views, and the range it announces with OnSetDayEvent.
struct StrategyAnchors {
    TDateTime Stored = 0;                  // the strategy's own date
    std::array<TDateTime, 4> Views {};     // the date each view is set to
    TimeRange Announced;
};
StrategyAnchors AnchorStrategy(CalendarViewMode mode, TDateTime date);

// The range of the first `count` periods from the stored date.
TimeRange ShownRange(CalendarViewMode mode, TDateTime stored, int count);

// The stored date moved by `periods` periods (before re-anchoring).
TDateTime ShiftDate(CalendarViewMode mode, TDateTime stored, int periods);

// The view a double click zooms into: year to month, month to week, week
// to day; a day stays a day.
CalendarViewMode ZoomIn(CalendarViewMode mode);

} // namespace Vaskel::Calendar
