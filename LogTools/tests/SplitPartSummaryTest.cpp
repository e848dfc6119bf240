#include "LogTools/SplitPartSummary.h"

#include "Common/Db/tests/TempDatabase.h"
#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::Training::Split {
namespace {

k7LapData Lap(double splitTime, int splitDistance, const char* name = "")
{
    k7LapData lap;
    lap.SplitTime = splitTime;
    lap.SplitDistance = splitDistance;
    lap.HR = 140;
    std::strncpy(lap.Name, name, sizeof(lap.Name) - 1);
    return lap;
}

TEST(SplitPartSummary, LapsAreMeasuredFromThePartsStart)
{
    const std::vector<k7LapData> laps {Lap(100, 1000, "a"), Lap(200, 2100, "b"), Lap(300, 3000, "c")};
    // A cut at 150 s, the distance there 1500 m.
    const std::vector<k7LapData> first = LapsInRange(laps, 0, 150, 0, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].SplitTime, 100);
    EXPECT_EQ(first[0].LapTime, 100);
    EXPECT_EQ(first[0].Distance, 1000);

    const std::vector<k7LapData> second = LapsInRange(laps, 150, 400, 1500, 1);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].SplitTime, 50);
    EXPECT_EQ(second[0].LapTime, 50);
    EXPECT_EQ(second[0].SplitDistance, 600);
    EXPECT_EQ(second[0].Distance, 600);
    EXPECT_EQ(second[1].SplitTime, 150);
    EXPECT_EQ(second[1].LapTime, 100);
    EXPECT_EQ(second[1].SplitDistance, 1500);
    EXPECT_EQ(second[1].Distance, 900);
    EXPECT_STREQ(second[1].Name, "c");   // the rest is copied
    EXPECT_EQ(second[1].HR, 140);
}

TEST(SplitPartSummary, LapCountsAtTheEdges)
{
    const std::vector<k7LapData> laps {Lap(100, 0), Lap(200, 0), Lap(300, 0)};
    EXPECT_EQ(FirstLapAfter(laps, 100), 1u);
    EXPECT_EQ(FirstLapAfter(laps, 300), 3u);   // none later: no lap, not the first
    EXPECT_EQ(LapCountBefore(laps, 199.5, 1), 2u);   // within one interval of the end
    EXPECT_EQ(LapCountBefore({}, 100, 1), 0u);
    EXPECT_EQ(LapCountBefore({Lap(100.5, 0)}, 100, 1), 0u);   // a lone lap after the end
    EXPECT_TRUE(LapsInRange(laps, 300, 400, 0, 1).empty());
    EXPECT_TRUE(LapsInRange({Lap(100.5, 0)}, 0, 100, 0, 1).empty());
}

TEST(SplitPartSummary, AscentAndDescentInStepsOfThreeMetres)
{
    struct Case {
        std::vector<int> altitudes;
        AscentDescent expected;
    };
    const Case cases[] = {
        {{100, 101, 102, 103}, {3, 0, 3, 0}},
        {{100, 102, 101, 103}, {3, 0, 3, 0}},   // the dip stays above the reference
        {{100, 98, 100, 97}, {0, 3, 0, 2}},     // back at the reference changes neither count
        {{100, 102, 100, 102}, {0, 0, 0, 0}},   // never 3 m from the reference
        {{}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const AscentDescent result = ComputeAscentDescent(c.altitudes, 1);
        EXPECT_EQ(result.ascent, c.expected.ascent);
        EXPECT_EQ(result.descent, c.expected.descent);
        EXPECT_EQ(result.ascentSeconds, c.expected.ascentSeconds);
        EXPECT_EQ(result.descentSeconds, c.expected.descentSeconds);
    }
    EXPECT_EQ(ComputeAscentDescent({100, 101, 102, 103}, 5).ascentSeconds, 15);
}

class RecomputeSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = Db::Testing::MakeTempFolder(); }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path m_folder;
};

