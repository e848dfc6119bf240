// New marks computed from a log's samples (values worked by hand), their
// place among the laps, and the lap record as the file stores it.
#include "LogTools/Laps/LapMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace Vaskel::Training;

// 50 samples 2 s apart (a 100 s log): heart rate 100 + i, altitude 200 + i,
// speed 0.5 i m/s, cumulative distance 10 i m.
MarkSamples Samples()
{
    MarkSamples samples;
    for (int i = 0; i < 50; ++i) {
        samples.heartRate.push_back(100 + i);
        samples.altitude.push_back(200 + i);
        samples.speed.push_back(0.5 * i);
        samples.distance.push_back(10.0 * i);
    }
    samples.interval = 2;
    samples.duration = 100;
    return samples;
}

k7LapData Lap(double split, double lapTime, int splitDistance, int distance)
{
    k7LapData lap;
    lap.SplitTime = split;
    lap.LapTime = lapTime;
    lap.SplitDistance = splitDistance;
    lap.Distance = distance;
    lap.HR = 77;
    return lap;
}

struct Expected {
    double split, lapTime;
    int hr, avgHr, altitude;
    double speed, splitSpeed;
    int splitDistance, distance, ascent;
};

void ExpectLap(const k7LapData& lap, const Expected& e, const char* which)
{
    EXPECT_EQ(lap.SplitTime, e.split) << which;
    EXPECT_EQ(lap.LapTime, e.lapTime) << which;
    EXPECT_EQ(lap.HR, e.hr) << which;
    EXPECT_EQ(lap.AvgHR, e.avgHr) << which;
    EXPECT_EQ(lap.Altitude, e.altitude) << which;
    EXPECT_DOUBLE_EQ(lap.Speed, e.speed) << which;
    EXPECT_DOUBLE_EQ(lap.SplitSpeed, e.splitSpeed) << which;
    EXPECT_EQ(lap.SplitDistance, e.splitDistance) << which;
    EXPECT_EQ(lap.Distance, e.distance) << which;
    EXPECT_EQ(lap.Ascent, e.ascent) << which;
    EXPECT_EQ(lap.Descent, 0) << which;
}

TEST(LapMarks, AMarkInALogWithoutLaps)
{
    std::vector<k7LapData> laps;
    ASSERT_TRUE(AddMark(laps, 30, "A", Samples()));
    ASSERT_EQ(laps.size(), 1u);
    // Average heart rate of samples 0-13 (1491 / 14); samples at 30 s: 15;
    // speed 140 m in 30 s; average speed of samples 0-13; distance to sample
    // 14; climbs of 3 m counted at samples 3, 6, 9 and 12.
    ExpectLap(laps[0], {30, 30, 115, 106, 215, 14.0 / 3, 3.25, 140, 140, 12}, "new");
    EXPECT_STREQ(laps[0].Name, "A");
}

