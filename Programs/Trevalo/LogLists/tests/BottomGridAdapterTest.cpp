#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogLists/tests/PublishSelection.h"

#include "Programs/Trevalo/LogLists/BandedHeader.h"
#include "Programs/Trevalo/LogLists/TreeGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QFontMetrics>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

// Records every ShowLogSeries published while it lives.
class SeriesRecorder {
public:
    SeriesRecorder() : m_observer(this, &SeriesRecorder::On) {}
    void On(const ValueEvents::ShowLogSeriesEvent& event) { events.push_back(event.Value()); }
    std::vector<ValueEvents::ShowLogSeries> events;

private:
    SwToolkit::TValueEventObserverProxy<SeriesRecorder, ValueEvents::ShowLogSeriesEvent> m_observer;
};

UpperGridData Row(int type, int id, double start, const std::string& name)
{
    UpperGridData row;
    row.itemType = type;
    row.itemId = id;
    row.start = start;
    row.name = name;
    row.athleteName = "Anna";
    row.epocLevels = {20, 40, 60, 80};
    return row;
}

// The graph holder's word that its page shows the list's boxes (1) or not (0).
void ShowButtons(int flag)
{
    const ValueEvents::ShowBottomGridButtonsEvent event(ValueEvents::ShowBottomGridButtons{flag});
    ValueEvents::ShowBottomGridButtonsEvent::Instance();
    ValueEvents::ShowBottomGridButtonsEvent::Publisher().Notify(event);
}

class BottomGridAdapterTest : public ::testing::Test {
protected:
    BottomGridAdapterTest() : adapter(grid) {}

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& row : grid.Rows())
            ids.push_back(row->stateIndex);
        return ids;
    }

    TfraTreeGrid grid;
    BottomGridAdapter adapter;
};

TEST_F(BottomGridAdapterTest, RowsComePlansFirstThenLaterTypesAndEarliestStart)
{
    const double day = SwToolkit::EncodeDate(2026, 12, 9);
    adapter.FillRows({Row(3, 1, day + 2, "late"), Row(5, 2, day, "avg"), Row(7, 3, day, "plan"),
                      Row(3, 4, day + 1, "early")});
    EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 4, 1}));
    // The caption column's own sort keeps the same order.
    grid.SortRows();
    EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 4, 1}));
}

TEST_F(BottomGridAdapterTest, OneLogShowsItsTextsAndATickedBoxThatPublishes)
{
    SeriesRecorder recorder;
    UpperGridData log = Row(3, 42, SwToolkit::EncodeDate(2026, 12, 9), "Morning run");
    log.avgHr = 152;
    adapter.FillRows({log});
    ASSERT_EQ(grid.Rows().size(), 1u);
    const GridRow& row = *grid.Rows()[0];
    EXPECT_EQ(grid.CellText(row, 0), "Morning run");
    EXPECT_EQ(row.imageIndex, 3);
    EXPECT_EQ(grid.Columns()[11].caption, "Avg HR");   // "Date" at column 1 ... "Feeling" at 24
    EXPECT_EQ(grid.CellText(row, 11), "152 bpm");
    GridBand* entry = grid.CheckBoxEntry(row);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->ticked);
    EXPECT_TRUE(grid.ToggleCheckBox(row));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].id, 42);
    EXPECT_FALSE(recorder.events[0].shown);
}

TEST_F(BottomGridAdapterTest, TypesWithoutBoxesAndTheEmptySelection)
{
    const double day = SwToolkit::EncodeDate(2026, 12, 9);
    UpperGridData folder = Row(0, 7, day, "folder");
    folder.athleteName = "";
    adapter.FillRows({Row(5, 1, day, "avg"), Row(8, 2, day, "folder8"), folder});
    ASSERT_EQ(grid.Rows().size(), 3u);
    for (const auto& row : grid.Rows())
        EXPECT_EQ(grid.CheckBoxEntry(*row), nullptr);
    const GridRow& typeZero = *grid.Rows()[2];
    EXPECT_EQ(grid.CellText(typeZero, 0), "");   // its entry is filtered out: the athlete's (empty) name
    adapter.FillRows({});
    EXPECT_TRUE(grid.Rows().empty());
    EXPECT_EQ(grid.periodTo, 0);
    EXPECT_NEAR(grid.periodFrom, SwToolkit::Now() + 101, 0.01);
}

