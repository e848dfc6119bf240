#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(row.cells[0].text, "Morning run");
    EXPECT_EQ(row.imageIndex, 3);
    EXPECT_EQ(grid.Columns()[11].caption, "Avg HR");   // "Date" at column 1 ... "Feeling" at 24
    EXPECT_EQ(row.cells[11].text, "152 bpm");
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
    EXPECT_EQ(typeZero.cells[0].text, "");   // its entry is filtered out: the athlete's (empty) name
    adapter.FillRows({});
    EXPECT_TRUE(grid.Rows().empty());
    EXPECT_EQ(grid.periodTo, 0);
    EXPECT_NEAR(grid.periodFrom, SwToolkit::Now() + 101, 0.01);
}

TEST_F(BottomGridAdapterTest, GraphPagesSwitchTheBoxesKeepingTheirTicks)
{
    adapter.FillRows({Row(3, 1, SwToolkit::EncodeDate(2026, 12, 9), "log")});
    const auto publish = [](int flag) {
        const ValueEvents::ShowBottomGridButtonsEvent event(ValueEvents::ShowBottomGridButtons{flag});
        ValueEvents::ShowBottomGridButtonsEvent::Instance();
        ValueEvents::ShowBottomGridButtonsEvent::Publisher().Notify(event);
    };
    grid.ToggleCheckBox(*grid.Rows()[0]);   // unticked
    publish(0);
    EXPECT_EQ(grid.CheckBoxEntry(*grid.Rows()[0]), nullptr);
    publish(1);
    ASSERT_NE(grid.CheckBoxEntry(*grid.Rows()[0]), nullptr);
    // The item's name stays the caption: no "Name" column comes back.
    ASSERT_EQ(grid.visibleColumns.size(), 24u);
    EXPECT_EQ(grid.visibleColumns.front(), 1);
    EXPECT_FALSE(grid.CheckBoxEntry(*grid.Rows()[0])->ticked);
}

} // namespace
} // namespace Vaskel::ZkTools
