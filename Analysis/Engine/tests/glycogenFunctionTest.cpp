/*
 * Checks a glycogen level that falls under load and recovers at rest, first the blend weight, then
 * one step, then a run through a network. The run shows that the level is state kept between
 * samples and between executions.
 */
#include "Analysis/Engine/glycogenFunction.h"

#include "Analysis/Engine/trainingEffect.h"
#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

TEST(glycogenFunctionTest, blendBetweenRestAndLoad)
{
    // The three values fit 1 - 2t² in the lower half and 2(1 - t)² in the upper, with t =
    // intensity / 0.2.
    EXPECT_DOUBLE_EQ(recoveryWeight(0.1, 0, 0.2), 0.5);
    EXPECT_DOUBLE_EQ(recoveryWeight(0.05, 0, 0.2), 0.875);
    EXPECT_DOUBLE_EQ(recoveryWeight(0.15, 0, 0.2), 0.125);
}

TEST(glycogenFunctionTest, levelSteps)
{
    struct stepCase {
        double level, intensity, interval, expected;
    };
    const double fullLoad = -0.0118 - 0.0045 + 3.1967e-05;
    const double tenth = -0.0118 * 0.01 - 0.0045 * 0.1 + 3.1967e-05;
    // Intensity 0 or below recovers at a fixed rate, 0.2 and above follows the load curve, and 0.1
    // mixes both by halves. The last two cases would reach 1.00024 and 0.19373 and are held at 1
    // and 0.2.
    const stepCase cases[] = {
        {0.5, 0, 1, 0.5 + 0.0003395},
        {0.5, -0.2, 2, 0.5 + 2 * 0.0003395},
        {0.5, 1, 1, 0.5 + fullLoad},
        {0.5, 0.1, 1, 0.5 + 0.5 * 0.0003395 + 0.5 * tenth},
        {0.5, 0.2, 1, 0.5 - 0.0118 * 0.04 - 0.0045 * 0.2 + 3.1967e-05},
        {0.9999, 0, 1, 1.0},
        {0.21, 1, 1, 0.2},
    };
    for (const stepCase& c : cases)
        EXPECT_NEAR(glycogenFunction::nextLevel(c.level, c.intensity, c.interval), c.expected, 1e-15)
            << c.level << " " << c.intensity;
}

TEST(glycogenFunctionTest, levelCarriesFromSampleToSample)
{
    pieceHarness net;
    net.feed("intensity", series({1, 1, 0, 1}, plain), 60000);
    // Two samples per execution: the step from v[1] to v[2] crosses executions.
    net.piece(std::make_unique<glycogenFunction>(1.0, 1.0), 120000, {"intensity:0"}, 60000, 1);
    const qVector& out = net.collect(0, 60000);
    net.run();
    const double drop = 0.0118 + 0.0045 - 3.1967e-05;
    const std::vector<double> v = valuesIn(out, plain);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], 1 - drop, 1e-15);
    EXPECT_NEAR(v[1], 1 - 2 * drop, 1e-15);
    EXPECT_NEAR(v[2], 1 - 2 * drop + 0.0003395, 1e-15);
    EXPECT_NEAR(v[3], 1 - 3 * drop + 0.0003395, 1e-15);
}

} // namespace
