/*
 * Checks the statistics taken from a series of beat intervals and how they update a person's heart
 * rate range in a value table. The table is given a range first, then ibiStatistics reads the
 * intervals with optional artifact flags and writes its results back to the same table. A
 * sustained fast or slow stretch may widen the person's range but does not narrow it. The later
 * tests call the underlying window search directly, to pin down its limits and its exact
 * arithmetic.
 */
#include "Analysis/Engine/ibiStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

using namespace qNames;

namespace {

qVector intervalsInMs(std::vector<double> ms)
{
    return qVector(ms.data(), static_cast<int>(ms.size()), millisecond);
}

// The value table with its own soft windows (50 beats, 70 percent clean) and a
// person whose heart rate ranges from 60 to 180 per minute.
class ibiStatisticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The range must be in the table before the statistics run, since they compare the session
        // with it and fall back on it.
        values.set(nuxValues::minimal_hr, 60, permin, 1);
        values.set(nuxValues::maximal_hr, 180, permin, 1);
    }

    double value(int n, unitName unit) { return values.get(n).in(0, unit); }

    nuxValues values;
};

TEST_F(ibiStatisticsTest, VariabilityFiguresOfThreeIntervals)
{
    ibiStatistics(values, intervalsInMs({1000, 1010, 990}), nullptr);
    EXPECT_NEAR(value(nuxValues::IBI_mean, millisecond), 1000, 1e-9);
    // The successive differences are 10 and -20 ms, so the squares sum to 500 over two
    // differences: about 15.8 ms.
    EXPECT_NEAR(value(nuxValues::IBI_rmssd, millisecond), std::sqrt(500.0 / 2), 1e-9);
    // The deviations 0, 10 and -10 ms give 200 / (3 - 1) = 100, whose root is 10 ms. The divisor
    // is one less than the number of intervals.
    EXPECT_NEAR(value(nuxValues::IBI_std, second), 0.01, 1e-12);
}

TEST_F(ibiStatisticsTest, TooFewBeatsForAWindowTakeThePersonsRange)
{
    // One beat short of a window. The steady 120 per minute is not used, and the session's soft
    // limits become the person's own 60 and 180.
    ibiStatistics(values, intervalsInMs(std::vector<double>(49, 500)), nullptr);
    EXPECT_NEAR(value(nuxValues::soft_minimal_hr_in_this_session, permin), 60, 1e-9);
    EXPECT_NEAR(value(nuxValues::soft_maximal_hr_in_this_session, permin), 180, 1e-9);
    EXPECT_NEAR(value(nuxValues::minimal_hr, permin), 60, 1e-9);
    EXPECT_TRUE(values.isGiven(nuxValues::minimal_hr));
}

TEST_F(ibiStatisticsTest, ASlowerStretchLowersMinimalHeartRate)
{
    std::vector<double> ms(100, 1000);
    // Sixty beats are more than one window of 50, so at least one window lies wholly in the slow
    // stretch and its mean is the full 45, not a mixture with the beats around it.
    ms.insert(ms.end(), 60, 80000.0 / 60); // 45 per minute
    ms.insert(ms.end(), 100, 1000);
    ibiStatistics(values, intervalsInMs(ms), nullptr);
    EXPECT_NEAR(value(nuxValues::soft_minimal_hr_in_this_session, permin), 45, 1e-9);
    EXPECT_NEAR(value(nuxValues::minimal_hr, permin), 45, 1e-9);
    EXPECT_NEAR(value(nuxValues::soft_maximal_hr_in_this_session, permin), 60, 1e-9);
    // The session's soft maximum of 60 is below the person's 180 and must not pull it down.
    EXPECT_NEAR(value(nuxValues::maximal_hr, permin), 180, 1e-9);
}

TEST_F(ibiStatisticsTest, AFasterStretchRaisesMaximalHeartRateAndKeepsAHigherMinimum)
{
    std::vector<double> ms(100, 750);   // 80 per minute
    ms.insert(ms.end(), 60, 300);       // 200 per minute
    ibiStatistics(values, intervalsInMs(ms), nullptr);
    EXPECT_NEAR(value(nuxValues::maximal_hr, permin), 200, 1e-9);
    // The slowest window is at 80, above the person's 60, so the stored minimum stays.
    EXPECT_NEAR(value(nuxValues::minimal_hr, permin), 60, 1e-9);
    EXPECT_NEAR(value(nuxValues::soft_minimal_hr_in_this_session, permin), 80, 1e-9);
}

struct artifactShareCase {
    const char* name;
    int flaggedOfFive;   // flagged beats in every five of the fast stretch
    double maximalHr;    // per minute, after the statistics
};

class softMaximumWithArtifacts : public testing::TestWithParam<artifactShareCase> {};

