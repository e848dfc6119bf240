#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"

#include "Programs/Trevalo/Calendar/Model/tests/CalendarFixture.h"

#include <gtest/gtest.h>

namespace Vaskel::Calendar {
namespace {

using SwToolkit::EncodeDate;
using SwToolkit::EncodeTime;

// Calendar times in UTC written out by hand (the fixture's zone).
constexpr CalendarTime Jan1_2007 = 1167609600;
constexpr CalendarTime Dec31_2008_End = 1230767999;   // 2008-12-31 23:59:59

class CalendarPeriodsTest : public Testing::CalendarFixture {};

TEST_F(CalendarPeriodsTest, WeeksAreIsoWeeks)
{
    // 1 January 2008 is a Tuesday of week 1, whose Monday is 31 December 2007.
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2008, 1, 1)), 1);
    EXPECT_EQ(StartOfWeek(EncodeDate(2008, 1, 1) + 0.75), EncodeDate(2007, 12, 31));
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2010, 1, 3)), 53);    // Sunday closing 2009's last week
    EXPECT_EQ(IsoWeekNumber(EncodeDate(2008, 12, 29)), 1);   // Monday of 2009's first week
    EXPECT_EQ(StartOfWeek(EncodeDate(2008, 3, 9)), EncodeDate(2008, 3, 3));   // a Sunday
}

TEST_F(CalendarPeriodsTest, MonthStepsKeepTheDayWithinTheMonth)
{
    EXPECT_EQ(IncMonth(EncodeDate(2008, 1, 31), 1), EncodeDate(2008, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2008, 1, 15) + 0.5, -2), EncodeDate(2007, 11, 15) + 0.5);
    EXPECT_EQ(IncYear(EncodeDate(2008, 2, 29), 1), EncodeDate(2009, 2, 28));
    EXPECT_EQ(DateTimeToTimeT(EndOfMonth(EncodeDate(2008, 2, 10))),
              DateTimeToTimeT(EncodeDate(2008, 2, 29) + EncodeTime(23, 59, 59, 0)));
}

struct StrategyCase {
    const char* name;
    CalendarViewMode mode;
    TDateTime anchor;
    int count;
    TDateTime stored;
    TDateTime firstView;
    TDateTime lastView;
    TDateTime rangeFrom;
    TDateTime rangeTo;
};

TEST_F(CalendarPeriodsTest, StrategiesAnchorAndSelectTheirPeriods)
{
    const TDateTime end = EncodeTime(23, 59, 59, 0);
    const StrategyCase cases[] = {
        // A month view on 17 March keeps 1 March and shows March to June.
        {"month", view_month, EncodeDate(2008, 3, 17) + 0.4, 2, EncodeDate(2008, 3, 1), EncodeDate(2008, 3, 1),
         EncodeDate(2008, 6, 1), EncodeDate(2008, 3, 1), EncodeDate(2008, 4, 30) + end},
        // A week view of three periods anchored on a Wednesday.
        {"week", view_week, EncodeDate(2008, 3, 12) + 0.25, 3, EncodeDate(2008, 3, 12) + 0.25,
         EncodeDate(2008, 3, 12) + 0.25, EncodeDate(2008, 4, 2) + 0.25, EncodeDate(2008, 3, 10),
         EncodeDate(2008, 3, 30) + end},
        // Days cover whole days whatever the anchor's time of day.
        {"day", view_day, EncodeDate(2008, 3, 12) + 0.5, 2, EncodeDate(2008, 3, 12) + 0.5,
         EncodeDate(2008, 3, 12) + 0.5, EncodeDate(2008, 3, 15) + 0.5, EncodeDate(2008, 3, 12),
         EncodeDate(2008, 3, 13) + end},
        {"year", view_year, EncodeDate(2008, 8, 15), 4, EncodeDate(2008, 8, 15), EncodeDate(2008, 8, 15),
         EncodeDate(2011, 8, 15), EncodeDate(2008, 1, 1), EncodeDate(2011, 12, 31) + end},
    };
    for (const StrategyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StrategyAnchors anchors = AnchorStrategy(c.mode, c.anchor);
        EXPECT_DOUBLE_EQ(anchors.Stored, c.stored);
        EXPECT_DOUBLE_EQ(anchors.Views[0], c.firstView);
        EXPECT_DOUBLE_EQ(anchors.Views[3], c.lastView);
        EXPECT_EQ(ShownRange(c.mode, anchors.Stored, c.count),
                  (TimeRange {DateTimeToTimeT(c.rangeFrom), DateTimeToTimeT(c.rangeTo)}));
    }
}

TEST_F(CalendarPeriodsTest, StepsByPeriod)
{
    // The month strategy's first step from 17 March publishes 1 April.
    const TDateTime stored = AnchorStrategy(view_month, EncodeDate(2008, 3, 17)).Stored;
    EXPECT_EQ(ShiftDate(view_month, stored, 1), EncodeDate(2008, 4, 1));
    EXPECT_EQ(ShiftDate(view_week, EncodeDate(2008, 3, 12), -1), EncodeDate(2008, 3, 5));
    EXPECT_EQ(ShiftDate(view_day, EncodeDate(2008, 3, 12), 3), EncodeDate(2008, 3, 15));
    // A year view one back from 2008 shows 2007 to 2010 and, with two
    // periods, selects 1 Jan 2007 00:00:00 to 31 Dec 2008 23:59:59.
    const TDateTime back = ShiftDate(view_year, EncodeDate(2008, 5, 20), -1);
    const StrategyAnchors anchors = AnchorStrategy(view_year, back);
    EXPECT_EQ(anchors.Views[0], EncodeDate(2007, 5, 20));
    EXPECT_EQ(anchors.Views[3], EncodeDate(2010, 5, 20));
    EXPECT_EQ(ShownRange(view_year, anchors.Stored, 2), (TimeRange {Jan1_2007, Dec31_2008_End}));
}

TEST_F(CalendarPeriodsTest, DoubleClicksZoomInOneLevel)
{
    EXPECT_EQ(ZoomIn(view_year), view_month);
    EXPECT_EQ(ZoomIn(view_month), view_week);
    EXPECT_EQ(ZoomIn(view_week), view_day);
    EXPECT_EQ(ZoomIn(view_day), view_day);
}

} // namespace
} // namespace Vaskel::Calendar