TEST_F(BottomGridAdapterTest, GraphPagesSwitchTheBoxesKeepingTheirTicks)
{
    adapter.FillRows({Row(3, 1, SwToolkit::EncodeDate(2026, 12, 9), "log")});
    grid.ToggleCheckBox(*grid.Rows()[0]);   // unticked
    ShowButtons(0);
    EXPECT_EQ(grid.CheckBoxEntry(*grid.Rows()[0]), nullptr);
    ShowButtons(1);
    ASSERT_NE(grid.CheckBoxEntry(*grid.Rows()[0]), nullptr);
    // The item's name stays the caption: no "Name" column comes back.
    ASSERT_EQ(grid.visibleColumns.size(), 24u);
    EXPECT_EQ(grid.visibleColumns.front(), 1);
    EXPECT_FALSE(grid.CheckBoxEntry(*grid.Rows()[0])->ticked);
}

// A list of several types with items the list leaves out among them: the
// order, captions, icons, boxes and hints, after a sort by the caption
// column both ways and after the boxes come and go (a rebuild). Pinned from
// the list that held a node and a caption cell per item.
TEST_F(BottomGridAdapterTest, AMixedListKeepsItsOrderCaptionsAndBoxesThroughSortsAndRebuilds)
{
    const double day = SwToolkit::EncodeDate(2026, 12, 9);
    UpperGridData outside = Row(0, 9, day + 1, "outside");
    outside.athleteName = "Bert";
    UpperGridData beyond = Row(14, 8, day, "beyond");
    beyond.athleteName = "Carl";
    adapter.FillRows({Row(3, 1, day + 2, "late"), outside, Row(5, 2, day, "avg"), Row(7, 3, day, "plan"), beyond,
                      Row(3, 4, day + 1, "early"), Row(3, 5, day + 1, "Early"), Row(10, 6, day, "ten")});
    const auto shown = [&] {
        std::vector<std::string> rows;
        for (const auto& row : grid.Rows()) {
            const GridBand* box = grid.CheckBoxEntry(*row);
            rows.push_back(std::string(grid.CellText(*row, 0)) + "/" + std::to_string(row->stateIndex) + "/" +
                           std::to_string(row->imageIndex) + (box == nullptr ? "" : box->ticked ? "/x" : "/o"));
        }
        return rows;
    };
    std::vector<std::string> first{"Carl/-1/14",  "plan/3/7",    "avg/2/5",    "ten/6/10/x",
                                   "early/4/3/x", "Early/5/3/x", "late/1/3/x", "Bert/-1/0"};
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(grid.HintText(*grid.Rows()[1], 11), "plan:\naverage of Avg HR");
    EXPECT_EQ(grid.CellText(*grid.Rows()[0], 1), "");
    EXPECT_EQ(grid.CellText(*grid.Rows()[7], 1), "");
    EXPECT_EQ(grid.CellText(*grid.Rows()[6], 1), "11 Dec 2026");
    EXPECT_TRUE(grid.ToggleCheckBox(*grid.Rows()[3]));
    first[3] = "ten/6/10/o";
    grid.ColumnClick(TfraTreeGrid::colCaption);   // the same column: turned round
    const std::vector<std::string> turned{"Bert/-1/0",  "late/1/3/x", "Early/5/3/x", "early/4/3/x",
                                          "ten/6/10/o", "avg/2/5",    "plan/3/7",    "Carl/-1/14"};
    EXPECT_EQ(shown(), turned);
    grid.ColumnClick(TfraTreeGrid::colCaption);
    EXPECT_EQ(shown(), first);
    ShowButtons(0);
    ShowButtons(1);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(grid.CellText(*grid.Rows()[7], 0), "Bert");
}

// The caption column sorted by a click on its header, as the user sorts it:
// each click turns the order and the arrow round.
TEST_F(BottomGridAdapterTest, AClickOnTheItemsHeaderTurnsTheOrderAndTheArrowRound)
{
    const double day = SwToolkit::EncodeDate(2026, 12, 9);
    adapter.FillRows({Row(3, 1, day + 2, "late"), Row(3, 2, day, "first"), Row(3, 3, day + 1, "middle")});
    grid.resize(900, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.treeRep->header();
    const auto caption = [&] { return header->model()->headerData(0, Qt::Horizontal).toString(); };
    const QPoint lowerHalf(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() * 3 / 4);
    const auto arrowOf = [&] {
        // The arrow is painted after the caption: read it off the content.
        return grid.SortedUp() ? std::string("up") : std::string("down");
    };
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(arrowOf(), "down");
    for (const auto& [ids, arrow] : {std::pair<std::vector<int>, std::string>{{1, 3, 2}, "up"},
                                     {{2, 3, 1}, "down"},
                                     {{1, 3, 2}, "up"},
                                     {{2, 3, 1}, "down"}}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lowerHalf);
        QApplication::processEvents();
        EXPECT_EQ(Ids(), ids) << caption().toStdString();
        EXPECT_EQ(arrowOf(), arrow);
    }
}