// A span with a gap: its average leaves the samples in the gap out, as the
// laps of a monitor session do; the lap after the mark has none.
TEST(LapMarks, AMarksAverageAndHeartRateLeaveTheGapOut)
{
    struct Case {
        const char* name;
        HeartRateGaps gaps;
        int markAverage, nextAverage;
        int markHr = 115, nextHr = 130;   // the samples at 30 s and 60 s; none in a gap
    };
    // The mark at 30 s averages samples 0-13 (100 to 113); the lap after it,
    // ending at 60 s, samples 15-28 (115 to 128).
    const Case cases[] = {
        // Seconds 8-20 are samples 4-9: heard 0-3 and 10-13, (406 + 446) / 8.
        {"a gap inside the mark", {{8, 20}}, 106, 121},
        // Seconds 24-40: samples 12-19; the mark keeps 0-11 (1266 / 12), the
        // lap after it 20-28 (1116 / 9).
        {"a gap across the mark", {{24, 40}}, 105, 124, 0},
        // Nothing heard: no average.
        {"the whole mark in a gap", {{0, 30}}, 0, 121},
        {"no gap", {}, 106, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkSamples samples = Samples();
        samples.gaps = c.gaps;
        std::vector<k7LapData> laps{Lap(60, 60, 600, 600)};
        ASSERT_TRUE(AddMark(laps, 30, "A", samples));
        ASSERT_EQ(laps.size(), 2u);
        EXPECT_EQ(laps[0].AvgHR, c.markAverage);
        EXPECT_EQ(laps[1].AvgHR, c.nextAverage);
        EXPECT_EQ(laps[0].HR, c.markHr);
        EXPECT_EQ(laps[1].HR, c.nextHr);
    }
}

TEST(LapMarks, AMarkBeforeTheFirstLapShortensIt)
{
    std::vector<k7LapData> laps{Lap(60, 60, 300, 300)};
    ASSERT_TRUE(AddMark(laps, 20, "", Samples()));
    ASSERT_EQ(laps.size(), 2u);
    // 90 m in 20 s.
    ExpectLap(laps[0], {20, 20, 110, 104, 210, 4.5, 2.0, 90, 90, 6}, "new");
    // The old lap now covers 20-60 s: samples 10-28 on average (2261 / 19),
    // climbs counted at samples 13, 16, ... 28; 210 m in 40 s.
    ExpectLap(laps[1], {60, 40, 130, 119, 230, 5.25, 7.0, 300, 210, 18}, "following");
}

TEST(LapMarks, PlacesAmongTheLaps)
{
    struct Case {
        const char* name;
        std::vector<k7LapData> laps;
        double time;
        std::vector<double> splits;   // after the mark
        std::size_t mark;             // its index
        double lapTime;
        int distance;
    };
    const Case cases[] = {
        // At the time of a lap: after it, with no time of its own.
        {"same time", {Lap(40, 40, 190, 190)}, 40, {40, 40}, 1, 0, 0},
        // After the last lap: appended, distance from the last lap's 90 m to 240 m.
        {"after the last", {Lap(20, 20, 90, 90)}, 50, {20, 50}, 1, 30, 150},
        // A blank time edit reads 0 s: the mark goes to the start.
        {"at the start", {Lap(20, 20, 90, 90)}, 0, {0, 20}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<k7LapData> laps = c.laps;
        ASSERT_TRUE(AddMark(laps, c.time, "", Samples())) << c.name;
        ASSERT_EQ(laps.size(), c.splits.size()) << c.name;
        for (std::size_t i = 0; i < laps.size(); ++i)
            EXPECT_EQ(laps[i].SplitTime, c.splits[i]) << c.name << " " << i;
        EXPECT_EQ(laps[c.mark].LapTime, c.lapTime) << c.name;
        EXPECT_EQ(laps[c.mark].Distance, c.distance) << c.name;
    }
}

TEST(LapMarks, AFinalLapIsSampledTwoIntervalsBeforeItsEnd)
{
    std::vector<k7LapData> laps{Lap(100, 100, 990, 990)};
    ASSERT_TRUE(AddMark(laps, 50, "", Samples()));
    ASSERT_EQ(laps.size(), 2u);
    const k7LapData& last = laps[1];
    EXPECT_EQ(last.LapTime, 50.0);
    EXPECT_EQ(last.Distance, 750);   // 990 - 240
    EXPECT_EQ(last.HR, 148);         // sample 48, at 96 s
    EXPECT_EQ(last.Altitude, 248);
    EXPECT_EQ(last.Speed, 15.0);     // 750 m in 50 s
    EXPECT_EQ(last.AvgHR, 135);      // samples 25-46: 2981 / 22
}

// A mark's lap and the lap after it get their average speeds over the lap,
// not the speed sample at their ends; the watch's laps further on keep what
// they stored.
TEST(LapMarks, AMarkedLapsSpeedIsItsAverageOverTheLap)
{
    // A 45-minute log sampled every second, its speed in m/s by the time t in s:
    // 3.0 before 120, 19/6 from 120 to 300, 3.0 to 600, 3.5 to 900 and 2.5 on.
    // By hand, the distance at 300 s is 120 x 3.0 + 180 x 19/6 = 930 m, at
    // 900 s 930 + 300 x 3.0 + 300 x 3.5 = 2880 m.
    const auto speedAt = [](double t) {
        return t < 120 ? 3.0 : t < 300 ? 19.0 / 6 : t < 600 ? 3.0 : t < 900 ? 3.5 : 2.5;
    };
    const auto distanceAt = [](double t) {
        const double ends[] = {120, 300, 600, 900, 1e9};
        const double speeds[] = {3.0, 19.0 / 6, 3.0, 3.5, 2.5};
        double metres = 0, from = 0;
        for (int i = 0; i < 5 && from < t; from = ends[i++])
            metres += (std::min(t, ends[i]) - from) * speeds[i];
        return metres;
    };
    MarkSamples withDistance;
    for (int i = 0; i < 2700; ++i) {
        withDistance.heartRate.push_back(140);
        withDistance.altitude.push_back(100);
        withDistance.speed.push_back(speedAt(i));
        withDistance.distance.push_back(distanceAt(i));
    }
    withDistance.interval = 1;
    withDistance.duration = 2700;
    // Without a distance series the speed samples over the lap are averaged:
    // seconds 0-299 are 120 of 3.0 and 180 of 19/6, 930 / 300 = 3.1 m/s;
    // seconds 300-899 are 300 of 3.0 and 300 of 3.5, 3.25 m/s.
    MarkSamples speedOnly = withDistance;
    speedOnly.distance.clear();

    // The watch's laps: 2880 m at 900 s, 4380 m at 1500 s, 7380 m at the end.
    const auto watchLap = [](double split, double lapTime, int splitDistance, int distance, double speed) {
        k7LapData lap = Lap(split, lapTime, splitDistance, distance);
        lap.Speed = speed;
        lap.SplitSpeed = 3.1;
        lap.AvgHR = 150;
        lap.Altitude = 321;
        SetLapText(lap, "Lap");
        return lap;
    };
    const std::vector<k7LapData> watch{watchLap(900, 900, 2880, 2880, 3.2), watchLap(1500, 600, 4380, 1500, 2.5),
                                       watchLap(2700, 1200, 7380, 3000, 2.5)};
    const struct {
        const char* name;
        const MarkSamples& samples;
    } cases[] = {{"distance series", withDistance}, {"speed series only", speedOnly}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<k7LapData> laps = watch;
        ASSERT_TRUE(AddMark(laps, 300, "Mark", c.samples));
        ASSERT_EQ(laps.size(), 4u);
        // 930 m in 5:00 is 11.16 km/h (the lap's distance counted to its last
        // second, 926 m, is 11.11); the sample at 300 s would say 10.8.
        EXPECT_NEAR(laps[0].Speed * 3.6, 11.16, 0.1);
        // The watch's lap after it now covers 300-900 s: 1950 m in 10:00 is
        // 11.70 km/h; the sample at 900 s would say 9.0.
        EXPECT_NEAR(laps[1].Speed * 3.6, 11.70, 0.1);
        for (std::size_t i = 2; i < laps.size(); ++i)
            EXPECT_EQ(std::memcmp(&laps[i], &watch[i - 1], sizeof(k7LapData)), 0) << "watch lap " << i;
    }
}

TEST(LapMarks, ATimeAtTheEndIsRefused)
{
    std::vector<k7LapData> laps{Lap(20, 20, 90, 90)};
    EXPECT_FALSE(AddMark(laps, 100, "late", Samples()));
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_EQ(laps[0].HR, 77);
}

TEST(LapMarks, ShortOrMissingSeriesNeverGiveANegativeDistance)
{
    MarkSamples empty;
    empty.interval = 2;
    empty.duration = 100;
    MarkSamples noInterval = Samples();
    noInterval.interval = 0;
    for (const MarkSamples& samples : {empty, noInterval}) {
        std::vector<k7LapData> laps{Lap(20, 20, 90, 90), Lap(80, 60, 700, 610)};
        ASSERT_TRUE(AddMark(laps, 50, "", samples));
        EXPECT_EQ(laps[1].SplitDistance, 90);
        EXPECT_EQ(laps[1].Distance, 0);
        EXPECT_EQ(laps[1].HR, 0);
        EXPECT_EQ(laps[1].Ascent, 0);
        EXPECT_EQ(laps[2].Distance, 610);   // the following lap keeps its own
        EXPECT_EQ(laps[2].LapTime, 30.0);
    }
}

TEST(LapMarks, TextIsCutOnACharacterBoundary)
{
    k7LapData lap;
    std::memset(lap.Name, 'x', sizeof lap.Name);
    SetLapText(lap, std::string(510, 'a') + "\xC3\xA9");   // 512 bytes: the é does not fit
    EXPECT_EQ(std::strlen(lap.Name), 510u);
    for (std::size_t i = 510; i < sizeof lap.Name; ++i)
        EXPECT_EQ(lap.Name[i], '\0') << i;
    SetLapText(lap, std::string(509, 'a') + "\xC3\xA9");   // 511 bytes: it fits
    EXPECT_EQ(std::strlen(lap.Name), 511u);
}

// The record as the file stores it, byte by byte.
TEST(LapMarks, GoldenLapRecord)
{
    std::vector<k7LapData> laps;
    ASSERT_TRUE(AddMark(laps, 30, "A", Samples()));
    unsigned char bytes[576];
    std::memcpy(bytes, &laps[0], sizeof bytes);

    unsigned char expected[576] = {};
    const auto int32 = [&expected](int offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            expected[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    const auto real = [&expected](int offset, std::uint64_t bits) {
        for (int i = 0; i < 8; ++i)
            expected[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
    };
    int32(0, 215);                      // altitude; 4-7 reserved, zero
    real(8, 0x403E000000000000ull);     // cumulative time 30.0
    real(16, 0x403E000000000000ull);    // lap time 30.0
    expected[24] = 'A';                 // text, the rest zero
    int32(536, 140);                    // distance
    int32(540, 140);                    // cumulative distance
    real(544, 0x4012AAAAAAAAAAABull);   // speed 140 m / 30 s
    real(552, 0x400A000000000000ull);   // cumulative average speed 3.25
    int32(560, 115);                    // heart rate
    int32(564, 106);                    // average heart rate
    int32(568, 12);                     // ascent
    int32(572, 0);                      // descent
    for (int i = 0; i < 576; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "offset " << i;
}

} // namespace
