#include "Programs/Trevalo/Graphs/UpperGridAdapter.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/ValueEvents.h"
#include "Data/tests/LogTestSupport.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include <gtest/gtest.h>

#include <QLocale>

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
    const Testing::ScopedTempFolder folder;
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
}

TEST(UpperGridAdapter, OneTopNodePerAthleteAndKind)
{
    Names names;
    TfraTreeGrid grid;
    const Testing::ScopedTempFolder folder;
    UpperGridAdapter adapter(grid, folder / "none.ini");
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
    const Testing::ScopedTempFolder folder;
    UpperGridAdapter adapter(grid, folder / "none.ini");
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

// The rows of a filled grid as the user sees them: each row's texts.
std::vector<std::string> Shown(const TfraTreeGrid& grid)
{
    std::vector<std::string> shown;
    const auto add = [&](const auto& self, const GridRow& row) -> void {
        std::string texts;
        for (std::size_t column = 0; column < grid.Columns().size(); ++column)
            texts += std::string(grid.CellText(row, column)) + "|";
        shown.push_back(texts);
        for (const auto& child : row.children)
            self(self, *child);
    };
    for (const auto& row : grid.Rows())
        add(add, *row);
    return shown;
}

// Sorts by the caption column through the adapter; with `keyed` false the
// sort collates both names on every comparison as the adapter did before it
// kept keys for a sort.
struct NameSort {
    explicit NameSort(bool keyed)
    {
        if (!keyed)
            grid.OnExternalSort = nullptr;
    }
    Testing::ScopedTempFolder folder;
    TfraTreeGrid grid;
    UpperGridAdapter adapter{grid, folder / "none.ini"};
};

TEST(UpperGridAdapter, KeyedNameSortKeepsThePerComparisonOrder)
{
    Names names;
    CommonModels::Instance().GridMode().SetValue(4);
    // Accents, case, digits, names equal without case, equal names of
    // different logs, empty names, a name of ignorable characters alone and
    // code units beyond U+E000 against one of two.
    const std::vector<std::string> table = {
        "b", "Ärger", "arger", "a", "Zeta", "zeta", "Run", "Run", "RUN", "", "", "10 km", "9 km", "Øl", "ol",
        "éte", "ete", "Ete", "\xEF\xBC\xA1", "\xF0\x9F\x98\x80", "\x01", "straße", "STRASSE", "Ļ", "l"};
    const double day = SwToolkit::EncodeDate(2023, 5, 1);
    std::vector<UpperGridData> rows;
    for (std::size_t i = 0; i < table.size(); ++i) {
        UpperGridData row = Row(3, 1, 100 + static_cast<int>(i), day + static_cast<double>(i));
        row.name = table[i];
        rows.push_back(row);
    }
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Swedish, QLocale::Sweden), QLocale(QLocale::Latvian)}) {
        QLocale::setDefault(locale);
        NameSort keyed(true);
        NameSort perComparison(false);
        keyed.adapter.FillRows(rows);
        perComparison.adapter.FillRows(rows);
        ASSERT_EQ(Shown(keyed.grid).size(), table.size() + 1);
        EXPECT_EQ(Shown(keyed.grid), Shown(perComparison.grid)) << locale.name().toStdString();
        // The other direction, and back.
        for (int click = 0; click < 2; ++click) {
            keyed.grid.ColumnClick(TfraTreeGrid::colCaption);
            perComparison.grid.ColumnClick(TfraTreeGrid::colCaption);
            EXPECT_EQ(Shown(keyed.grid), Shown(perComparison.grid)) << locale.name().toStdString() << click;
        }
    }
    QLocale::setDefault(before);
}

TEST(UpperGridAdapter, NamesSortByTheDefaultLocale)
{
    // Orders written down by hand: German puts Ä with A, the C locale by
    // code after Z; names equal without case keep the logs' order.
    Names names;
    CommonModels::Instance().GridMode().SetValue(4);
    const double day = SwToolkit::EncodeDate(2023, 5, 1);
    std::vector<UpperGridData> rows;
    int id = 100;
    for (const char* name : {"b", "\xC3\x84", "a", "", "Z", "10", "9"}) {
        UpperGridData row = Row(3, 1, id, day + id);
        row.name = name;
        rows.push_back(row);
        ++id;
    }
    const auto captions = [&](const TfraTreeGrid& grid) {
        std::vector<std::string> shown;
        for (const auto& child : grid.Rows().at(0)->children)
            shown.emplace_back(grid.CellText(*child, 0));
        return shown;
    };
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        NameSort sort(true);
        sort.adapter.FillRows(rows);
        sort.grid.ColumnClick(TfraTreeGrid::colCaption);
        EXPECT_EQ(captions(sort.grid), (std::vector<std::string>{"", "10", "9", "a", "\xC3\x84", "b", "Z"}));
    }
    QLocale::setDefault(QLocale::c());
    {
        NameSort sort(true);
        sort.adapter.FillRows(rows);
        sort.grid.ColumnClick(TfraTreeGrid::colCaption);
        EXPECT_EQ(captions(sort.grid), (std::vector<std::string>{"", "10", "9", "a", "b", "Z", "\xC3\x84"}));
    }
    QLocale::setDefault(before);
}

} // namespace
} // namespace Vaskel::ZkTools