// Five minutes at 185 per minute after ten at 80: the fast stretch raises the
// person's 180 as long as a 50-beat window keeps 35 clean beats. 20 % flagged
// leaves 40 clean beats, 40 % leaves 30.
TEST_P(softMaximumWithArtifacts, FiveMinutesAt185RaiseMaximalHeartRate)
{
    nuxValues values;
    values.set(nuxValues::minimal_hr, 60, permin, 1);
    values.set(nuxValues::maximal_hr, 180, permin, 1);
    std::vector<double> ms(800, 750);
    flagSet flags(ms.size(), false);
    // 925 beats are five minutes at 185. The flags repeat every five beats, so a 50-beat window
    // inside the stretch has the same number of them wherever it starts. With two of five flagged,
    // a window across the change that keeps 35 clean beats has at least 14 beats at 80, which
    // holds its mean below 180.
    for (int i = 0; i < 925; ++i) {
        ms.push_back(60000.0 / 185);
        flags.push_back(i % 5 < GetParam().flaggedOfFive);
    }
    ibiStatistics(values, intervalsInMs(ms), &flags);
    EXPECT_NEAR(values.get(nuxValues::maximal_hr).in(0, permin), GetParam().maximalHr, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(ibiStatistics, softMaximumWithArtifacts,
                         testing::Values(artifactShareCase{"none", 0, 185}, artifactShareCase{"fifth", 1, 185},
                                         artifactShareCase{"twoFifths", 2, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

struct rateWindowCase {
    int beats;
    int flagged; // the first beats of the series
    bool accepted;
};

class windowedRateExtremesCases : public testing::TestWithParam<rateWindowCase> {};

TEST_P(windowedRateExtremesCases, AcceptsWindowsWithEnoughCleanBeats)
{
    const rateWindowCase& c = GetParam();
    std::vector<double> ms(static_cast<std::size_t>(c.beats), 1000);
    flagSet flags(static_cast<std::size_t>(c.beats), false);
    for (int i = 0; i < c.flagged; ++i)
        flags[static_cast<std::size_t>(i)] = true;
    qVector rates(c.beats, 1.0, plain);
    rates /= intervalsInMs(ms);
    // The start values lie far from 60 on the wrong side, so a result of 60 can come only from an
    // accepted window.
    qScalar maximum(-10000, permin);
    qScalar minimum(10000, permin);
    windowedRateExtremes(rates, 50, 0.7, maximum, minimum, &flags);
    EXPECT_EQ(maximum.in(0, permin) == 60, c.accepted);
    EXPECT_EQ(minimum.in(0, permin) == 60, c.accepted);
}

// The limit itself is accepted: 15 flagged beats leave 35 clean, exactly 70 percent of 50, while
// 16 leave 34. With 49 beats there is no full window.
INSTANTIATE_TEST_SUITE_P(Table, windowedRateExtremesCases,
                         testing::Values(rateWindowCase{50, 0, true}, rateWindowCase{50, 15, true},
                                         rateWindowCase{50, 16, false}, rateWindowCase{49, 0, false},
                                         rateWindowCase{51, 16, true})); // the second window has 15 flagged beats

TEST(windowedRateExtremes, ExactlyOneWindowOfNBeats)
{
    std::vector<double> hz(50);
    // Rates rising evenly from 1 to 2 Hz have the mean 1.5, and with a single window it is both
    // the maximum and the minimum. A search that stopped one window early would find none.
    for (int i = 0; i < 50; ++i)
        hz[static_cast<std::size_t>(i)] = 1 + i / 49.0;
    const qVector rates(hz.data(), 50, hertz);
    qScalar maximum(0, hertz);
    qScalar minimum(100, hertz);
    windowedRateExtremes(rates, 50, 0.7, maximum, minimum, nullptr);
    EXPECT_NEAR(maximum.in(0, hertz), 1.5, 1e-12);
    EXPECT_NEAR(minimum.in(0, hertz), 1.5, 1e-12);
}

// Without flags every window counts: the extremes are those of the plain
// window means, and to the bit those of the same series with every beat
// flagged clean, for lengths around the windows taken together.
TEST(windowedRateExtremes, WithoutFlagsEveryWindowMeanCounts)
{
    // These lengths give 11, 951 and 958 windows.
    for (const int beats : {60, 1000, 1007}) {
        std::vector<double> hz(static_cast<std::size_t>(beats));
        for (int i = 0; i < beats; ++i)
            hz[static_cast<std::size_t>(i)] = 1.3 + 0.4 * std::sin(i * 0.37) + 0.001 * (i % 7);
        const qVector rates(hz.data(), beats, hertz);
        double highest = -1;
        double lowest = 100;
        for (int i = 0; i + 50 <= beats; ++i) {
            double sum = 0;
            // The results are compared exactly, so this sum adds the rates in order and divides
            // once at the end; another order of additions could differ in the last bit.
            for (int k = 0; k < 50; ++k)
                sum += hz[static_cast<std::size_t>(i + k)];
            highest = std::max(highest, sum / 50);
            lowest = std::min(lowest, sum / 50);
        }
        qScalar maximum(0, hertz);
        qScalar minimum(100, hertz);
        windowedRateExtremes(rates, 50, 0.7, maximum, minimum, nullptr);
        EXPECT_EQ(maximum.in(0, hertz), highest) << beats;
        EXPECT_EQ(minimum.in(0, hertz), lowest) << beats;

        const flagSet clean(static_cast<std::size_t>(beats), false);
        qScalar flaggedMaximum(0, hertz);
        qScalar flaggedMinimum(100, hertz);
        windowedRateExtremes(rates, 50, 0.7, flaggedMaximum, flaggedMinimum, &clean);
        // Passing flags that are all false must not change the arithmetic, so the raw values are
        // compared without tolerance.
        EXPECT_EQ(flaggedMaximum.getRaw(0), maximum.getRaw(0)) << beats;
        EXPECT_EQ(flaggedMinimum.getRaw(0), minimum.getRaw(0)) << beats;
    }
}

TEST(quantityNorm, RootOfTheSumOfSquaresInTheBaseUnit)
{
    const double ms[] = {3, 4};
    EXPECT_NEAR(quantityNorm(qVector(ms, 2, millisecond)).in(0, second), 0.005, 1e-15);
    // An empty vector gives a zero without a unit instead of an error.
    EXPECT_EQ(quantityNorm(qVector()).in(0, plain), 0);
}

} // namespace
