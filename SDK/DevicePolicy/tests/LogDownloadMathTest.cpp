/*
 * Checks the calculations that turn a device's raw log values into stored ones, from log types,
 * day numbers and smoothing to speeds, energy rates, heart rate gaps and laps. Most tests walk a
 * table of inputs with results worked out by hand, and name the case when one fails. The smoothing
 * cases come before speeds and energy because those results build on the same passes. One test
 * reads back the trace file instead, as the text written for each lap is part of what is checked.
 */
#include "SDK/DevicePolicy/LogDownloadMath.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Vaskel::Training::LogDownload {
namespace {

using SwToolkit::DateTime;
using SwToolkit::TimeSpan;
using SwToolkit::TicksPerHour;
using SwToolkit::TicksPerMillisecond;
using SwToolkit::TicksPerMinute;
using SwToolkit::TicksPerSecond;
using ::testing::Pointwise;

// For use with Pointwise, which hands over pairs of actual and expected values and also fails when
// the lengths differ. The tolerance is absolute, which suits the small numbers used here.
MATCHER(NearlyEq, "")
{
    return std::abs(std::get<0>(arg) - std::get<1>(arg)) < 1e-9;
}

TEST(LogDownloadMathTest, LogTypeFollowsTheDeviceModel)
{
    // Only 20 and 40 give 11, and 23 and 24 give 12. The other rows show that a model without a
    // rule falls back to 6, including 0, which the download uses when the model is not known.
    const struct {
        int model;
        int logType;
    } cases[] = {{20, 11}, {40, 11}, {23, 12}, {24, 12}, {21, 6}, {25, 6}, {41, 6}, {0, 6}, {-1, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(logTypeOfModel(c.model), c.logType) << "model " << c.model;
}

TEST(LogDownloadMathTest, LapTextFollowsTheLapKind)
{
    // Kinds 1 to 5 have a text. The values on both sides of that range must give an empty string,
    // not a null pointer or a read outside a table.
    const struct {
        int kind;
        const char* text;
    } cases[] = {{0, ""}, {1, "Log stopped"}, {2, "Time interval lap"}, {3, "Warmup interval lap"},
                 {4, "Autolap"}, {5, "Distance interval lap"}, {6, ""}, {7, ""}, {-3, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(lapText(c.kind), c.text) << "kind " << c.kind;
}

TEST(LogDownloadMathTest, DayNumbersCountFromTheEndOf1899)
{
    // The whole part is the date and the fraction the time of day, so 18:00 on day 0 is 0.75. For
    // negative days the fraction is subtracted: 6:00 on day -1 is -1 - 0.25 = -1.25.
    const struct {
        DateTime moment;
        double day;
    } cases[] = {
        {DateTime::FromFields(2008, 5, 14, 10, 0, 0, 0), 39582.0 + 10.0 / 24.0},
        {DateTime::FromFields(1899, 12, 30, 0, 0, 0, 0), 0.0},
        {DateTime::FromFields(1899, 12, 30, 18, 0, 0, 0), 0.75},
        // Before day 0 the time of day counts away from zero.
        {DateTime::FromFields(1899, 12, 29, 6, 0, 0, 0), -1.25},
        {DateTime::FromFields(1899, 12, 29, 0, 0, 0, 0), -1.0},
        {DateTime::FromFields(1899, 12, 28, 12, 0, 0, 0), -2.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dayNumber(c.moment), c.day) << c.moment;
}

TEST(LogDownloadMathTest, TimeSpansBecomeSeconds)
{
    // 3600 + 120 + 3 + 0.4 gives the 3723.4 expected below.
    const TimeSpan duration(TicksPerHour + 2 * TicksPerMinute + 3 * TicksPerSecond + 400 * TicksPerMillisecond);
    EXPECT_DOUBLE_EQ(seconds(duration), 3723.4);
    const TimeSpan above(10 * TicksPerMinute + 900 * TicksPerMillisecond);
    EXPECT_EQ(wholeSeconds(above), 600);
    // The span is -1.5 seconds; rounding down would give -2 instead.
    EXPECT_EQ(wholeSeconds(TimeSpan(-15 * TicksPerMillisecond * 100)), -1);   // toward zero
}

struct SmoothingCase {
    const char* name;
    std::vector<double> input;
    int window;
    std::vector<double> moving;    // movingAverage's result
    std::vector<double> trimmed;   // trimmedMean's result
};

TEST(LogDownloadMathTest, SmoothingWorksInPlaceOnTheValuesAlreadyReplaced)
{
    // Window 3 on 0, 3, 0, 3, 0 goes left to right: (0+3+0)/3 = 1, then (1+0+3)/3 = 4/3 with the
    // new 1, then (4/3+3+0)/3 = 13/9. The ends, which have no full window, copy the nearest
    // computed value. Smoothing into a second buffer would give other numbers. In the trimmed
    // window of 5 the first step drops 1 and 100 and averages 5, 2 and 3 to 10/3, which the next
    // step then uses.
    const SmoothingCase cases[] = {
        {"window 3 sees its replaced left neighbour", {0, 3, 0, 3, 0}, 3,
         {1, 1, 4.0 / 3, (4.0 / 3 + 3) / 3, (4.0 / 3 + 3) / 3}, {0, 0, 0, 0, 0}},
        {"too short for one window: only the edges copy", {2, 2, 2, 4}, 5, {2, 2, 2, 2}, {2, 2, 2, 2}},
        {"shorter than half a window plus one: untouched", {1, 9}, 5, {1, 9}, {1, 9}},
        {"window 1 changes nothing", {1, 5, 2}, 1, {1, 5, 2}, {1, 5, 2}},
        {"window 0 changes nothing", {1, 5, 2}, 0, {1, 5, 2}, {1, 5, 2}},
        {"trimmed window of 3 is the median", {1, 10, 2, 8, 3}, 3,
         {13.0 / 3, 13.0 / 3, 43.0 / 9, 142.0 / 27, 142.0 / 27}, {2, 2, 2, 3, 3}},
        {"trimmed window of 5 drops the extremes", {5, 1, 100, 2, 3, 4}, 5,
         {22.2, 22.2, 22.2, 6.44, 6.44, 6.44}, {10.0 / 3, 10.0 / 3, 10.0 / 3, 25.0 / 9, 25.0 / 9, 25.0 / 9}},
    };
    for (const SmoothingCase& c : cases) {
        std::vector<double> moving = c.input;
        movingAverage(moving, c.window);
        EXPECT_THAT(moving, Pointwise(NearlyEq(), c.moving)) << c.name;
        // A fresh copy, since movingAverage has already overwritten its own.
        std::vector<double> trimmed = c.input;
        trimmedMean(trimmed, c.window);
        EXPECT_THAT(trimmed, Pointwise(NearlyEq(), c.trimmed)) << c.name;
    }
}

TEST(LogDownloadMathTest, SpeedsAndCumulativeDistanceComeFromDistancePerInterval)
{
    // At interval 5 the distances divided by 5 are 0, 3, 0, 3, 0, which smooth as in the window 3
    // case above. At interval 2 the speeds 2, 2, 2, 4 lose their last peak to smoothing, while the
    // running total still counts the full 8. The total is cut to a whole number at each step, so
    // three times 0.6 stays at 0 and never reaches 1.
    const struct {
        const char* name;
        std::vector<double> distances;
        int interval;
        std::vector<double> speeds;
        double maxSpeed;
        std::vector<double> cumulative;
    } cases[] = {
        {"interval 5: moving average only", {0, 15, 0, 15, 0}, 5,
         {1, 1, 4.0 / 3, 13.0 / 9, 13.0 / 9}, 13.0 / 9, {0, 15, 15, 30, 30}},
        {"interval below 5: trimmed mean first", {4, 4, 4, 8}, 2, {2, 2, 2, 2}, 2, {4, 8, 12, 20}},
        {"fractions are cut from the running total", {0.6, 0.6, 0.6}, 1, {0.6, 0.6, 0.6}, 0.6, {0, 0, 0}},
        {"negative speeds leave the maximum at 0", {-5, -5, -5}, 5, {-1, -1, -1}, 0, {-5, -10, -15}},
        {"no interval: nothing derived", {4, 4}, 0, {}, 0, {}},
        {"no distances: nothing derived", {}, 5, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SpeedSeries series = deriveSpeeds(c.distances, c.interval);
        EXPECT_THAT(series.speeds, Pointwise(NearlyEq(), c.speeds)) << c.name;
        EXPECT_DOUBLE_EQ(series.maxSpeed, c.maxSpeed) << c.name;
        EXPECT_THAT(series.cumulative, Pointwise(NearlyEq(), c.cumulative)) << c.name;
    }
}

TEST(LogDownloadMathTest, EnergyRatesComeFromRunningTotals)
{
    // A rate is the rise since the previous total, the first one counted from 0, times 60 /
    // interval. At 20 seconds the rises 0, 2, 2, 6 become 0, 6, 6, 18, and a window of 3 gives
    // (0+6+6)/3 = 4 and (4+6+18)/3 = 28/3. In the falling case 12 is compared with 10, not with 5,
    // so the rise is 2. The division is a whole-number one: 60 / 120 is 0, and so are the rates.
    const struct {
        const char* name;
        std::vector<double> totals;
        int interval;
        std::vector<double> rates;
    } cases[] = {
        {"window 6 not below 4 elements: no averaging", {10, 25, 25, 40}, 10, {60, 90, 0, 90}},
        {"a total that falls gives 0 and keeps the previous", {10, 5, 12}, 60, {10, 0, 2}},
        {"window 2 copies its edges", {10, 5, 12}, 30, {10, 10, 10}},
        {"averaged over 60 / interval samples", {0, 2, 4, 10}, 20, {4, 4, 28.0 / 3, 28.0 / 3}},
        {"interval over a minute: factor 0, no averaging", {10, 20}, 120, {0, 0}},
        {"no interval: nothing", {10, 20}, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(energyRates(c.totals, c.interval), Pointwise(NearlyEq(), c.rates)) << c.name;
}

TEST(LogDownloadMathTest, HeartRateGapsOfAMinuteOrLessCarryTheLastValue)
{
    // Both 0 and 255 mark a missing sample. In the long gap ten samples at 10 seconds make 100
    // seconds; only the last 60 carry 120, so the first four become 0. Six missing samples are
    // exactly 60 seconds and are still bridged whole.
    const struct {
        const char* name;
        std::vector<int> input;
        int interval;
        std::vector<int> bridged;
    } cases[] = {
        {"short gap", {120, 0, 0, 130}, 10, {120, 120, 120, 130}},
        {"long gap: leading samples become 0", {120, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 130}, 10,
         {120, 0, 0, 0, 0, 120, 120, 120, 120, 120, 120, 130}},
        {"gap at the start carries 0", {0, 255, 140}, 5, {0, 0, 140}},
        {"gap at the end is filled to the end", {100, 110, 0, 0}, 30, {100, 110, 110, 110}},
        {"exactly 60 seconds is bridged", {90, 0, 0, 0, 0, 0, 0, 95}, 10, {90, 90, 90, 90, 90, 90, 90, 95}},
        {"each gap takes the value just before it", {90, 0, 100, 255, 110}, 1, {90, 90, 100, 100, 110}},
        {"no samples", {}, 10, {}},
    };
    for (const auto& c : cases) {
        // Bridging works in place, so the const table entry is copied first.
        std::vector<int> samples = c.input;
        bridgeHeartRateGaps(samples, c.interval);
        EXPECT_EQ(samples, c.bridged) << c.name;
    }
}

TEST(LogDownloadMathTest, LapsRunTimeDistanceAndSpeedAcrossLaps)
{
    // The two laps differ on purpose: the first has no average speed and a named kind, the second
    // has its own speed and a kind without a text.
    LapLists lists;
    lists.count = 2;
    lists.times = {TimeSpan(5 * TicksPerMinute), TimeSpan(4 * TicksPerMinute)};
    lists.distances = {1000, 900};
    lists.averageSpeeds = {0, 3.5};
    lists.types = {4, 7};
    lists.altitudes = {210, 250};
    lists.heartRates = {150, 160};
    lists.averageHeartRates = {140};   // shorter than the lap count
    lists.ascents = {12, 40};
    // no descents at all

    std::vector<k7LapData> laps = buildLaps(lists);
    ASSERT_EQ(laps.size(), 2u);

    EXPECT_DOUBLE_EQ(laps[0].LapTime, 300);
    EXPECT_DOUBLE_EQ(laps[0].SplitTime, 300);
    EXPECT_EQ(laps[0].Distance, 1000);
    EXPECT_EQ(laps[0].SplitDistance, 1000);
    // An average speed of 0 counts as not given, so the speed is worked out from the lap's
    // distance and time.
    EXPECT_DOUBLE_EQ(laps[0].Speed, 1000.0 / 300);
    EXPECT_DOUBLE_EQ(laps[0].SplitSpeed, 1000.0 / 300);
    EXPECT_STREQ(laps[0].Name, "Autolap");
    EXPECT_EQ(laps[0].Altitude, 210);
    EXPECT_EQ(laps[0].HR, 150);
    EXPECT_EQ(laps[0].AvgHR, 140);
    EXPECT_EQ(laps[0].Ascent, 12);
    EXPECT_EQ(laps[0].Descent, 0);

    EXPECT_DOUBLE_EQ(laps[1].LapTime, 240);
    // Split values run on from the first lap: 300 + 240 seconds and 1000 + 900 in distance.
    EXPECT_DOUBLE_EQ(laps[1].SplitTime, 540);
    EXPECT_EQ(laps[1].SplitDistance, 1900);
    // The given speed wins over 900 / 240 = 3.75, whereas the split speed below is worked out from
    // the totals.
    EXPECT_DOUBLE_EQ(laps[1].Speed, 3.5);
    EXPECT_DOUBLE_EQ(laps[1].SplitSpeed, 1900.0 / 540);
    EXPECT_STREQ(laps[1].Name, "");
    // The list of averages has one entry, so the second lap gets 0 instead of a read past its end.
    EXPECT_EQ(laps[1].AvgHR, 0);
    EXPECT_EQ(laps[1].Padding, 0);
}

TEST(LogDownloadMathTest, EachLapTracesItsSpeed)
{
    static int run = 0;   // a file of its own each time the test runs
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("lapspeed-" + std::to_string(::getpid()) + "-" + std::to_string(++run) + ".txt");
    SetErrorLogFile(file.string());
    // The log carries over what earlier tests of this process traced.
    TraceText("laps start here\n");
    LapLists lists;
    lists.count = 2;
    lists.times = {TimeSpan(5 * TicksPerMinute), TimeSpan(4 * TicksPerMinute)};
    lists.distances = {1000, 900};
    lists.averageSpeeds = {0, 3.5};
    // The laps themselves are not needed here, only the lines traced while they are built.
    buildLaps(lists);

    std::ifstream in(file);
    std::vector<std::string> traced;
    for (std::string line; std::getline(in, line);) {
        // Reaching the marker discards what was collected so far, so only lines traced after it
        // count.
        if (line.find("laps start here") != std::string::npos)
            traced.clear();
        else if (const auto at = line.find("lapspeed="); at != std::string::npos)
            traced.push_back(line.substr(at));
    }
    // 1000 / 300 appears with six significant digits, the default of a C++ stream. The comparison
    // also fails if a lap traces twice or not at all.
    EXPECT_EQ(traced, (std::vector<std::string>{"lapspeed=3.33333", "lapspeed=3.5"}));
    std::filesystem::remove(file);
}

TEST(LogDownloadMathTest, LapsWithoutTimeOrCountGiveZeroSpeedsOrNoLaps)
{
    // A lap with a distance but no time must give speed 0 and not a division by zero.
    LapLists lists;
    lists.count = 1;
    lists.distances = {400};
    std::vector<k7LapData> laps = buildLaps(lists);
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_DOUBLE_EQ(laps[0].Speed, 0);
    EXPECT_DOUBLE_EQ(laps[0].SplitSpeed, 0);

    // The count alone decides how many laps are built: the distance is still in its list, yet 0 or
    // a negative count gives none.
    lists.count = 0;
    EXPECT_TRUE(buildLaps(lists).empty());
    lists.count = -2;
    EXPECT_TRUE(buildLaps(lists).empty());
}

} // namespace
} // namespace Vaskel::Training::LogDownload
