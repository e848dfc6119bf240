// A mark added to a log and deleted again: the lap that takes the removed
// mark's time is computed over all of it, so every lap reads as before.
#include "LogTools/Laps/LapMarks.h"
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Vaskel::Training {
namespace {

// A 300 s log sampled every second: heart rate 120 up to 74 s, 138 from 75
// to 89 s, 141 from 90 to 149 s and 150 from 150 s; altitude 0; speed 3 m/s,
// so the distance is 3 m a second.
MarkSamples Samples()
{
    MarkSamples samples;
    for (int i = 0; i < 300; ++i) {
        samples.heartRate.push_back(i < 75 ? 120 : i < 90 ? 138 : i < 150 ? 141 : 150);
        samples.altitude.push_back(0);
        samples.speed.push_back(3.0);
        samples.distance.push_back(3.0 * i);
    }
    samples.interval = 1;
    samples.duration = 300;
    return samples;
}

k7LapData Lap(double split, int avgHr, int hr)
{
    k7LapData lap;
    lap.SplitTime = split;
    lap.LapTime = 75;
    lap.SplitDistance = static_cast<int>(3 * split);
    lap.Distance = 225;
    lap.AvgHR = avgHr;
    lap.HR = hr;
    lap.Speed = 3.0;
    lap.SplitSpeed = 3.0;
    return lap;
}

auto Figures(const k7LapData& lap)
{
    return std::tuple(lap.SplitTime, lap.LapTime, lap.SplitDistance, lap.Distance, lap.AvgHR, lap.HR, lap.Speed,
                      lap.SplitSpeed, lap.Altitude, lap.Ascent, lap.Descent);
}

TEST(MarkDelete, AMarkAddedThenDeletedLeavesEveryLapAsBefore)
{
    // The laps as the rule gives them. An average takes the samples from the
    // lap's start up to the one before its last second: lap 75-150 s holds
    // 75..148, fifteen of 138 and 59 of 141: 10389 / 74 = 140.4, so 140.
    // The heart rate at a lap's end is the sample there; the final lap's two
    // samples before the log's end (298 s).
    const std::vector<k7LapData> before {Lap(75, 120, 138), Lap(150, 140, 150), Lap(225, 150, 150),
                                         Lap(300, 150, 150)};
    const MarkSamples samples = Samples();
    std::vector<k7LapData> laps = before;
    ASSERT_TRUE(AddMark(laps, 90, "Mark", samples));
    ASSERT_EQ(laps.size(), 5u);
    // 75..88 are 138; 90..148 are 141.
    EXPECT_EQ(laps[1].AvgHR, 138);
    EXPECT_EQ(laps[1].HR, 141);
    EXPECT_EQ(laps[2].AvgHR, 141);
    EXPECT_EQ(laps[2].LapTime, 60);

    DeleteMark(laps, 1);
    RecomputeLap(laps, 1, samples);
    ASSERT_EQ(laps.size(), before.size());
    for (std::size_t i = 0; i < laps.size(); ++i)
        EXPECT_EQ(Figures(laps[i]), Figures(before[i])) << "lap " << i;
}

TEST(MarkDelete, ALogWithoutSeriesKeepsTheLapsValues)
{
    std::vector<k7LapData> laps {Lap(75, 120, 138), Lap(150, 140, 150)};
    MarkSamples none;
    none.interval = 1;
    none.duration = 300;
    DeleteMark(laps, 0);
    RecomputeLap(laps, 0, none);
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_EQ(laps[0].LapTime, 150);
    EXPECT_EQ(laps[0].Distance, 450);
    EXPECT_EQ(laps[0].AvgHR, 140);
    EXPECT_EQ(laps[0].HR, 150);
}

} // namespace
} // namespace Vaskel::Training
