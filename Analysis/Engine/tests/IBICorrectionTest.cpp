/*
 * Runs IBICorrection over short beat series and checks the return code, the corrected series, its
 * flags and the two counts. Each test builds its own object, calls correct() and then reads the
 * accessors, which describe the latest call. A return of 0 means results exist, and 1 means there
 * was no input to work on.
 */
#include "Analysis/Engine/IBICorrection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


TEST(IBICorrectionTest, CleanSeriesComesBackUnchanged)
{
    const std::vector<double> beats = {800, 810, 790, 805, 1000};
    IBICorrection correction;
    ASSERT_EQ(correction.correct(beats.data(), 5), 0);
    ASSERT_EQ(correction.correctedCount(), 5);
    EXPECT_EQ(std::vector<double>(correction.correctedSeries(), correction.correctedSeries() + 5), beats);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(correction.artifactFlags()[i], 0.0);
    EXPECT_EQ(correction.correctedBeatCount(), 0);
    EXPECT_EQ(std::string(IBICorrection::version()), "2.1.2");
}

TEST(IBICorrectionTest, MissedBeatIsSplitAndFlagged)
{
    std::vector<double> beats(11, 800);
    // 1600 ms is twice its neighbours, so it becomes two beats and 11 inputs give 12 outputs. The
    // flags are indexed by output beat: both halves, 5 and 6, are set, and 7 is an ordinary beat
    // again.
    beats[5] = 1600;
    IBICorrection correction;
    ASSERT_EQ(correction.correct(beats.data(), 11), 0);
    ASSERT_EQ(correction.correctedCount(), 12);
    EXPECT_EQ(correction.correctedBeatCount(), 2);
    EXPECT_EQ(correction.artifactFlags()[5], 1.0);
    EXPECT_EQ(correction.artifactFlags()[6], 1.0);
    EXPECT_EQ(correction.artifactFlags()[7], 0.0);
}

TEST(IBICorrectionTest, NothingNormalGivesQualityZero)
{
    const double beats[] = {100, 200, 280};
    IBICorrection correction;
    ASSERT_EQ(correction.correct(beats, 3), 0);
    // Every beat is changed: none of the three is left to count as normal.
    EXPECT_EQ(correction.correctedBeatCount(), 3);
    EXPECT_EQ(correction.correctedCount(), 3);
}

TEST(IBICorrectionTest, NoInputGivesOneAndEmptyResults)
{
    const double beats[] = {800, 800, 800};
    IBICorrection correction;
    ASSERT_EQ(correction.correct(beats, 3), 0);
    // The successful call before this one matters: a rejected call must also drop the earlier
    // results, leaving null pointers and zero counts.
    EXPECT_EQ(correction.correct(nullptr, 3), 1);
    EXPECT_EQ(correction.correctedSeries(), nullptr);
    EXPECT_EQ(correction.artifactFlags(), nullptr);
    EXPECT_EQ(correction.correctedCount(), 0);
    EXPECT_EQ(correction.correctedBeatCount(), 0);
    EXPECT_EQ(correction.correct(beats, 0), 1);
    EXPECT_EQ(correction.correct(beats, -4), 1);
}

TEST(IBICorrectionTest, SecondCallKeepsOnlyItsOwnResults)
{
    // Alone, this series would leave six beats with two changed, so stale data would show in
    // either count.
    const double first[] = {800, 800, 1600, 800, 800};
    const double second[] = {900, 900};
    IBICorrection correction;
    ASSERT_EQ(correction.correct(first, 5), 0);
    ASSERT_EQ(correction.correct(second, 2), 0);
    ASSERT_EQ(correction.correctedCount(), 2);
    EXPECT_EQ(correction.correctedSeries()[0], 900);
    EXPECT_EQ(correction.correctedBeatCount(), 0);
}
