/*
 * Compares an in-place transform of real data with a direct evaluation of the defining sum, for
 * even and odd lengths, for a pure sine and from several threads at once. The direct version also
 * fixes the packed layout the tests rely on: the real part at frequency 0, then pairs of real and
 * imaginary parts, and for even lengths a last real value at half the length.
 */
#include "Analysis/Engine/realTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The packed half-complex spectrum of x by the definition of the transform.
std::vector<double> naivePacked(const std::vector<double>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<double> packed(x.size());
    // Higher k would only repeat conjugates of these values, as the input is real.
    for (int k = 0; 2 * k <= n; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            const double angle = -2 * std::numbers::pi * j * k / n;
            re += x[static_cast<std::size_t>(j)] * std::cos(angle);
            im += x[static_cast<std::size_t>(j)] * std::sin(angle);
        }
        if (k == 0) {
            packed[0] = re;
        } else if (2 * k == n) {
            // At k = n / 2 the imaginary part is zero for real input, so only the real part is
            // kept. For n = 8, k = 1 to 3 fill indices 1 to 6 and k = 4 fills index 7; for n = 7
            // this branch is not reached and the pairs end at index 6.
            packed[static_cast<std::size_t>(n - 1)] = re;
        } else {
            packed[static_cast<std::size_t>(2 * k - 1)] = re;
            packed[static_cast<std::size_t>(2 * k)] = im;
        }
    }
    return packed;
}

std::vector<double> randomSignal(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-500, 1500);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x)
        v = value(generator);
    return x;
}

class realTransformLengths : public testing::TestWithParam<int> {};

TEST_P(realTransformLengths, matchesTheDefinitionInPackedOrder)
{
    const int n = GetParam();
    const std::vector<double> x = randomSignal(n, static_cast<unsigned>(n));
    const std::vector<double> expected = naivePacked(x);
    std::vector<double> data = x;
    realTransform transform(n);
    transform.forward(data.data());
    // The tolerance grows with the length and with 1500, the upper bound of the random values.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(data[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-7 * n * 1500)
            << "n " << n << " index " << i;
}

INSTANTIATE_TEST_SUITE_P(evenAndOdd, realTransformLengths, testing::Values(1, 2, 3, 7, 8, 15, 64, 100, 257));

TEST(realTransformTest, sineAtAHarmonicFillsOnlyItsBin)
{
    const int n = 256;
    std::vector<double> x(n);
    for (int j = 0; j < n; ++j)
        x[static_cast<std::size_t>(j)] = std::sin(2 * std::numbers::pi * 10 * j / n);
    realTransform transform(n);
    transform.forward(x.data());
    // sin has -n/2 on the imaginary part of its harmonic.
    EXPECT_NEAR(x[19], 0, 1e-9);
    // Harmonic 10 has its real part at index 2 * 10 - 1 = 19 and its imaginary part at index 20,
    // where -256 / 2 = -128 is expected.
    EXPECT_NEAR(x[20], -n / 2.0, 1e-9);
    for (int k = 1; k < n / 2; ++k) {
        if (k == 10)
            continue;
        EXPECT_NEAR(std::hypot(x[static_cast<std::size_t>(2 * k - 1)], x[static_cast<std::size_t>(2 * k)]), 0, 1e-9);
    }
}

TEST(realTransformTest, objectsOfOneLengthShareThePlanAcrossThreads)
{
    const std::vector<double> x = randomSignal(120, 5);
    const std::vector<double> expected = naivePacked(x);
    auto work = [&] {
        realTransform transform(120);
        std::vector<double> data;
        for (int round = 0; round < 50; ++round) {
            // The transform overwrites its input, so each round starts from a fresh copy.
            data = x;
            transform.forward(data.data());
        }
        return data;
    };
    std::vector<std::future<std::vector<double>>> results;
    for (int t = 0; t < 4; ++t)
        results.push_back(std::async(std::launch::async, work));
    for (auto& r : results) {
        const std::vector<double> data = r.get();
        for (std::size_t i = 0; i < data.size(); ++i)
            EXPECT_NEAR(data[i], expected[i], 1e-6);
    }
}

TEST(realTransformTest, rejectsLengthsBelowOne)
{
    EXPECT_THROW(realTransform(0), std::invalid_argument);
}

} // namespace
