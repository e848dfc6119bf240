/*
 * Checks how BaseGridAdapter turns log and plan rows into the texts and numbers of the grid's 25
 * columns. The fixture registers the columns on a grid and fills bands directly, while
 * ShownColumnView takes rows published through the GridController and later has single cells or
 * whole rows written through the grid's OnWriteTexts. Expected texts depend on the current units
 * and the default locale, which are shared by the whole process, so the fixture sets the locale
 * first and puts units and locale back afterwards. Column ids double as indices into a band's
 * texts.
 */
#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"
#include "Programs/Trevalo/LogLists/Model/CellKeys.h"
#include "Programs/Trevalo/LogLists/Model/GridTotals.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"
#include "Programs/Trevalo/LogLists/tests/PublishSelection.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace Vaskel::ZkTools {
namespace {

using Distance = Units::TDistanceUnit<char>;
using Speed = Units::TSpeedUnit<char>;
using Altitude = Units::TAltitudeUnit<char>;
using Weight = Units::TWeightUnit<char>;

class Adapter : public BaseGridAdapter {
public:
    explicit Adapter(TfraTreeGrid& grid) : BaseGridAdapter(grid) {}
};

class BaseGridAdapterTest : public ::testing::Test {
protected:
    // Each test starts with an empty grid on which ids 0 to 24 are registered in order, so that
    // texts[n] belongs to column id n. The British locale fixes dates as day/month/year.
    BaseGridAdapterTest() : adapter(grid)
    {
        BaseGridAdapter::InitColumns();
        grid.ResetGrid();
        for (int id = 0; id < 25; ++id)
            adapter.GetColumnInfo(id);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    // Units and the default locale outlive the test object. Without this, a test that switches to
    // feet or pounds would change the texts expected by the tests after it.
    ~BaseGridAdapterTest() override
    {
        Distance::Current() = Distance::Meter;
        Speed::Current() = Speed::MetersPerSecond;
        Altitude::Current() = Altitude::Meter;
        Weight::Current() = Weight::Kilogram;
        QLocale::setDefault(QLocale::c());
    }

    // A log with every shown value set, as the base that tests alter. Its peak EPOC of 50 lies
    // halfway between the levels 40 and 60, which gives a training effect of 3.5.
    static UpperGridData Log()
    {
        UpperGridData row;
        row.itemType = 3;
        row.itemId = 77;
        row.name = "Morning run";
        row.activity = "Running";
        row.start = SwToolkit::EncodeDate(2026, 12, 9) + SwToolkit::EncodeTime(9, 30, 0, 0);
        // Times count in days, so seconds are divided by 86400: 3725 s is 1 h 2 min 5 s, and
        // 09:30:00 becomes 10:32:05. The duration is a separate field with 0.4 s more, which shows
        // up as the tenth in its text.
        row.end = row.start + 3725.0 / 86400;
        row.duration = 3725.4;
        row.distance = 12345.6;
        row.avgSpeed = 4.1;
        row.avgCadence = 85;
        row.maxHr = 181;
        row.avgHr = 152;
        row.minHr = 90;
        row.peakEpoc = 50;
        row.epocLevels = {20, 40, 60, 80};
        row.maxVentilation = 120;
        row.maxOxygenConsumption = 55;
        row.maxBreathingFrequency = 48;
        row.energy = 900;
        row.minAltitude = 100;
        row.maxAltitude = 250;
        row.ascent = 300;
        row.descent = 290;
        row.restingHr = 48;
        row.weight = 75;
        row.feeling = 3;
        return row;
    }

    // Runs the chosen fill method on a fresh band and returns the texts by column id. They are
    // copied into strings because the band is gone once the function returns.
    std::vector<std::string> Texts(const UpperGridData& row, void (BaseGridAdapter::*fill)(GridBand&, const UpperGridData&) const)
    {
        GridBand band;
        band.itemType = row.itemType;
        (adapter.*fill)(band, row);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < band.texts.size(); ++i)
            texts.emplace_back(band.texts[i]);
        return texts;
    }