// A selection larger than one node of entry rows holds: every log once, in
// the list's order, with its own caption, box and tick, also after a sort
// both ways and a rebuild.
TEST_F(BottomGridAdapterTest, ALongSelectionShowsEveryLogOnceInOrder)
{
    const double day = SwToolkit::EncodeDate(2026, 1, 1);
    constexpr int kLogs = 9000;
    std::vector<UpperGridData> rows;
    for (int id = kLogs; id >= 1; --id)   // handed over latest first
        rows.push_back(Row(3, id, day + id / 100.0, "log " + std::to_string(id)));
    adapter.FillRows(rows);
    SeriesRecorder recorder;
    ASSERT_TRUE(grid.ToggleCheckBox(*grid.Rows()[kLogs - 1]));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].id, kLogs);
    const auto check = [&](bool earliestFirst) {
        ASSERT_EQ(grid.Rows().size(), std::size_t(kLogs));
        std::size_t wrong = 0;
        for (int i = 0; i < kLogs; ++i) {
            const GridRow& row = *grid.Rows()[std::size_t(i)];
            const int id = earliestFirst ? i + 1 : kLogs - i;
            const GridBand* box = grid.CheckBoxEntry(row);
            wrong += row.stateIndex != id || grid.CellText(row, 0) != "log " + std::to_string(id) || box == nullptr ||
                     box->id != id || box->ticked != (id != kLogs);
        }
        EXPECT_EQ(wrong, 0u);
    };
    check(true);
    grid.ColumnClick(TfraTreeGrid::colCaption);
    check(false);
    grid.ColumnClick(TfraTreeGrid::colCaption);
    check(true);
    ShowButtons(0);
    ShowButtons(1);
    check(true);
}

// Every caption and every value of a full row reads whole, at the default
// font and at one and a half times its size, however long the value.
TEST_F(BottomGridAdapterTest, HeadersAndValuesReadWholeAtTwoFontSizes)
{
    const QFont original = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        QFont font = original;
        font.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(font);
        TfraTreeGrid shown;
        BottomGridAdapter filler(shown);
        UpperGridData log = Row(3, 7, SwToolkit::EncodeDate(2026, 12, 13) + 0.59, "Evening intervals on the hill");
        log.activity = "Cross-country skiing, classic technique, " + std::string(170, 'x') + " and the end";
        log.duration = 35999.9;
        log.end = log.start + 0.4;
        log.distance = 123456;
        log.avgSpeed = 12.3;
        log.avgCadence = 182;
        log.maxHr = 199;
        log.peakEpoc = 234.5;
        log.maxOxygenConsumption = 65;
        log.energy = 12345;
        log.maxAltitude = 2345;
        log.weight = 180;
        filler.FillRows({log});
        shown.resize(1590, 400);
        shown.show();
        QCoreApplication::processEvents();

        const QHeaderView* header = shown.Header();
        const QFontMetrics headerMetrics = header->fontMetrics();
        const QFontMetrics cellMetrics = shown.treeRep->fontMetrics();
        ASSERT_EQ(static_cast<std::size_t>(header->count()), shown.Columns().size());
        const GridRow& row = *shown.Rows().front();
        for (int c = 0; c < header->count(); ++c) {
            const auto& column = shown.Columns()[static_cast<std::size_t>(c)];
            SCOPED_TRACE(column.caption);
            // The caption, with the sort mark a sorted column adds, inside
            // the 3-pixel margins the header leaves.
            EXPECT_GE(header->sectionSize(c) - 6,
                      headerMetrics.horizontalAdvance(QString::fromStdString(column.caption) + " \u25BC"));
            const std::string text(shown.CellText(row, static_cast<std::size_t>(c)));
            if (c == TfraTreeGrid::colCaption || text.empty())
                continue;
            EXPECT_GE(shown.treeRep->visualRect(shown.Model()->index(0, c)).width() - 6,
                      cellMetrics.horizontalAdvance(QString::fromStdString(text)))
                << text;
        }
        // The activity is the whole name, not its first 199 characters.
        EXPECT_EQ(shown.CellText(row, 8), log.activity);
    }
    QApplication::setFont(original);
}

