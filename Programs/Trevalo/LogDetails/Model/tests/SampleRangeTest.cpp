/*
 * Checks the functions that reduce a run of samples, given by a first and a last index, to an
 * extreme, an average, a sum or a count. The run is half-open: the sample at last is left out, and
 * a last beyond the series is cut to its end. Empty runs must give a defined value rather than
 * fail.
 */
#include "Programs/Trevalo/LogDetails/Model/SampleRange.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace Vaskel::Training;

TEST(SampleRange, ExtremesTakeTheEarliestOfEqualSamples)
{
    const std::vector<int> rising{5, 9, 9, 2};
    EXPECT_EQ(MaxIntSample(rising, 0, 4), 9);
    const std::vector<int> falling{5, 2, 2};
    EXPECT_EQ(MinIntSample(falling, 0, 3), 2);
    const std::vector<double> doubles{1.5, 7.25, 7.25, 0.5};
    EXPECT_EQ(MaxDoubleSample(doubles, 0, 4), 7.25);
}

TEST(SampleRange, EmptyRunGivesTheSampleAtFirstOrZeroBeyondTheSeries)
{
    const std::vector<int> samples{4, 8};
    EXPECT_EQ(MaxIntSample(samples, 1, 1), 8);
    EXPECT_EQ(MinIntSample(samples, 1, 1), 8);
    EXPECT_EQ(MaxIntSample(samples, 2, 2), 0);
    EXPECT_EQ(MaxDoubleSample({}, 0, 0), 0.0);
}

TEST(SampleRange, Averages)
{
    struct Case {
        std::vector<int> samples;
        int expected;
    };
    // Integer averages truncate toward zero: 3 / 2 gives 1, and -3 / 2 gives -1 where rounding
    // down would give -2.
    for (const Case& c : {Case{{1, 2}, 1}, Case{{-3, 0}, -1}, Case{{}, 0}})
        EXPECT_EQ(AverageIntSample(c.samples, 0, c.samples.size()), c.expected);
    EXPECT_EQ(AverageDoubleSample({1.0, 2.0}, 0, 2), 1.5);
    EXPECT_EQ(AverageDoubleSample({}, 0, 0), 0.0);
}

TEST(SampleRange, AverageOfADayOfLargeSamplesDoesNotOverflow)
{
    // 86,400 samples of INT_MAX / 2 sum far beyond 32 bits.
    const std::vector<int> samples(86400, INT_MAX / 2);
    EXPECT_EQ(AverageIntSample(samples, 0, samples.size()), INT_MAX / 2);
}

TEST(SampleRange, CountExcludesTheLowerAndIncludesTheUpperBound)
{
    const std::vector<int> samples{0, 100, 150};
    // The value 100 sits on the lower bound and is dropped, 150 sits on the upper bound and
    // counts, so the result is 1.
    EXPECT_EQ(CountSamplesInRange(samples, 0, 3, 100, 150, false), 1);
    // With the last argument true and both bounds -1, every sample of the run counts, the zero
    // included.
    EXPECT_EQ(CountSamplesInRange(samples, 0, 3, -1, -1, true), 3);
    EXPECT_EQ(CountSamplesInRange(samples, 0, 3, 0, 100, false), 1);
}

TEST(SampleRange, TheSampleAtLastIsNotPartOfTheRun)
{
    const std::vector<int> samples{10, 20, 30};
    EXPECT_EQ(MaxIntSample(samples, 0, 3), 30);
    EXPECT_EQ(MaxIntSample(samples, 0, 2), 20);
    EXPECT_EQ(CountSamplesInRange(samples, 0, 2, -1, -1, true), 2);
    // A last beyond the series ends at the series' end.
    EXPECT_EQ(CountSamplesInRange(samples, 1, 10, -1, -1, true), 2);
    EXPECT_EQ(SumDoubleSamples({1.0, 2.0, 4.0}, 1, 10), 6.0);
}

} // namespace