    // Must be declared before the adapter, which is constructed with a reference to it and so has
    // to be destroyed first.
    TfraTreeGrid grid;
    Adapter adapter;
};

// Also asks just outside the table on both sides: id 25 has an empty caption and id -1 has no sum
// rule.
TEST_F(BaseGridAdapterTest, ColumnTableGivesCaptionsAndRules)
{
    ASSERT_EQ(grid.columnNames.size(), 25u);
    EXPECT_EQ(grid.columnNames[0], "Name");
    EXPECT_EQ(grid.columnNames[13], "T. Effect");
    EXPECT_EQ(grid.columnNames[24], "Feeling");
    EXPECT_EQ(grid.sumMethods[2], smSumTime);
    EXPECT_EQ(grid.sumMethods[10], smMinimum);
    EXPECT_EQ(grid.sumMethods[23], smAverageUnit);
    EXPECT_EQ(BaseGridAdapter::ColumnCaption(25), "");
    EXPECT_EQ(BaseGridAdapter::ColumnSumMethod(-1), smNone);
}

TEST_F(BaseGridAdapterTest, FullRowTextsInMetricAndImperialUnits)
{
    const UpperGridData row = Log();
    auto texts = Texts(row, &BaseGridAdapter::FillRowTexts);
    ASSERT_EQ(texts.size(), 25u);
    // Distance carries five significant digits, so 12345.6 becomes 12346. The stored feeling 3 is
    // shown as 4, one higher than the row's value.
    const std::vector<std::pair<int, std::string>> metric = {
        {0, "Morning run"}, {1, "09/12/2026"}, {2, "01:02:05,4"}, {3, "09:30:00"}, {4, "10:32:05"},
        {5, "12346 m"}, {6, "4.1 m/s"}, {7, "85 rpm"}, {8, "Running"}, {9, "181 bpm"}, {10, "90 bpm"},
        {11, "152 bpm"}, {12, "50 ml/kg"}, {13, "3.5"}, {14, "120 l/min"}, {15, "55 ml/kg/min"},
        {16, "48 bpm"}, {17, "900 kcal"}, {18, "100 m"}, {19, "250 m"}, {20, "300 m"}, {21, "290 m"},
        {22, "48 bpm"}, {23, "75 Kg"}, {24, "4 Good"}};
    for (const auto& [id, text] : metric)
        EXPECT_EQ(texts[std::size_t(id)], text) << "column " << id;

    // The row itself stays metric and only the text changes: 12345.6 m is 12.3456 km, again cut to
    // five significant digits. Speed keeps its unit here.
    Distance::Current() = Distance::Kilometer;
    Altitude::Current() = Altitude::Foot;
    Weight::Current() = Weight::Pound;
    texts = Texts(row, &BaseGridAdapter::FillRowTexts);
    EXPECT_EQ(texts[5], "12.346 km");
    EXPECT_EQ(texts[18], "328 ft");      // 100 m = 328.08 ft, truncated
    EXPECT_EQ(texts[23], "165 Lbs");     // 75 x 2.2046 = 165.3, truncated
}

// The two fills write distance with different precision. For 123456 m the full row has five
// significant digits and turns to exponent form, while the average heart rate row has six and
// keeps all of them.
TEST_F(BaseGridAdapterTest, LargeDistancesAndTheAverageHeartRateRow)
{
    UpperGridData row = Log();
    row.distance = 123456;
    EXPECT_EQ(Texts(row, &BaseGridAdapter::FillRowTexts)[5], "1.2346e+05 m");
    row.itemType = 5;
    const auto texts = Texts(row, &BaseGridAdapter::FillAvgHrRowTexts);
    EXPECT_EQ(texts[5], "123456 m");
    EXPECT_EQ(texts[11], "152 bpm");
    // These columns have values in the row but stay empty in this kind of row.
    for (int id : {7, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        EXPECT_EQ(texts[std::size_t(id)], "") << id;
}

// A log whose every second lies in a gap stores 0 for its heart rates: the
// cells are empty and carry no number, as every missing value, so a day's
// minimum and average heart rate are those of the logs that heard beats.
TEST_F(BaseGridAdapterTest, HeartRatesOfALogThatHeardNothingAreEmptyCellsLeftOutOfTotals)
{
    UpperGridData silent = Log();
    silent.maxHr = silent.avgHr = silent.minHr = 0;
    GridBand band;
    band.itemType = silent.itemType;
    adapter.FillRowTexts(band, silent);
    // Both halves of the cell matter: the empty text is what the user sees, and NaN is what keeps
    // the cell out of the totals.
    for (std::size_t id : {9u, 10u, 11u}) {
        EXPECT_EQ(std::string(band.texts[id]), "") << id;
        EXPECT_TRUE(std::isnan(band.ValueAt(id))) << id;
    }
    EXPECT_EQ(std::string(band.texts[22]), "48 bpm");   // the resting rate was not heard in the log
    silent.itemType = 5;
    EXPECT_EQ(Texts(silent, &BaseGridAdapter::FillAvgHrRowTexts)[11], "");

    GridBand heard;
    heard.itemType = 3;
    adapter.FillRowTexts(heard, Log());
    // Each cell pairs a text with its number, one from the log with beats and one from the silent
    // log. If the silent 0 counted, the minimum would be 0 instead of 90.
    const std::vector<GridCell> minima = {{std::string(heard.texts[10]), heard.ValueAt(10)},
                                          {std::string(band.texts[10]), band.ValueAt(10)}};
    EXPECT_EQ(GridTotal(smMinimum, minima).text, "90 bpm");
    // Counting the silent log would give (152 + 0) / 2 = 76 instead of 152.
    const std::vector<GridCell> averages = {{std::string(heard.texts[11]), heard.ValueAt(11)},
                                            {std::string(band.texts[11]), band.ValueAt(11)}};
    EXPECT_EQ(GridTotal(smAverageUnit, averages).text, "152 bpm");
}

TEST_F(BaseGridAdapterTest, NumbersDurationsAndSpeedsReadAsTheReferenceFormatsWriteThem)
{
    // General numbers as the C library's %g writes them, durations as the
    // toolkit's duration text, speeds as the speed unit formats them: for
    // whole and fractional values, ties, signs and every speed unit. Each
    // duration comes twice, the second time from what the adapter keeps.
    const auto general = [](double value, int digits, const char* unit) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g%s", digits, value, unit);
        return std::string(text);
    };
    // Chosen around the places where the format changes. With five digits 99999 stays as it is,
    // while 99999.5 rounds up to 1e+05. Negative zero, infinity and NaN must also come out as the
    // C library writes them.
    const double values[] = {0, -0.0, 1, 7, 99999, 99999.5, 100000, 123456, 999999, 1234567, 12345.6, 0.25,
                             -2.45, 4.05, 1e-7, 6.02e23, 1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    UpperGridData row = Log();
    for (const double value : values) {
        row.distance = value;
        row.duration = value;
        row.avgSpeed = value;
        row.peakEpoc = value;
        auto texts = Texts(row, &BaseGridAdapter::FillRowTexts);
        EXPECT_EQ(texts[5], general(value, 5, " m")) << value;
        EXPECT_EQ(texts[12], general(value, 3, " ml/kg")) << value;
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(Texts(row, &BaseGridAdapter::FillRowTexts)[2], SwToolkit::SecToTimeText(value, true, true))
                << value;
        // The item type is switched for the average heart rate row only and set back, because the
        // speed loop below fills the row as a log again.
        row.itemType = 5;
        EXPECT_EQ(Texts(row, &BaseGridAdapter::FillAvgHrRowTexts)[5], general(value, 6, " m")) << value;
        row.itemType = 3;
        // Steps through the speed units by their integer values, so it covers exactly those
        // numbered from MetersPerSecond to Knots.
        for (int unit = Speed::MetersPerSecond; unit <= Speed::Knots; ++unit) {
            Speed::Current() = static_cast<Speed::unit_type>(unit);
            EXPECT_EQ(Texts(row, &BaseGridAdapter::FillRowTexts)[6],
                      Speed::FormatValue(value, 1) + " " + Speed::UnitText())
                << value << " in unit " << unit;
        }
        // The next value's first fill must start from metres per second again.
        Speed::Current() = Speed::MetersPerSecond;
    }
    // By hand: round and exact values stay integers, others round.
    row = Log();
    // 100000 has six digits before the point, one more than the five kept, so it switches to
    // exponent form although it is a round number.
    row.distance = 100000;
    row.weight = 100;
    row.minAltitude = -12;
    auto texts = Texts(row, &BaseGridAdapter::FillRowTexts);
    EXPECT_EQ(texts[5], "1e+05 m");
    EXPECT_EQ(texts[23], "100 Kg");
    EXPECT_EQ(texts[18], "-12 m");
    // 0.25 is exact in binary, so this is a true tie rather than a value slightly above or below
    // one.
    row.avgSpeed = 0.25;   // a tie: to the even digit
    EXPECT_EQ(Texts(row, &BaseGridAdapter::FillRowTexts)[6], "0.2 m/s");
}

// The effect starts at 1 and gains 1 for each level reached, plus the fraction of the way to the
// next. For 50 with levels 20, 40, 60, 80 that is 1 + 2 + 10/20 = 3.5; from the last level on it
// stays at 5.
TEST_F(BaseGridAdapterTest, TrainingEffectBetweenLevels)
{
    const std::vector<double> levels = {20, 40, 60, 80};
    struct Case {
        double epoc;
        std::vector<double> levels;
        double effect;
    };
    // With a first level of 0 the value -5 starts from 2 and gives 2 - 5/40 = 1.875. With two
    // levels of 20, the value 45 has passed both and gives 3 + 25/40 = 3.625.
    const std::vector<Case> cases = {
        {0, levels, 1}, {10, levels, 1.5}, {50, levels, 3.5}, {80, levels, 5}, {200, levels, 5},
        // A first level of 0 has no width: it counts as reached instead of dividing by zero.
        {-5, {0, 40, 60, 80}, 1.875},
        {45, {20, 20, 60, 80}, 3.625},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BaseGridAdapter::TrainingEffect(c.epoc, c.levels), c.effect) << c.epoc;
    // Without levels there is no scale to place the value on, so the result is NaN rather than a
    // number.
    EXPECT_TRUE(std::isnan(BaseGridAdapter::TrainingEffect(10, {})));
}

TEST_F(BaseGridAdapterTest, PlanRowsShowTheShortColumns)
{
    UpperGridData plan;
    plan.itemType = 7;
    plan.name = "Intervals";
    plan.distance = 10000;
    plan.duration = 3600;
    plan.effect = 3;
    plan.start = SwToolkit::EncodeDate(2026, 12, 9);
    auto texts = Texts(plan, &BaseGridAdapter::FillShortRowTexts);
    EXPECT_EQ(texts[6], "2.8 m/s");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[13], "3");
    EXPECT_EQ(texts[2], "01:00:00,0");
    plan.itemType = 9;
    EXPECT_EQ(Texts(plan, &BaseGridAdapter::FillShortRowTexts)[1], "09/12/2026");
    // With no distance the speed cell is empty rather than 0 m/s.
    plan.distance = 0;
    EXPECT_EQ(Texts(plan, &BaseGridAdapter::FillShortRowTexts)[6], "");

    // A row of another type shows its name and nothing else, yet still has a text for each column
    // so that indices keep matching.
    UpperGridData other;
    other.itemType = 8;
    other.name = "Folder";
    texts = Texts(other, &BaseGridAdapter::FillNameRowTexts);
    EXPECT_EQ(texts[0], "Folder");
    EXPECT_TRUE(std::all_of(texts.begin() + 1, texts.end(), [](const auto& t) { return t.empty(); }));
    GridBand empty;
    adapter.AddEmptyTexts(empty);
    ASSERT_EQ(empty.texts.size(), 25u);
    for (std::size_t i = 0; i < empty.texts.size(); ++i)
        EXPECT_EQ(empty.texts[i], "");
}

// The number of texts follows the columns registered on the grid, not the adapter's own table of
// 25. Ids past the table still take up a place, with an empty text.
TEST_F(BaseGridAdapterTest, FewerOrMoreColumnNamesGiveFewerOrEmptyTexts)
{
    grid.ResetGrid();
    adapter.GetColumnInfo(0);
    adapter.GetColumnInfo(1);
    EXPECT_EQ(Texts(Log(), &BaseGridAdapter::FillRowTexts).size(), 2u);
    grid.ResetGrid();
    for (int id = 0; id < 27; ++id)
        adapter.GetColumnInfo(id);
    const auto texts = Texts(Log(), &BaseGridAdapter::FillRowTexts);
    ASSERT_EQ(texts.size(), 27u);
    EXPECT_EQ(texts[26], "");
}

TEST_F(BaseGridAdapterTest, AnalysisOrderIsStrictAlsoForEquallyNamedAthletes)
{
    // Builds a row from the fields that matter for the order; the rest keep their defaults.
    const auto row = [](int athlete, const std::string& who, int type, double start, const std::string& name, int id) {
        UpperGridData r;
        r.athleteId = athlete;
        r.athleteName = who;
        r.itemType = type;
        r.start = start;
        r.name = name;
        r.itemId = id;
        return r;
    };
    const UpperGridData plan = row(1, "Anna", 7, 0, "p", 1);
    const UpperGridData early = row(1, "Anna", 3, 10, "b", 2);
    const UpperGridData late = row(1, "Anna", 3, 11, "a", 3);
    // Has the same start as the row named b, so a later key must decide. Name and id both rise
    // from one to the other, and the swapped call must be false for the order to be strict.
    const UpperGridData sameStart = row(1, "Anna", 3, 10, "c", 4);
    EXPECT_TRUE(BaseGridAdapter::CompareRowsByAthlete(plan, early));
    EXPECT_TRUE(BaseGridAdapter::CompareRowsByAthlete(early, late));
    EXPECT_TRUE(BaseGridAdapter::CompareRowsByAthlete(early, sameStart));
    EXPECT_FALSE(BaseGridAdapter::CompareRowsByAthlete(sameStart, early));

    // Many rows of two athletes of one name: the sort stays defined and keeps
    // each athlete's rows together.
    std::vector<UpperGridData> rows;
    // The athletes alternate and the start falls as i rises, so the input is far from sorted. Ids
    // differ throughout, so no two rows are the same. std::sort has undefined behaviour if the
    // comparison is not a strict weak ordering.
    for (int i = 0; i < 200; ++i)
        rows.push_back(row(1 + i % 2, "Bert", i % 3 == 0 ? 7 : 3, 100 - i, "log", i));
    std::sort(rows.begin(), rows.end(), BaseGridAdapter::CompareRowsByAthlete);
    const auto firstOfSecond = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.athleteId == 2; });
    // No row of the first athlete may follow the first row of the second. Comparing names alone
    // would let the two mix, as both are called Bert.
    EXPECT_TRUE(std::all_of(firstOfSecond, rows.end(), [](const auto& r) { return r.athleteId == 2; }));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), BaseGridAdapter::CompareRowsByAthlete));
}

