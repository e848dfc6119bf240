/*
 * Checks three functions that reduce a power spectrum to a few numbers: the means of three bands,
 * the power, centre and peak of one band, and the mean around the respiration frequency. Each run
 * goes through spectralRun, which feeds the spectra as input 0 and further per-spectrum series
 * after it, then collects the outputs. The spectra have five bins with small whole values, so
 * expected results can be worked out by hand. An optional last input marks spectra as reliable (1)
 * or not (0), and the three functions share the rule that an unreliable spectrum repeats the last
 * results held.
 */
#include "Analysis/Engine/frequencyBandMeasures.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

// Five bins at 0.125, 0.25, 0.375, 0.5 and 0.625 Hz (exact in binary).
constexpr int W = 5;
const qScalar fmin(0.125, hertz);
const qScalar fmax(0.625, hertz);

qScalar hz(double f)
{
    return qScalar(f, hertz);
}

// Runs a spectral piece over `spectra` (ms², one per second) and the extra
// per-spectrum inputs, `perExecution` spectra per execution; answers the
// raw (base-unit) values of each output and keeps the outputs' types.
struct spectralRun {
    spectralRun(std::unique_ptr<jigsawFunction> piece, const std::vector<std::vector<double>>& spectra,
                const std::vector<qVector>& extra, int outputs, int perExecution = 1)
    {
        // The spectra are laid end to end and fed with a width of W, so each must hold exactly
        // five values or the later ones would shift.
        std::vector<double> flat;
        for (const auto& s : spectra)
            flat.insert(flat.end(), s.begin(), s.end());
        net.feed("sft", series(flat, msec2), 1000, W);
        std::vector<std::string> inputs = {"sft:0"};
        // The order of extra is the order of the piece's inputs after the spectrum, and the
        // functions tell their inputs apart by that position.
        for (std::size_t i = 0; i < extra.size(); ++i) {
            const std::string name = "extra" + std::to_string(i);
            net.feed(name, extra[i], 1000);
            inputs.push_back(name + ":0");
        }
        net.piece(std::move(piece), 1000 * perExecution, inputs, 1000, outputs);
        // The collectors are attached before the run, since they record what passes during it.
        for (int j = 0; j < outputs; ++j)
            collected.push_back(&net.collect(j, 1000));
        net.run();
    }

    std::vector<double> raw(int j) const { return valuesIn(*collected[static_cast<std::size_t>(j)], 
                                                           collected[static_cast<std::size_t>(j)]->unit()); }
    std::vector<double> in(int j, unitName unit) const { return valuesIn(*collected[static_cast<std::size_t>(j)], unit); }

    pieceHarness net;
    std::vector<qVector*> collected;
};

const std::vector<double> rising = {1, 2, 3, 4, 5};

// The two fixed edges are the border between the low and the high band, 0.375 Hz, and the lower
// end of the lowest band, 0.125 Hz.
std::unique_ptr<lfhfFromSFTFunction> lfhf(double hfHigh = 0.5, double lfLow = 0.25)
{
    return std::make_unique<lfhfFromSFTFunction>(fmin, fmax, hz(lfLow), hz(hfHigh), hz(0.375), hz(0.125));
}

// ---------------------------------------------------------------- lfhfFromSFTFunction

TEST(lfhfFromSFTFunctionTest, bandMeans)
{
    struct bandCase {
        double hfHigh;
        double lfLow;
        std::vector<double> lfHfVlf; // ms²
    };
    // A band includes a bin on its lower edge and leaves out one on its upper edge. The high band
    // from 0.375 to 0.5 holds only the value 3; raising the edge to 0.55 adds the bin at 0.5,
    // giving (3 + 4) / 2 = 3.5. With lfLow at 0.375 the low band is empty and gives 0, while the
    // lowest band takes over its bin: (1 + 2) / 2 = 1.5.
    for (const bandCase& c : {bandCase{0.5, 0.25, {2, 3, 1}}, bandCase{0.55, 0.25, {2, 3.5, 1}},
                              bandCase{0.5, 0.375, {0, 3, 1.5}},
                              // hfHigh is lowered to fmax: the high edge then stops below the last bin
                              bandCase{0.9, 0.25, {2, 3.5, 1}}}) {
        const spectralRun run(lfhf(c.hfHigh, c.lfLow), {rising}, {}, 3);
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(run.in(j, msec2).at(0), c.lfHfVlf[static_cast<std::size_t>(j)])
                << "hfHigh " << c.hfHigh << " lfLow " << c.lfLow << " output " << j;
    }
}

