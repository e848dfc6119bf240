#include "Analysis/Engine/sftByfftpackFunction.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace qNames;

namespace {

// Beat intervals sampled at 4 Hz (250 ticks), transform of 256 points: one
// bin is 1/64 Hz. The band 0.03 ... 1.2 Hz in 118 values lies 0.01 Hz apart.
constexpr int sampleTicks = 250;
constexpr double rate = 4;
constexpr int N = 256;
constexpr int M = 118;
constexpr double lower = 0.03, upper = 1.2;

struct spectrumRun {
    // Windows of `length` samples ending at the current one, one execution
    // per `length` samples, so spectrum j analyses samples j·length ...
    spectrumRun(const std::vector<double>& x, int length, std::unique_ptr<windowShape> shape = nullptr,
                double interval = 0, bool adaptive = false)
    {
        net.feed("ibi", series(x, millisecond), sampleTicks);
        std::vector<std::string> inputs = {"ibi:0"};
        // Adaptive segments may be shorter than the window's minimum.
        std::vector<pieceHarness::window> windows = {{length, 0, adaptive ? 1 : length}};
        if (adaptive) {
            net.feed("interval", series(std::vector<double>(x.size(), interval), millisecond), sampleTicks);
            inputs.push_back("interval:0");
            windows.push_back({1, 0, 1});
        }
        net.piece(std::make_unique<sftByfftpackFunction>(qScalar(lower, hertz), qScalar(upper, hertz),
                                                         qScalar(N, plain), std::move(shape), nullptr, adaptive),
                  length * sampleTicks, inputs, sampleTicks, 1, {M}, windows);
        out = &net.collect(0, length * sampleTicks);
        net.run();
    }

    std::vector<double> spectrum(int j) const
    {
        std::vector<double> all = valuesIn(*out, msec2);
        return std::vector<double>(all.begin() + j * M, all.begin() + (j + 1) * M);
    }

    pieceHarness net;
    qVector* out;
};

// The power at the band's M frequencies of `values` (ms) cut to
// [s, s + c), placed in the middle of N zeros with its mean removed and
// multiplied by `weights`, by the definition of the transform.
std::vector<double> expectedSpectrum(const std::vector<double>& values, int s, int c, const double* weights)
{
    std::vector<double> buffer(N, 0.0);
    double mean = 0;
    for (int i = 0; i < c; ++i)
        mean += values[static_cast<std::size_t>(s + i)] / c;
    const int o = (N - c) / 2;
    for (int i = 0; i < c; ++i)
        buffer[static_cast<std::size_t>(o + i)] =
            (values[static_cast<std::size_t>(s + i)] - mean) * (weights ? weights[i] : 1.0);
    std::vector<double> power(M);
    for (int i = 0; i < M; ++i) {
        const double f = lower + i * (upper - lower) / (M - 1);
        const int k = static_cast<int>(std::floor(f / rate * N + 0.5));
        double re = 0, im = 0;
        for (int j = 0; j < N; ++j) {
            re += buffer[static_cast<std::size_t>(j)] * std::cos(2 * std::numbers::pi * j * k / N);
            im -= buffer[static_cast<std::size_t>(j)] * std::sin(2 * std::numbers::pi * j * k / N);
        }
        power[static_cast<std::size_t>(i)] = re * re + im * im;
    }
    return power;
}

std::vector<double> randomIntervals(std::size_t n)
{
    std::mt19937 generator(11);
    std::normal_distribution<double> wobble(0, 40);
    std::vector<double> x(n);
    for (double& v : x)
        v = 900 + wobble(generator);
    return x;
}

void expectSpectraNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-7 * (1 + expected[i])) << "value " << i;
}

TEST(sftByfftpackFunctionTest, sinePeaksAtItsFrequency)
{
    std::vector<double> x(N);
    for (int j = 0; j < N; ++j)
        x[static_cast<std::size_t>(j)] = 1000 + 50 * std::sin(2 * std::numbers::pi * 0.25 * j / rate);
    const spectrumRun run(x, N);
    const std::vector<double> p = run.spectrum(0);
    const auto peak = std::max_element(p.begin(), p.end()) - p.begin();
    EXPECT_EQ(peak, 22); // 0.03 + 22 × 0.01 Hz = 0.25 Hz, bin 16
    EXPECT_NEAR(p[22], std::pow(50 * N / 2.0, 2), 1e-3);
    EXPECT_NEAR(p[21], 0, 1e-6);
}