// The result holds pointers into the given vector, so that vector must stay alive and unchanged in
// size while they are used.
TEST_F(BaseGridAdapterTest, SortedRowsPointAtTheGivenRowsInOrderKeepingEqualRowsAsTheyCame)
{
    // Rows given as: Cleo's log, Anna's log, Anna's plan, and Anna's log
    // again (an equal row, told apart here only by its notes).
    std::vector<UpperGridData> rows(4);
    const std::pair<const char*, int> given[] = {{"Cleo", 3}, {"Anna", 3}, {"Anna", 7}, {"Anna", 3}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].athleteName = given[i].first;
        rows[i].athleteId = rows[i].athleteName == "Anna" ? 1 : 2;
        rows[i].itemType = given[i].second;
        // Depends on the type alone, so Anna's two logs agree in each field set here except the
        // notes, and only their input order can separate them.
        rows[i].itemId = rows[i].itemType == 7 ? 5 : 9;
        rows[i].start = 40000;
        rows[i].name = "log";
        rows[i].notes = "given as " + std::to_string(i);
    }
    const std::vector<const UpperGridData*> sorted =
        BaseGridAdapter::SortedRows(rows, &BaseGridAdapter::CompareRowsByAthlete);
    // Anna before Cleo, her plan before her logs, her two equal logs as given.
    EXPECT_EQ(sorted, (std::vector<const UpperGridData*>{&rows[2], &rows[1], &rows[3], &rows[0]}));
    EXPECT_TRUE(BaseGridAdapter::SortedRows({}, &BaseGridAdapter::CompareRowsByAthlete).empty());
}