namespace Vaskel::ZkTools {
namespace {

// Logs named by their download after their start show that start (as
// "09.12.26 07:00:00" in German): the name column orders them by it, in
// time, their split and merge suffixes after it, before the names of other
// logs; not by the text of the watch's name ("Wed Dec  9 ..."), which put a
// week in the order 9, 8, 10, 13, 12, 14, 11 December. The orders are
// written down by hand; the logs come in an order of their dates that is
// none of them.
TEST(UpperGridAdapter, LogsNamedAfterTheirStartSortByTheStartTheyShow)
{
    Names names;
    CommonModels::Instance().GridMode().SetValue(4);
    // 14 December 2026 was a Monday, 31 December a Thursday, 1 January 2027 a Friday.
    const std::vector<std::pair<int, const char*>> logs = {
        {100, "Wed Dec  9 07:00:00 2026"},   {101, "Tue Dec  8 07:00:00 2026"},   {102, "Thu Dec 10 07:00:00 2026"},
        {103, "Sun Dec 13 07:00:00 2026"},   {104, "Sat Dec 12 07:00:00 2026"},   {105, "Mon Dec 14 18:00:00 2026"},
        {106, "Fri Dec 11 07:00:00 2026"},   {107, "Mon Dec 14 06:00:00 2026"},   {108, "Fri Jan  1 10:00:00 2027"},
        {109, "Thu Dec 31 18:00:00 2026"},   {110, "Wed Dec  9 07:00:00 2026_2"}, {111, "Wed Dec  9 07:00:00 2026_1"},
        {112, "Evening run"},
        // The wrong weekday: the user's own name, shown as it stands.
        {113, "Tue Dec 14 09:05:00 2026"}};
    const std::vector<int> up = {101, 100, 111, 110, 102, 106, 104, 103, 107, 105, 109, 108, 112, 113};
    const std::vector<int> down(up.rbegin(), up.rend());
    const double day = SwToolkit::EncodeDate(2023, 5, 1);
    std::vector<UpperGridData> rows;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        UpperGridData row = Row(3, 1, logs[i].first, day - static_cast<double>(i % 5));
        row.name = logs[i].second;
        rows.push_back(row);
    }
    const auto ids = [](const TfraTreeGrid& grid) {
        std::vector<int> shown;
        for (const auto& child : grid.Rows().at(0)->children)
            shown.push_back(child->stateIndex);
        return shown;
    };
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const bool keyed : {true, false}) {
            SCOPED_TRACE(locale.name().toStdString() + (keyed ? ", keys made once" : ", names collated each time"));
            NameSort sort(keyed);
            sort.adapter.FillRows(rows);
            EXPECT_EQ(ids(sort.grid), down);
            sort.grid.ColumnClick(TfraTreeGrid::colCaption);
            EXPECT_EQ(ids(sort.grid), up);
        }
    }
    QLocale::setDefault(before);
}

// The rows' order in both directions, written down by hand: German puts Ä
// after A and É after E, the C locale every accented letter after Z; names
// equal without case, and empty ones, keep their logs' ids in order in
// either direction; empty names go first going up and last going down. The
// logs come in an order of their dates that is none of these.
TEST(UpperGridAdapter, RowsSortedByNameInEitherDirectionKeepTiesInIdOrder)
{
    Names names;
    CommonModels::Instance().GridMode().SetValue(4);
    const std::vector<std::pair<int, const char*>> logs = {
        {109, "zug"}, {101, "\xC3\x84pfel"}, {108, ""}, {105, "Apfel"}, {100, "b"},
        {106, "\xC3\xA9" "clair"}, {103, ""}, {107, "Eclair"}, {102, "apfel"}, {104, "Zug"}};
    const double day = SwToolkit::EncodeDate(2023, 5, 1);
    std::vector<UpperGridData> rows;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        UpperGridData row = Row(3, 1, logs[i].first, day + static_cast<double>(i));
        row.name = logs[i].second;
        rows.push_back(row);
    }
    const auto ids = [](const TfraTreeGrid& grid) {
        std::vector<int> shown;
        for (const auto& child : grid.Rows().at(0)->children)
            shown.push_back(child->stateIndex);
        return shown;
    };
    struct Case {
        QLocale locale;
        std::vector<int> down;   // as filled
        std::vector<int> up;     // after a click on the caption column
    };
    const std::vector<Case> cases = {
        {QLocale(QLocale::German, QLocale::Germany), {104, 109, 106, 107, 100, 101, 102, 105, 103, 108},
         {103, 108, 102, 105, 101, 100, 107, 106, 104, 109}},
        {QLocale::c(), {106, 101, 104, 109, 107, 100, 102, 105, 103, 108},
         {103, 108, 102, 105, 100, 107, 104, 109, 101, 106}},
    };
    const QLocale before;
    for (const Case& sorted : cases) {
        QLocale::setDefault(sorted.locale);
        NameSort sort(true);
        sort.adapter.FillRows(rows);
        EXPECT_EQ(ids(sort.grid), sorted.down) << sorted.locale.name().toStdString();
        sort.grid.ColumnClick(TfraTreeGrid::colCaption);
        EXPECT_EQ(ids(sort.grid), sorted.up) << sorted.locale.name().toStdString();
        sort.grid.ColumnClick(TfraTreeGrid::colCaption);
        EXPECT_EQ(ids(sort.grid), sorted.down) << sorted.locale.name().toStdString() << " again";
        // Filled again in the direction the user chose.
        sort.grid.ColumnClick(TfraTreeGrid::colCaption);
        sort.adapter.FillRows(rows);
        EXPECT_EQ(ids(sort.grid), sorted.up) << sorted.locale.name().toStdString() << " refilled";
    }
    QLocale::setDefault(before);
}

TEST(UpperGridAdapter, AWatchWithoutCadenceLeavesTheCadenceEmpty)
{
    TfraTreeGrid grid;
    const Testing::ScopedTempFolder folder;
    UpperGridAdapter adapter(grid, folder / "none.ini");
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
