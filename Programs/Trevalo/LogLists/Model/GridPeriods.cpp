/*
 * Works out period bands by arithmetic on day numbers, decoding a date only where a month or year
 * boundary matters. The functions keep no state. The one-band style leaves each switch for the
 * last return: the style unchanged, the end after lastDay, or true.
 */
#include "Programs/Trevalo/LogLists/Model/GridPeriods.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/TDateTime.h"

#include <cmath>

namespace Vaskel::ZkTools {

PeriodMode CoarsenedMode(PeriodMode mode, int days)
{
    switch (mode) {
    case pmDaily:
        if (days > 60) {
            // The longest span is tested first, since one over 900 days passes the 60-week test
            // too. For 500 days, 500 / 30 is under 30 and 500 / 7 is about 71, so the months are
            // chosen.
            if (days / 30.0 > 30)
                return pmYearly;
            return days / 7.0 > 60 ? pmMonthly : pmWeekly;
        }
        return pmDaily;
    case pmWeekly:
        if (days / 7.0 > 60)
            return days / 30.0 > 30 ? pmYearly : pmMonthly;
        return pmWeekly;
    case pmMonthly:
        return days / 30.0 > 30 ? pmYearly : pmMonthly;
    case pmYearly:
    case pmUser:
        break;
    }
    return mode;
}

TDateTime PeriodBandEnd(PeriodMode mode, TDateTime start, TDateTime lastDay)
{
    using namespace SwToolkit;
    switch (mode) {
    case pmDaily:
        return start + 1;
    case pmWeekly:
        // The Sunday that closes the week, cut to midnight, plus one day.
        return std::trunc(DateToWeekSunday(start, true)) + 1;
    case pmMonthly: {
        int year = 0, month = 0, day = 0;
        DecodeDate(start, year, month, day);
        return month == 12 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, month + 1, 1);
    }
    case pmYearly: {
        int year = 0, month = 0, day = 0;
        DecodeDate(start, year, month, day);
        return EncodeDate(year + 1, 1, 1);
    }
    case pmUser:
        break;
    }
    return lastDay + 1;
}

bool SamePeriod(PeriodMode mode, TDateTime a, TDateTime b)
{
    using namespace SwToolkit;
    int ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
    switch (mode) {
    case pmDaily:
        return std::trunc(a) == std::trunc(b);
    case pmWeekly:
        return IsoWeekNumber(a) == IsoWeekNumber(b);
    case pmMonthly:
        DecodeDate(a, ya, ma, da);
        DecodeDate(b, yb, mb, db);
        return ma == mb;
    case pmYearly:
        DecodeDate(a, ya, ma, da);
        DecodeDate(b, yb, mb, db);
        return ya == yb;
    case pmUser:
        break;
    }
    return true;
}

int IsoWeekNumber(TDateTime date)
{
    using namespace SwToolkit;
    const double day = std::trunc(date);
    // DayOfWeek counts from Sunday as 1: Sunday gives (1 + 5) % 7 + 1 = 7, Monday (2 + 5) % 7 + 1
    // = 1.
    const int isoWeekday = (DayOfWeek(day) + 5) % 7 + 1;   // Monday 1 .. Sunday 7
    // A week belongs to the year its Thursday lies in. Friday 1 January 2021 leads to Thursday 31
    // December 2020, 365 days after that year's start: 365 / 7 gives 52, plus 1 is week 53.
    const double thursday = day - isoWeekday + 4;
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(thursday, year, month, dayOfMonth);
    return static_cast<int>((thursday - EncodeDate(year, 1, 1)) / 7) + 1;
}

} // namespace Vaskel::ZkTools