// A grid view the controller redraws with plans, showing the duration
// alone: its bands keep that text, and the grid asks the adapter for the
// others. Keeping none, it is a list as the log list is: every text is made
// from the controller's row when the grid needs it.
class ShownColumnView final : public BaseGridAdapter, public Training::GridRefresh {
public:
    // Shown keeps the text of the visible duration column in the bands; None keeps no texts, so
    // each one is written on request.
    enum class Keeps { Shown, None };
    explicit ShownColumnView(TfraTreeGrid& grid, Keeps keeps = Keeps::Shown) : BaseGridAdapter(grid)
    {
        for (int id = 0; id < 25; ++id)
            GetColumnInfo(id);
        if (keeps == Keeps::None)
            KeepTexts(KeptTexts::None);
        else
            grid.visibleColumns = {2};
        // Registered last, so that the columns and the choice of kept texts are in place before
        // the controller can call Redraw.
        Training::GridController::Instance().AddGrid(this);
    }
    // The controller was given a pointer to this view, so the view must be taken off before it
    // goes, or a later publish would call into a destroyed object.
    ~ShownColumnView() { Training::GridController::Instance().RemoveGrid(this); }

    // Replaces all bands with one for each controller row, in the same order, so bands[i] matches
    // the i-th published row. References to earlier bands do not survive another publish.
    void Redraw() override
    {
        bands.clear();
        for (const UpperGridData& row : Training::GridController::Instance().Rows.Value()) {
            GridBand band = NewBand(row);
            FillShortRowTexts(band, row);
            bands.push_back(band);
        }
    }

