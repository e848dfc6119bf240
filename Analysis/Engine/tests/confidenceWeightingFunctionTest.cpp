#include "Analysis/Engine/confidenceWeightingFunction.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

// Confidence-weighted averages once per second over windows of `length`
// samples, `delay` of them after the current one, partial windows allowed.
// With `confidence`, it is input 0 (shaped by a cut-off Hanning window).
struct weightingRun {
    weightingRun(const std::vector<double>& confidence, const std::vector<std::vector<double>>& values, int length,
                 int delay)
    {
        const bool flag = !confidence.empty();
        std::vector<std::string> inputs;
        if (flag) {
            net.feed("confidence", series(confidence, plain));
            inputs.push_back("confidence:0");
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            net.feed("v" + std::to_string(i), series(values[i], permin));
            inputs.push_back("v" + std::to_string(i) + ":0");
        }
        const std::vector<pieceHarness::window> windows(inputs.size(), {length, delay, 1});
        net.piece(std::make_unique<confidenceWeightingFunction>(flag), 1000, inputs, 1000,
                  static_cast<int>(inputs.size()), {}, windows);
        if (flag)
            net.host.setInputShape("piece", 0, std::make_unique<cutOffHanningWindow>());
        for (std::size_t j = 0; j < inputs.size(); ++j)
            out.push_back(&net.collect(static_cast<int>(j), 1000));
        net.run();
    }

    std::vector<double> in(int j, unitName unit) const { return valuesIn(*out[static_cast<std::size_t>(j)], unit); }

    pieceHarness net;
    std::vector<qVector*> out;
};

// The cut-off-Hanning-weighted mean of values[first .. first + n), the
// current value being at index p of that range.
double hanningMean(const std::vector<double>& values, int first, int n, int p)
{
    const qVector& w = cutOffHanningWindow()(n, p);
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += values[static_cast<std::size_t>(first + k)] * w.data()[k];
    return sum;
}

void expectWeightedNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

const std::vector<double> ramp = {0, 10, 20, 30, 40, 50, 60};

TEST(confidenceWeightingFunctionTest, withoutConfidenceEveryInputIsAveraged)
{
    const std::vector<double> other = {5, 5, 5, 5, 5, 5, 5};
    const weightingRun run({}, {ramp, other}, 3, 1);
    // Full windows of a ramp average to its middle; the ends are cut.
    expectWeightedNear(run.in(0, permin), {hanningMean(ramp, 0, 2, 0), 10, 20, 30, 40, 50, hanningMean(ramp, 5, 2, 1)});
    expectWeightedNear(run.in(1, permin), other);
}

TEST(confidenceWeightingFunctionTest, fullConfidenceWeightsLikeTheWindow)
{
    const weightingRun run(std::vector<double>(7, 1), {ramp}, 3, 1);
    expectWeightedNear(run.in(0, plain), std::vector<double>(7, 1)); // shaped confidence sums to 1
    expectWeightedNear(run.in(1, permin), {hanningMean(ramp, 0, 2, 0), 10, 20, 30, 40, 50, hanningMean(ramp, 5, 2, 1)});
}

TEST(confidenceWeightingFunctionTest, windowsWithoutConfidenceRepeatTheLastFullConfidentResult)
{
    const std::vector<double> values = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    const weightingRun run({1, 1, 1, 1, 1, 0, 0, 0, 0}, {values}, 3, 1);
    const qVector& w = cutOffHanningWindow()(3, 1);
    const double a = w.data()[0], b = w.data()[1];
    // At 4 the last sample has no confidence; at 5 only the first has: 40,
    // from a full window, is kept for the windows without any confidence.
    expectWeightedNear(run.in(1, permin), {hanningMean(values, 0, 2, 0), 10, 20, 30, (30 * a + 40 * b) / (a + b), 40, 40, 40, 40});
    expectWeightedNear(run.in(0, plain), {1, 1, 1, 1, a + b, a, 0, 0, 0});
}

TEST(confidenceWeightingFunctionTest, partialWindowsAreNotRemembered)
{
    // Windows of 7 over 5 samples are all partial: the confident first
    // sample gives 10 while it is in the window, and the last window, which
    // lacks it, falls back on its plain weighted mean, not on 10.
    const std::vector<double> values = {10, 20, 30, 40, 50};
    const weightingRun run({1, 0, 0, 0, 0}, {values}, 7, 3);
    expectWeightedNear(run.in(1, permin), {10, 10, 10, 10, hanningMean(values, 1, 4, 3)});
}

TEST(confidenceWeightingFunctionTest, nothingConfidentYetGivesThePlainWeightedMean)
{
    const weightingRun run(std::vector<double>(7, 0), {ramp}, 3, 1);
    expectWeightedNear(run.in(1, permin), {hanningMean(ramp, 0, 2, 0), 10, 20, 30, 40, 50, hanningMean(ramp, 5, 2, 1)});
}

// ---------------------------------------------------------------- RRcheckFunction

TEST(RRcheckFunctionTest, respirationRateLimitedToItsRange)
{
    pieceHarness net;
    net.feed("rr", series({6, 100, 5, 120, 30, 0.05}, permin));
    net.piece(std::make_unique<RRcheckFunction>(), 3000, {"rr:0"}, 1000, 1);
    const qVector& out = net.collect(0, 1000);
    net.run();
    expectWeightedNear(valuesIn(out, permin), {6, 100, 6, 100, 30, 6});
}

TEST(RRcheckFunctionTest, respirationMustBeAFrequency)
{
    pieceHarness net;
    net.feed("rr", series({6}, second));
    net.piece(std::make_unique<RRcheckFunction>(), 1000, {"rr:0"}, 1000, 1);
    net.collect(0, 1000);
    EXPECT_THROW(net.run(), qException);
}

} // namespace
