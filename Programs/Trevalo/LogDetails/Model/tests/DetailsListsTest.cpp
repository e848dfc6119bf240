// The texts and rules of the details frame's marks and samples lists.
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Vaskel;
using namespace Vaskel::Training;

// Sets just these four fields; a test that reads the heart rates or the name assigns them itself.
k7LapData Lap(double split, double lapTime, int splitDistance, int distance)
{
    k7LapData lap;
    lap.SplitTime = split;
    lap.LapTime = lapTime;
    lap.SplitDistance = splitDistance;
    lap.Distance = distance;
    return lap;
}

// The split values are running totals of the lap values: 600 + 700 = 1300 and + 500 = 1800 s, 2000
// + 2100 = 4100 and + 1500 = 5600 m. The merged laps expected below rest on these sums.
std::vector<k7LapData> ThreeLaps()
{
    return {Lap(600, 600, 2000, 2000), Lap(1300, 700, 4100, 2100), Lap(1800, 500, 5600, 1500)};
}

TEST(DetailsLists, DeletingAMarkMergesItIntoTheNextLap)
{
    struct Case {
        std::size_t deleted;
        std::vector<double> lapTimes;
        std::vector<int> distances;
    };
    const Case cases[] = {
        {0, {1300, 500}, {4100, 1500}},   // the next lap runs from the start
        {1, {600, 1200}, {2000, 3600}},   // 1800 - 600 s, 5600 - 2000 m
        {2, {600, 700}, {2000, 2100}},    // the last: the others unchanged
        {3, {600, 700, 500}, {2000, 2100, 1500}},   // no such mark
    };
    for (const Case& c : cases) {
        // DeleteMark changes the vector in place, so each case starts from fresh laps.
        std::vector<k7LapData> laps = ThreeLaps();
        DeleteMark(laps, c.deleted);
        // Has to stop the test on a mismatch: the loop indexes the expected vectors by the
        // position in laps and would read past their end.
        ASSERT_EQ(laps.size(), c.lapTimes.size()) << c.deleted;
        for (std::size_t i = 0; i < laps.size(); ++i) {
            EXPECT_EQ(laps[i].LapTime, c.lapTimes[i]) << c.deleted << " " << i;
            EXPECT_EQ(laps[i].Distance, c.distances[i]) << c.deleted << " " << i;
        }
    }
}

// The tenths follow a comma. LapTexts checks the other direction with the same pair, 754.5 and
// "00:12:34,5".
TEST(DetailsLists, ASplitTimeTextProposesItsSeconds)
{
    EXPECT_DOUBLE_EQ(SplitTimeSeconds("00:12:34,5"), 754.5);   // 12 min 34.5 s
    EXPECT_DOUBLE_EQ(SplitTimeSeconds("01:00:00,0"), 3600.0);
}

TEST(DetailsLists, PopupCommandsForSelectedRows)
{
    std::vector<int> firstTen(10), all(100);
    for (int i = 0; i < 10; ++i)
        firstTen[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < 100; ++i)
        all[static_cast<std::size_t>(i)] = i;
    struct Case {
        std::vector<int> rows;
        bool edit, remove;
    };
    // Of 100 rows: edit needs exactly one selected row, remove needs an unbroken run that touches
    // the first or the last row. So 42 alone can be edited but not removed, 3 to 5 touch neither
    // end, and 0 with 2 has a hole.
    const Case cases[] = {
        {firstTen, false, true},   {{90, 91, 92, 93, 94, 95, 96, 97, 98, 99}, false, true},
        {{3, 4, 5}, false, false}, {{0, 2}, false, false},
        {{0, 1}, false, true},     {{42}, true, false},
        {{0}, true, true},         {all, false, true},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        const SampleCommands commands = SampleCommandsFor(c.rows, 100);
        EXPECT_EQ(commands.edit, c.edit) << c.rows.size();
        EXPECT_EQ(commands.remove, c.remove) << c.rows.size();
    }
    EXPECT_FALSE(SampleCommandsFor({0}, 0).remove);
}

