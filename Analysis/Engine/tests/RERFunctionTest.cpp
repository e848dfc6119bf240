/*
 * Checks the ratio RERFunction derives from intensity and glycogen, first through the static
 * ratio() and then as a piece in a network. The piece should give the same numbers, one per input
 * sample.
 */
#include "Analysis/Engine/RERFunction.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

TEST(RERFunctionTest, ratioFromIntensityAndGlycogen)
{
    struct ratioCase {
        double intensity, glycogen, expected;
    };
    // A ratio interpolated over intensity is lowered by a correction interpolated over glycogen.
    // Intensity 0.01 gives 0.8263, and glycogen 0.2 takes off 0.09, leaving 0.7363.
    const ratioCase cases[] = {
        {1.0, 1.0, 1.0},
        {0.5, 0.9942, 0.8586},
        {0, 1, 0.8263},           // below the first point: its ratio
        {-1, 1, 0.8263},
        {1.5, 1, 1.0},            // above the last point: limited anyway
        {0.01, 0.2, 0.7363},      // the lowest correction below its lowest level
        {0.5, 0.4, 0.8586 - 0.07},
        {0.085, 1, (0.8279 + 0.8345) / 2},
        {1, (0.9942 + 0.7734) / 2, 0.995},
        {0.3, 0.2, 0.8522 - 0.09},
    };
    for (const ratioCase& c : cases)
        EXPECT_NEAR(RERFunction::ratio(c.intensity, c.glycogen), c.expected, 1e-12) << c.intensity << " " << c.glycogen;
}

TEST(RERFunctionTest, onePlainRatioPerSample)
{
    pieceHarness net;
    net.feed("intensity", series({1, 0.5, 0.01}, plain));
    net.feed("glycogen", series({1, 0.9942, 0.2}, plain));
    // One step of the piece spans two input samples, so the third sample checks that an incomplete
    // last step still delivers.
    net.piece(std::make_unique<RERFunction>(), 2000, {"intensity:0", "glycogen:0"}, 1000, 1);
    const qVector& out = net.collect(0, 1000);
    net.run();
    const std::vector<double> v = valuesIn(out, plain);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], 1.0, 1e-12);
    EXPECT_NEAR(v[1], 0.8586, 1e-12);
    EXPECT_NEAR(v[2], 0.7363, 1e-12);
}

} // namespace
