// New marks computed from a log's samples (values worked by hand), their
// place among the laps, and the lap record as the file stores it.
#include "LogTools/Laps/LapMarks.h"

#include <gtest/gtest.h>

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
    // average speed of samples 0-13; distance to sample 14; climbs of 3 m
    // counted at samples 3, 6, 9 and 12.
    ExpectLap(laps[0], {30, 30, 115, 106, 215, 7.5, 3.25, 140, 140, 12}, "new");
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
    ExpectLap(laps[0], {20, 20, 110, 104, 210, 5.0, 2.0, 90, 90, 6}, "new");
    // The old lap now covers 20-60 s: samples 10-28 on average (2261 / 19),
    // climbs counted at samples 13, 16, ... 28.
    ExpectLap(laps[1], {60, 40, 130, 119, 230, 15.0, 7.0, 300, 210, 18}, "following");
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
    EXPECT_EQ(last.Speed, 24.0);
    EXPECT_EQ(last.AvgHR, 135);      // samples 25-46: 2981 / 22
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
    real(544, 0x401E000000000000ull);   // speed 7.5
    real(552, 0x400A000000000000ull);   // cumulative average speed 3.25
    int32(560, 115);                    // heart rate
    int32(564, 106);                    // average heart rate
    int32(568, 12);                     // ascent
    int32(572, 0);                      // descent
    for (int i = 0; i < 576; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "offset " << i;
}

} // namespace
