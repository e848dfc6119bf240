/*
 * Feeds RRbyTransistorNetFunction one five-bin spectrum per second and checks the frequency it
 * picks and the power it reports there. Heart rate and two further rate inputs are held constant,
 * so differences between samples come from the spectra and, where given, the validity input. That
 * fifth input is optional.
 */
#include "Analysis/Engine/RRbyTransistorNetFunction.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qNames;

namespace {

// Five bins from 0.125 to 0.625 Hz, one spectrum per second.
struct rrRun {
    rrRun(const std::vector<std::vector<double>>& spectra, const std::vector<double>& validity = {})
    {
        // The feed takes one flat series and cuts it into frames of five, so every spectrum must
        // have exactly five bins.
        std::vector<double> flat;
        for (const auto& s : spectra)
            flat.insert(flat.end(), s.begin(), s.end());
        const std::size_t n = spectra.size();
        net.feed("sft", series(flat, msec2), 1000, 5);
        net.feed("hr", series(std::vector<double>(n, 60), permin));
        net.feed("icf", series(std::vector<double>(n, 0.2), hertz));
        net.feed("mode", series(std::vector<double>(n, 18), permin));
        std::vector<std::string> inputs = {"sft:0", "hr:0", "icf:0", "mode:0"};
        if (!validity.empty()) {
            net.feed("valid", series(validity, plain));
            inputs.push_back("valid:0");
        }
        net.piece(std::make_unique<RRbyTransistorNetFunction>(0.125, 0.625), 1000, inputs, 1000, 2);
        frequency = &net.collect(0, 1000);
        power = &net.collect(1, 1000);
        net.run();
    }

    pieceHarness net;
    qVector* frequency;
    qVector* power;
};

TEST(RRbyTransistorNetFunctionTest, largestRatedPowerWins)
{
    // Ratings at 60 per minute, 0.2 Hz and 0.3 Hz fall steeply above
    // 0.375 Hz; the power decides below.
    const rrRun run({{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {0, 100, 0, 0, 0}, {0, 0, 0, 0, 0}, {-1, -2, -3, -4, -5}});
    // The first spectrum is strongest at 0.625 Hz, yet 0.375 Hz wins after rating. With all powers
    // zero the first bin is chosen. The power output is the unrated value of the chosen bin.
    EXPECT_EQ(valuesIn(*run.frequency, hertz), (std::vector<double>{0.375, 0.25, 0.25, 0.125, 0.125}));
    EXPECT_EQ(valuesIn(*run.power, run.power->unit()), (std::vector<double>{3, 4, 100, 0, -1}));
}

TEST(RRbyTransistorNetFunctionTest, invalidPointsFallBackOnTheHeartRateUntilAnEstimateExists)
{
    // The same spectrum three times, so validity alone makes the difference. Before any estimate,
    // an invalid point gets a frequency computed from the heart rate, about 0.174 Hz; after one,
    // it gets 0. Power is 0 at both invalid points.
    const rrRun run({{0, 0, 9, 0, 0}, {0, 0, 9, 0, 0}, {0, 0, 9, 0, 0}}, {0, 1, 0});
    const std::vector<double> f = valuesIn(*run.frequency, hertz);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_NEAR(f[0], std::exp(-2.6) + 0.1, 1e-15); // 60 per minute
    EXPECT_EQ(f[1], 0.375);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(valuesIn(*run.power, run.power->unit()), (std::vector<double>{0, 9, 0}));
}

TEST(RRbyTransistorNetFunctionTest, needsFourOrFiveInputs)
{
    pieceHarness net;
    net.feed("hr", series({60}, permin));
    // Three inputs are one too few; the piece is refused at initialisation, before anything runs.
    net.piece(std::make_unique<RRbyTransistorNetFunction>(0.125, 0.625), 1000, {"hr:0", "hr:0", "hr:0"}, 1000, 2);
    EXPECT_EQ(failureOf([&] { net.host.initialize(); }),
              "245: Illegal configuration in piece piece: Wrong number of inputs.");
}

} // namespace
