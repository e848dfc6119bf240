/*
 * Checks the calendar rules that divide a span of days into bands: which style a span of a given
 * length gets, where a band ends, which ISO week a date lies in, and whether two dates share a
 * period. Dates are doubles that count days, with the time of day as the fraction, so adding 1
 * gives the next day.
 */
#include "Programs/Trevalo/LogLists/Model/GridPeriods.h"

#include "Common/SWToolkit/TDateTime.h"

#include <gtest/gtest.h>

namespace Vaskel::ZkTools {
namespace {

using SwToolkit::EncodeDate;

TEST(GridPeriodsTest, LongPeriodsCoarsenTheStyle)
{
    struct Case {
        PeriodMode from;
        int days;
        PeriodMode expected;
    };
    // Each limit is tested on both sides: 60 days stay daily and 61 turn weekly, 420 stay weekly
    // and 421 turn monthly, 900 stay monthly and 901 turn yearly. A style never gets finer, so 10
    // days stay weekly, and the user style keeps even 5000.
    const std::vector<Case> cases = {
        {pmDaily, 60, pmDaily},     {pmDaily, 61, pmWeekly},    {pmDaily, 400, pmWeekly},
        {pmDaily, 420, pmWeekly},   {pmDaily, 421, pmMonthly},  {pmDaily, 900, pmMonthly},
        {pmDaily, 901, pmYearly},   {pmWeekly, 420, pmWeekly},  {pmWeekly, 421, pmMonthly},
        {pmWeekly, 901, pmYearly},  {pmMonthly, 900, pmMonthly}, {pmMonthly, 930, pmYearly},
        {pmWeekly, 10, pmWeekly},   {pmUser, 5000, pmUser},     {pmYearly, 1, pmYearly},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoarsenedMode(c.from, c.days), c.expected) << int(c.from) << " " << c.days;
}

TEST(GridPeriodsTest, BandsEndOnTheNextBoundary)
{
    const double wednesday = EncodeDate(2026, 12, 9);
    // An end is the first day after the band, and a start inside a period gives a shorter band:
    // Wednesday the 9th to Monday the 14th is five days.
    EXPECT_EQ(PeriodBandEnd(pmDaily, wednesday, 0), wednesday + 1);
    EXPECT_EQ(PeriodBandEnd(pmWeekly, wednesday, 0), EncodeDate(2026, 12, 14));   // Monday
    EXPECT_EQ(PeriodBandEnd(pmWeekly, EncodeDate(2026, 12, 13), 0), EncodeDate(2026, 12, 14));   // from a Sunday
    EXPECT_EQ(PeriodBandEnd(pmWeekly, EncodeDate(2026, 12, 29), 0), EncodeDate(2027, 1, 4));     // across the year
    EXPECT_EQ(PeriodBandEnd(pmMonthly, EncodeDate(2026, 12, 9), 0), EncodeDate(2027, 1, 1));
    EXPECT_EQ(PeriodBandEnd(pmMonthly, EncodeDate(2026, 1, 31), 0), EncodeDate(2026, 2, 1));
    EXPECT_EQ(PeriodBandEnd(pmYearly, EncodeDate(2026, 5, 5), 0), EncodeDate(2027, 1, 1));
    EXPECT_EQ(PeriodBandEnd(pmUser, 1, 2), 3);
}

TEST(GridPeriodsTest, IsoWeekNumbers)
{
    // Calendar facts: 1 January 2026 is a Thursday (week 1); 29 December 2025
    // opens that week; 1 January 2027 is a Friday and lies in week 53 of 2026.
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2026, 1, 1)), 1);
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2025, 12, 29)), 1);
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2027, 1, 1)), 53);
    // Week 1 opens on 29 December 2025; Monday 7 December 2026 comes 343 days, or 49 weeks, later
    // and so opens week 50.
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2026, 12, 9)), 50);
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2026, 12, 13) + 0.99), 50);   // Sunday evening
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2026, 12, 14)), 51);
}

TEST(GridPeriodsTest, SamePeriodByStyle)
{
    const double a = EncodeDate(2026, 12, 9) + 0.1;
    // Times 0.1 and 0.9 fall on one day; the next line's full day more reaches the following date.
    EXPECT_TRUE(SamePeriod(pmDaily, a, a + 0.8));
    EXPECT_FALSE(SamePeriod(pmDaily, a, a + 1));
    EXPECT_TRUE(SamePeriod(pmWeekly, a, EncodeDate(2026, 12, 13)));
    EXPECT_FALSE(SamePeriod(pmWeekly, a, EncodeDate(2026, 12, 14)));
    EXPECT_TRUE(SamePeriod(pmMonthly, a, EncodeDate(2025, 12, 1)));   // month numbers only
    EXPECT_FALSE(SamePeriod(pmYearly, a, EncodeDate(2027, 1, 1)));
    EXPECT_TRUE(SamePeriod(pmUser, a, 1));
}

} // namespace
} // namespace Vaskel::ZkTools