TEST_F(RecomputeSummaryTest, ValuesComeFromThePartsOwnSeries)
{
    TrainingLog part((m_folder / "Log1.dat").string());
    part.GetHrHighLimit().SetValue(180);
    part.GetHrLowLimit().SetValue(130);
    part.GetHrSamples().SetValue({0, 120, 150, 190, 301});
    part.GetEnergySamples().SetValue({10, 10, 10});
    part.GetDistanceSamples().SetValue({5, 7, 12});
    part.GetCadenceSamples().SetValue({80, 81});
    part.GetEffortSamples().SetValue({1.5, 4.25, 4.25, 2});
    part.GetAltitudeSamples().SetValue({100, 98, 100, 97});
    part.GetVentilationSamples().SetValue({30, 60});
    // No speed, oxygen or respiration samples: their values stay.
    part.GetMaxSpeed().SetValue(9.5);
    part.GetAvgSpeed().SetValue(4.5);
    part.GetMaxOxygenConsumption().SetValue(44);
    part.GetMaxBreathingFrequency().SetValue(33);
    part.GetTrainingEffect().SetValue(3.5);

    RecomputeSummary(part, 2);

    EXPECT_EQ(part.GetSecondsAbove().GetValue(), 2);    // 190
    EXPECT_EQ(part.GetSecondInside().GetValue(), 2);    // 150
    EXPECT_EQ(part.GetSecondsBelow().GetValue(), 2);    // 120; 0 and 301 nowhere
    EXPECT_EQ(part.GetMaxHr().GetValue(), 301);
    EXPECT_EQ(part.GetMinHr().GetValue(), 0);
    EXPECT_EQ(part.GetAvgHr().GetValue(), 152);          // 761 / 5
    EXPECT_EQ(part.GetTotalEnergyConsumption().GetValue(), 1);   // 30 kcal/min over 2 s samples
    EXPECT_EQ(part.GetDistance().GetValue(), 7.0);
    EXPECT_EQ(part.GetAvgCadence().GetValue(), 80);
    EXPECT_EQ(part.GetPeakEpoc().GetValue(), 4.25);
    EXPECT_EQ(part.GetDescent().GetValue(), 3);
    EXPECT_EQ(part.GetDescentSeconds().GetValue(), 4);   // two samples of 2 s
    EXPECT_EQ(part.GetMaxAlt().GetValue(), 100);
    EXPECT_EQ(part.GetMinAlt().GetValue(), 97);
    EXPECT_EQ(part.GetMaxVentilation().GetValue(), 60);
    EXPECT_EQ(part.GetMaxSpeed().GetValue(), 9.5);
    EXPECT_EQ(part.GetAvgSpeed().GetValue(), 4.5);
    EXPECT_EQ(part.GetMaxOxygenConsumption().GetValue(), 44);
    EXPECT_EQ(part.GetMaxBreathingFrequency().GetValue(), 33);
    EXPECT_EQ(part.GetTrainingEffect().GetValue(), 3.5);
}

