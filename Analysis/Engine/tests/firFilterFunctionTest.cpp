/*
 * Checks a band-pass filter on three levels: the taps that the static design function returns, the
 * refusal of bad arguments, and whole runs inside a small network of pieces. The design tests
 * compare the taps with a windowed ideal response worked out separately here. The run tests go
 * mostly through filterRun, which builds the network and runs it in its constructor, so output and
 * coefficients can be read at once. Their expected values share one model: the signal is
 * point-reflected at its ends and convolved with the taps twice, in opposite directions, so the
 * delays cancel and a constant is scaled by the squared sum of the taps.
 */
#include "Analysis/Engine/firFilterFunction.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace qNames;

namespace {

// N must be at least 2, because N - 1 is the divisor. The end taps get 0.54 - 0.46 = 0.08; with an
// odd N the centre tap gets 0.54 + 0.46 = 1.
double hamming(int j, int N)
{
    return 0.54 - 0.46 * std::cos(2 * M_PI * j / (N - 1));
}

// The ideal band-pass response at distance u from the centre.
double ideal(double u, double f1, double f2)
{
    // A low-pass response up to f2 minus one up to f1 leaves the band between them. The edges are
    // fractions of the sample rate, so 0.5 is the highest meaningful value.
    return 2 * f2 * firFilterFunction::sinc(2 * f2 * u) - 2 * f1 * firFilterFunction::sinc(2 * f1 * u);
}

struct designCase {
    int taps;
    double f1;
    double f2;
};

class firDesign : public testing::TestWithParam<designCase> {};

TEST_P(firDesign, equalsTheWindowedIdealResponse)
{
    const auto [N, f1, f2] = GetParam();
    const std::vector<double> c = firFilterFunction::design(N, f1, f2);
    ASSERT_EQ(c.size(), static_cast<std::size_t>(N));
    for (int j = 0; j < N; ++j) {
        // With an even N the centre falls between two taps: N = 6 gives distances 2.5, 1.5, 0.5,
        // 0.5, 1.5, 2.5.
        const double u = std::fabs(j - (N - 1) / 2.0);
        EXPECT_NEAR(c[static_cast<std::size_t>(j)], ideal(u, f1, f2) * hamming(j, N), 1e-12) << "tap " << j;
    }
}

// The cases include the limits that design still accepts: two taps, a lower edge of 0 and an upper
// edge of exactly 0.5.
INSTANTIATE_TEST_SUITE_P(oddEvenLowPass, firDesign,
                         testing::Values(designCase{2, 0.05, 0.3}, designCase{5, 0.1, 0.2}, designCase{6, 0.03, 0.4},
                                         designCase{31, 0.03, 0.3}, designCase{32, 0, 0.25}, designCase{101, 0.01, 0.5}));

TEST(firFilterFunctionTest, twoTapsAreEqualAndCarryTheEndWeight)
{
    const double f1 = 0.05, f2 = 0.3;
    // Both taps lie half a sample from the centre, so 2 * f * u becomes f and the ideal response
    // is 2 * b0. The factor 0.08 below is the window's value at its ends.
    const double b0 = f2 * firFilterFunction::sinc(f2) - f1 * firFilterFunction::sinc(f1);
    const std::vector<double> c = firFilterFunction::design(2, f1, f2);
    EXPECT_NEAR(c[0], 2 * b0 * 0.08, 1e-15);
    EXPECT_EQ(c[0], c[1]);
}

TEST(firFilterFunctionTest, oddCentreTapIsTwiceTheBandWidth)
{
    // Tap 4 is the centre of nine, where u is 0 and the window is 1, so only the band width
    // remains.
    const std::vector<double> c = firFilterFunction::design(9, 0.1, 0.25);
    EXPECT_NEAR(c[4], 2 * (0.25 - 0.1), 1e-15);
}

TEST(firFilterFunctionTest, designRejectsEdgesOutsideTheSampling)
{
    // One broken rule per case: a single tap, a negative lower edge, an empty band, and an upper
    // edge above half the sample rate.
    for (const designCase& bad : {designCase{1, 0.1, 0.2}, designCase{9, -0.1, 0.2}, designCase{9, 0.2, 0.2},
                                  designCase{9, 0.1, 0.51}}) {
        EXPECT_EQ(failureOf([&] { firFilterFunction::design(bad.taps, bad.f1, bad.f2); }),
                  "237: Bad parameters were given to function firFilterFunction::firFilterFunction and noticed in "
                  "firFilterFunction::makeFilter");
    }
}

TEST(invertMatrixLUTest, invertsAMatrixWithoutPivots)
{
    // Stored row by row. The inversion overwrites its argument, so a stays untouched for the
    // product check. Elimination without row exchanges works here because the pivots are 4, 4.75
    // and 5, none of them near zero.
    const double a[9] = {4, 1, 2, 1, 5, -1, 2, 0.5, 6};
    double inverse[9];
    std::copy(a, a + 9, inverse);
    invertMatrixLU(3, inverse);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a[i * 3 + k] * inverse[k * 3 + j];
            EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-12) << i << "," << j;
        }
}

