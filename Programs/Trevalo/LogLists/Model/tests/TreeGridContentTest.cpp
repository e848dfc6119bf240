#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/TDateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace Vaskel::ZkTools {
namespace {

using SwToolkit::EncodeDate;

// The content with the refusals and errors it would show caught.
class Content : public TreeGridContent {
public:
    std::vector<std::string> shown;

protected:
    void ShowRefusal(const std::string& text) override { shown.push_back(text); }
    void Log(const std::string& text) override { shown.push_back(text); }
};

GridBand Entry(int id, double date, const std::string& duration, double seconds, const std::string& hr, double bpm)
{
    GridBand band;
    band.id = id;
    band.date = date;
    band.caption = "log " + std::to_string(id);
    band.texts = {"log", duration, hr};
    band.values = {NoValue, seconds, bpm};
    return band;
}

class TreeGridContentTest : public ::testing::Test {
protected:
    TreeGridContentTest()
    {
        grid.ResetGrid();
        grid.AddColumn("Name", smNone);
        grid.AddColumn("Duration", smSumTime);
        grid.AddColumn("Avg HR", smAverageUnit);
    }

    // Columns of the period band that starts at `from`.
    int FirstColumnOf(double from) const
    {
        const auto& columns = grid.Columns();
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].hasProps && columns[c].props.from == from && columns[c].band != int(grid.Bands().size()) - 1)
                return int(c);
        return -1;
    }

    Content grid;
};

// An entry handed over with its duration alone, the rest made by the owner
// when asked: the columns asked for at each asking.
class PartialEntries {
public:
    explicit PartialEntries(TreeGridContent& grid)
    {
        grid.keptColumns = 1u << 1;
        grid.OnWriteTexts = [this](const GridBand& band, std::uint32_t wanted, GridTextsBuilder& texts, CellKeys*) {
            columns.push_back(wanted);
            if (band.id == 99)
                return false;   // its row is gone
            texts.Clear();
            texts.Add("log " + std::to_string(band.id));
            texts.Add(band.id == 1 ? "00:10:00,0" : "00:20:00,0", band.id == 1 ? 600 : 1200);
            texts.Add(band.id == 1 ? "150 bpm" : "153 bpm", band.id == 1 ? 150 : 153);
            return true;
        };
    }

    static GridBand Entry(int id, double date)
    {
        const bool first = id == 1;
        GridBand band = ZkTools::Entry(id, date, first ? "00:10:00,0" : "00:20:00,0", first ? 600 : 1200, "", NoValue);
        band.texts = {"", band.texts[1], ""};
        band.textSource = 1;
        return band;
    }

    std::vector<std::uint32_t> columns;   // those asked for, at each asking
};

TEST_F(TreeGridContentTest, AnEntryHoldingSomeTextsHasTheOthersMadeWhenAColumnShowsThem)
{
    const double day = EncodeDate(2026, 3, 2);
    PartialEntries owner(grid);
    grid.visibleColumns = {1};
    grid.SetPeriod(day, day, true);
    auto* node = new GridNode;
    node->caption = "Anna";
    node->bands = {PartialEntries::Entry(1, day + 0.2), PartialEntries::Entry(2, day + 0.3)};
    grid.SetNodes({node});
    grid.AutoSizeColumns();
    // The shown column is held: totals and widths asked for nothing.
    EXPECT_TRUE(owner.columns.empty());
    const int duration = FirstColumnOf(day);
    EXPECT_EQ(grid.CellText(*grid.Rows()[0], static_cast<std::size_t>(duration)), "00:30:00,0");

    // The heart rate is ticked in the chooser: made for both entries, once,
    // after the regrouping's order by the name asked for that column alone.
    ASSERT_TRUE(grid.ToggleChooserRow(2));
    grid.GroupByPeriod();
    const int hr = FirstColumnOf(day) + 1;
    const std::vector<std::uint32_t> nameThenAll = {1u << 0, 1u << 0, ~0u, ~0u};
    EXPECT_EQ(owner.columns, nameThenAll);
    const GridRow& group = *grid.Rows()[0];
    EXPECT_EQ(grid.CellText(group, static_cast<std::size_t>(hr)), "151.5 bpm");
    ASSERT_EQ(group.children.size(), 2u);
    EXPECT_EQ(grid.CellText(*group.children[1], static_cast<std::size_t>(hr)), "153 bpm");
    EXPECT_EQ(node->bands[0].texts.size(), 3u);
    EXPECT_EQ(owner.columns, nameThenAll);
}

