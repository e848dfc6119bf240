/*
 * Runs small window and element functions inside an offlineJigsaw and compares the collected
 * output with numbers worked out by hand. The single-input tests go through runPiece, which chains
 * an input piece, the function and an output piece, runs the network and returns the collected
 * series. Its windows are as long as the function's step, so they neither overlap nor leave gaps.
 * The product of two streams needs two inputs and therefore builds its own network.
 */
#include "Analysis/Engine/elementaryFunctions.h"

#include "Analysis/Engine/offlineInputFunction.h"
#include "Analysis/Engine/offlineOutputFunction.h"
#include "Analysis/Engine/qScaling.h"
#include "EngineNetworkSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qNames;

namespace {

// "in" (the values, step 1) -> "f" (the piece under test, past windows of
// `window` frames, one execution per `window` ticks) -> "out".
qVector runPiece(std::unique_ptr<jigsawFunction> f, const std::vector<double>& values, unitName unit, int window,
                 std::unique_ptr<windowShape> shape = nullptr)
{
    // Filled through a reference during the run, so it is declared before the host and outlives
    // the output piece.
    qVector collected;
    std::int32_t first = 0;
    offlineJigsaw host("piece", qScalar(0.001, second));
    host.addPiece("in", std::make_unique<offlineInputFunction>(
                            qVector(values.data(), static_cast<int>(values.size()), unit)));
    host.addOutput("in", "", 1, 1);
    host.addPiece("f", std::move(f));
    // Step and window are equal: eight values with a window of 4 give two executions, over values
    // 0 .. 3 and 4 .. 7.
    host.setPieceStep("f", window);
    host.addInput("f", "in:0", window, 0, window);
    host.setInputStep("f", 0, 1);
    if (shape)
        host.setInputShape("f", 0, std::move(shape));
    host.addOutput("f", "", 1, 1);
    host.addPiece("out", std::make_unique<offlineOutputFunction>(collected, first));
    // The collector keeps pace with the function, taking the one value that each execution writes.
    host.setPieceStep("out", window);
    host.addInput("out", "f:0", 1, 0, 1);
    EXPECT_EQ(host.run(1000), 2);
    return collected;
}

// Converts from the stream's own unit, so a frequency of 1 Hz reads as 60 in permin.
std::vector<double> in(const qVector& v, unitName unit)
{
    std::vector<double> out;
    for (int i = 0; i < v.length(); ++i)
        out.push_back(v.in(i, unit));
    return out;
}

// `unit` belongs to the threshold alone; the window is fed as plain numbers in every case.
struct thresholdCase {
    std::vector<double> window;
    double threshold;
    unitName unit;
    bool passAbove;
    double expected;
};

class thresholdFunctionCases : public testing::TestWithParam<thresholdCase> {};

TEST_P(thresholdFunctionCases, ComparesTheWindowMean)
{
    const thresholdCase& c = GetParam();
    // The window spans the whole case, so the function executes once and a single value comes out.
    const int n = static_cast<int>(c.window.size());
    const qVector out = runPiece(std::make_unique<thresholdFunction>(qScalar(c.threshold, c.unit), c.passAbove),
                                 c.window, plain, n);
    ASSERT_EQ(out.length(), 1);
    EXPECT_EQ(out.type(), number);
    EXPECT_EQ(out.getRaw(0), c.expected);
}

// A mean equal to the threshold yields 1 in both directions. The percent cases also need the
// threshold converted to the stream's scale: a mean of 1 is compared with 0.99, not with 99.
INSTANTIATE_TEST_SUITE_P(
    Table, thresholdFunctionCases,
    testing::Values(thresholdCase{{0, 1, 0, 1}, 0.5, plain, false, 1}, // equal mean passes below
                    thresholdCase{{0, 1, 0, 1}, 0.5, plain, true, 1},  // and above
                    thresholdCase{{0, 0, 0, 1}, 0.25, plain, false, 1}, // artifact share at the threshold
                    thresholdCase{{0, 1, 0, 1}, 0.25, plain, false, 0}, // above it
                    thresholdCase{std::vector<double>(100, 1), 99, percent, true, 1},
                    thresholdCase{[] {
                                      std::vector<double> w(100, 1);
                                      // Two zeros in a hundred leave a mean of 0.98, below 99
                                      // percent; a single zero would land on the threshold itself.
                                      w[3] = w[7] = 0;
                                      return w;
                                  }(),
                                  99, percent, true, 0}));

TEST(thresholdFunction, AShapedWindowUsesTheWeightedSum)
{
    // Flat weights: the shaped sum is the mean.
    const qVector out = runPiece(std::make_unique<thresholdFunction>(qScalar(0.5), false), {0, 1, 1, 1}, plain, 4,
                                 std::make_unique<flatWindow>());
    // The weighted sum is 3 / 4, above 0.5, and passAbove is false, hence 0.
    ASSERT_EQ(out.length(), 1);
    EXPECT_EQ(out.getRaw(0), 0);
}

TEST(thresholdFunction, AThresholdOfAnotherTypeIsRefused)
{
    // A time cannot be compared with a plain number, whereas percent can. Only the first four
    // characters are checked, so the rest of the text may change.
    EXPECT_EQ(failureOf([] {
                  runPiece(std::make_unique<thresholdFunction>(qScalar(1, second), false), {1, 2}, plain, 2);
              }).substr(0, 4),
              "255:");
}

TEST(divisionOfOneFunction, OneSecondIntervalsAreSixtyPerMinute)
{
    // Each window of 4 holds one repeated value, so the Hanning weights, which sum to 1, leave it
    // as it is: 1 s becomes 60 per minute and 0.5 s becomes 120.
    const qVector out = runPiece(std::make_unique<divisionOfOneFunction>(), {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5}, second,
                                 4, std::make_unique<cutOffHanningWindow>());
    EXPECT_EQ(out.type(), frequency);
    const std::vector<double> perMinute = in(out, permin);
    ASSERT_EQ(perMinute.size(), 2u);
    EXPECT_NEAR(perMinute[0], 60, 1e-9);
    EXPECT_NEAR(perMinute[1], 120, 1e-9);
}

TEST(constantFunction, WritesOneValuePerExecution)
{
    // Six inputs in windows of 3 make two executions; the input sets the pace, but its values do
    // not reach the output.
    const qVector out = runPiece(std::make_unique<constantFunction>(qScalar(1.0)), {5, 6, 7, 8, 9, 10}, plain, 3);
    EXPECT_EQ(in(out, plain), (std::vector<double>{1, 1}));
}

TEST(qToQFunction, ScalesEveryValueIntoTheOutputUnit)
{
    // As "HRproportional": heart rate over a maximal heart rate of 3 Hz.
    const qVector out =
        runPiece(std::make_unique<qToQFunction>(std::make_unique<qScaling>(1.0 / 3, hertz, plain)),
                 {60, 90, 120, 180}, permin, 1);
    // The scaling works in hertz although the stream is in permin: 60 per minute is 1 Hz and gives
    // 1/3, 180 is 3 Hz and gives 1.
    EXPECT_EQ(out.type(), number);
    const std::vector<double> shares = in(out, plain);
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_NEAR(shares[0], 1.0 / 3, 1e-12);
    EXPECT_NEAR(shares[3], 1.0, 1e-12);
}

double square(double x)
{
    return x * x;
}

TEST(qToQFunction, AppliesAPlainFunctionInTheStreamsOwnUnit)
{
    // Unlike qScaling, qApply is given no units, so square receives the 1, 2 and 3 as they are
    // fed.
    const qVector out =
        runPiece(std::make_unique<qToQFunction>(std::make_unique<qApply>(square)), {1, 2, 3}, plain, 1);
    EXPECT_EQ(in(out, plain), (std::vector<double>{1, 4, 9}));
}

TEST(twoQtoQFunction, MultipliesTwoStreamsElementByElement)
{
    qVector collected;
    std::int32_t first = 0;
    offlineJigsaw host("two", qScalar(0.001, second));
    const double a[] = {1, 2, 3};
    const double b[] = {4, 5, 6};
    host.addPiece("a", std::make_unique<offlineInputFunction>(qVector(a, 3, plain)));
    host.addOutput("a", "", 1, 1);
    host.addPiece("b", std::make_unique<offlineInputFunction>(qVector(b, 3, plain)));
    host.addOutput("b", "", 1, 1);
    host.addPiece("product", std::make_unique<twoQtoQFunction>(std::make_unique<multiplication>()));
    // No step or window length is chosen here, -1 being passed for all three window arguments; the
    // product still yields one value per pair of inputs.
    host.addInput("product", "a:0", -1, -1, -1);
    host.addInput("product", "b:0", -1, -1, -1);
    host.addPiece("out", std::make_unique<offlineOutputFunction>(collected, first));
    host.addInput("out", "product:0", 1, 0, 1);
    EXPECT_EQ(host.run(1000), 2);
    // 1 * 4, 2 * 5 and 3 * 6: values are paired by position.
    EXPECT_EQ(in(collected, plain), (std::vector<double>{4, 10, 18}));
}

} // namespace
