#include "Programs/Trevalo/LogLists/Model/GridOrdering.h"
#include "Programs/Trevalo/LogLists/Model/GridTotals.h"

#include "Common/SWToolkit/LocaleSettings.h"

#include <gtest/gtest.h>

namespace Vaskel::ZkTools {
namespace {

GridCell Cell(const std::string& text, double value) { return {text, value}; }

// A person's 1,000 logs of 17.28 km each, and 916 of them: the sums a
// person writes, where adding doubles leaves 17280.0000000004.
TEST(GridTotalsTest, ASumOfManyLogsIsWrittenAsAPersonWritesIt)
{
    for (const auto& [count, text] : {std::pair<int, std::string>{1000, "17280 km"}, {916, "15828.48 km"}}) {
        const std::vector<GridCell> cells(static_cast<std::size_t>(count), Cell("17.28 km", 17.28));
        const GridCell total = GridTotal(smSumUnit, cells);
        EXPECT_EQ(total.text, text) << count;
    }
}

TEST(GridTotalsTest, TotalsAddTheNumbersAndFormatOnceInTheUsersLocale)
{
    SwToolkit::LocaleSettings locale("de_DE.UTF-8");   // comma decimal separator
    struct Case {
        GridSumMethod method;
        std::vector<GridCell> cells;
        std::string text;
    };
    const std::vector<Case> cases = {
        {smSumTime, {Cell("01:30:00,0", 5400), Cell("00:45:30,5", 2730.5)}, "02:15:30,5"},
        {smAverageTime, {Cell("01:00:00,0", 3600), Cell("00:30:00,0", 1800)}, "00:45:00,0"},
        {smAverageUnit, {Cell("150 bpm", 150), Cell("153 bpm", 153)}, "151,5 bpm"},
        // A distance in exponent notation adds up as its number, not as 1.2346.
        {smSumUnit, {Cell("1.2346e+05 m", 123456), Cell("4 m", 4)}, "123460 m"},
        {smSumUnit, {Cell("12.5 km", 12.5), Cell("0.25 km", 0.25)}, "12,75 km"},
        // Sums come out as a person adds the cells, not with the remainder
        // of binary additions: 0.1 + 0.2 is 0.30000000000000004 in doubles.
        {smSumUnit, {Cell("0.1 km", 0.1), Cell("0.2 km", 0.2)}, "0,3 km"},
        {smSumUnit, {Cell("2.5e-02 km", 0.025), Cell("0.1 km", 0.1), Cell("0.2 km", 0.2)}, "0,325 km"},
        {smMaximum, {Cell("12", 12), Cell("15", 15), Cell("15 ", 15)}, "15"},
        {smMinimum, {Cell("7 m", 7), Cell("3 m", 3), Cell("3 m ", 3)}, "3 m"},
        {smCount, {Cell("a", NoValue), Cell("b", NoValue), Cell("c", NoValue)}, "3"},
        {smNone, {Cell("1", 1)}, ""},
        {smExternal, {Cell("1", 1)}, ""},
        {smAverageUnit, {Cell("text", NoValue)}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridTotal(c.method, c.cells).text, c.text) << int(c.method) << " " << c.cells[0].text;
}

TEST(GridTotalsTest, MaximumKeepsTheEarliestOfEqualCells)
{
    const std::vector<GridCell> cells = {Cell("12", 12), Cell("15", 15), Cell("15 ", 15)};
    EXPECT_EQ(GridTotal(smMaximum, cells).text, "15");   // not "15 "
}

TEST(GridTotalsTest, UnitIsWhatFollowsTheNumber)
{
    EXPECT_EQ(CellUnit(Cell("152 bpm", 152)), "bpm");
    EXPECT_EQ(CellUnit(Cell("1.2346e+05 m", 123456)), "m");
    EXPECT_EQ(CellUnit(Cell("12.5 km", NoValue)), "km");
    EXPECT_EQ(CellUnit(Cell("3", 3)), "");
}

TEST(GridOrderingTest, CellComparisonTable)
{
    struct Case {
        GridSumMethod method;
        GridCell a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {smSumUnit, Cell("5 km", 5), Cell("5 km", 5), 0},
        {smSumUnit, Cell("1.2346e+05 m", 123456), Cell("9 m", 9), 1},
        {smSumUnit, Cell("9 m", 9), Cell("1.2346e+05 m", 123456), -1},
        {smMaximum, Cell("", NoValue), Cell("0", 0), -1},
        {smMaximum, Cell("0", 0), Cell("", NoValue), 1},
        {smSumTime, Cell("", NoValue), Cell("00:00:01,0", 1), -1},
        {smSumTime, Cell("01:00:00,0", 3600), Cell("00:59:59,9", 3599.9), 1},
        {smSumTime, Cell("01:00:00,0", 3600), Cell("1:00:00", 3600), 0},
        {smExternal, Cell("1", 1), Cell("2", 2), 0},
        {smAverageUnit, Cell("150 bpm", NoValue), Cell("153 bpm", NoValue), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareCells(c.method, c.a, c.b), c.expected) << c.a.text << " vs " << c.b.text;
        EXPECT_EQ(CompareCells(c.method, c.b, c.a), -c.expected) << c.b.text << " vs " << c.a.text;
    }
}

TEST(GridOrderingTest, ACellWithoutItsNumberIsReadFromItsTextInTheUsersLocale)
{
    struct Case {
        const char* locale;
        GridSumMethod method;
        const char* text;
        double number;
    };
    const std::vector<Case> cases = {
        // No digit, no number, whatever the locale and the signs.
        {"C", smNone, "Ride", 0},
        {"de_DE.UTF-8", smNone, "Ride", 0},
        {"C", smNone, "- .,", 0},
        // The number in a name, its point a decimal one or a thousands one.
        {"C", smNone, "Lap 1.500", 1.5},
        {"de_DE.UTF-8", smNone, "Lap 1.500", 1500},
        {"de_DE.UTF-8", smNone, "1,25 km", 1.25},
        {"C", smAverageUnit, "153 bpm", 153},
        {"C", smSumTime, "00:01:30,0", 90},
    };
    for (const Case& c : cases) {
        SwToolkit::LocaleSettings locale(c.locale);
        EXPECT_DOUBLE_EQ(CellNumber(c.method, Cell(c.text, NoValue)), c.number) << c.locale << " " << c.text;
    }
    // A cell's own number comes first: a distance in exponent notation.
    EXPECT_EQ(CellNumber(smSumUnit, Cell("1.2346e+05 m", 123456)), 123456);
}

TEST(GridOrderingTest, AutomaticWidths)
{
    EXPECT_EQ(AutoColumnWidth(10, 4, 20), 51);    // 4 x 5.3 = 21.2 -> 21, + 30
    EXPECT_EQ(AutoColumnWidth(10, 60, 20), 200);  // 318 + 30, at most 200
    EXPECT_EQ(AutoColumnWidth(5, 1, 20), 50);     // 5 + 30, at least 50
    EXPECT_EQ(AutoColumnWidth(90, 4, 20), 120);   // the measured width wins
    EXPECT_EQ(AutoColumnWidth(-1, 40, 120), 120); // nothing measured: the minimum
}

} // namespace
} // namespace Vaskel::ZkTools