TEST_F(TreeGridContentTest, WidthsMeasureTheTextsAnEntryDoesNotHoldWithoutKeepingThem)
{
    const double day = EncodeDate(2026, 3, 2);
    PartialEntries owner(grid);
    grid.periodMode = pmUser;
    grid.valuesInChildRows = false;
    grid.PopulateGrid();
    std::vector<GridNode*> nodes;
    for (const int id : {1, 2, 99}) {
        auto* node = new GridNode;
        node->bands = {PartialEntries::Entry(id, day)};
        nodes.push_back(node);
    }
    grid.SetNodes(nodes);
    grid.AutoSizeColumns();
    // "150 bpm": 7 characters of 7 pixels each, and 30 more.
    EXPECT_EQ(grid.Columns()[3].width, 79);
    // Measured, not kept; the entry whose owner has none gave up asking.
    EXPECT_EQ(nodes[0]->bands[0].textSource, 1);
    EXPECT_EQ(nodes[1]->bands[0].textSource, 1);
    EXPECT_EQ(nodes[2]->bands[0].textSource, 0);
    EXPECT_EQ(nodes[0]->bands[0].texts[2], "");
    // Shown, an entry keeps its texts; one whose owner has none shows what it held.
    EXPECT_EQ(grid.CellText(*grid.Rows()[0], 3), "150 bpm");
    EXPECT_EQ(nodes[0]->bands[0].textSource, 0);
    EXPECT_EQ(grid.CellText(*grid.Rows()[2], 3), "");
    EXPECT_EQ(grid.CellText(*grid.Rows()[2], 2), "00:20:00,0");
}

TEST_F(TreeGridContentTest, PeriodsOfSixtyDaysStayDailyAndSixtyOneTurnWeeklyForGood)
{
    const double from = EncodeDate(2026, 1, 1);
    grid.SetPeriod(from, from + 60, true);
    EXPECT_EQ(grid.periodMode, pmDaily);
    // 61 period bands, the caption band and the summary band.
    EXPECT_EQ(grid.Bands().size(), 63u);
    grid.SetPeriod(from, from + 61, true);
    EXPECT_EQ(grid.periodMode, pmWeekly);
    grid.SetPeriod(from, from + 5, true);
    EXPECT_EQ(grid.periodMode, pmWeekly);
}

TEST_F(TreeGridContentTest, WeeklyBandsFromAWednesdayRunToMondays)
{
    grid.periodMode = pmWeekly;
    const double wednesday = EncodeDate(2026, 12, 9);
    grid.SetPeriod(wednesday, EncodeDate(2026, 12, 22), true);
    const auto& bands = grid.Bands();
    ASSERT_EQ(bands.size(), 5u);   // caption, weeks 50, 51, 52, summary
    EXPECT_EQ(bands[1].caption, "50");
    EXPECT_EQ(bands[2].caption, "51");
    EXPECT_EQ(bands[3].caption, "52");
    const auto& columns = grid.Columns();
    EXPECT_EQ(columns[1].props.from, wednesday);
    EXPECT_EQ(columns[1].props.to, EncodeDate(2026, 12, 14));
    EXPECT_EQ(columns[4].props.from, EncodeDate(2026, 12, 14));
    EXPECT_EQ(columns[4].props.to, EncodeDate(2026, 12, 21));
}

