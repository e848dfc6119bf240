// The gap note's arithmetic: the gaps a cut-out part of a log holds, and
// gaps of two logs put on one time line.
#include "Data/HeartRateGaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vaskel::Training {
namespace {

TEST(HeartRateGaps, APartHoldsTheGapsOfItsOwnSecondsFromItsStart)
{
    struct Case {
        const char* name;
        HeartRateGaps gaps;
        int from, to;
        HeartRateGaps within;
    };
    const Case cases[] = {
        {"before, inside and after", {{20, 60}, {250, 300}, {450, 500}}, 200, 400, {{50, 100}}},
        {"across both ends", {{150, 210}, {390, 420}}, 200, 400, {{0, 10}, {190, 200}}},
        {"ending at the start, starting at the end", {{100, 200}, {400, 410}}, 200, 400, {}},
        {"one gap over the whole part", {{0, 1000}}, 200, 400, {{0, 200}}},
        {"a gap's mark kept", {{150, 210, true}, {390, 420}}, 200, 400, {{0, 10, true}, {190, 200}}},
        {"an empty range", {{0, 1000}}, 300, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GapsWithin(c.gaps, c.from, c.to), c.within);
    }
}

// Samples every 5 s, 10 to 70; the gaps cover seconds 0-9 and 20-24, that
// is the samples at 0 s, 5 s and 20 s.
TEST(HeartRateGaps, TheSamplesHeardOfASpan)
{
    const std::vector<int> samples = {10, 20, 30, 40, 50, 60, 70};
    const HeartRateGaps gaps = {{0, 10}, {20, 25}};
    EXPECT_EQ(HeardSamples(samples, gaps, 5), (std::vector<int>{30, 40, 60, 70}));
    EXPECT_EQ(HeardSamples(samples, gaps, 5, 1, 5), (std::vector<int>{30, 40}));   // positions 1 to 4
    EXPECT_EQ(HeardSamples(samples, gaps, 5, 5, 99), (std::vector<int>{60, 70}));  // to the series' end
    EXPECT_TRUE(HeardSamples(samples, gaps, 5, 4, 4).empty());
    EXPECT_EQ(HeardSamples(samples, {}, 5, 2, 4), (std::vector<int>{30, 40}));
    // A lap of positions 0 to 4 heard 30 and 40.
    EXPECT_EQ(HeardAverage(samples, -3, 5, gaps, 5), 35);
    EXPECT_EQ(HeardAverage(samples, 0, 2, gaps, 5), 0);
}

TEST(HeartRateGaps, GapsThatOverlapOrTouchBecomeOne)
{
    EXPECT_EQ(JoinedGaps({{50, 60}, {10, 20}, {15, 30}, {30, 35}, {40, 40}, {36, 38}}),
              (HeartRateGaps{{10, 35}, {36, 38}, {50, 60}}));
    EXPECT_EQ(JoinedGaps({{10, 100}, {20, 30}}), (HeartRateGaps{{10, 100}}));
    EXPECT_TRUE(JoinedGaps({}).empty());
    // Marked at work only as a whole: a leave joined on stays a leave.
    EXPECT_EQ(JoinedGaps({{10, 20, true}, {20, 30, true}, {50, 60, true}, {55, 70}}),
              (HeartRateGaps{{10, 30, true}, {50, 70}}));
}

TEST(HeartRateGaps, AFillersRunIsAGapOfTheWholeSecondsItSpans)
{
    const double notANumber = std::nan("");
    struct Case {
        const char* name;
        std::vector<double> intervals;
        HeartRateGaps gaps;
    };
    const Case cases[] = {
        {"beats only", {800, 900, 4999}, {}},
        {"no intervals", {}, {}},
        // Fillers from 1.5 s to 11.5 s, then a beat.
        {"a silence between beats", {800, 700, 5000, 5000, 600}, {{2, 11}}},
        {"a silence on whole seconds", {1000, 5000, 6000, 1000}, {{1, 12}}},
        {"a silence from the start", {5000, 5000, 800}, {{0, 10}}},
        // 0.8 s to 12.8 s.
        {"a silence to the end", {800, 5000, 7000}, {{1, 12}}},
        // 0.9 s to 5.9 s, and 6.6 s to 12.0 s.
        {"two silences", {900, 5000, 700, 5400, 500}, {{1, 5}, {7, 12}}},
        // Counted as none: fillers from 0.8 s to 10.8 s.
        {"values that are no interval", {800, notANumber, -5, 5000, 0, 5000, 900}, {{1, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GapsOfFillers(c.intervals), c.gaps);
    }
}

} // namespace
} // namespace Vaskel::Training
