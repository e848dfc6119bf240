/*
 * Checks how artifactCorrection classifies beats and rebuilds the series around the bad ones.
 * Beats outside 285 to 1800 ms are marked first, then those that do not follow their neighbours,
 * then whole runs that fit neither side. Marked stretches are merged or split into beats of
 * plausible length, or kept and flagged when that is not possible. Input beats are described by
 * beatKinds, while resultKinds and correctedFlags describe output beats, so their lengths can
 * differ.
 */
#include "Analysis/Engine/artifactCorrection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ac = artifactCorrection;

std::vector<double> repeat(double value, int count)
{
    return std::vector<double>(static_cast<std::size_t>(count), value);
}

std::vector<double> join(std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Builds the expected kinds from the exceptions alone; the indices refer to the corrected series,
// not to the input.
std::vector<ac::resultKind> unchangedExcept(std::size_t length, std::initializer_list<std::pair<std::size_t, ac::resultKind>> changes)
{
    std::vector<ac::resultKind> kinds(length, ac::unchanged);
    for (const auto& [index, kind] : changes)
        kinds[index] = kind;
    return kinds;
}

struct Corrected {
    std::vector<double> values;
    std::vector<ac::resultKind> kinds;
    std::vector<ac::beatKind> beatKinds;
    std::vector<bool> flags;
};

// Uses a new object for each call, so no case can see the results of another.
Corrected correct(const std::vector<double>& input)
{
    ac correction;
    correction.correct(input.data(), static_cast<std::int32_t>(input.size()));
    return {correction.correctedIntervals, correction.resultKinds, correction.beatKinds, correction.correctedFlags};
}

} // namespace

TEST(artifactCorrectionTest, SeriesInCorrectedSeriesOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        std::vector<double> input;
        std::vector<double> output;
        std::vector<ac::resultKind> kinds;
    };
    // Corrections conserve time where there is any: 200 ms after an 800 ms beat gives 1000, a
    // leading 100 joins the next beat to give 900, and 100, 800, 100 becomes one beat of 1000.
    // NaN, zero and negative beats add no time, but the beat that absorbs them is still marked as
    // merged. In "fall restored", 780 directly after 1000 fails fitsAfter(), yet the series comes
    // back unchanged. A single beat has no neighbour to confirm it and is kept as an artifact.
    const Case cases[] = {
        {"clean", {800, 810, 790, 805, 1000, 1100, 1000}, {800, 810, 790, 805, 1000, 1100, 1000}, unchangedExcept(7, {})},
        {"limits are normal", {285, 285, 285}, {285, 285, 285}, unchangedExcept(3, {})},
        {"missed beat", join({repeat(800, 5), {1600}, repeat(800, 5)}), repeat(800, 12),
         unchangedExcept(12, {{5, ac::interpolated}, {6, ac::interpolated}})},
        {"double detection", join({repeat(800, 5), {400, 400}, repeat(800, 5)}), repeat(800, 11),
         unchangedExcept(11, {{5, ac::merged}})},
        {"lone short beat", join({repeat(800, 5), {200}, repeat(800, 5)}), join({repeat(800, 4), {1000}, repeat(800, 5)}),
         unchangedExcept(10, {{4, ac::merged}})},
        {"short beat first", join({{100}, repeat(800, 5)}), join({{900}, repeat(800, 4)}), unchangedExcept(5, {{0, ac::merged}})},
        {"short beat last", join({repeat(800, 5), {100}}), join({repeat(800, 4), {900}}), unchangedExcept(5, {{4, ac::merged}})},
        {"not a number", join({repeat(800, 5), {nan}, repeat(800, 5)}), repeat(800, 10), unchangedExcept(10, {{4, ac::merged}})},
        {"zero and negative", join({repeat(800, 5), {0, -300}, repeat(800, 5)}), repeat(800, 10),
         unchangedExcept(10, {{4, ac::merged}})},
        {"fall restored", {1000, 780, 800, 800}, {1000, 780, 800, 800}, unchangedExcept(4, {})},
        {"normal between two runs", join({repeat(800, 5), {100, 800, 100}, repeat(800, 5)}),
         join({repeat(800, 5), {1000}, repeat(800, 5)}), unchangedExcept(11, {{5, ac::merged}})},
        {"all too short", {100, 200, 280}, {100, 200, 280}, std::vector<ac::resultKind>(3, ac::keptArtifact)},
        {"one beat", {800}, {800}, {ac::keptArtifact}},
        {"tie keeps the beat", join({repeat(800, 5), {320}, repeat(800, 5)}), join({repeat(800, 5), {320}, repeat(800, 5)}),
         unchangedExcept(11, {{5, ac::keptArtifact}})},
        {"clipped when nothing is normal", {nan, -5, 0, INFINITY}, {0, 0, 0, 0}, std::vector<ac::resultKind>(4, ac::keptArtifact)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Corrected out = correct(c.input);
        // Must be fatal, because the loop below indexes the result by the expected length.
        ASSERT_EQ(out.values.size(), c.output.size());
        for (std::size_t i = 0; i < c.output.size(); ++i)
            EXPECT_NEAR(out.values[i], c.output[i], 1e-9) << "value " << i;
        EXPECT_EQ(out.kinds, c.kinds);
        ASSERT_EQ(out.flags.size(), out.kinds.size());
        // A kept artifact is flagged as well, although its value may be the same as in the input.
        for (std::size_t i = 0; i < out.kinds.size(); ++i)
            EXPECT_EQ(out.flags[i], out.kinds[i] != ac::unchanged);
        EXPECT_EQ(out.beatKinds.size(), c.input.size());
    }
}

