#include "Programs/Trevalo/Graphs/UpperGridAdapter.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/ValueEvents.h"
#include "Data/tests/LogTestSupport.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include <gtest/gtest.h>

namespace Vaskel::ZkTools {
namespace {

// Answers athlete names like the data module.
struct Names {
    void On(const ValueEvents::GetUserNameEvent& event) { *event.Value().Name = "Athlete " + std::to_string(event.Value().ID); }
    SwToolkit::TValueEventObserverProxy<Names, ValueEvents::GetUserNameEvent> observer{this, &Names::On};
};

UpperGridData Row(int type, int athlete, int id, double start)
{
    UpperGridData row;
    row.itemType = type;
    row.athleteId = athlete;
    row.athleteName = "Athlete " + std::to_string(athlete);
    row.itemId = id;
    row.name = "Log " + std::to_string(id);
    row.start = start;
    row.duration = 1800;
    row.epocLevels = {20, 40, 60, 80};
    return row;
}

TEST(UpperGridAdapter, VisibleColumnsOfTheIniValue)
{
    struct Case {
        const char* text;
        std::vector<int> columns;
    };
    // No valid column gives the default; more than the grid's three are cut.
    for (const Case& c : std::vector<Case>{{"1,2,5", {1, 2, 5}}, {"", {1, 2, 5}}, {"7,30,3", {7, 3}}, {"30", {1, 2, 5}},
                                           {"25,99", {1, 2, 5}}, {"4,x,5", {4}}, {"1,2,5,7", {1, 2, 5}},
                                           {"0,24,30,9,3", {0, 24, 9}}, {"12 ,1", {12}}, {"1, 2", {1, 2}},
                                           {"x", {1, 2, 5}}})
        EXPECT_EQ(UpperGridAdapter::ParseVisibleColumns(c.text), c.columns) << c.text;
    EXPECT_EQ(UpperGridAdapter::VisibleColumnsText({7, 3}), "7,3");
    EXPECT_EQ(UpperGridAdapter::VisibleColumnsText({}), "");
}

TEST(UpperGridAdapter, ChosenColumnsComeBackFromTheIniFile)
{
    const std::filesystem::path folder = Testing::NewTempFolder();
    const std::filesystem::path ini = folder / "Trevalix.ini";
    {
        TfraTreeGrid grid;
        UpperGridAdapter adapter(grid, ini);
        EXPECT_EQ(grid.visibleColumns, (std::vector<int>{1, 2, 5}));
        grid.visibleColumns = {11, 2};
        adapter.SaveVisibleColumns();
    }
    EXPECT_EQ(SwToolkit::TIniFile(ini).ReadString("Settings", "VisibleAnalyzeColumns", ""), "11,2");
    TfraTreeGrid grid;
    UpperGridAdapter adapter(grid, ini);
    EXPECT_EQ(grid.visibleColumns, (std::vector<int>{11, 2}));
    std::filesystem::remove_all(folder);
}

TEST(UpperGridAdapter, OneTopNodePerAthleteAndKind)
{
    Names names;
    TfraTreeGrid grid;
    UpperGridAdapter adapter(grid, Testing::NewTempFolder() / "none.ini");
    const double day = SwToolkit::EncodeDate(2023, 5, 1);
    adapter.FillRows({Row(3, 1, 10, day), Row(6, 1, 11, day + 1)});
    ASSERT_EQ(grid.Rows().size(), 1u);
    EXPECT_EQ(grid.Rows()[0]->cells[0].text, "Athlete 1");
    EXPECT_TRUE(grid.Rows()[0]->expanded);
    EXPECT_EQ(grid.periodFrom, day);
    EXPECT_EQ(grid.periodTo, day + 1);

    adapter.FillRows({Row(3, 2, 20, day), Row(3, 1, 10, day), Row(9, 1, 12, day), Row(7, 1, 13, day)});
    ASSERT_EQ(grid.Rows().size(), 3u);
    std::vector<std::pair<std::string, int>> nodes;
    for (const auto& row : grid.Rows()) {
        nodes.emplace_back(row->cells[0].text, row->imageIndex);
        EXPECT_FALSE(row->expanded);
    }
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(nodes, (std::vector<std::pair<std::string, int>>{{"Athlete 1", 2}, {"Athlete 1", 9}, {"Athlete 2", 2}}));

    // The grid mode regroups; the same mode again changes nothing.
    CommonModels::Instance().GridMode().SetValue(1);
    EXPECT_EQ(grid.periodMode, pmWeekly);
    CommonModels::Instance().GridMode().SetValue(4);
    EXPECT_EQ(grid.periodMode, pmUser);
}

TEST(UpperGridAdapter, LogsWithoutStartDatesKeepThePeriodViewsFilled)
{
    Names names;
    TfraTreeGrid grid;
    UpperGridAdapter adapter(grid, Testing::NewTempFolder() / "none.ini");
    adapter.FillRows({Row(3, 1, 10, 0), Row(3, 1, 11, 0)});
    EXPECT_EQ(grid.periodFrom, 0);
    EXPECT_EQ(grid.periodTo, 0);
    for (int mode : {0, 1, 2, 3}) {
        CommonModels::Instance().GridMode().SetValue(mode);
        EXPECT_FALSE(grid.Rows().empty()) << "mode " << mode;
    }
    CommonModels::Instance().GridMode().SetValue(4);

    // One dated log among them sets the period to its date alone.
    const double day = SwToolkit::EncodeDate(2023, 5, 1);
    adapter.FillRows({Row(3, 1, 10, 0), Row(3, 1, 11, day)});
    EXPECT_EQ(grid.periodFrom, day);
    EXPECT_EQ(grid.periodTo, day);
}

TEST(UpperGridAdapter, NamesCompareWithoutCase)
{
    GridRow a, b;
    a.cells.resize(1);
    b.cells.resize(1);
    a.cells[0].text = "anna";
    b.cells[0].text = "ANNA";
    int result = 5;
    UpperGridAdapter::CompareNames(0, a, false, result, b);
    EXPECT_EQ(result, 5);
    b.cells[0].text = "Bert";
    UpperGridAdapter::CompareNames(0, a, false, result, b);
    EXPECT_LT(result, 0);
    UpperGridAdapter::CompareNames(0, a, true, result, b);
    EXPECT_EQ(result, 1);
}

} // namespace
} // namespace Vaskel::ZkTools

namespace Vaskel::ZkTools {
namespace {

TEST(UpperGridAdapter, AWatchWithoutCadenceLeavesTheCadenceEmpty)
{
    TfraTreeGrid grid;
    UpperGridAdapter adapter(grid, Testing::NewTempFolder() / "none.ini");
    for (const auto& [cadence, shown] : {std::pair{0, std::string()}, std::pair{85, std::string("85 rpm")}}) {
        UpperGridData row = Row(3, 1, 10, SwToolkit::EncodeDate(2026, 12, 9));
        row.avgCadence = cadence;
        GridBand band;
        band.itemType = row.itemType;
        adapter.FillRowTexts(band, row);
        ASSERT_GT(band.texts.size(), 7u);
        EXPECT_EQ(std::string(band.texts[7]), shown) << cadence;
    }
}

} // namespace
} // namespace Vaskel::ZkTools
