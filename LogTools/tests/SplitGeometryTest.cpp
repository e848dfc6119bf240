#include "LogTools/SplitGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vaskel::Training::Split {
namespace {

TEST(SplitGeometry, SampleIndexTruncatesToWholeSecondsFirst)
{
    EXPECT_EQ(SampleIndexAt(95.9, 2), 47);   // 95 s / 2
    EXPECT_EQ(SampleIndexAt(120.0, 1), 120);
    EXPECT_EQ(SampleIndexAt(599.5, 1), 599);
    EXPECT_EQ(SampleIndexAt(0.0, 5), 0);
}

TEST(SplitGeometry, BeatIndexStaysInsideItsSeries)
{
    const std::vector<double> seconds {1000, 1000, 1000, 1000};   // beats ending at 1, 2, 3 and 4 s
    struct Case {
        double cut;
        int index;
    };
    const Case cases[] = {
        {2.5, 1},   // the third beat ends after 2.5 s: index 2 - 1
        {2.0, 1},   // a beat ending exactly at the cut does not pass it
        {0.5, 0},   // the first beat already ends after the cut
        {0.0, 0},
        {4.0, 4},   // the series ends before the cut: all of it lies before
        {10.0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeatIndexAt(seconds, c.cut), c.index) << c.cut;
    EXPECT_EQ(BeatIndexAt({}, 3.0), 0);
}

TEST(SplitGeometry, SlicesNeverReadOutsideTheSeries)
{
    const std::vector<int> series {0, 1, 2, 3, 4};
    EXPECT_EQ(HeadSamples(series, 2), (std::vector<int> {0, 1}));
    EXPECT_EQ(TailSamples(series, 3), (std::vector<int> {3, 4}));
    EXPECT_EQ(RangeSamples(series, 1, 4), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(HeadSamples(series, 9), series);
    EXPECT_TRUE(TailSamples(series, 9).empty());
    EXPECT_EQ(RangeSamples(series, -3, 1), (std::vector<int> {0}));
    EXPECT_TRUE(RangeSamples(series, 4, 2).empty());
    EXPECT_TRUE(HeadSamples(std::vector<double> {}, 3).empty());
}

} // namespace
} // namespace Vaskel::Training::Split