TEST(firFilterFunctionTest, constructorRejectsBadArguments)
{
    const std::string message = "237: Bad parameters were given to function firFilterFunction::firFilterFunction";
    // The constructor reports the same error number as design but without the "noticed in" part,
    // which tells the two checks apart.
    EXPECT_EQ(failureOf([] { firFilterFunction(1, qScalar(0.1, hertz), qScalar(0.2, hertz)); }), message);
    EXPECT_EQ(failureOf([] { firFilterFunction(9, qScalar(-0.1, hertz), qScalar(0.2, hertz)); }), message);
    EXPECT_EQ(failureOf([] { firFilterFunction(9, qScalar(0.2, hertz), qScalar(0.2, hertz)); }), message);
    EXPECT_THROW(firFilterFunction(9, qScalar(0.1, hertz), qScalar(0.2, second)), qException);
}

TEST(firFilterFunctionTest, unknownSignalsAreRefused)
{
    firFilterFunction f(9, qScalar(0.1, hertz), qScalar(0.2, hertz));
    EXPECT_EQ(failureOf([&] { f.reaction(3); }), "239: Signal 3 was not recognized by jigsawFunction::reaction(int)");
}

// A filter of `taps` taps on a series sampled once per second, the piece
// executing every `stride` samples.
struct filterRun {
    filterRun(int taps, double low, double high, const std::vector<double>& x, int stride = 1)
    {
        auto f = std::make_unique<firFilterFunction>(taps, qScalar(low, hertz), qScalar(high, hertz));
        // The pointer has to be taken before the move hands the filter to the network; net must
        // outlive its use.
        filter = f.get();
        net.feed("input", series(x, millisecond));
        net.piece(std::move(f), 1000 * stride, {"input:0"}, 1000, 1);
        out = &net.collect(0, 1000);
        net.run();
    }

    double gain() const
    {
        // A constant passes through the taps twice, and each pass multiplies it by their sum.
        const auto& c = filter->coefficients();
        const double sum = std::accumulate(c.begin(), c.end(), 0.0);
        return sum * sum;
    }

    pieceHarness net;
    firFilterFunction* filter;
    qVector* out;
};

TEST(firFilterFunctionTest, constantStaysConstantAtBothEnds)
{
    // The stride changes how many samples one execution handles and must not change the result.
    for (int stride : {1, 5}) {
        const filterRun run(15, 0, 0.2, std::vector<double>(60, 800.0), stride);
        const std::vector<double> y = valuesIn(*run.out, millisecond);
        ASSERT_EQ(y.size(), 60u) << "stride " << stride;
        for (double v : y)
            EXPECT_NEAR(v, 800 * run.gain(), 1e-9);
    }
}