TEST(lfhfFromSFTFunctionTest, unreliableSpectraRepeatTheLastReliableResults)
{
    const std::vector<std::vector<double>> spectra = {rising, {2, 4, 6, 8, 10}, {3, 3, 3, 3, 3}, {9, 9, 9, 9, 9}};
    // Nothing held for the first: it is computed although unreliable.
    const spectralRun run(lfhf(), spectra, {series({0, 1, 0, 0}, plain)}, 3);
    // The second spectrum is the reliable one, so its results replace the first and are held for
    // the third and fourth, whose own low-band means would be 3 and 9.
    EXPECT_EQ(run.in(0, msec2), (std::vector<double>{2, 4, 4, 4}));
    EXPECT_EQ(run.in(1, msec2), (std::vector<double>{3, 6, 6, 6}));
    EXPECT_EQ(run.in(2, msec2), (std::vector<double>{1, 2, 2, 2}));
}

TEST(lfhfFromSFTFunctionTest, severalSpectraPerExecution)
{
    // Two spectra per execution: each must be read at its own offset and written to its own output
    // sample.
    const spectralRun run(lfhf(), {rising, {2, 4, 6, 8, 10}, {5, 5, 5, 5, 5}, rising}, {}, 3, 2);
    EXPECT_EQ(run.in(0, msec2), (std::vector<double>{2, 4, 5, 2}));
}

TEST(lfhfFromSFTFunctionTest, badBandsAndInputCounts)
{
    const std::string bad = "237: Bad parameters were given to function lfhfFromSFTFunction";
    EXPECT_EQ(failureOf([] { lfhfFromSFTFunction(fmax, fmin, hz(0.25), hz(0.5), hz(0.375), hz(0.125)); }), bad);
    EXPECT_EQ(failureOf([] { lfhfFromSFTFunction(hz(0), fmax, hz(0.25), hz(0.5), hz(0.375), hz(0.125)); }), bad);
    // An empty lowest band is refused here, although bandMeans shows that an empty low band is
    // accepted.
    EXPECT_EQ(failureOf([] { lfhfFromSFTFunction(fmin, fmax, hz(0.25), hz(0.5), hz(0.375), hz(0.25)); }), bad);
    EXPECT_EQ(failureOf([] {
                  // One extra input is the reliability series; a second one has no meaning for
                  // this function.
                  spectralRun(lfhf(), {rising}, {series({1}, plain), series({1}, plain)}, 3);
              }),
              "245: Illegal configuration in piece piece: Wrong number of inputs.");
}

// ---------------------------------------------------------------- spectrumCharacteristicsFunction

std::unique_ptr<spectrumCharacteristicsFunction> band(double low, double high)
{
    return std::make_unique<spectrumCharacteristicsFunction>(fmin, fmax, hz(low), hz(high));
}

// Power is ms² × Hz; compared in base units.
double powerOf(double msec2Hz)
{
    // Multiplying the quantities leaves the unit conversion to qScalar, so the result is
    // comparable with the raw output.
    return (qScalar(msec2Hz, msec2) * qScalar(1, hertz)).getRaw(0);
}

TEST(spectrumCharacteristicsFunctionTest, bandCharacteristics)
{
    struct bandCase {
        double low, high;
        std::vector<double> spectrum;
        double power;     // ms² Hz
        double centre;    // Hz
        double mode;      // Hz
        double amplitude; // ms²
    };
    // Unlike the band means above, both edge bins belong to the band. In the first case the bins
    // hold 2, 3 and 4: the sum 9 less half of both ends is 6, times 0.125 Hz gives 0.75. The
    // centre weights each frequency by its value: (0.5 + 1.125 + 2) / 9.
    const bandCase cases[] = {
        // bins 1..3, trapezoid: (9 - (2 + 4) / 2) × 0.125
        {0.25, 0.5, rising, 0.75, 3.625 / 9, 0.5, 4},
        // two bins: no trapezoid
        {0.25, 0.375, rising, 5 * 0.125, (0.5 + 1.125) / 5, 0.375, 3},
        // nothing above 0 in the band: mode bin 0 and its amplitude
        {0.25, 0.5, {7, 0, 0, 0, 9}, 0, 0, 0.125, 7},
        // edges beyond the spectrum are clamped: all five bins
        {0.01, 0.9, {1, 1, 6, 1, 1}, (10 - 1) * 0.125, (0.125 + 0.25 + 6 * 0.375 + 0.5 + 0.625) / 10, 0.375, 6},
        // equal largest values: the lower bin
        {0.125, 0.625, {1, 5, 2, 5, 1}, (14 - 1) * 0.125, (0.125 + 5 * 0.25 + 2 * 0.375 + 5 * 0.5 + 0.625) / 14,
         0.25, 5},
    };
    for (const bandCase& c : cases) {
        const spectralRun run(band(c.low, c.high), {c.spectrum}, {}, 4);
        EXPECT_NEAR(run.raw(0).at(0), powerOf(c.power), 1e-18) << c.low << " " << c.high;
        EXPECT_NEAR(run.in(1, hertz).at(0), c.centre, 1e-12) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(run.in(2, hertz).at(0), c.mode) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(run.in(3, msec2).at(0), c.amplitude) << c.low << " " << c.high;
    }
}

