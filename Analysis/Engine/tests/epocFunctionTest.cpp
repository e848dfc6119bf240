/*
 * Runs epocFunction on one intensity per minute and checks its three outputs, fatigue, time to
 * exhaustion and recovery time, along with the maxima it leaves in the value table. epocRun does
 * the whole run in its constructor, so a test only reads finished results. The expected series
 * come from stepping the trainingEffect functions by hand.
 */
#include "Analysis/Engine/epocFunction.h"

#include "Analysis/Engine/trainingEffect.h"
#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

// The minute is 60000 ticks of 1 ms, which is not exactly 1 in floating point.
void expectEpocNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance is absolute near zero and relative for large values: 1e-9 for an expected 0,
    // 1e-7 for 99.
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * (1 + expected[i])) << i;
}

// EPOC over intensities sampled once per minute.
struct epocRun {
    epocRun(const std::vector<double>& intensity, double initial, bool updateMaximum)
    {
        net.feed("intensity", series(intensity, plain), 60000);
        // The piece steps at the rate of its input, so each intensity gives one value on each
        // output.
        net.piece(std::make_unique<epocFunction>(values, initial, updateMaximum), 60000, {"intensity:0"}, 60000, 3);
        for (int j = 0; j < 3; ++j)
            out.push_back(&net.collect(j, 60000));
        net.run();
    }

    std::vector<double> in(int j, unitName unit) const { return valuesIn(*out[static_cast<std::size_t>(j)], unit); }

    // The piece writes here during the run, so the table is declared before the network and
    // outlives it.
    mutable nuxValues values; // read through get(), which derives on demand
    pieceHarness net;
    std::vector<qVector*> out;
};

TEST(epocFunctionTest, followsTheEpocModelMinuteByMinute)
{
    const std::vector<double> intensity = {0.5, 0.9, 0.9, 0.2, 0};
    const epocRun run(intensity, 0, true);
    // Starts from 0 like the run's initial value; each pass advances the model by one minute.
    double epoc = 0, peak = 0, longest = 0;
    std::vector<double> fatigue, exhaustion, recovery;
    for (double x : intensity) {
        epoc = epocStep(x, epoc, 1);
        peak = std::max(peak, epoc);
        fatigue.push_back(epoc);
        exhaustion.push_back(curveMinutesBetween(36000, 400, epoc, x));
        recovery.push_back(decayMinutes(2.5, epoc));
        longest = std::max(longest, recovery.back());
    }
    expectEpocNear(run.in(0, mlperkg), fatigue);
    expectEpocNear(run.in(1, minute), exhaustion);
    expectEpocNear(run.in(2, minute), recovery);
    // Above the recovery threshold of 2.5, so the longest recovery compared below is not merely 0.
    EXPECT_GT(peak, 2.5);
    EXPECT_NEAR(run.values.get(nuxValues::maximal_fatigue).in(0, mlperkg), peak, 1e-9);
    EXPECT_NEAR(run.values.get(nuxValues::maximal_recovery_requirement).in(0, minute), longest, 1e-9);
    // Reading the requirement derives it without marking it as given.
    EXPECT_FALSE(run.values.isGiven(nuxValues::maximal_recovery_requirement));
}

TEST(epocFunctionTest, initialEpocLeavesTheMaximalFatigueAlone)
{
    const epocRun run({0.9, 0.9}, 0, false);
    // With updateMaximum false the run leaves this entry untouched, while the recovery requirement
    // is still available.
    EXPECT_EQ(run.values.get(nuxValues::maximal_fatigue).in(0, mlperkg), -10000);
    EXPECT_GT(run.values.get(nuxValues::maximal_recovery_requirement).in(0, minute), 0);
}

TEST(epocFunctionTest, exhaustedAndRestedEnds)
{
    // At or above 400 ml/kg no time is left; at or below the recovery
    // threshold no recovery is needed.
    const epocRun exhausted({0.5}, 500, true);
    // One minute at 0.5 from 500 stays above the limit, so the remaining time is exactly 0, not
    // negative.
    EXPECT_GE(exhausted.in(0, mlperkg).at(0), 400);
    EXPECT_EQ(exhausted.in(1, minute).at(0), 0);
    const epocRun rested({0, 0}, 0, true);
    expectEpocNear(rested.in(0, mlperkg), {0, 0});
    EXPECT_EQ(rested.in(2, minute), (std::vector<double>{0, 0}));
}

} // namespace
