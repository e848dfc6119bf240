/*
 * Feeds tables of inputs and expected results to the functions that turn the numbers and texts of
 * an old log into converted values; no database is needed.
 */
#include "Programs/Converter/Model/LogValues.h"

#include "Common/SWToolkit/K2smath.h"

#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

TEST(LogValues, TrainingEffectFromPeakEpocAndLevels)
{
    struct Case {
        double epoc;
        std::array<double, 4> levels;
        double effect;
    };
    // The first level above the value picks the band, and the place within the band gives the
    // fraction: 30 lies halfway from 20 to 40, so 2 + 10/20 = 2.5. From the last level up the
    // effect stays at 5. In the last case 15 is already below the first level, so the smaller
    // second one is not reached: 1 + 15/20 = 1.75.
    const Case cases[] = {
        {10, {20, 40, 60, 80}, 1.5},  {30, {20, 40, 60, 80}, 2.5}, {70, {20, 40, 60, 80}, 4.5},
        {80, {20, 40, 60, 80}, 5.0},  {200, {20, 40, 60, 80}, 5.0}, {0, {0, 0, 0, 0}, 5.0},
        {-1, {0, 10, 20, 30}, 1.0},   // a band of no width gives its whole number
        {15, {20, 10, 60, 80}, 1.75},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TrainingEffect(c.epoc, c.levels), c.effect) << c.epoc;
}

TEST(LogValues, RoundingAgeFeelingAndWholeNumbers)
{
    EXPECT_DOUBLE_EQ(SwToolkit::RoundToDecimals(4, 12.345678), 12.3457);
    EXPECT_DOUBLE_EQ(SwToolkit::RoundToDecimals(4, 10.00004), 10.0);
    // 2004-06-01 12:00 is day 38139.5.
    EXPECT_EQ(AgeAtStart(38139.5, 1970), 34);
    EXPECT_EQ(AgeAtStart(38139.5, 0), 0);
    EXPECT_EQ(AgeAtStart(0, 1970), 0);
    EXPECT_EQ(FileFeeling(4), 4);
    EXPECT_EQ(FileFeeling(5), 2);
    EXPECT_EQ(FileFeeling(7), 2);
    EXPECT_EQ(RoundedInt(Db::Variant(187.6)), 188);
    // A half goes up, not to the even neighbour.
    EXPECT_EQ(RoundedInt(Db::Variant(2.5)), 3);
    EXPECT_EQ(RoundedInt(Db::Variant("")), 0);
    EXPECT_DOUBLE_EQ(RealOf(Db::Variant(3)), 3.0);
}

TEST(LogValues, BeatIntervalLines)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<double> intervals;
        int badLine;
    };
    // A bad line ends the parse and is reported by its number, counted from 1; the intervals read
    // before it stay in the vector.
    const Case cases[] = {
        {"800\n\n790\n", true, {800, 790}, 0},
        {"800\r\n 790 \r\n", true, {800, 790}, 0},
        {"\n  \n", true, {}, 0},
        {"800\nabc\n790\n", false, {800}, 2},
        {"800\n790.5\n", false, {800}, 2},
    };
    for (const Case& c : cases) {
        std::vector<double> intervals;
        int line = 0;
        EXPECT_EQ(ParseBeatIntervals(c.text, intervals, line), c.ok) << c.text;
        EXPECT_EQ(intervals, c.intervals) << c.text;
        if (!c.ok) {
            EXPECT_EQ(line, c.badLine) << c.text;
        }
    }
}

} // namespace
} // namespace Vaskel::Converter