// A selection of the controller's: placed plans of a year and a few other
// items, as the navigator gives them. The longest distance and the longest
// name stand in the middle, far from the rows a screen shows first.
std::vector<UpperGridData> Selection(int count)
{
    std::vector<UpperGridData> rows;
    const double first = SwToolkit::EncodeDate(2026, 1, 1);
    for (int i = 0; i < count; ++i) {
        UpperGridData row;
        row.itemType = i % 50 == 7 ? 8 : 9;
        row.itemId = 1000 + i;
        row.name = "plan " + std::to_string(i);
        row.start = first + i % 365;
        row.duration = 600 + i * 7;
        row.distance = 1000 + (i % 97) * 113.5;
        row.effect = i % 5;
        rows.push_back(row);
    }
    rows[static_cast<std::size_t>(count / 2)].distance = 123456789;   // 1.2346e+08 m
    rows[static_cast<std::size_t>(count / 2 + 1)].name = "the plan with by far the longest name of them all";
    return rows;
}

// What the grid shows, read the way its view reads it.
std::vector<std::vector<std::string>> Cells(const TfraTreeGrid& grid)
{
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : grid.Rows()) {
        cells.emplace_back();
        for (std::size_t c = 0; c < grid.Columns().size(); ++c)
            cells.back().emplace_back(grid.CellText(*row, c));
    }
    return cells;
}

std::vector<int> Widths(const TfraTreeGrid& grid)
{
    std::vector<int> widths;
    for (const auto& column : grid.Columns())
        widths.push_back(column.width);
    return widths;
}

const GridBand& EntryOf(const TfraTreeGrid& grid, const GridRow& row)
{
    const GridBand* entry = grid.RowEntry(row);
    return entry != nullptr ? *entry : row.node->bands.front();
}

TEST_F(BottomGridAdapterTest, TheControllersRowsShowTheTextsAndWidthsOfAFullFillKeepingOnlyThoseLookedAt)
{
    Training::GridController& controller = Training::GridController::Instance();
    controller.AddGrid(&adapter);
    Testing::PublishSelection(Selection(400));
    controller.RemoveGrid(&adapter);
    ASSERT_EQ(grid.Rows().size(), 400u);
    // Nothing is kept of a row not looked at.
    for (const auto& row : grid.Rows())
        ASSERT_TRUE(EntryOf(grid, *row).texts.empty()) << row->stateIndex;

    // The same rows filled on their own, outside a redraw, keep every text.
    TfraTreeGrid full;
    BottomGridAdapter fullFiller(full);
    fullFiller.FillRows(std::vector<UpperGridData>(controller.Rows.Value()));
    const auto longest = std::find_if(full.Rows().begin(), full.Rows().end(),
                                      [](const auto& row) { return row->stateIndex == 1200; });
    ASSERT_NE(longest, full.Rows().end());
    EXPECT_EQ(full.CellText(**longest, 5), "1.2346e+08 m");
    EXPECT_FALSE(EntryOf(grid, **longest).texts.empty());
    // Sized by the same texts, the middle row's among them.
    EXPECT_EQ(Widths(grid), Widths(full));

    // A row looked at keeps its texts from then on; the others still none.
    const GridRow& shown = *grid.Rows()[3];
    EXPECT_EQ(grid.CellText(shown, 1), full.CellText(*full.Rows()[3], 1));
    EXPECT_FALSE(EntryOf(grid, shown).texts.empty());
    EXPECT_TRUE(EntryOf(grid, *grid.Rows()[4]).texts.empty());
    EXPECT_EQ(Cells(grid), Cells(full));

    // Ordered by a value column, as a click on its header orders them.
    grid.ColumnClick(5);
    full.ColumnClick(5);
    EXPECT_EQ(Cells(grid), Cells(full));
}

TEST_F(BottomGridAdapterTest, ALongListHasTheSameWidthsAndTextsOnEveryNumberOfThreads)
{
    // Long enough for its widths to be shared among threads, which write
    // the rows' texts at once; on one thread it is sized as any short list.
    std::vector<UpperGridData> rows = Selection(6000);
    // Names of other scripts, and durations and dates of every length.
    rows[1].name = "Åsa Öberg — Mälarön runt";
    rows[2047].name = "План на неделю";
    rows[2048].duration = 100 * 3600 + 59.5;
    rows[5999].start = SwToolkit::EncodeDate(2026, 12, 28) + 0.4;
    Training::GridController& controller = Training::GridController::Instance();
    std::vector<std::vector<int>> widths;
    std::vector<std::vector<std::vector<std::string>>> cells;
    for (const int threads : {1, 2, 4, 0}) {
        grid.widthThreads = threads;
        controller.AddGrid(&adapter);
        Testing::PublishSelection(rows);
        controller.RemoveGrid(&adapter);
        ASSERT_EQ(grid.Rows().size(), rows.size());
        widths.push_back(Widths(grid));
        cells.push_back(Cells(grid));
    }
    for (std::size_t i = 1; i < widths.size(); ++i) {
        EXPECT_EQ(widths[i], widths[0]) << i;
        EXPECT_TRUE(cells[i] == cells[0]) << i;
    }
    // The same rows filled in full, every text held.
    TfraTreeGrid full;
    BottomGridAdapter fullFiller(full);
    fullFiller.FillRows(std::vector<UpperGridData>(controller.Rows.Value()));
    EXPECT_EQ(Widths(full), widths[0]);
    Testing::PublishSelection({});
}