TEST_F(TreeGridContentTest, EntriesStackPerDayAndGroupRowsCarryTotals)
{
    const double day = EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day + 1, true);
    auto* node = new GridNode;
    node->caption = "Anna";
    node->bands = {Entry(1, day + 0.3, "01:30:00,0", 5400, "150 bpm", 150),
                   Entry(2, day + 0.5, "00:45:30,5", 2730.5, "153 bpm", 153),
                   Entry(3, day + 0.6, "00:10:00,0", 600, "140 bpm", 140),
                   Entry(4, day + 1.2, "00:20:00,0", 1200, "120 bpm", 120)};
    grid.SetNodes({node});

    ASSERT_EQ(grid.Rows().size(), 1u);
    const GridRow& group = *grid.Rows()[0];
    ASSERT_EQ(group.children.size(), 3u);
    const int first = FirstColumnOf(day);
    const int second = FirstColumnOf(day + 1);
    EXPECT_EQ(grid.CellText(*group.children[0], std::size_t(first + 1)), "01:30:00,0");
    EXPECT_EQ(grid.CellText(*group.children[2], std::size_t(first + 1)), "00:10:00,0");
    EXPECT_EQ(grid.CellText(*group.children[0], std::size_t(second + 1)), "00:20:00,0");
    EXPECT_EQ(grid.CellText(group, std::size_t(first + 1)), "02:25:30,5");
    EXPECT_EQ(grid.CellText(group, std::size_t(first + 2)), "147.7 bpm");   // (150 + 153 + 140) / 3
    EXPECT_EQ(grid.CellText(group, std::size_t(second + 1)), "00:20:00,0");   // the next day's one entry
    EXPECT_EQ(grid.CellText(group, std::size_t(second + 2)), "120 bpm");
    // The summary band totals every day.
    const std::size_t summary = grid.Columns().size() - 3;
    EXPECT_EQ(grid.CellText(group, summary + 1), "02:45:30,5");
    EXPECT_EQ(grid.CellText(group, summary + 2), "140.8 bpm");              // 563 / 4
}

TEST_F(TreeGridContentTest, ValuesInTheGroupRowWhenChildRowsAreOff)
{
    grid.valuesInChildRows = false;
    const double day = EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day, true);
    auto* node = new GridNode;
    node->bands = {Entry(1, day, "00:01:00,0", 60, "1 bpm", 1), Entry(2, day, "00:02:00,0", 120, "2 bpm", 2)};
    grid.showNodeSums = false;
    grid.SetNodes({node});
    const GridRow& group = *grid.Rows()[0];
    const int first = FirstColumnOf(day);
    EXPECT_EQ(grid.CellText(group, std::size_t(first + 1)), "00:01:00,0");
    ASSERT_EQ(group.children.size(), 1u);
    EXPECT_EQ(grid.CellText(*group.children[0], std::size_t(first + 1)), "00:02:00,0");
}

TEST_F(TreeGridContentTest, FilteredOutEntriesLeaveAGroupRowWithoutTotals)
{
    const double day = EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day, true);
    grid.bandTypeFilter = {3};
    auto* node = new GridNode;
    node->caption = "only type 0";
    node->bands = {Entry(1, day, "00:01:00,0", 60, "1 bpm", 1)};
    grid.SetNodes({node});
    const GridRow& group = *grid.Rows()[0];
    EXPECT_TRUE(group.children.empty());
    for (std::size_t c = 1; c < grid.Columns().size(); ++c)
        EXPECT_TRUE(grid.CellText(group, c).empty());
}

TEST_F(TreeGridContentTest, PeriodsGivenBackwardsOrEmptyShowNothing)
{
    grid.SetPeriod(EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 2), true);
    EXPECT_EQ(grid.Columns().size(), 1u);   // only the caption column
    auto* node = new GridNode;
    node->bands = {Entry(1, EncodeDate(2026, 3, 5), "00:01:00,0", 60, "1 bpm", 1)};
    grid.SetNodes({node});
    EXPECT_TRUE(grid.Rows()[0]->children.empty());
}

TEST_F(TreeGridContentTest, TheChooserRefusesTheLastColumnAndTooManyWithMessage926)
{
    grid.SetPeriod(EncodeDate(2026, 3, 2), EncodeDate(2026, 3, 3), true);
    grid.maxVisibleColumns = 3;
    ASSERT_EQ(grid.Chooser().size(), 3u);
    EXPECT_TRUE(grid.ToggleChooserRow(2));          // unticking is allowed while others remain
    grid.GroupByPeriod();
    EXPECT_EQ(grid.visibleColumns, (std::vector<int>{0, 1}));
    EXPECT_TRUE(grid.ToggleChooserRow(2));          // back to three
    grid.GroupByPeriod();
    grid.AddColumn("Extra", smCount);
    grid.PopulateGrid();
    EXPECT_FALSE(grid.ToggleChooserRow(3));         // a fourth
    ASSERT_EQ(grid.shown.size(), 1u);
    EXPECT_EQ(grid.shown[0], "Only 1 to 3 columns can be viewed at the same time.");
    EXPECT_EQ(grid.Chooser()[3].check, "False");

    grid.visibleColumns = {1};
    grid.PopulateGrid();
    EXPECT_FALSE(grid.ToggleChooserRow(1));         // the last one
    EXPECT_EQ(grid.shown.size(), 2u);
    EXPECT_EQ(grid.Chooser()[1].check, "True");
}

