#include "Analysis/Worker/AnalysisRules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vaskel::Analysis;

namespace {

std::vector<double> Intervals(std::size_t count, double value, std::vector<double> tail = {})
{
    std::vector<double> intervals(count, value);
    intervals.insert(intervals.end(), tail.begin(), tail.end());
    return intervals;
}

} // namespace

TEST(AnalysisRulesTest, AcceptanceLimits)
{
    struct Case {
        const char* name;
        std::vector<double> intervals;
        bool accepted;
    };
    const Case cases[] = {
        {"sum 49999 ms", Intervals(49, 1000.0, {999.0}), false},
        {"sum 50000 ms", Intervals(50, 1000.0), true},
        {"one interval of 5000 ms", Intervals(60, 1000.0, {5000.0}), false},
        {"one interval of 4999.9 ms", Intervals(60, 1000.0, {4999.9}), true},
        {"truncated after every addition", Intervals(100, 499.9), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAnalyzable(c.intervals), c.accepted) << c.name;
}

TEST(AnalysisRulesTest, CorrectionQuality)
{
    EXPECT_EQ(CorrectionQuality(0, 10), 100);
    EXPECT_EQ(CorrectionQuality(1, 4), 75);
    EXPECT_EQ(CorrectionQuality(1, 3), 67);
}

TEST(AnalysisRulesTest, TrainingEffectOnPersonalLevels)
{
    const double levels[4] = {20, 40, 80, 160};
    EXPECT_DOUBLE_EQ(TrainingEffectFor(0, levels), 1.0);
    EXPECT_DOUBLE_EQ(TrainingEffectFor(10, levels), 1.5);
    EXPECT_DOUBLE_EQ(TrainingEffectFor(40, levels), 3.0);
    EXPECT_DOUBLE_EQ(TrainingEffectFor(160, levels), 5.0);
    EXPECT_DOUBLE_EQ(TrainingEffectFor(500, levels), 5.0);
    const double zeros[4] = {0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(TrainingEffectFor(0, zeros), 5.0);
    EXPECT_DOUBLE_EQ(TrainingEffectFor(33, zeros), 5.0);
}

TEST(AnalysisRulesTest, HeartRateStatisticsCountLimitsAsInside)
{
    const HeartRateStatistics statistics = HeartRateStatisticsOf({100, 120, 150, 160, 90}, 100, 150, 5);
    EXPECT_EQ(statistics.Min, 90);
    EXPECT_EQ(statistics.Max, 160);
    EXPECT_EQ(statistics.Avg, 124);
    EXPECT_EQ(statistics.SecondsInside, 15);
    EXPECT_EQ(statistics.SecondsAbove, 5);
    EXPECT_EQ(statistics.SecondsBelow, 5);

    const HeartRateStatistics empty = HeartRateStatisticsOf({}, 100, 150, 5);
    EXPECT_EQ(empty.Min + empty.Max + empty.Avg + empty.SecondsAbove + empty.SecondsBelow + empty.SecondsInside, 0);
}

// Samples every 5 s; the gaps cover seconds 0-9 and 20-24.
TEST(AnalysisRulesTest, HeardSamplesAreThoseOutsideTheGaps)
{
    EXPECT_EQ(HeardMask(7, {{0, 10}, {20, 25}}, 5), (std::vector<bool>{false, false, true, true, false, true, true}));
    EXPECT_EQ(HeardMask(3, {}, 5), (std::vector<bool>{true, true, true}));

    EXPECT_EQ(HeardMaximum(std::vector<int>{50, 80, 60, 90}, {true, false, true, false}), 60);
    EXPECT_EQ(HeardMaximum(std::vector<int>{50, 80}, {false, false}), 0);
    EXPECT_EQ(HeardMaximum(std::vector<int>{10, 20, 30}, {true, true}), 20);   // beyond the mask: not heard
}

// Rates in kcal a minute, a sample every 5 s (1/12 of a minute). She joined
// at the third sample and left after the sixth; the receiver lost her at the
// fifth, where the analysis drew 24. The span heard holds 12 + 12 + 24 + 12
// = 60, that is 5 kcal; the 6s before and after it count nothing.
TEST(AnalysisRulesTest, EnergyCountsFromTheFirstSampleHeardToTheLast)
{
    const std::vector<double> rates = {6, 6, 12, 12, 24, 12, 6, 6};
    EXPECT_DOUBLE_EQ(EnergyWhileHeard(rates, {false, false, true, true, false, true, false, false}, 5), 5.0);
    EXPECT_DOUBLE_EQ(EnergyWhileHeard(rates, std::vector<bool>(8, true), 5), 7.0);   // 84 / 12
    EXPECT_DOUBLE_EQ(EnergyWhileHeard(rates, std::vector<bool>(8, false), 5), 0.0);
    EXPECT_DOUBLE_EQ(EnergyWhileHeard({}, {}, 5), 0.0);
}

// Eight samples of 5 s (seconds 0, 5, ... 35). The samples counted for the
// energy run from the first at which she is known at work to the last: a
// receiver gap between seconds heard counts, a late join or a leave does
// not, unless the note marks that gap at work (a part cut inside a receiver
// gap of a longer log).
TEST(AnalysisRulesTest, EnergyCountsTheSamplesFromTheFirstKnownAtWorkToTheLast)
{
    using Vaskel::Training::HeartRateGaps;
    struct Case {
        const char* name;
        HeartRateGaps gaps;
        std::vector<bool> counted;
    };
    const bool o = true, _ = false;
    const Case cases[] = {
        {"no gap", {}, {o, o, o, o, o, o, o, o}},
        {"a receiver gap inside", {{10, 20}}, {o, o, o, o, o, o, o, o}},
        {"a late join and a leave", {{0, 10}, {30, 40}}, {_, _, o, o, o, o, _, _}},
        {"the same marked at work", {{0, 10, true}, {30, 40, true}}, {o, o, o, o, o, o, o, o}},
        {"a part ending inside a receiver gap", {{0, 10}, {25, 40, true}}, {_, _, o, o, o, o, o, o}},
        {"a part wholly inside one", {{0, 40, true}}, {o, o, o, o, o, o, o, o}},
        {"nothing heard", {{0, 40}}, {_, _, _, _, _, _, _, _}},
    };
    const std::vector<double> rates = {12, 12, 12, 12, 12, 12, 12, 12};   // 1 kcal a sample
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtWorkMask(8, c.gaps, 5), c.counted);
        EXPECT_DOUBLE_EQ(EnergyAtWork(rates, c.gaps, 5),
                         static_cast<double>(std::count(c.counted.begin(), c.counted.end(), true)));
    }
}

TEST(AnalysisRulesTest, HasAltitudeAndRounding)
{
    EXPECT_FALSE(HasAltitude({}));
    EXPECT_FALSE(HasAltitude({0, 0}));
    EXPECT_TRUE(HasAltitude({0, 5}));
    EXPECT_DOUBLE_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_DOUBLE_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_DOUBLE_EQ(RoundHalfEven(1.25, 1), 1.2);
}