    std::vector<GridBand> bands;
};

// Checks that asking for one column gives the same text and number as writing the whole row, and
// leaves the other columns empty.
TEST_F(BaseGridAdapterTest, AColumnAskedForAloneIsWrittenAsInTheWholeRowWithTheNumberItShows)
{
    TfraTreeGrid shown;
    shown.ResetGrid();
    ShownColumnView view(shown);
    // A placed plan: the controller takes its row as the navigator gives it.
    UpperGridData row;
    row.itemType = 9;
    row.itemId = 5;
    row.name = "Intervals";
    row.start = SwToolkit::EncodeDate(2026, 12, 9);
    row.duration = 3600;
    row.distance = 100000;
    Testing::PublishSelection({row});
    ASSERT_EQ(view.bands.size(), 1u);
    const GridBand& band = view.bands[0];
    // A non-zero source is required here before the grid is asked to write texts that the band
    // does not hold itself.
    ASSERT_NE(band.textSource, 0);
    EXPECT_EQ(band.texts[2], "01:00:00,0");
    // The distance was not visible when the band was filled, so its text was not kept although the
    // row has one.
    EXPECT_EQ(band.texts[5], "");

    GridTextsBuilder whole;
    // The second argument is a bit mask of columns, with bit n standing for column n; ~0u asks for
    // all of them.
    ASSERT_TRUE(shown.OnWriteTexts(band, ~0u, whole, nullptr));
    ASSERT_EQ(whole.size(), 25u);
    EXPECT_EQ(whole.Text(0), "Intervals");
    // Read from its text, "1e+05 m" would give 105.
    EXPECT_EQ(whole.Text(5), "1e+05 m");
    // One builder serves all rounds, so the check on the other columns also shows that nothing is
    // left over from the round before.
    GridTextsBuilder alone;
    for (std::size_t column = 0; column < 25; ++column) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(shown.OnWriteTexts(band, 1u << column, alone, nullptr));
        ASSERT_EQ(alone.size(), 25u);
        for (std::size_t other = 0; other < 25; ++other) {
            if (other != column) {
                EXPECT_EQ(alone.Text(other), "") << other;
            }
        }
        EXPECT_EQ(alone.Text(column), whole.Text(column));
        // NaN never equals itself, so first both sides must agree on having a number, and only
        // then are the numbers compared.
        EXPECT_EQ(std::isnan(alone.Value(column)), std::isnan(whole.Value(column)));
        if (!std::isnan(whole.Value(column))) {
            EXPECT_EQ(alone.Value(column), whole.Value(column));
        }
    }
    ASSERT_TRUE(shown.OnWriteTexts(band, 1u << 5, alone, nullptr));
    // The number is the row's exact distance and not one read back from the shortened text.
    EXPECT_EQ(alone.Value(5), 100000);
    EXPECT_TRUE(std::isnan(alone.Value(0)));
}