TEST_F(TreeGridContentTest, ClickingAtTheSamePositionTogglesTheDirection)
{
    grid.periodMode = pmUser;
    grid.showSummaryBand = false;
    grid.PopulateGrid();
    // Caption column 0 (position 0), value columns 1..3 (positions 0..2): the
    // first click at position 0 already toggles, another position keeps it.
    struct Step {
        int column;
        bool descending;
    };
    const std::vector<Step> steps = {{0, true}, {2, true}, {2, false}, {1, false}, {3, false}, {3, true}};
    for (const Step& step : steps) {
        grid.ColumnClick(step.column);
        EXPECT_EQ(grid.sortDescending, step.descending) << "column " << step.column;
    }
}

TEST_F(TreeGridContentTest, DailyRegroupingOrdersGroupsAndEntries)
{
    const double day = EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day + 1, true);
    auto* a = new GridNode;
    a->caption = "a";
    a->bands = {Entry(1, day + 0.2, "00:30:00,0", 1800, "150 bpm", 150), Entry(2, day + 1.1, "00:10:00,0", 600, "1 bpm", 1),
                Entry(3, day + 0.1, "00:20:00,0", 1200, "140 bpm", 140)};
    auto* b = new GridNode;
    b->caption = "b";
    b->bands = {Entry(4, day + 0.1, "00:05:00,0", 300, "100 bpm", 100)};
    grid.SetNodes({a, b});
    // The value column at position 1 of the first day: "Duration".
    grid.ColumnClick(FirstColumnOf(day) + 1);
    EXPECT_FALSE(grid.sortDescending);
    ASSERT_EQ(grid.Rows().size(), 2u);
    EXPECT_EQ(grid.Rows()[0]->cells[0].text, "b");   // 300 s before 3000 s
    // Node a: the newer day first, then the first day by increasing duration.
    std::vector<int> ids;
    for (const auto& band : a->bands)
        ids.push_back(band.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1}));
}

// The entries of one athlete over two days, as their owner writes them:
// name, date, duration, distance, average heart rate.
struct OrderRow {
    int id;
    double date;
    std::array<std::string, 5> texts;
    std::array<double, 5> values;
};

std::vector<OrderRow> OrderRows(double day)
{
    const double n = NoValue;
    return {
        {1, day + 0.5, {"Lap 1.500", "d", "00:30:00,0", "1.2346e+05 m", "150 bpm"}, {n, day + 0.5, 1800, 123456, 150}},
        {2, day + 0.4, {"Ride", "d", "00:10:00,0", "9 m", ""}, {n, day + 0.4, 600, 9, n}},
        {3, day + 0.3, {"Lap 20", "d", "00:30:00,0", "12 m", "140 bpm"}, {n, day + 0.3, 1800, 12, 140}},
        {4, day + 0.2, {"Swim", "d", "", "", "160 bpm"}, {n, day + 0.2, n, n, 160}},
        {5, day + 0.1, {"Walk", "d", "01:00:00,0", "1.2346e+05 m", "150 bpm"}, {n, day + 0.1, 3600, 123458, 150}},
        {6, day + 1.2, {"Lap 3", "d", "00:05:00,0", "5 m", "100 bpm"}, {n, day + 1.2, 300, 5, 100}},
    };
}