TEST(sftByfftpackFunctionTest, constantWindowGivesZeros)
{
    const spectrumRun run(std::vector<double>(2 * N, 850), N);
    for (double v : run.spectrum(1))
        EXPECT_NEAR(v, 0, 1e-12);
}

struct windowCase {
    int length; // window length in samples
    int start;  // first analysed value of the window
    int count;  // values analysed
};

class sftWindows : public testing::TestWithParam<windowCase> {};

// A shorter window is analysed whole in the middle of the zeros; a longer
// one is cut to its middle N values.
TEST_P(sftWindows, matchesTheDefinitionWithHanningWeights)
{
    const auto [length, start, count] = GetParam();
    const std::vector<double> x = randomIntervals(static_cast<std::size_t>(2 * length));
    const spectrumRun run(x, length, std::make_unique<cutOffHanningWindow>());
    const std::vector<double> window(x.begin() + length, x.end());
    // The current sample is the window's last: p = length - 1 - start.
    const qVector& weights = cutOffHanningWindow()(count, length - 1 - start);
    expectSpectraNear(run.spectrum(1), expectedSpectrum(window, start, count, weights.data()));
}

INSTANTIATE_TEST_SUITE_P(shortExactLong, sftWindows,
                         testing::Values(windowCase{100, 0, 100}, windowCase{N, 0, N}, windowCase{300, 22, N},
                                         windowCase{301, 22, N}));

TEST(sftByfftpackFunctionTest, adaptiveLengthFollowsTheBeatInterval)
{
    // 500 ms: L = trunc(4 × 4 / e^(1.8 - 3.5)) = 87 values; the window's
    // current sample is its last, so the segment is the window's end.
    const std::vector<double> x = randomIntervals(2 * N);
    const spectrumRun run(x, N, nullptr, 500, true);
    // A partial window is usable, so the first spectrum is that of sample
    // 0 alone and spectrum 1 ends at sample N.
    const std::vector<double> window(x.begin() + 1, x.begin() + N + 1);
    expectSpectraNear(run.spectrum(1), expectedSpectrum(window, N - 87, 87, nullptr));
}

TEST(sftByfftpackFunctionTest, adaptiveLengthNeverExceedsTheTransform)
{
    // 1000 ms: L = 215 values; a window of 200 is analysed whole.
    const std::vector<double> x = randomIntervals(400);
    const spectrumRun run(x, 200, nullptr, 1000, true);
    const std::vector<double> window(x.begin() + 1, x.begin() + 201);
    expectSpectraNear(run.spectrum(1), expectedSpectrum(window, 0, 200, nullptr));
}

struct configurationCase {
    double low;
    double high;
    bool adaptive;
    int inputs;
    const char* complaint;
};

TEST(sftByfftpackFunctionTest, configurationChecks)
{
    const configurationCase cases[] = {
        {rate / N, upper, false, 1, "Conflicting configuration for fourier spectrum"},
        {lower, rate / 2 - 2 * rate / N, false, 1, "Conflicting configuration for fourier spectrum"},
        {0.5, 0.4, false, 1, "Conflicting configuration for fourier spectrum"},
        {lower, upper, true, 1, "Wrong number of inputs"},
        {lower, upper, false, 3, "Wrong number of inputs"},
        {lower, upper, false, 2, ""},
        {lower, upper, true, 2, ""},
    };
    for (const configurationCase& c : cases) {
        pieceHarness net;
        net.feed("ibi", series(std::vector<double>(10, 900), millisecond), sampleTicks);
        net.piece(std::make_unique<sftByfftpackFunction>(qScalar(c.low, hertz), qScalar(c.high, hertz),
                                                         qScalar(N, plain), nullptr, nullptr, c.adaptive),
                  sampleTicks, std::vector<std::string>(static_cast<std::size_t>(c.inputs), "ibi:0"), sampleTicks, 1,
                  {M}, {{4, 0, 1}, {1, 0, 1}, {1, 0, 1}});
        const std::string expected =
            *c.complaint ? std::string("245: Illegal configuration in piece piece: ") + c.complaint + "." : "no failure";
        EXPECT_EQ(failureOf([&] { net.host.initialize(); }), expected);
    }
}

TEST(sftByfftpackFunctionTest, frequenciesMustBeFrequencies)
{
    EXPECT_THROW(sftByfftpackFunction(qScalar(1, second), qScalar(upper, hertz), qScalar(N, plain), nullptr, nullptr,
                                      false),
                 qException);
}

} // namespace