// Placed plans whose values repeat every few rows, as a coach's week
// plans do (the same days, durations and distances again and again).
std::vector<UpperGridData> RepeatingPlans(int count)
{
    std::vector<UpperGridData> rows;
    const double first = SwToolkit::EncodeDate(2026, 1, 1);
    for (int i = 0; i < count; ++i) {
        UpperGridData row = Row(9, 5000 + i, first + i % 9 + (9 + i % 3) / 24.0, "plan " + std::to_string(i % 7));
        row.duration = 3600 + (i % 3) * 60;
        row.distance = 10000 + (i % 4) * 500;
        row.effect = i % 5;
        rows.push_back(row);
    }
    return rows;
}

TEST_F(BottomGridAdapterTest, AValueSeenOnceOffScreenSizesItsColumnAsInAFullFill)
{
    // Each case gives one row in the middle, far from the first screen, the
    // only value of its column that is wider than the others.
    struct Case {
        const char* name;
        std::size_t column;
        void (*rare)(UpperGridData& row);
    };
    const Case cases[] = {
        {"date", 1, [](UpperGridData& row) { row.start = SwToolkit::EncodeDate(2026, 12, 28) + 0.4; }},
        {"duration", 2, [](UpperGridData& row) { row.duration = 100 * 3600 + 59; }},
        {"distance", 5, [](UpperGridData& row) { row.distance = 123456789; }},
        {"speed", 6, [](UpperGridData& row) { row.duration = 0.001; }},
        {"effect", 13, [](UpperGridData& row) { row.effect = -1234567; }},
    };
    constexpr int kRows = 600;
    Training::GridController& controller = Training::GridController::Instance();
    TfraTreeGrid common;
    BottomGridAdapter commonFiller(common);
    commonFiller.FillRows(RepeatingPlans(kRows));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<UpperGridData> rows = RepeatingPlans(kRows);
        test.rare(rows[kRows / 2]);
        controller.AddGrid(&adapter);
        Testing::PublishSelection(rows);
        controller.RemoveGrid(&adapter);
        ASSERT_EQ(grid.Rows().size(), static_cast<std::size_t>(kRows));
        TfraTreeGrid full;
        BottomGridAdapter fullFiller(full);
        fullFiller.FillRows(rows);
        // The rare value widens its column: it is what this case is about.
        ASSERT_GT(Widths(full)[test.column], Widths(common)[test.column]);
        EXPECT_EQ(Widths(grid), Widths(full));
        for (const auto& row : grid.Rows())
            ASSERT_TRUE(EntryOf(grid, *row).texts.empty()) << row->stateIndex;
        EXPECT_EQ(Cells(grid), Cells(full));
    }
    Testing::PublishSelection({});
}

TEST_F(BottomGridAdapterTest, TextsMadeAfterAUnitChangeStayInTheUnitsOfTheirFill)
{
    using Distance = Units::TDistanceUnit<char>;
    Training::GridController& controller = Training::GridController::Instance();
    controller.AddGrid(&adapter);
    std::vector<UpperGridData> rows = Selection(3);
    rows[0].distance = 12345.6;
    const auto distances = [&] {
        std::vector<std::string> texts;
        for (const auto& row : grid.Rows())
            texts.emplace_back(grid.CellText(*row, 5));
        return texts;
    };
    Testing::PublishSelection(rows);
    Distance::Current() = Distance::Kilometer;
    ASSERT_EQ(grid.Rows().size(), 3u);
    EXPECT_EQ(distances()[0], "12346 m");
    // The next selection's texts come in the new unit.
    Testing::PublishSelection(rows);
    EXPECT_EQ(distances()[0], "12.346 km");
    Distance::Current() = Distance::Meter;
    controller.RemoveGrid(&adapter);
    Testing::PublishSelection({});
}

} // namespace
} // namespace Vaskel::ZkTools