// Writes the same days and durations through both ways of making texts, on request from the
// controller's rows and by filling logs in full, and compares them with texts written by hand.
TEST_F(BaseGridAdapterTest, DatesDurationsAndEffectsOfManyRowsAreWrittenInTheLocaleOfEachPass)
{
    struct Case {
        int year, month, day, hour, minute, second;
        double duration, epoc;
        std::vector<double> levels;
        // Written by hand: the short date in en_GB and de_DE, the start
        // time (the same in both), the duration and the training effect.
        const char* british;
        const char* german;
        const char* time;
        const char* duration_;
        const char* effect;
    };
    // The rows reach for edges: the last second before midnight, a leap day, a duration just under
    // 24 hours and one of 0.05 s that rounds up to a tenth. In the third, 32 has passed both
    // levels of 20 and gives 3 + 12/40 = 3.3. The last has only two levels, and its effect is
    // empty.
    const std::vector<Case> cases = {
        {2026, 12, 9, 9, 30, 0, 3725.4, 50, {20, 40, 60, 80}, "09/12/2026", "09.12.26", "09:30:00", "01:02:05,4", "3.5"},
        {2026, 1, 31, 23, 59, 59, 45, 10, {20, 40, 60, 80}, "31/01/2026", "31.01.26", "23:59:59", "00:00:45,0", "1.5"},
        // Two equal levels: the second has no width and counts as reached.
        {2025, 7, 4, 6, 5, 4, 86399.9, 32, {20, 20, 60, 80}, "04/07/2025", "04.07.25", "06:05:04", "23:59:59,9", "3.3"},
        {2000, 2, 29, 12, 0, 0, 3600, 90, {20, 40, 60, 80}, "29/02/2000", "29.02.00", "12:00:00", "01:00:00,0", "5"},
        {1999, 12, 31, 0, 0, 1, 0.05, 30, {20, 40}, "31/12/1999", "31.12.99", "00:00:01", "00:00:00,1", ""},
    };
    // Logs filled in full; placed plans of the same days and durations
    // (the controller keeps a plan's date and duration) made by the list
    // when it needs them.
    std::vector<UpperGridData> logs;
    std::vector<UpperGridData> plans;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        UpperGridData row = Log();
        // Each row gets its own id, which its plan below shares, so that no two published plans
        // have the same type and id.
        row.itemId = static_cast<int>(100 + i);
        row.start = SwToolkit::EncodeDate(c.year, c.month, c.day) + SwToolkit::EncodeTime(c.hour, c.minute, c.second, 0);
        row.duration = c.duration;
        row.peakEpoc = c.epoc;
        row.epocLevels = FewValues<double, 4>(c.levels);
        logs.push_back(row);
        UpperGridData plan;
        plan.itemType = 9;
        plan.itemId = row.itemId;
        plan.name = "plan";
        plan.start = row.start;
        plan.duration = row.duration;
        plans.push_back(plan);
    }
    TfraTreeGrid list;
    list.ResetGrid();
    ShownColumnView view(list, ShownColumnView::Keeps::None);
    // Returning to British after German catches a date text kept from an earlier locale, which a
    // single switch could miss in one direction.
    for (const bool german : {false, true, false}) {
        SCOPED_TRACE(german ? "de_DE" : "en_GB");
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany)
                                   : QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Publishing after the locale change makes the view rebuild its bands, so each round
        // starts from fresh ones.
        Testing::PublishSelection(plans);
        ASSERT_EQ(view.bands.size(), cases.size());
        // One pass over the rows, as the widths take it (a cell seen
        // before in the pass is left out: every row here differs), and each
        // row alone.
        CellKeys pass;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            const Case& c = cases[i];
            GridTextsBuilder inPass;
            GridTextsBuilder alone;
            ASSERT_TRUE(list.OnWriteTexts(view.bands[i], ~0u, inPass, &pass));
            ASSERT_TRUE(list.OnWriteTexts(view.bands[i], ~0u, alone, nullptr));
            // Taking part in a pass must not change what is written: both builders are held to the
            // same expected texts.
            for (const GridTextsBuilder* texts : {&inPass, &alone}) {
                ASSERT_EQ(texts->size(), 25u);
                EXPECT_EQ(std::string(texts->Text(1)), german ? c.german : c.british);
                EXPECT_EQ(std::string(texts->Text(2)), c.duration_);
            }
        }
        // The logs filled in full, one pass of a fill.
        TfraTreeGrid full;
        // A new grid and adapter for each locale, so nothing carries over from the fill before.
        full.ResetGrid();
        Adapter filler(full);
        for (int id = 0; id < 25; ++id)
            filler.GetColumnInfo(id);
        full.ClearNodes();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            GridBand band;
            band.itemType = logs[i].itemType;
            filler.FillRowTexts(band, logs[i]);
            ASSERT_EQ(band.texts.size(), 25u);
            EXPECT_EQ(band.texts[1], german ? cases[i].german : cases[i].british);
            EXPECT_EQ(band.texts[2], cases[i].duration_);
            EXPECT_EQ(band.texts[3], cases[i].time);
            EXPECT_EQ(band.texts[13], cases[i].effect);
        }
    }
    // Empties the controller's selection, which outlives this test, so that later tests do not
    // start with these plans.
    Testing::PublishSelection({});
}

