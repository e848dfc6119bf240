/*
 * Runs METbyEPOCFunction in a small network and compares its four outputs with stored numbers.
 * Heart rate, respiration rate and EPOC go in as one sample per second; MET, its plain fraction, a
 * volume and a volume per minute come out. The personal limits must be in nuxValues before the
 * piece is built from it. A last test checks which EPOC windows the piece accepts when the network
 * is initialised.
 */
#include "Analysis/Engine/METbyEPOCFunction.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qNames;

namespace {

struct metRun {
    metRun(const std::vector<double>& hr, const std::vector<double>& rr, const std::vector<double>& epoc)
    {
        values.set(nuxValues::maximal_hr, 200, permin, 1);
        values.set(nuxValues::maximal_MET, 15, met, 1);
        values.set(nuxValues::vital_capacity, 5, liter, 1);
        net.feed("hr", series(hr, permin));
        net.feed("rr", series(rr, permin));
        net.feed("epoc", series(epoc, mlperkg));
        // EPOC is read through three frames with a delay of one, so a slope can be taken on both
        // sides of a sample. A minimum of one lets the first and last samples be computed from a
        // partial window.
        net.piece(std::make_unique<METbyEPOCFunction>(values), 1000, {"hr:0", "rr:0", "epoc:0"}, 1000, 4, {},
                  {{}, {}, {3, 1, 1}});
        // The pointers stay valid while more collectors are added, because the harness keeps the
        // series in a deque that grows at its end.
        for (int j = 0; j < 4; ++j)
            out.push_back(&net.collect(j, 1000));
        net.run();
    }

    std::vector<double> in(int j, unitName unit) const { return valuesIn(*out[static_cast<std::size_t>(j)], unit); }

    nuxValues values;
    pieceHarness net;
    std::vector<qVector*> out;
};

void expectMetNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12 * (1 + std::fabs(expected[i]))) << i;
}

TEST(METbyEPOCFunctionTest, steadyEpocGivesTheNetworksOutputs)
{
    // Constant EPOC makes every slope zero. The outputs hang together: 2.4695 / 15, the maximal
    // MET, is 0.16463, and 0.94603 l at 15 breaths per minute is 14.1905 l/min.
    const metRun run({100, 80, 150, 60}, {15, 12, 30, 10}, {20, 20, 20, 20});
    expectMetNear(run.in(0, met), {2.4695065605963507, 1.1726431306838592, 4.632044510424489, 0.7520572035014261});
    expectMetNear(run.in(1, plain), {0.16463377070642338, 0.07817620871225728, 0.3088029673616326, 0.050137146900095075});
    expectMetNear(run.in(2, liter), {0.9460345397086168, 0.6399358296819795, 1.88075872490086, 0.4081472786046181});
    expectMetNear(run.in(3, literpermin), {14.190518095629253, 7.679229956183754, 56.422761747025795, 4.081472786046181});
}

TEST(METbyEPOCFunctionTest, slopesAtTheWindowEndsMirrorEachOther)
{
    // Slopes (x2, x3): (2, -2) at the start, (2, -3), (3, -0.5), then (0.5, -0.5)
    // at the end; the first three saturate every limit.
    const metRun run({120, 130, 140, 150}, {18, 20, 24, 30}, {10, 12, 15, 15.5});
    expectMetNear(run.in(0, met), {15, 15, 15, 10.461314369679595});
    expectMetNear(run.in(1, plain), {1, 1, 1, 0.6974209579786397});
    expectMetNear(run.in(2, liter), {9, 9, 0.1, 9});
    // The flow has bounds of its own: 9 * 18 = 162 and 9 * 20 = 180 pass, but 0.1 * 24 = 2.4 is
    // raised to 3 and 9 * 30 = 270 is cut to 250.
    expectMetNear(run.in(3, literpermin), {162, 180, 3, 250});
}

TEST(METbyEPOCFunctionTest, epocWindowFollowsTheEpocSampling)
{
    struct windowCase {
        int ticks; // EPOC step, 1 ms ticks
        int length;
        int delay;
        double slopeTime;
        bool accepted;
    };
    // In the accepted cases the delay spans one second, or one step if steps are longer, and the
    // length is twice the delay plus one. At 250 ms that is 4 and 9.
    const windowCase cases[] = {
        {250, 9, 4, 1, true}, {5000, 3, 1, 5, true}, {1000, 3, 1, 1, true},
        {250, 3, 1, 1, false}, {1000, 5, 2, 1, false},
    };
    for (const windowCase& c : cases) {
        nuxValues values;
        auto piece = std::make_unique<METbyEPOCFunction>(values);
        // Taken before the pointer is moved; the move hands over ownership and leaves the object
        // where it is.
        const METbyEPOCFunction& met = *piece;
        pieceHarness net;
        net.feed("x", series({1}, plain), c.ticks);
        net.piece(std::move(piece), c.ticks, {"x:0", "x:0", "x:0"}, c.ticks, 4, {},
                  {{}, {}, {c.length, c.delay, -1}});
        EXPECT_EQ(failureOf([&] { net.host.initialize(); }),
                  c.accepted ? "no failure"
                             : "245: Illegal configuration in piece piece: Input window size for METbyEPOCFunction is "
                               "not right.")
            << c.ticks << " " << c.length;
        // Holds for rejected windows too: the time follows from the EPOC step, not from the delay
        // that was given.
        EXPECT_EQ(met.slopeTime(), c.slopeTime);
    }
}

} // namespace
