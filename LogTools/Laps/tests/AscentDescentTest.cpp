// The ascent and descent of an altitude range, worked by hand.
#include "LogTools/Laps/AscentDescentCalculator.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using ModelToolkit::TValueModel;

struct Outputs {
    TValueModel<double> start{0.0}, end{0.0};
    TValueModel<int> ascent{-1}, descent{-1};
    TValueModel<double> ascentTime{-1.0}, descentTime{-1.0}, flatTime{-1.0};
};

TEST(AscentDescent, ClimbsAndFallsOfThreeUnitsCount)
{
    // Rising 1, then 3 more (counted at sample 2 after 2 s up), falling 4
    // (counted at sample 4 after 1 s down); the last sample is not visited.
    const std::vector<int> altitudes{100, 101, 104, 104, 100, 99, 99};
    Outputs o;
    ZkTools::TAscentDescentCalculator calculator(&altitudes, &o.start, &o.end, &o.ascent, &o.descent, &o.ascentTime,
                                                 &o.descentTime, &o.flatTime, 1);
    // Nothing computed yet: the whole sampled time is flat.
    EXPECT_EQ(o.ascent.GetValue(), 0);
    EXPECT_EQ(o.flatTime.GetValue(), 7.0);
    o.end.SetValue(7.0);
    EXPECT_EQ(o.ascent.GetValue(), 4);
    EXPECT_EQ(o.descent.GetValue(), 4);
    EXPECT_EQ(o.ascentTime.GetValue(), 2.0);
    EXPECT_EQ(o.descentTime.GetValue(), 1.0);
    EXPECT_EQ(o.flatTime.GetValue(), 4.0);   // 7 - (2 + 1)
}

TEST(AscentDescent, FlatAltitudesGiveOnlyFlatTime)
{
    const std::vector<int> altitudes(5, 100);
    Outputs o;
    ZkTools::TAscentDescentCalculator calculator(&altitudes, &o.start, &o.end, &o.ascent, &o.descent, &o.ascentTime,
                                                 &o.descentTime, &o.flatTime, 2);
    o.start.SetValue(10.4);   // either order; 10.4 rounds to 10
    EXPECT_EQ(o.ascent.GetValue(), 0);
    EXPECT_EQ(o.descent.GetValue(), 0);
    EXPECT_EQ(o.ascentTime.GetValue(), 0.0);
    EXPECT_EQ(o.flatTime.GetValue(), 10.0);
}

TEST(AscentDescent, AnIntervalOfZeroComputesNothing)
{
    const std::vector<int> altitudes{100, 110, 120};
    Outputs o;
    ZkTools::TAscentDescentCalculator calculator(&altitudes, &o.start, &o.end, &o.ascent, &o.descent, &o.ascentTime,
                                                 &o.descentTime, &o.flatTime, 0);
    o.end.SetValue(100.0);
    EXPECT_EQ(o.ascent.GetValue(), 0);
    EXPECT_EQ(o.flatTime.GetValue(), 0.0);
}

} // namespace