// Compares what several threads write at the same time with a run on one thread, using the same
// grid, bands and controller rows.
TEST_F(BaseGridAdapterTest, RowsWrittenOnSeveralThreadsAtOnceGiveTheTextsOfOneThread)
{
    // Placed plans of a few hundred days, durations and distances: dates,
    // durations and speeds written from the controller's rows.
    std::vector<UpperGridData> plans;
    // The remainders make values repeat: dates after 400 rows, names after 40, distances after
    // 150. The threads therefore keep meeting values that were written before as well as new
    // combinations.
    for (int i = 0; i < 3000; ++i) {
        UpperGridData plan;
        plan.itemType = 9;
        plan.itemId = 10 + i;
        plan.name = "plan " + std::to_string(i % 40);
        plan.start = SwToolkit::EncodeDate(2025, 1, 1) + i % 400;
        plan.duration = 60.0 * (i % 300) + 0.1 * (i % 7);
        plan.distance = 100.0 * (i % 150);
        plan.effect = i % 5;
        plans.push_back(plan);
    }
    TfraTreeGrid list;
    list.ResetGrid();
    ShownColumnView view(list, ShownColumnView::Keeps::None);
    Testing::PublishSelection(plans);
    ASSERT_EQ(view.bands.size(), plans.size());
    // Writes all rows in order, joining the cells with bars. The builder is local, so each thread
    // has its own. A refused row leaves a mark instead of being dropped, which keeps the lists
    // aligned and makes the comparison fail.
    const auto writeAll = [&](std::vector<std::string>& out) {
        GridTextsBuilder texts;
        for (const GridBand& band : view.bands) {
            if (!list.OnWriteTexts(band, ~0u, texts, nullptr)) {
                out.push_back("refused");
                continue;
            }
            std::string row;
            for (std::size_t c = 0; c < texts.size(); ++c)
                row.append(texts.Text(c)).append("|");
            out.push_back(std::move(row));
        }
    };
    std::vector<std::string> alone;
    writeAll(alone);
    // By hand: 100 m in 60.1 s is 1.66 m/s.
    ASSERT_EQ(alone[0], "plan 0|01/01/2025|00:00:00,0|||0 m||||||||0||||||||||||");
    ASSERT_EQ(alone[1], "plan 1|02/01/2025|00:01:00,1|||100 m|1.7 m/s|||||||1||||||||||||");
    constexpr int kThreads = 4;
    // Sized before the threads start, so each one fills its own element and the outer vector never
    // moves underneath them.
    std::vector<std::vector<std::string>> together(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { writeAll(together[static_cast<std::size_t>(t)]); });
    // All threads must have ended before their results are read and before the objects they refer
    // to go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(together[static_cast<std::size_t>(t)] == alone) << t;
    Testing::PublishSelection({});
}

// The order is shared by all adapters, so neither a second adapter nor another InitColumns may
// append to it again. Type 9 is not among the 12 entries and gets position 12, one past the last.
TEST_F(BaseGridAdapterTest, TypeOrderIsFilledOnce)
{
    Adapter second(grid);
    BaseGridAdapter::InitColumns();
    EXPECT_EQ(BaseGridAdapter::typeOrder(), (std::vector<int>{0, 1, 2, 4, 3, 6, 10, 11, 5, 12, 8, 7}));
    EXPECT_EQ(BaseGridAdapter::TypePosition(9), 12);
}

} // namespace
} // namespace Vaskel::ZkTools
