/*
 * Checks how dummyCorrection and linearCorrection rewrite a run of beats that lies between two
 * anchor intervals. The tests go through offer, which hands a strategy the series, the bounds of
 * the run, both anchors and the run's duration, and returns the new intervals, their kinds and a
 * cost. The dummy keeps the run as it is; the linear one fills the same duration with a number of
 * beats that fits the anchors, or adds it to an anchor when not even one beat fits.
 */
#include "Analysis/Engine/correctionStrategies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ac = artifactCorrection;

// values and kinds run in parallel and include both anchors, so one kept beat gives three entries.
struct Candidate {
    std::vector<double> values;
    std::vector<ac::resultKind> kinds;
    double cost;
};

// Offers the run start .. end-1 of `intervals` to a strategy; the array is
// exactly as long as the series, so a read past it shows under the sanitizer.
Candidate offer(ac::correctionFunction& strategy, const std::vector<double>& series, int start, int end, double before,
                double after, ac::runPosition position)
{
    const std::vector<ac::beatKind> kinds(series.size(), ac::normalBeat);
    // Only start .. end-1 counts, without the anchors: 1600 for the run 2 .. 3 of {800, 800, 1600,
    // 800, 800}.
    double duration = 0;
    for (int i = start; i < end; ++i)
        duration += series[i];
    Candidate c;
    c.cost = strategy.correctRun(start, end, kinds, series.data(), before, after, c.values, c.kinds, duration, position);
    return c;
}

const ac::resultKind U = ac::unchanged, K = ac::keptArtifact, I = ac::interpolated, M = ac::merged;

} // namespace

TEST(correctionStrategiesTest, MissedBeatSplitsInTwo)
{
    const std::vector<double> series = {800, 800, 1600, 800, 800};
    dummyCorrection dummy;
    linearCorrection linear;
    const Candidate kept = offer(dummy, series, 2, 3, 800, 800, ac::interiorRun);
    // The dummy's expected costs equal the deviations from the 800 anchors, summed and divided by
    // the run length plus two: 800 / 3 here, (400 + 400) / 4 for two beats of 400, 600 / 3 for one
    // of 200.
    EXPECT_NEAR(kept.cost, 800.0 / 3, 1e-9);
    EXPECT_EQ(kept.values, (std::vector<double>{800, 1600, 800}));
    EXPECT_EQ(kept.kinds, (std::vector<ac::resultKind>{U, K, U}));
    const Candidate split = offer(linear, series, 2, 3, 800, 800, ac::interiorRun);
    // 1600 over a mean anchor of 800 makes two beats of 800, level with both anchors, so the cost
    // is exactly 0.
    EXPECT_EQ(split.cost, 0);
    EXPECT_EQ(split.values, (std::vector<double>{800, 800, 800, 800}));
    EXPECT_EQ(split.kinds, (std::vector<ac::resultKind>{U, I, I, U}));
}

TEST(correctionStrategiesTest, ExtraDetectionsMerge)
{
    const std::vector<double> series = {800, 400, 400, 800};
    dummyCorrection dummy;
    linearCorrection linear;
    EXPECT_NEAR(offer(dummy, series, 1, 3, 800, 800, ac::interiorRun).cost, 200, 1e-9);
    const Candidate merged = offer(linear, series, 1, 3, 800, 800, ac::interiorRun);
    EXPECT_EQ(merged.cost, 0);
    EXPECT_EQ(merged.values, (std::vector<double>{800, 800, 800}));
    EXPECT_EQ(merged.kinds, (std::vector<ac::resultKind>{U, M, U}));
}

TEST(correctionStrategiesTest, ShortRunLengthensAnAnchor)
{
    linearCorrection linear;
    dummyCorrection dummy;
    struct Case {
        const char* name;
        double before, after;
        ac::runPosition position;
        std::vector<double> values;
        std::vector<ac::resultKind> kinds;
    };
    // 200 / 800 = 0.25 rounds to no beat at all, so the run leaves no entry and its 200 goes to an
    // anchor, which keeps the total time. The anchors come from the arguments, not from the
    // series: the second case returns 900 although series[0] is 800.
    const Case cases[] = {
        {"interior, equal anchors: the earlier", 800, 800, ac::interiorRun, {1000, 800}, {M, U}},
        {"interior, shorter after", 900, 800, ac::interiorRun, {900, 1000}, {U, M}},
        {"leading: always the beat after", 800, 800, ac::leadingRun, {800, 1000}, {U, M}},
        {"trailing: the anchor before", 800, 800, ac::trailingRun, {1000, 800}, {M, U}},
    };
    const std::vector<double> series = {800, 200, 800};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Candidate out = offer(linear, series, 1, 2, c.before, c.after, c.position);
        EXPECT_EQ(out.cost, 100);
        EXPECT_EQ(out.values, c.values);
        EXPECT_EQ(out.kinds, c.kinds);
    }
    EXPECT_NEAR(offer(dummy, series, 1, 2, 800, 800, ac::interiorRun).cost, 200, 1e-9);
}

TEST(correctionStrategiesTest, BeatCountRoundsHalfUp)
{
    linearCorrection linear;
    // 1.5 mean lengths give two beats, 0.5 give one.
    EXPECT_EQ(offer(linear, {800, 1200, 800}, 1, 2, 800, 800, ac::interiorRun).values.size(), 4u);
    EXPECT_EQ(offer(linear, {800, 400, 800}, 1, 2, 800, 800, ac::interiorRun).values.size(), 3u);
    // The new beats follow the line between the anchors and add up to the run.
    const Candidate drift = offer(linear, {700, 1700, 900}, 1, 2, 700, 900, ac::interiorRun);
    // 1700 / 800 = 2.125 rounds to two beats; the size must hold before the entries are indexed.
    ASSERT_EQ(drift.values.size(), 4u);
    EXPECT_NEAR(drift.values[1] + drift.values[2], 1700, 1e-9);
    EXPECT_LT(drift.values[1], drift.values[2]);
}

TEST(correctionStrategiesTest, TrailingRunReadsNothingPastTheSeries)
{
    dummyCorrection dummy;
    const std::vector<double> series = {800, 800, 100};
    const Candidate kept = offer(dummy, series, 2, 3, 800, 800, ac::trailingRun);
    EXPECT_NEAR(kept.cost, 700.0 / 3, 1e-9);  // the term after the run left out, the divisor kept
    // The last 800 is the `after` argument, since the series ends with the run.
    EXPECT_EQ(kept.values, (std::vector<double>{800, 100, 800}));
}