TEST(spectrumCharacteristicsFunctionTest, unreliableSpectraRepeatTheLastReliableResults)
{
    const std::vector<std::vector<double>> spectra = {rising, {1, 1, 8, 1, 1}, {1, 9, 1, 1, 1}};
    const spectralRun run(band(0.25, 0.5), spectra, {series({0, 1, 0}, plain)}, 4);
    // The third spectrum has its peak of 9 at 0.25 Hz; seeing 0.375 Hz and 8 again proves that it
    // was not evaluated.
    EXPECT_EQ(run.in(2, hertz), (std::vector<double>{0.5, 0.375, 0.375}));
    EXPECT_EQ(run.in(3, msec2), (std::vector<double>{4, 8, 8}));
}

TEST(spectrumCharacteristicsFunctionTest, badBands)
{
    const std::string bad = "237: Bad parameters were given to function spectrumCharacteristicsFunction";
    // In order: a spectrum without extent, a band without extent, and a spectrum starting below 0
    // Hz.
    EXPECT_EQ(failureOf([] { spectrumCharacteristicsFunction(fmin, fmin, hz(0.25), hz(0.5)); }), bad);
    EXPECT_EQ(failureOf([] { spectrumCharacteristicsFunction(fmin, fmax, hz(0.5), hz(0.5)); }), bad);
    EXPECT_EQ(failureOf([] { spectrumCharacteristicsFunction(hz(-0.1), fmax, hz(0.25), hz(0.5)); }), bad);
}

// ---------------------------------------------------------------- RSAFunction

std::unique_ptr<RSAFunction> rsa()
{
    return std::make_unique<RSAFunction>(fmin, fmax, hz(0.01));
}

TEST(RSAFunctionTest, meanAroundTheRespirationFrequency)
{
    // Bins 0.1 Hz apart for RSA: 0.35 Hz ± 0.01 covers bin 2 only, 0.42 Hz
    // (25.2 per minute) bins 2 and 3.
    const spectralRun run(rsa(), {rising, rising}, {series({21, 25.2}, permin)}, 1);
    // The spacing is (0.625 - 0.125) / 5 = 0.1 Hz. The band 0.34 to 0.36 lies at positions 2.15 to
    // 2.35, within bin 2; 0.41 to 0.43 lies at 2.85 to 3.05 and takes bins 2 and 3, whose mean is
    // (3 + 4) / 2.
    EXPECT_EQ(run.in(0, msec2), (std::vector<double>{3, 3.5}));
}

TEST(RSAFunctionTest, unreliableSpectraRepeatTheLastResult)
{
    // Respiration comes before reliability in the inputs. The first spectrum is computed although
    // it is marked unreliable, because nothing is held yet.
    const spectralRun run(rsa(), {rising, {5, 5, 8, 5, 5}, {1, 1, 1, 1, 1}},
                          {series({0.35, 0.35, 0.35}, hertz), series({0, 1, 0}, plain)}, 1);
    EXPECT_EQ(run.in(0, msec2), (std::vector<double>{3, 8, 8}));
}

TEST(RSAFunctionTest, bandBelowTheFirstBinIsAResolutionFailure)
{
    // The band 0.04 to 0.06 Hz lies wholly below the first frequency of 0.125 Hz, so there is no
    // bin to average.
    EXPECT_EQ(failureOf([] { spectralRun(rsa(), {rising}, {series({0.05}, hertz)}, 1); }),
              "0: Spectrum resolution is not enough to compute RSA!");
    // The respiration series is required, unlike the reliability series.
    EXPECT_EQ(failureOf([] { spectralRun(rsa(), {rising}, {}, 1); }),
              "245: Illegal configuration in piece piece: Wrong number of inputs.");
}

} // namespace