TEST(artifactCorrectionTest, LimitsClassifyBeats)
{
    struct Case {
        double value;
        ac::beatKind kind;
    };
    const Case cases[] = {
        {284.9, ac::tooShort}, {0, ac::tooShort}, {-1, ac::tooShort}, {std::nan(""), ac::tooShort}, {1800.1, ac::tooLong},
    };
    for (const Case& c : cases) {
        // The tested beat sits at index 4 of nine. The neighbours lie within the limits and, for
        // the long value, right at the upper one. The check after the loop shows that 1800 itself
        // is still normal.
        const double neighbour = c.value > 1000 ? 1800 : 800;
        const Corrected out = correct(join({repeat(neighbour, 4), {c.value}, repeat(neighbour, 4)}));
        EXPECT_EQ(out.beatKinds[4], c.kind) << c.value;
    }
    EXPECT_EQ(correct({1800, 1800, 1800}).beatKinds, std::vector<ac::beatKind>(3, ac::normalBeat));
}

TEST(artifactCorrectionTest, BoundWalk)
{
    // The arguments are the earlier beat, the later beat and the time between them in ms. The
    // limits are not symmetric: directly after 1000 ms a beat may rise to at least 1337.5 but may
    // not fall to 780. A longer gap widens the allowed range.
    ac correction;
    EXPECT_FALSE(correction.fitsAfter(1000, 780, 0));
    EXPECT_TRUE(correction.fitsAfter(1000, 790, 0));
    EXPECT_TRUE(correction.fitsAfter(1000, 1337.5, 0));
    EXPECT_FALSE(correction.fitsAfter(1000, 1340, 0));
    // Over 5000 ms the rising walk stops at about 1778.2 ms.
    EXPECT_TRUE(correction.fitsAfter(1000, 1778, 5000));
    EXPECT_FALSE(correction.fitsAfter(1000, 1779, 5000));
    // Twenty steps that settle at 1800 ms do not cover the gap: up to 3000 passes.
    EXPECT_TRUE(correction.fitsAfter(1000, 3000, 1e6));
    EXPECT_FALSE(correction.fitsAfter(1000, 3000.5, 1e6));
    // Falling over a gap: several steps down are allowed.
    EXPECT_FALSE(correction.fitsAfter(1500, 800, 0));
    EXPECT_TRUE(correction.fitsAfter(1500, 800, 3000));
}

TEST(artifactCorrectionTest, MarkingRepeatsUntilStable)
{
    // 1000 is alone at the start; 600 does not follow 1000 over 100 ms; once
    // it is marked, the second 600 stands alone and falls in the next sweep.
    const Corrected out = correct({1000, 100, 600, 600, 100});
    // The two 100 ms beats keep the mark from the range check; the later sweeps do not relabel
    // them.
    const std::vector<ac::beatKind> expected = {ac::inconsistent, ac::tooShort, ac::inconsistent, ac::inconsistent,
                                                ac::tooShort};
    EXPECT_EQ(out.beatKinds, expected);
    // With no normal beat left there is no length to correct towards, so all five are kept and
    // flagged.
    EXPECT_EQ(out.kinds, std::vector<ac::resultKind>(5, ac::keptArtifact));
}