// The ids of the entries as a daily regrouping ordered them by the data
// index; entries that are `partial` hold only the duration, the column the
// grid shows, and their owner writes the others when asked (`asked`: the
// columns asked for at each asking).
std::vector<int> OrderedIds(int dataIndex, bool descending, bool partial, std::vector<std::uint32_t>& asked)
{
    const double day = EncodeDate(2026, 3, 2);
    const std::vector<OrderRow> rows = OrderRows(day);
    Content grid;
    for (const auto& [name, method] : {std::pair{"Name", smNone}, std::pair{"Date", smNone},
                                       std::pair{"Duration", smSumTime}, std::pair{"Distance", smSumUnit},
                                       std::pair{"Avg HR", smAverageUnit}})
        grid.AddColumn(name, method);
    grid.dateColumns = {1};
    grid.visibleColumns = {2};
    grid.keptColumns = 1u << 2;
    grid.OnWriteTexts = [&](const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts, CellKeys*) {
        asked.push_back(columns);
        texts.Clear();
        const OrderRow& row = rows[band.sourceRow];
        for (std::size_t i = 0; i < row.texts.size(); ++i)
            if ((columns >> i & 1u) != 0)
                texts.Add(row.texts[i], row.values[i]);
            else
                texts.Add({});
        return true;
    };
    grid.SetPeriod(day, day + 1, true);
    auto* node = new GridNode;
    node->caption = "Anna";
    GridTextsBuilder texts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        GridBand band;
        band.id = rows[r].id;
        band.date = rows[r].date;
        texts.Clear();
        for (std::size_t i = 0; i < rows[r].texts.size(); ++i)
            if (!partial || i == 2)
                texts.Add(rows[r].texts[i], rows[r].values[i]);
            else
                texts.Add({});
        texts.AssignTo(band.texts, band.values);
        band.textSource = partial ? 1 : 0;
        band.sourceRow = static_cast<std::uint32_t>(r);
        node->bands.push_back(band);
    }
    grid.SetNodes({node});
    grid.sortDataIndex = dataIndex;
    grid.sortDescending = descending;
    grid.GroupByPeriod();
    std::vector<int> ids;
    for (const GridBand& band : node->bands) {
        ids.push_back(band.id);
        // Written for the order, not kept.
        EXPECT_EQ(band.textSource, partial ? 1 : 0);
    }
    return ids;
}

TEST(OrderedEntriesTest, EntriesHoldingOnlyTheShownTextOrderAsEntriesHoldingEveryText)
{
    // The newer day first, then within a day by the column: empty cells
    // first (as no number, or 0), equal texts equal whatever their numbers,
    // ties by id. A name reads as the number in it, in the user's locale
    // ("1.500" is 1500 where the point groups thousands); a distance
    // written in exponent notation reads as the number it shows.
    struct Case {
        const char* locale;
        int dataIndex;
        bool descending;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {"C", 0, false, {6, 2, 4, 5, 1, 3}},
        {"de_DE.UTF-8", 0, false, {6, 2, 4, 5, 3, 1}},
        {"C", 1, false, {6, 1, 2, 3, 4, 5}},
        {"C", 2, false, {6, 4, 2, 1, 3, 5}},
        {"de_DE.UTF-8", 3, false, {6, 4, 2, 3, 1, 5}},
        {"C", 3, true, {1, 5, 3, 2, 4, 6}},
        {"C", 4, false, {6, 2, 3, 1, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " data index " + std::to_string(c.dataIndex));
        SwToolkit::LocaleSettings locale(c.locale);
        std::vector<std::uint32_t> asked;
        EXPECT_EQ(OrderedIds(c.dataIndex, c.descending, false, asked), c.order);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(OrderedIds(c.dataIndex, c.descending, true, asked), c.order);
        // The shown duration and the date are held or not needed: nothing
        // asked; any other column alone, once per entry.
        const bool held = c.dataIndex == 1 || c.dataIndex == 2;
        EXPECT_EQ(asked, std::vector<std::uint32_t>(held ? 0 : 6, 1u << c.dataIndex));
    }
}

TEST_F(TreeGridContentTest, ALongTextAnywhereInALongGridWidensItsColumn)
{
    // 3,000 entries of one day stack into 3,000 child rows. Column widths
    // are measured on a sample of rows, but a text longer than the others
    // counts wherever it stands: in the middle, or in the very last row.
    const double day = EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day, true);
    struct Case {
        std::size_t at;
        const char* where;
    };
    for (const Case& c : {Case{1501, "middle"}, Case{2999, "last"}}) {
        SCOPED_TRACE(c.where);
        auto* node = new GridNode;
        node->caption = "athlete";
        for (int i = 0; i < 3000; ++i)
            node->bands.push_back(Entry(i, day + 0.5, "00:01:00,0", 60, "1 bpm", 1));
        // 60 characters; the default measure is 7 pixels a character.
        node->bands[c.at].texts = {"log", "00:01:00,0", std::string(54, 'x') + " bpm 1"};
        grid.SetNodes({node});
        grid.AutoSizeColumns();
        ASSERT_EQ(grid.Rows()[0]->children.size(), 3000u);
        const int hr = FirstColumnOf(day) + 2;
        EXPECT_EQ(grid.Columns()[std::size_t(hr)].width, 420);   // 60 x 7
        // The duration column holds only 10-character texts: 10 x 7 = 70
        // beats 10 x 5.3, and 30 pixels of margin come on top.
        EXPECT_EQ(grid.Columns()[std::size_t(hr - 1)].width, 100);
        grid.ClearNodes();
    }
}

} // namespace
} // namespace Vaskel::ZkTools

