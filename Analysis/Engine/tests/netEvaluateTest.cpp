/*
 * Checks the sigmoid and the engine's small neural networks against fixed expected outputs. The
 * weights are read from the network objects of RRbyTransistorNetFunction and METbyEPOCFunction, so
 * a changed weight, bias or input order there shows up here as a wrong number.
 */
#include "Analysis/Engine/netEvaluate.h"

#include "Analysis/Engine/METbyEPOCFunction.h"
#include "Analysis/Engine/RRbyTransistorNetFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(netEvaluateTest, logisticIsBoundedBelow)
{
    EXPECT_EQ(logistic(0), 0.5);
    // The result stops shrinking somewhere below zero: -1000 gives exactly what -700 gives, and
    // that value is still positive.
    EXPECT_EQ(logistic(-1000), logistic(-700));
    EXPECT_GT(logistic(-700), 0);
    EXPECT_EQ(logistic(800), 1);
}

TEST(netEvaluateTest, networksGiveTheirHandComputedOutputs)
{
    struct netCase {
        const netWeights* network;
        std::array<double, 4> x;
        double expected;
    };
    const netCase cases[] = {
        {&RRbyTransistorNetFunction::network, {0.25, 0.3, 0.2, 0.3}, 0.5463319079223661},
        {&RRbyTransistorNetFunction::network, {0.6, 0.3, 2, -3}, -79.54677474396993},
        {&RRbyTransistorNetFunction::network, {0, 0, 0, 0}, 0.2455804178798121},
        {&METbyEPOCFunction::intensityNetwork, {0.25, 0.3, 0.2, 0.3}, 0.0764161856621115},
        {&METbyEPOCFunction::intensityNetwork, {0.6, 0.3, 2, -3}, 17.79368135896106},
        {&METbyEPOCFunction::intensityNetwork, {0, 0, 0, 0}, 0.010315727113162865},
        {&METbyEPOCFunction::tidalVolumeNetwork, {0.25, 0.3, 0.2, 0.3}, -23.721753282524936},
        {&METbyEPOCFunction::tidalVolumeNetwork, {0.6, 0.3, 2, -3}, 14.37365923569482},
        {&METbyEPOCFunction::tidalVolumeNetwork, {0, 0, 0, 0}, -4.413602239892045},
    };
    // The tolerance grows with the expected value: about 8e-11 for -79.55, and close to 1e-12 near
    // zero.
    for (const netCase& c : cases)
        EXPECT_NEAR((*c.network)(c.x.data()), c.expected, 1e-12 * (1 + std::fabs(c.expected)));
}

TEST(netEvaluateTest, activationIsChosenByTheCaller)
{
    // One input, two hidden units: 1 + 2 f(0.5 + 3x) - f(-1 + x).
    const double W[] = {3, 1};
    const double b[] = {0.5, -1};
    const double v[] = {2, -1};
    // With x = 2 the hidden sums are 0.5 + 3 * 2 = 6.5 and -1 + 2 = 1, so the identity gives 1 +
    // 13 - 1 = 13.
    const double x = 2;
    const auto identity = [](double z) { return z; };
    EXPECT_DOUBLE_EQ(netEvaluate(identity, 1, 2, W, v, b, 1, &x), 1 + 2 * 6.5 - 1);
    // A null activation selects logistic.
    EXPECT_DOUBLE_EQ(netEvaluate(nullptr, 1, 2, W, v, b, 1, &x), 1 + 2 * logistic(6.5) - logistic(1));
}

} // namespace