TEST(DetailsLists, DeleteWindowOfARunAtTheStartOrTheEnd)
{
    std::vector<double> times(100);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = 2.0 * static_cast<double>(i);   // 0 to 198 s
    // The window spans what stays, not what goes. Without rows 0 to 9 it opens at row 10, 10 * 2 =
    // 20 s, and closes beyond the last sample at 198 s. For the run at the end it closes at the
    // first removed row, 90 * 2 = 180 s.
    const DeleteWindow start = DeleteWindowFor({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, times, 2);
    EXPECT_EQ(start.start, 20.0);
    EXPECT_EQ(start.end, 202.0);
    EXPECT_FALSE(start.runAtEnd);
    const DeleteWindow end = DeleteWindowFor({90, 91, 92, 93, 94, 95, 96, 97, 98, 99}, times, 2);
    EXPECT_EQ(end.start, 0.0);
    EXPECT_EQ(end.end, 180.0);
    EXPECT_TRUE(end.runAtEnd);
}

class SampleTexts : public ::testing::Test {
protected:
    // The unit choices outlive a test, so they are reset on both sides: a switch to other units
    // inside one test must not reach the next.
    void SetUp() override { Units::ApplyUnitChoices(Units::UnitChoices{}); }
    void TearDown() override { Units::ApplyUnitChoices(Units::UnitChoices{}); }
    // Prints the plain day number. Six decimals are enough to tell single seconds apart: 4 s are
    // 0.000046 of a day.
    static std::string Calendar(double dateTime) { return std::to_string(dateTime); }
    std::string Cell(std::size_t row, SampleColumn column) const { return SampleCellText(view, row, column, &Calendar); }

    std::vector<int> heartRate{120, 121, 122};
    std::vector<double> speed{0.02, 1.0};
    std::vector<int> temperature{21};
    std::vector<int> altitude{100};
    // The view points at the vectors above and does not own them. A null pointer is a series the
    // log lacks; the others differ in length on purpose. The last two values are the store
    // interval in seconds and the start as a day number.
    SampleSeriesView view{&heartRate, nullptr, nullptr, nullptr, nullptr, nullptr, &altitude, nullptr,
                          &speed,     nullptr, &temperature, 2, 40000.0};
};

TEST_F(SampleTexts, UnequalSeriesLeaveTheirCellsEmpty)
{
    // The longest series sets the row count, here the three heart rates. Row 2 lies 2 * 2 = 4 s
    // after the start.
    EXPECT_EQ(view.Rows(), 3u);
    EXPECT_EQ(Cell(2, SampleColumn::HeartRate), "122 bpm");
    EXPECT_EQ(Cell(2, SampleColumn::Speed), "");
    EXPECT_EQ(Cell(1, SampleColumn::Temperature), "");
    EXPECT_EQ(Cell(0, SampleColumn::Epoc), "");   // no series at all
    EXPECT_EQ(Cell(2, SampleColumn::LogTime), "00:00:04,0");
    EXPECT_EQ(Cell(2, SampleColumn::CalendarTime), Calendar(40000.0 + 4.0 / 86400.0));
}

TEST_F(SampleTexts, UnitsAndSlowSpeeds)
{
    // 0.02 * 3.6 = 0.072 km/h.
    EXPECT_EQ(Cell(0, SampleColumn::Speed), "0.0 km/h");   // 0.02 m/s is below 0.1 km/h
    EXPECT_EQ(Cell(1, SampleColumn::Speed), "3.6 km/h");
    EXPECT_EQ(Cell(0, SampleColumn::Temperature), "21 °C");
    EXPECT_EQ(Cell(0, SampleColumn::Altitude), "100 m");
    // Texts are made at each call, so the same view shows the new units at once; the series
    // themselves stay metric.
    Units::ApplyUnitChoices(Units::UnitChoices{false, false, false, false, false, 2});
    EXPECT_EQ(Cell(0, SampleColumn::Temperature), "70 °F");   // 69.8 rounded
    EXPECT_EQ(Cell(0, SampleColumn::Altitude), "328 ft");      // 328.08 truncated
    EXPECT_EQ(Cell(1, SampleColumn::Speed), "2.2 mph");
}

TEST_F(SampleTexts, CadenceOfAWatchWithoutTheSensorIsNoValueAStopIsZero)
{
    const std::vector<int> noSensor{0, 0, 0};
    // A series of zeros alone gives null, the same as no series. The vectors are named locals
    // because the view goes on pointing at them while cells are read.
    view.cadence = MeasuredSeries(noSensor);
    EXPECT_EQ(Cell(1, SampleColumn::Cadence), "");
    const std::vector<int> pedalling{85, 0, 90};
    view.cadence = MeasuredSeries(pedalling);
    EXPECT_EQ(Cell(0, SampleColumn::Cadence), "85 rpm");
    EXPECT_EQ(Cell(1, SampleColumn::Cadence), "0 rpm");   // a stop of a measured series
    EXPECT_EQ(MeasuredSeries(std::vector<int>{}), nullptr);
}

TEST_F(SampleTexts, AnIntervalOfZeroKeepsEveryRowAtTheStart)
{
    view.storeInterval = 0;
    EXPECT_EQ(Cell(2, SampleColumn::LogTime), "00:00:00,0");
    EXPECT_EQ(Cell(2, SampleColumn::CalendarTime), Calendar(40000.0));
}

TEST(DetailsLists, LapTexts)
{
    // This test runs without the SampleTexts fixture and has to set the units itself.
    Units::ApplyUnitChoices(Units::UnitChoices{});   // km and km/h
    k7LapData lap = Lap(754.5, 120, 2500, 1000);
    lap.HR = 150;
    // The carriage return and the line feed each turn into one space, hence the two spaces in the
    // expected text.
    std::strcpy(lap.Name, "up\r\nhill");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::Number), "1");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::SplitTime), "00:12:34,5");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::Hr), "150 bpm");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::LapDistance), "1 km");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::DistanceFromStart), "2.5 km");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::Notes), "up  hill");
}

// A mark set inside a gap, and a lap lying wholly inside one, heard no beat:
// their heart rates are no value, the empty cell, not "0 bpm".
TEST(DetailsLists, HeartRatesOfAMarkThatHeardNothingAreEmptyCells)
{
    k7LapData lap = Lap(240, 60, 0, 0);
    lap.HR = 0;
    lap.AvgHR = 0;
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::Hr), "");
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::AvgHr), "");
    // The two rates are judged separately: HR is still 0 while the average now has a value to
    // show.
    lap.AvgHR = 97;
    EXPECT_EQ(LapCellText(lap, 0, MarkColumn::AvgHr), "97 bpm");
}

} // namespace