namespace Vaskel::ZkTools {
namespace {

// One band with child rows under totalled group rows, as the analysis grid
// has it: a click on a value column orders groups by their totals and the
// child rows by the entries' own numbers.
TEST(OneBandChildRowsTest, GroupsSortByTotalsAndChildRowsByTheirEntries)
{
    Content grid;
    grid.AddColumn("Name", smNone);
    grid.AddColumn("Duration", smSumTime);
    grid.periodMode = pmUser;
    grid.showSummaryBand = false;
    grid.PopulateGrid();
    auto* a = new GridNode;
    a->caption = "a";
    a->bands = {Entry(1, 1, "00:10:00,0", 600, "", NoValue), Entry(2, 1, "00:01:00,0", 60, "", NoValue),
                Entry(3, 1, "00:30:00,0", 1800, "", NoValue)};
    auto* b = new GridNode;
    b->caption = "b";
    b->bands = {Entry(4, 1, "01:00:00,0", 3600, "", NoValue)};
    grid.SetNodes({a, b});
    ASSERT_EQ(grid.Columns().size(), 3u);
    grid.ColumnClick(2);
    ASSERT_EQ(grid.Rows().size(), 2u);
    EXPECT_EQ(grid.Rows()[0]->cells[0].text, "b");   // 01:00:00 before 00:41:00
    const GridRow& group = *grid.Rows()[1];
    EXPECT_EQ(grid.CellText(group, 2), "00:41:00,0");
    std::vector<std::string> order;
    for (const auto& child : group.children)
        order.emplace_back(grid.CellText(*child, 2));
    EXPECT_EQ(order, (std::vector<std::string>{"00:30:00,0", "00:10:00,0", "00:01:00,0"}));
    grid.ColumnClick(2);
    order.clear();
    for (const auto& child : grid.Rows()[0]->children)
        order.emplace_back(grid.CellText(*child, 2));
    EXPECT_EQ(grid.Rows()[0]->cells[0].text, "a");
    EXPECT_EQ(order, (std::vector<std::string>{"00:01:00,0", "00:10:00,0", "00:30:00,0"}));
}

// One-band grid with one entry per group row, as the bottom log list has
// it: a node per entry, or one node of entry rows (GridNode::entryRows).
class OneBandSortTest : public ::testing::TestWithParam<bool> {
protected:
    OneBandSortTest()
    {
        grid.AddColumn("Name", smNone);
        grid.AddColumn("Duration", smSumTime);
        grid.periodMode = pmUser;
        grid.valuesInChildRows = false;
        grid.showNodeSums = false;
        grid.showSummaryBand = false;
        grid.PopulateGrid();
        std::vector<GridNode*> nodes;
        // id, image, caption, duration text, seconds
        const std::vector<std::tuple<int, int, std::string, std::string, double>> entries = {
            {1, 3, "b", "00:10:00,0", 600}, {2, 5, "a", "", NoValue}, {3, 3, "c", "01:00:00,0", 3600},
            {4, 3, "a", "00:01:00,0", 60}};
        auto* shared = new GridNode;
        shared->entryRows = true;
        if (GetParam())
            nodes.push_back(shared);
        else
            delete shared;
        for (const auto& [id, image, caption, text, seconds] : entries) {
            auto* node = GetParam() ? shared : new GridNode;
            GridBand band;
            band.id = id;
            band.imageIndex = image;
            band.itemType = image;
            band.caption = caption;
            band.texts = {caption, text};
            band.values = {NoValue, seconds};
            node->bands.push_back(band);
            if (!GetParam())
                nodes.push_back(node);
        }
        grid.SetNodes(nodes);
    }

    std::vector<int> Order() const
    {
        std::vector<int> ids;
        for (const auto& row : grid.Rows())
            ids.push_back(row->stateIndex);
        return ids;
    }

