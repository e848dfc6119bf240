/*
 * Turns a date and a view mode into period boundaries by arithmetic on day numbers, without
 * keeping state. Days and weeks are plain additions, while months and years go through decoded
 * year, month and day, because their lengths vary. AnchorStrategy places the four views and the
 * announced range, ShownRange gives the range for a chosen count of periods, and ShiftDate moves
 * the stored date.
 */
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"

#include "Common/SWToolkit/DateTime.h"

#include <algorithm>
#include <cmath>

namespace Vaskel::Calendar {
namespace {

using SwToolkit::DecodeDate;
using SwToolkit::EncodeDate;

// Half a second before midnight: the conversion to calendar times drops the
// fraction, so this lands on 23:59:59 whatever the floating-point rounding.
constexpr double g_lastInstant = 86399.5 / 86400.0;

TDateTime TimeOfDay(TDateTime date)
{
    // The fraction of the day: 45000.75 gives 0.75, which is 18:00.
    return date - std::floor(date);
}

} // namespace

TDateTime StartOfDay(TDateTime date)
{
    return std::floor(date);
}

TDateTime EndOfDay(TDateTime date)
{
    return std::floor(date) + g_lastInstant;
}

TDateTime StartOfWeek(TDateTime date)
{
    const TDateTime day = std::floor(date);
    // A DayOfWeek of 2 (Monday) gives 0 and of 1 (Sunday) gives 6, so the result is the Monday on
    // or before the date.
    const int isoWeekday = (SwToolkit::DayOfWeek(day) + 5) % 7;   // Monday 0 .. Sunday 6
    return day - isoWeekday;
}

TDateTime EndOfWeek(TDateTime date)
{
    return StartOfWeek(date) + 6 + g_lastInstant;
}

TDateTime StartOfMonth(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return EncodeDate(year, month, 1);
}

TDateTime EndOfMonth(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return EncodeDate(year, month, SwToolkit::monthDays(SwToolkit::IsLeapYear(year), month)) + g_lastInstant;
}

TDateTime StartOfYear(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return EncodeDate(year, 1, 1);
}

TDateTime IncMonth(TDateTime date, int months)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    // Months are counted in one running number so that year changes need no special case. November
    // 2024 plus 3 is 24298 + 3 = 24301, which splits into year 2025 and month 2.
    const int index = year * 12 + (month - 1) + months;
    year = index / 12;
    month = index % 12 + 1;
    // 31 January 2024 plus one month becomes 29 February. The lost days do not come back: another
    // month on gives 29 March.
    day = std::min(day, SwToolkit::monthDays(SwToolkit::IsLeapYear(year), month));
    return EncodeDate(year, month, day) + TimeOfDay(date);
}

TDateTime IncYear(TDateTime date, int years)
{
    // 29 February moved to a year that is not a leap year becomes 28 February.
    return IncMonth(date, 12 * years);
}

int IsoWeekNumber(TDateTime date)
{
    // The week belongs to the year of its Thursday.
    const TDateTime thursday = StartOfWeek(date) + 3;
    // For Friday, 1 January 2021, the Thursday is 31 December 2020, 365 days after that year's
    // start; 365 / 7 is 52 whole weeks, so the week is 53.
    return static_cast<int>((thursday - StartOfYear(thursday)) / 7) + 1;
}

StrategyAnchors AnchorStrategy(CalendarViewMode mode, TDateTime date)
{
    StrategyAnchors anchors;
    switch (mode) {
    case view_day:
        anchors.Stored = date;
        for (int i = 0; i < 4; ++i)
            anchors.Views[i] = date + i;
        // A day range covers whole days, whatever the anchor's time of day.
        anchors.Announced = {DateTimeToTimeT(StartOfDay(date)), DateTimeToTimeT(EndOfDay(date + 3))};
        break;
    case view_week:
        anchors.Stored = date;
        for (int i = 0; i < 4; ++i)
            anchors.Views[i] = date + 7 * i;
        anchors.Announced = {DateTimeToTimeT(StartOfWeek(date)), DateTimeToTimeT(EndOfWeek(date + 21))};
        break;
    case view_month:
        // Stepping from the first of the month keeps IncMonth from lowering the day in shorter
        // months.
        anchors.Stored = StartOfMonth(date);
        for (int i = 0; i < 4; ++i)
            anchors.Views[i] = IncMonth(anchors.Stored, i);
        anchors.Announced = {DateTimeToTimeT(anchors.Stored), DateTimeToTimeT(EndOfMonth(date))};
        break;
    case view_year:
        anchors.Stored = date;
        for (int i = 0; i < 4; ++i)
            anchors.Views[i] = IncYear(date, i);
        anchors.Announced = {DateTimeToTimeT(date), DateTimeToTimeT(date)};
        break;
    }
    return anchors;
}

TimeRange ShownRange(CalendarViewMode mode, TDateTime stored, int count)
{
    switch (mode) {
    case view_day:
        return {DateTimeToTimeT(StartOfDay(stored)), DateTimeToTimeT(EndOfDay(stored + count - 1))};
    case view_week: {
        const TDateTime monday = StartOfWeek(stored);
        // The date passed is the Sunday of the last week: a count of 2 gives monday + 13.
        return {DateTimeToTimeT(monday), DateTimeToTimeT(EndOfWeek(monday + 7 * count - 1))};
    }
    case view_month: {
        const TDateTime first = StartOfMonth(stored);
        // The day before the first month no longer shown, so no month length is needed: from 1
        // January a count of 2 reaches 1 March and steps back to the end of February.
        return {DateTimeToTimeT(first), DateTimeToTimeT(EndOfDay(IncMonth(first, count) - 1))};
    }
    case view_year: {
        const TDateTime first = StartOfYear(stored);
        return {DateTimeToTimeT(first), DateTimeToTimeT(EndOfDay(IncYear(first, count) - 1))};
    }
    }
    // Reached only by a mode outside the enum; both ends are then 0.
    return {};
}

TDateTime ShiftDate(CalendarViewMode mode, TDateTime stored, int periods)
{
    switch (mode) {
    case view_day: return stored + periods;
    case view_week: return stored + 7 * periods;
    case view_month: return IncMonth(stored, periods);
    case view_year: return IncYear(stored, periods);
    }
    return stored;
}

CalendarViewMode ZoomIn(CalendarViewMode mode)
{
    switch (mode) {
    case view_year: return view_month;
    case view_month: return view_week;
    default: return view_day;
    }
}

} // namespace Vaskel::Calendar
