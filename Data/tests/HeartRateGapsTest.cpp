// The gap note's arithmetic: the gaps a cut-out part of a log holds, and
// gaps of two logs put on one time line.
#include "Data/HeartRateGaps.h"

#include <gtest/gtest.h>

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
        {"an empty range", {{0, 1000}}, 300, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GapsWithin(c.gaps, c.from, c.to), c.within);
    }
}

TEST(HeartRateGaps, GapsThatOverlapOrTouchBecomeOne)
{
    EXPECT_EQ(JoinedGaps({{50, 60}, {10, 20}, {15, 30}, {30, 35}, {40, 40}, {36, 38}}),
              (HeartRateGaps{{10, 35}, {36, 38}, {50, 60}}));
    EXPECT_EQ(JoinedGaps({{10, 100}, {20, 30}}), (HeartRateGaps{{10, 100}}));
    EXPECT_TRUE(JoinedGaps({}).empty());
}

} // namespace
} // namespace Vaskel::Training
