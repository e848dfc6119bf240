#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"

#include <gtest/gtest.h>

namespace Vaskel::Calendar {
namespace {

TEST(CalendarLayoutTest, StrategyPanelsAndBevels)
{
    // Four periods: the first panel gives up the three bevels and their
    // gaps, and the last panel ends at the frame's edge.
    const StrategyLayout four = ArrangeStrategy(800, 4, 3);
    EXPECT_EQ(four.Panels[0], (Span {0, 185, true}));
    EXPECT_EQ(four.Bevels[0], (Span {186, 3, true}));
    EXPECT_EQ(four.Panels[1], (Span {190, 200, true}));
    EXPECT_EQ(four.Bevels[2].Visible, true);
    EXPECT_EQ(four.Panels[3], (Span {600, 200, true}));

    // Two periods: each half the width, the rest hidden.
    const StrategyLayout two = ArrangeStrategy(800, 2, 3);
    EXPECT_EQ(two.Panels[0], (Span {0, 400, true}));
    EXPECT_EQ(two.Panels[1], (Span {405, 400, true}));
    EXPECT_FALSE(two.Panels[2].Visible);
    EXPECT_FALSE(two.Panels[3].Visible);
    EXPECT_FALSE(two.Bevels[1].Visible);
    EXPECT_FALSE(two.Bevels[2].Visible);

    const StrategyLayout one = ArrangeStrategy(800, 1, 3);
    EXPECT_EQ(one.Panels[0], (Span {0, 800, true}));
    EXPECT_FALSE(one.Bevels[0].Visible);
}

TEST(CalendarLayoutTest, WeekColumnsAndCells)
{
    const auto columns = WeekColumns(300);
    EXPECT_EQ(columns[0].Pos, 0);
    EXPECT_EQ(columns[1].Pos, 101);
    EXPECT_EQ(columns[2].Pos, 202);
    EXPECT_EQ(columns[2].Size, 100);
    EXPECT_EQ(WeekTopHeight(600), 400);
    const auto cells = WeekColumnCells(400);
    EXPECT_EQ(cells[0], (Span {0, 200}));
    EXPECT_EQ(cells[1], (Span {201, 200}));
}

TEST(CalendarLayoutTest, MonthRowsShareTheHeightBelowTheTitle)
{
    const auto rows = MonthRows(413, 13, 4);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (Span {13, 100, true}));
    EXPECT_EQ(rows[1], (Span {114, 100, true}));
    EXPECT_EQ(rows[3].Visible, true);
    EXPECT_EQ(rows[4].Visible, false);
    EXPECT_TRUE(MonthRows(413, 13, 0).empty());   // no division by zero
}

TEST(CalendarLayoutTest, AMonthRowThatNeedsMoreThanItsShareGetsItWhileAllFit)
{
    // 400 below the title: 100 a row. The second row needs 200: the four
    // needs and the three pixels between take 323, and the 77 over give
    // each row 19 more.
    const auto rows = MonthRows(413, 13, std::vector<int> {40, 200, 40, 40});
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (Span {13, 59, true}));
    EXPECT_EQ(rows[1], (Span {73, 219, true}));
    EXPECT_EQ(rows[2], (Span {293, 59, true}));
    EXPECT_EQ(rows[3], (Span {353, 59, true}));
    EXPECT_FALSE(rows[4].Visible);
    // Each within its share: the rows share the height evenly.
    EXPECT_EQ(MonthRows(413, 13, std::vector<int> {40, 100, 40, 40}), MonthRows(413, 13, 4));
    // More than the frame holds: the quiet rows get their needs and the
    // busiest row the 397 - 180 = 217 pixels left.
    const auto crowded = MonthRows(413, 13, std::vector<int> {100, 250, 40, 40});
    EXPECT_EQ(crowded[0], (Span {13, 100, true}));
    EXPECT_EQ(crowded[1], (Span {114, 217, true}));
    EXPECT_EQ(crowded[2], (Span {332, 40, true}));
    EXPECT_EQ(crowded[3], (Span {373, 40, true}));
}

TEST(CalendarLayoutTest, YearSeasonsAndMonths)
{
    const auto seasons = YearSeasons(537, 13);
    EXPECT_EQ(seasons[0], (Span {14, 131}));
    EXPECT_EQ(seasons[1].Pos, 145);
    EXPECT_EQ(seasons[2].Pos, 276);
    EXPECT_EQ(seasons[3].Pos, 407);
    const auto months = SeasonMonths(300);
    EXPECT_EQ(months[1], (Span {101, 100}));
    EXPECT_EQ(months[2], (Span {202, 100}));
}

} // namespace
} // namespace Vaskel::Calendar

namespace Vaskel::Calendar {
namespace {

TEST(CalendarLayoutTest, StepButtonsStayRightOfTheViewButtons)
{
    // Centred on a wide bar; on a narrow one 2 pixels right of the year
    // button's edge (74 + 21), the next button 2 pixels on.
    const StepButtons wide = ArrangeStepButtons(400, 95, 21, 21);
    EXPECT_EQ(wide.PrevLeft, 179);
    EXPECT_EQ(wide.NextLeft, 221);
    const StepButtons narrow = ArrangeStepButtons(120, 95, 21, 21);
    EXPECT_EQ(narrow.PrevLeft, 97);
    EXPECT_EQ(narrow.NextLeft, 120);
}

} // namespace
} // namespace Vaskel::Calendar