    Content grid;
};

TEST_P(OneBandSortTest, ComparatorsAndDirections)
{
    struct Step {
        int column;
        std::vector<int> order;
    };
    const std::vector<Step> steps = {
        // Duration, first click: longest first, the empty cell last.
        {2, {3, 1, 4, 2}},
        // Again: shortest first, the empty cell still last.
        {2, {4, 1, 3, 2}},
        // Captions: smaller image index first, then captions from z to a.
        {0, {3, 1, 4, 2}},
        {0, {4, 1, 3, 2}},
    };
    for (const Step& step : steps) {
        grid.ColumnClick(step.column);
        EXPECT_EQ(Order(), step.order) << "column " << step.column;
    }
}

TEST_P(OneBandSortTest, TheOwnerOrdersExternalColumnsAndTiesKeepIdOrder)
{
    grid.externalSortColumns = {0};
    int calls = 0;
    grid.OnExternalCompare = [&](int, const GridRow& first, bool up, int& result, const GridRow& second) {
        ++calls;
        EXPECT_TRUE(up);   // the caption column starts down; the click turns it up
        // Everything equal but the caption "c", which goes first.
        if (grid.CellText(first, 0) == "c" || grid.CellText(second, 0) == "c")
            result = grid.CellText(first, 0) == "c" ? 1 : -1;
    };
    grid.ColumnClick(0);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2, 4}));
}

TEST_P(OneBandSortTest, TheOwnerIsToldWhenAnExternalSortStartsAndEnds)
{
    // Every comparison of an external sort falls between one start and one
    // end; the list's own comparators tell nothing.
    std::vector<std::string> told;
    grid.OnExternalSort = [&](bool starts) { told.push_back(starts ? "start" : "end"); };
    grid.OnExternalCompare = [&](int, const GridRow&, bool, int&, const GridRow&) {
        if (told.empty() || told.back() != "start")
            told.push_back("compare outside");
    };
    grid.ColumnClick(1);
    EXPECT_TRUE(told.empty());
    grid.externalSortColumns = {0};
    grid.ColumnClick(0);
    EXPECT_EQ(told, (std::vector<std::string>{"start", "end"}));

    // A comparison that throws ends the sort too.
    told.clear();
    grid.OnExternalCompare = [](int, const GridRow&, bool, int&, const GridRow&) {
        throw std::runtime_error("compare");
    };
    EXPECT_THROW(grid.ColumnClick(0), std::runtime_error);
    EXPECT_EQ(told, (std::vector<std::string>{"start", "end"}));
}

// The rows of one node of entry rows against a node per entry: the same
// captions, icons, ids, texts, boxes and hints, after a regrouping too; an
// entry the type filter leaves out shows its node's caption, as a node of
// its own would. The node goes once with the rows (checked under the leak
// sanitizer).
TEST_P(OneBandSortTest, EntryRowsShowWhatANodePerEntryShows)
{
    grid.checkBoxes = true;
    grid.checkBoxTypes = {3};
    grid.showHints = true;
    grid.bandTypeFilter = {3};
    grid.GroupByPeriod();
    std::vector<std::string> rows;
    for (const auto& row : grid.Rows()) {
        const GridBand* box = grid.CheckBoxEntry(*row);
        rows.push_back(std::string(grid.CellText(*row, 0)) + "|" + std::string(grid.CellText(*row, 1)) + "|" +
                       std::to_string(row->stateIndex) + "|" + std::to_string(row->imageIndex) + "|" +
                       (box != nullptr ? std::to_string(box->id) : "-") + "|" + grid.HintText(*row, 1));
        EXPECT_TRUE(row->children.empty());
        EXPECT_EQ(grid.RowEntry(*row) != nullptr, GetParam());
    }
    // By hand: no owner's order, so by id (the filtered entry 2 has none);
    // entry 2 (type 5) shows its node's empty caption and icon and no text,
    // and a name column totals nothing, so it has no hint.
    EXPECT_EQ(rows, (std::vector<std::string>{"||-1|-1|-|", "b|b|1|3|1|", "c|c|3|3|3|", "a|a|4|3|4|"}));
    EXPECT_EQ(grid.HintText(*grid.Rows()[1], 2), "b:\nsummary of Duration");
    EXPECT_TRUE(grid.ToggleCheckBox(*grid.Rows()[2]));
    EXPECT_FALSE(grid.ToggleCheckBox(*grid.Rows()[0]));
    EXPECT_TRUE(grid.CheckBoxEntry(*grid.Rows()[2])->ticked);
    // The caption column turned up: the smaller icon first, then a to z.
    grid.ColumnClick(0);
    EXPECT_EQ(Order(), (std::vector<int>{-1, 4, 1, 3}));
    grid.ClearNodes();
    EXPECT_TRUE(grid.Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(NodePerEntryAndEntryRows, OneBandSortTest, ::testing::Bool());

} // namespace
} // namespace Vaskel::ZkTools