TEST(artifactCorrectionTest, AdjacentBeatsFailingEachOtherAreBothMarked)
{
    // A rise from 800 to 1500 in one step is too large. With one beat on each side nothing favours
    // either, so both are marked.
    const Corrected out = correct({800, 1500});
    EXPECT_EQ(out.beatKinds, std::vector<ac::beatKind>(2, ac::inconsistent));

    // A rise that the longer side outnumbers: the 800 ms beats give way and
    // are merged into beats of the 1500 ms side's length.
    const Corrected majority = correct(join({repeat(800, 3), repeat(1500, 4)}));
    // The three marked beats last 2400 ms, and 2400 / 1500 = 1.6 rounds to two beats of 1200 ms
    // each. The total time is unchanged.
    const std::vector<double> expected = {1200, 1200, 1500, 1500, 1500, 1500};
    EXPECT_EQ(majority.values, expected);
}

TEST(artifactCorrectionTest, RunFittingNeitherNeighbourIsReplaced)
{
    // The long gaps let each run follow the other in pass 2; compared
    // directly the 1500 ms run fits neither 800 ms run.
    const auto input = join({repeat(800, 5), repeat(100, 30), repeat(1500, 5), repeat(100, 30), repeat(800, 5)});
    const Corrected out = correct(input);
    // Five beats and thirty short ones come first, so the middle run starts at index 35 and the
    // last one at 70.
    for (int i = 35; i < 40; ++i)
        EXPECT_EQ(out.beatKinds[i], ac::inconsistentRun);
    for (int i : {0, 4, 70, 74})
        EXPECT_EQ(out.beatKinds[i], ac::normalBeat);
    // The whole middle, 13500 ms, becomes 17 beats of 13500 / 17 ms.
    ASSERT_EQ(out.values.size(), 27u);
    // 3000 + 7500 + 3000 = 13500 ms, and 13500 / 800 = 16.9 rounds to 17. With five untouched
    // beats at each end that makes 27.
    for (int i = 5; i < 22; ++i) {
        EXPECT_NEAR(out.values[i], 13500.0 / 17, 1e-9);
        EXPECT_EQ(out.kinds[i], ac::merged);
    }
}

TEST(artifactCorrectionTest, FirstAndLastRunsAreNeverMarkedAsRuns)
{
    // The same lengths and gap as above, but with two runs, each has a neighbour on one side only.
    // Neither is marked, although 800 cannot directly follow 1500.
    const auto input = join({repeat(1500, 5), repeat(100, 30), repeat(800, 5)});
    const Corrected out = correct(input);
    for (int i : {0, 4, 35, 39})
        EXPECT_EQ(out.beatKinds[i], ac::normalBeat);
}

TEST(artifactCorrectionTest, OutputKeepsTheDurationOfACorrectedRun)
{
    // A missed beat in a drifting series: the two new beats add up to the old one.
    const std::vector<double> input = {700, 720, 740, 760, 1560, 800, 820, 840};
    const Corrected out = correct(input);
    ASSERT_EQ(out.values.size(), input.size() + 1);
    EXPECT_NEAR(out.values[4] + out.values[5], 1560, 1e-9);
    EXPECT_EQ(out.kinds[4], ac::interpolated);
}

TEST(artifactCorrectionTest, AbsurdRunIsKeptNotFilled)
{
    // 1e300 ms would need more beats than memory holds; the run is kept as it is.
    const Corrected out = correct(join({repeat(800, 5), {1e300}, repeat(800, 5)}));
    ASSERT_EQ(out.values.size(), 11u);
    EXPECT_EQ(out.values[5], 1e300);
    EXPECT_EQ(out.kinds[5], ac::keptArtifact);
}

TEST(artifactCorrectionTest, CountBelowOneChangesNothing)
{
    ac correction;
    const double beats[] = {800, 800, 800};
    // Gives the object results to lose. Both calls below return without touching them, for a zero
    // count and for a null pointer. IBICorrection::correct differs here: its null call empties the
    // earlier results.
    correction.correct(beats, 3);
    correction.correct(beats, 0);
    correction.correct(nullptr, 3);
    EXPECT_EQ(correction.correctedIntervals.size(), 3u);
}