// Seven seconds of heart rate 100, 104, 180, 181, 179, 102, 98 and EPOC
// 10, 20, 90, 95, 91, 25, 30, limits 100 and 150: the 180s and 90s are
// what an analysis drew over a silence.
TEST_F(RecomputeSummaryTest, SummariesCountOnlyTheSecondsHeard)
{
    struct Case {
        const char* name;
        HeartRateGaps gaps;
        int max, avg, min;
        double peakEpoc;
        int above, inside, below;
    };
    const Case cases[] = {
        // 944 / 7 = 134.9.
        {"no gap", {}, 181, 134, 98, 95, 3, 2, 2},
        // Heard 100, 104, 102, 98: 404 / 4; EPOC 10, 20, 25, 30.
        {"a part across a gap", {{2, 5}}, 104, 101, 98, 30, 0, 2, 2},
        // Nothing heard: no value.
        {"a part wholly inside a gap", {{0, 7}}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainingLog part((m_folder / "Log3.dat").string());
        part.GetHrHighLimit().SetValue(150);
        part.GetHrLowLimit().SetValue(100);
        part.GetHrSamples().SetValue({100, 104, 180, 181, 179, 102, 98});
        part.GetEffortSamples().SetValue({10, 20, 90, 95, 91, 25, 30});
        WriteHeartRateGaps(part, c.gaps);
        RecomputeSummary(part, 1);
        EXPECT_EQ(part.GetMaxHr().GetValue(), c.max);
        EXPECT_EQ(part.GetAvgHr().GetValue(), c.avg);
        EXPECT_EQ(part.GetMinHr().GetValue(), c.min);
        EXPECT_EQ(part.GetPeakEpoc().GetValue(), c.peakEpoc);
        EXPECT_EQ(part.GetSecondsAbove().GetValue(), c.above);
        EXPECT_EQ(part.GetSecondInside().GetValue(), c.inside);
        EXPECT_EQ(part.GetSecondsBelow().GetValue(), c.below);
    }
}

// Two minutes at 10 s a sample. Ventilation, oxygen uptake and breathing
// peak at 70 s; energy rates 6, 12 and then 18 kcal a minute, each sample a
// sixth of a minute. Worked by hand for each note of silence:
//   none: the peaks 90, 45, 48; (3 x 6 + 3 x 12 + 6 x 18) / 6 = 27 kcal;
//   she left at 60 s: the first half alone, 52, 30, 30; 54 / 6 = 9 kcal;
//   she joined at 30 s: the peaks heard; (3 x 12 + 6 x 18) / 6 = 24 kcal;
//   the receiver lost her from 60 to 90 s: the peaks of the seconds heard
//   around it, 55, 33, 34; she was at work, so its drawn energy counts: 27;
//   nothing heard: no maximum and no energy;
//   the part ends or starts inside a receiver gap of the log it was cut
//   from, its note marking the gap at work: the maxima heard, and the
//   gap's drawn energy counts as it did in the whole: 27.
TEST_F(RecomputeSummaryTest, EnergyAndMaximaOfAPartCountOnlyWhileItsAthleteWasHeard)
{
    struct Case {
        const char* name;
        HeartRateGaps gaps;
        int ventilation, vo2, respiration, energy;
    };
    const Case cases[] = {
        {"no gap", {}, 90, 45, 48, 27},
        {"she left at the middle", {{60, 120}}, 52, 30, 30, 9},
        {"she joined late", {{0, 30}}, 90, 45, 48, 24},
        {"a receiver gap inside", {{60, 90}}, 55, 33, 34, 27},
        {"nothing heard", {{0, 120}}, 0, 0, 0, 0},
        {"ending inside a receiver gap", {{60, 120, true}}, 52, 30, 30, 27},
        {"starting inside a receiver gap", {{0, 30, true}}, 90, 45, 48, 27},
        {"wholly inside a receiver gap", {{0, 120, true}}, 0, 0, 0, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainingLog part((m_folder / "Log4.dat").string());
        part.GetHrSamples().SetValue({90, 95, 100, 110, 120, 125, 130, 135, 140, 140, 140, 140});
        part.GetVentilationSamples().SetValue({40, 42, 45, 47, 50, 52, 60, 90, 70, 55, 50, 48});
        part.GetVo2Samples().SetValue({20, 22, 24, 26, 28, 30, 35, 45, 38, 33, 31, 29});
        part.GetRespirationSamples().SetValue({25, 26, 27, 28, 29, 30, 36, 48, 40, 34, 32, 31});
        part.GetEnergySamples().SetValue({6, 6, 6, 12, 12, 12, 18, 18, 18, 18, 18, 18});
        WriteHeartRateGaps(part, c.gaps);
        RecomputeSummary(part, 10);
        EXPECT_EQ(part.GetMaxVentilation().GetValue(), c.ventilation);
        EXPECT_EQ(part.GetMaxOxygenConsumption().GetValue(), c.vo2);
        EXPECT_EQ(part.GetMaxBreathingFrequency().GetValue(), c.respiration);
        EXPECT_EQ(part.GetTotalEnergyConsumption().GetValue(), c.energy);
    }
}

TEST_F(RecomputeSummaryTest, SpeedsAreTheLargestAndTheMean)
{
    TrainingLog part((m_folder / "Log2.dat").string());
    part.GetSpeedSamples().SetValue({2.0, 4.0, 3.0});
    part.GetEnergySamples().SetValue({10, 10, 10, 10, 10, 10, 10, 10});   // 80 kcal/min over 7 s samples: 9.33
    RecomputeSummary(part, 7);
    EXPECT_EQ(part.GetMaxSpeed().GetValue(), 4.0);
    EXPECT_EQ(part.GetAvgSpeed().GetValue(), 3.0);
    EXPECT_EQ(part.GetTotalEnergyConsumption().GetValue(), 9);
}

} // namespace
} // namespace Vaskel::Training::Split