TEST(firFilterFunctionTest, rampContinuesThroughBothEnds)
{
    std::vector<double> x(50);
    for (std::size_t k = 0; k < x.size(); ++k)
        x[k] = 600 + 4.0 * static_cast<double>(k);
    // Point reflection continues a straight line exactly: the sample before 600, 604 becomes 2 *
    // 600 - 604 = 596. The two passes shift in opposite directions, so the slope adds no offset
    // and each output is its own input times the gain.
    const filterRun run(11, 0, 0.25, x);
    const std::vector<double> y = valuesIn(*run.out, millisecond);
    ASSERT_EQ(y.size(), x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        EXPECT_NEAR(y[k], x[k] * run.gain(), 1e-9) << k;
}

TEST(firFilterFunctionTest, segmentLengthsGiveOneOutputPerInput)
{
    struct lengthCase {
        int samples;
        std::size_t outputs;
    };
    // Nine taps reach eight samples beyond an end, and reflecting those needs nine real samples. A
    // segment of eight therefore gives nothing, while nine already give one output each.
    for (const lengthCase& c : {lengthCase{8, 0}, lengthCase{9, 9}, lengthCase{10, 10}, lengthCase{37, 37}}) {
        std::vector<double> x(static_cast<std::size_t>(c.samples));
        for (std::size_t k = 0; k < x.size(); ++k)
            x[k] = std::sin(0.7 * static_cast<double>(k));
        const filterRun run(9, 0.05, 0.3, x);
        EXPECT_EQ(valuesIn(*run.out, millisecond).size(), c.outputs) << c.samples << " samples";
    }
}

TEST(firFilterFunctionTest, passesTheBandAndStopsWhatLiesOutside)
{
    // Sampled at 1 Hz: 0.15 Hz lies in the band, 0.45 Hz far above it.
    auto amplitudeAfter = [](double frequency) {
        std::vector<double> x(400);
        for (std::size_t k = 0; k < x.size(); ++k)
            x[k] = std::sin(2 * M_PI * frequency * static_cast<double>(k));
        const filterRun run(41, 0.1, 0.2, x);
        const std::vector<double> y = valuesIn(*run.out, millisecond);
        double peak = 0;
        // The middle samples keep clear of both ends, where reflection disturbs the sine. The peak
        // is really sampled there: at k = 105 the two frequencies have run 15.75 and 47.25 cycles,
        // where the sine is -1 and 1.
        for (std::size_t k = 100; k < 300; ++k)
            peak = std::max(peak, std::fabs(y[k]));
        return peak;
    };
    EXPECT_NEAR(amplitudeAfter(0.15), 1, 0.05);
    EXPECT_LT(amplitudeAfter(0.45), 0.01);
}

TEST(firFilterFunctionTest, longSeriesAreTheTwoConvolutionsOfTheReflectedSignal)
{
    // Long enough for the filter's running sums to wrap around many times:
    // x continued by point reflection at both ends, F = c * x, and output k
    // is the sum of c[i] F[k + i].
    for (const int N : {9, 16}) {
        // A stride of 7 does not divide 300, so the last samples do not fill a whole execution and
        // must still come out.
        for (const int stride : {1, 7}) {
            std::vector<double> x(300);
            for (std::size_t k = 0; k < x.size(); ++k)
                x[k] = 700 + 50 * std::sin(0.3 * static_cast<double>(k)) + 20 * std::cos(1.9 * static_cast<double>(k));
            const filterRun run(N, 0.05, 0.3, x, stride);
            const std::vector<double> y = valuesIn(*run.out, millisecond);
            const auto& c = run.filter->coefficients();
            const int L = static_cast<int>(x.size());
            auto extended = [&](int t) {
                if (t < 0)
                    return 2 * x[0] - x[static_cast<std::size_t>(-t)];
                if (t > L - 1)
                    return 2 * x[static_cast<std::size_t>(L - 1)] - x[static_cast<std::size_t>(2 * (L - 1) - t)];
                return x[static_cast<std::size_t>(t)];
            };
            // Output k reads F up to k + N - 1, so F needs N - 1 entries beyond the last sample,
            // computed from the reflected end.
            std::vector<double> F(static_cast<std::size_t>(L + N - 1));
            for (int t = 0; t < L + N - 1; ++t)
                for (int i = 0; i < N; ++i)
                    F[static_cast<std::size_t>(t)] += c[static_cast<std::size_t>(i)] * extended(t - i);
            ASSERT_EQ(y.size(), x.size()) << N << " taps, stride " << stride;
            for (int k = 0; k < L; ++k) {
                double expected = 0;
                for (int i = 0; i < N; ++i)
                    expected += c[static_cast<std::size_t>(i)] * F[static_cast<std::size_t>(k + i)];
                EXPECT_NEAR(y[static_cast<std::size_t>(k)], expected, 1e-9)
                    << k << " with " << N << " taps, stride " << stride;
            }
        }
    }
}

TEST(firFilterFunctionTest, flushStartsANewSegment)
{
    // 20 samples of 5, a flush, 20 samples of 9: each segment is reflected
    // at its own start, so the second is constant from its first output;
    // the first segment's last N - 1 samples give no tail.
    const int N = 5;
    std::vector<double> x(40, 5.0);
    std::fill(x.begin() + 20, x.end(), 9.0);
    pieceHarness net;
    fixedFeed& input = net.feed("input", series(x, millisecond), 1000, 1, 4);
    // Set before the run starts, so that the first 20 samples are processed and the flush arrives
    // exactly between the two levels.
    input.pauseAt = 20;
    auto f = std::make_unique<firFilterFunction>(N, qScalar(0, hertz), qScalar(0.2, hertz));
    firFilterFunction& filter = *f;
    net.piece(std::move(f), 1000, {"input:0"}, 1000, 1);
    const qVector& out = net.collect(0, 1000);
    ASSERT_TRUE(net.host.initialize());
    EXPECT_EQ(net.host.runToEnd(), 1); // waiting at the pause
    // Signal 2 is the flush. It goes straight to the function while the network waits; lifting the
    // pause afterwards lets the second segment through.
    net.host.findPiece("piece")->function().reaction(2);
    input.pauseAt = -1;
    EXPECT_EQ(net.host.runToEnd(), 2);

    const auto& c = filter.coefficients();
    const double gain = std::pow(std::accumulate(c.begin(), c.end(), 0.0), 2);
    const std::vector<double> y = valuesIn(out, millisecond);
    // Output k needs input up to k + 4, so 20 samples give 16 outputs. Four zeros and the 20
    // outputs of the second segment, whose end is reflected, bring the total to 40.
    ASSERT_EQ(y.size(), 16u + (N - 1) + 20u);
    for (std::size_t k = 0; k < y.size(); ++k) {
        // The framework's flush pads the output with zeros up to the piece:
        // one for each sample that was still buffered.
        const double expected = k < 16 ? 5 * gain : k < 16 + N - 1 ? 0 : 9 * gain;
        EXPECT_NEAR(y[k], expected, 1e-9) << k << " of " << y.size();
    }
}

TEST(firFilterFunctionTest, bandAboveHalfTheSampleRateFailsTheFirstExecution)
{
    // The constructor cannot judge 0.6 Hz without a sample rate. At one sample per second it is
    // the fraction 0.6, above 0.5, and design refuses it once the piece executes.
    EXPECT_EQ(failureOf([] { filterRun(9, 0.1, 0.6, std::vector<double>(20, 1.0)); }),
              "237: Bad parameters were given to function firFilterFunction::firFilterFunction and noticed in "
              "firFilterFunction::makeFilter");
}

} // namespace
