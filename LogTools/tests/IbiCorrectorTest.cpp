#include "LogTools/IbiCorrector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

using Series = std::vector<int>;
using Corrector = IbiCorrector<int>;
using Sequence = Corrector::CommonSequence;

Series Cat(std::initializer_list<Series> parts)
{
    Series all;
    for (const Series& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Series Sub(const Series& series, std::size_t first, std::size_t last)
{
    return Series(series.begin() + first, series.begin() + last);
}

unsigned Sum(const Series& series)
{
    return std::accumulate(series.begin(), series.end(), 0u);
}

// A stretch both devices recorded: the watch saw the first beat as one
// interval of 2000 ms where the belt saw two of 1000 ms. Sum 11450 ms.
const Series Watch1 {2000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090};
const Series Belt1 {1000, 1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090};
// A second stretch, 3000 ms split into 1500 + 1500. Sum 13350 ms.
const Series Watch2 {3000, 1110, 1120, 1130, 1140, 1150, 1160, 1170, 1180, 1190};
const Series Belt2 {1500, 1500, 1110, 1120, 1130, 1140, 1150, 1160, 1170, 1180, 1190};

struct Case {
    std::string name;
    Series base;
    unsigned target;   // 0: the base's sum
    Series source;
    Series result;
    bool changed;
};

// The beats the pieces name, taken from the series they name, in order.
Series Reassembled(const Corrector& corrector, const Series& base, const Series& source)
{
    Series beats;
    for (const Corrector::Piece& piece : corrector.GetPieces()) {
        const Series& series = piece.fromSource ? source : base;
        beats.insert(beats.end(), series.begin() + piece.first, series.begin() + piece.last);
    }
    return beats;
}

class IbiCorrectorCases : public ::testing::TestWithParam<Case> {};

TEST_P(IbiCorrectorCases, MergesAsWorkedOutByHand)
{
    const Case& c = GetParam();
    const Corrector corrector(c.base, c.target ? c.target : Sum(c.base), c.source);
    EXPECT_EQ(corrector.GetResult(), c.result);
    EXPECT_EQ(corrector.GetChanged(), c.changed);
    EXPECT_EQ(Reassembled(corrector, c.base, c.source), c.result);
}

// Where each stretch of the result comes from: the merged log's gaps follow it.
TEST(IbiCorrector, TellsWhichSeriesEachStretchComesFrom)
{
    using Piece = Corrector::Piece;
    // Three watch beats before the belt began, the belt's head, its run.
    const Series laterBase = Cat({{700, 750, 1300, 1400}, Watch1});
    const Series laterSource = Cat({{600, 650}, Belt1});
    EXPECT_EQ(Corrector(laterBase, Sum(laterBase), laterSource).GetPieces(),
              (std::vector<Piece> {{false, 0, 3}, {true, 0, 2}, {true, 2, 13}}));
    // The belt's head less its first two beats, its run less the trimmed beat.
    const Series earlierBase = Cat({{1300, 1400}, Watch1});
    const Series earlierSource = Cat({{500, 600, 700, 950, 1150}, Belt1});
    EXPECT_EQ(Corrector(earlierBase, Sum(earlierBase), earlierSource).GetPieces(),
              (std::vector<Piece> {{true, 2, 5}, {true, 5, 15}}));
    // The watch's gap between two runs, then the belt's beats past the last.
    const Series gapBase = Cat({Watch1, {899}, Watch2});
    const Series gapSource = Cat({Belt1, {400, 600}, Belt2, {500}});
    EXPECT_EQ(Corrector(gapBase, Sum(gapBase) + 600, gapSource).GetPieces(),
              (std::vector<Piece> {{true, 0, 11}, {false, 10, 11}, {true, 13, 24}, {true, 24, 25}}));
    EXPECT_EQ(Corrector(Watch1, 0, {}).GetPieces(), (std::vector<Piece> {{false, 0, 10}}));
    EXPECT_TRUE(Corrector({}, 0, Belt1).GetPieces().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, IbiCorrectorCases,
    ::testing::Values(
        Case {"EmptyBase", {}, 0, Belt1, {}, false},
        Case {"EmptySource", Watch1, 0, {}, Watch1, false},
        Case {"NineMatchingBeatsAreNoRun", Sub(Watch1, 0, 9), 0, Belt1, Sub(Watch1, 0, 9), false},
        Case {"TenMatchingBeatsAreARun", Watch1, 0, Belt1, Belt1, true},
        Case {"OneBeatOverTwoBeltBeats", Cat({{1600}, Sub(Watch1, 1, 10)}), 0, Cat({{800, 800}, Sub(Watch1, 1, 10)}),
              Cat({{800, 800}, Sub(Watch1, 1, 10)}), true},
        // 800 + 801 is 1 ms off: no match for the first beat, and the other nine are too few.
        Case {"OneMillisecondOffIsNoMatch", Cat({{1600}, Sub(Watch1, 1, 10)}), 0, Cat({{800, 801}, Sub(Watch1, 1, 10)}),
              Cat({{1600}, Sub(Watch1, 1, 10)}), false},
        Case {"LongerFirstBeltBeatIsNoMatch", Cat({{1600}, Sub(Watch1, 1, 10)}), 0, Cat({{1700}, Sub(Watch1, 1, 10)}),
              Cat({{1600}, Sub(Watch1, 1, 10)}), false},
        Case {"IdenticalSeries", Belt1, 0, Belt1, Belt1, false},
        Case {"BeltBeatsBeforeARunAtTheStartAreDropped", Watch1, 0, Cat({{500, 510, 520, 530, 540}, Belt1}), Belt1, true},
        Case {"WatchHeadKeptWhenTheBeltHasNone", Cat({{700, 750}, Watch1}), 0, Belt1, Cat({{700, 750}, Belt1}), true},
        // Head 4150 ms against the belt's 1250: the watch beats that fit into
        // the 2900 ms before the belt began (700, 750, 1300), then the belt's head.
        Case {"BeltStartedLater", Cat({{700, 750, 1300, 1400}, Watch1}), 0, Cat({{600, 650}, Belt1}),
              Cat({{700, 750, 1300, 600, 650}, Belt1}), true},
        // Head 2700 ms against the belt's 3900: the belt beats inside the
        // first 1200 ms (500, 600) go; the merged sum is then 100 ms over
        // the target and the last beat is trimmed.
        Case {"BeltStartedEarlierAndTheTailIsTrimmed", Cat({{1300, 1400}, Watch1}), 0,
              Cat({{500, 600, 700, 950, 1150}, Belt1}), Cat({{700, 950, 1150}, Sub(Belt1, 0, 10)}), true},
        Case {"RunEndsWithTheSource", Cat({Watch1, {1500, 1600}}), 0, Belt1, Belt1, true},
        Case {"AdjacentRunsDropTheBeltBeatsBetween", Cat({Watch1, Watch2}), 0, Cat({Belt1, {2500, 2600}, Belt2}),
              Cat({Belt1, Belt2}), true},
        Case {"GapOf90PercentTakesTheBeltGap", Cat({Watch1, {900}, Watch2}), 25800, Cat({Belt1, {400, 600}, Belt2}),
              Cat({Belt1, {400, 600}, Belt2}), true},
        Case {"GapOf89PercentTakesTheWatchGap", Cat({Watch1, {899}, Watch2}), 0, Cat({Belt1, {400, 600}, Belt2}),
              Cat({Belt1, {899}, Belt2}), true},
        // 11450 ms of run; 500 and 600 stay below 12600, 700 would not.
        Case {"ExtendedWithBeltBeatsBelowTheTarget", Watch1, 12600, Cat({Belt1, {500, 600, 700}}),
              Cat({Belt1, {500, 600}}), true},
        Case {"ExtensionStopsWhenTheBeltEnds", Watch1, 100000, Cat({Belt1, {500, 600, 700}}),
              Cat({Belt1, {500, 600, 700}}), true},
        Case {"TargetBelowTheBaseSumIsRaised", Watch1, 1, Cat({Belt1, {500}}), Belt1, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(IbiCorrector, RecordsTheRunsItFound)
{
    EXPECT_EQ(Corrector(Belt1, Sum(Belt1), Belt1).GetSequences(), (std::vector<Sequence> {{0, 11, 0, 11}}));
    EXPECT_EQ(Corrector(Watch1, Sum(Watch1), Belt1).GetSequences(), (std::vector<Sequence> {{0, 10, 0, 11}}));
    const Series base = Cat({Watch1, {900}, Watch2});
    EXPECT_EQ(Corrector(base, Sum(base), Cat({{640, 650}, Belt1, {400, 600}, Belt2})).GetSequences(),
              (std::vector<Sequence> {{0, 10, 2, 13}, {11, 21, 15, 26}}));
    EXPECT_TRUE(Corrector(Sub(Watch1, 0, 9), 0, Belt1).GetSequences().empty());
}

TEST(IbiCorrector, TargetIsRaisedToTheBaseSum)
{
    EXPECT_EQ(Corrector(Watch1, 1, Belt1).GetTarget(), 11450u);
    EXPECT_EQ(Corrector(Watch1, 20000, Belt1).GetTarget(), 20000u);
}

// A belt series made from a watch series: some beats the watch merged, a
// few the belt got wrong, and beats before and after the watch's recording.
Series BeltOf(const Series& watch, std::mt19937& random)
{
    std::uniform_int_distribution<int> interval(400, 1500);
    std::uniform_int_distribution<int> percent(0, 99);
    Series belt;
    for (int i = percent(random) % 12; i > 0; --i)
        belt.push_back(interval(random));
    for (int beat : watch) {
        const int roll = percent(random);
        if (roll < 20 && beat > 1) {
            const int first = std::uniform_int_distribution<int>(1, beat - 1)(random);
            belt.push_back(first);
            belt.push_back(beat - first);
        } else if (roll < 25) {
            belt.push_back(interval(random));
        } else {
            belt.push_back(beat);
        }
    }
    for (int i = percent(random) % 12; i > 0; --i)
        belt.push_back(interval(random));
    return belt;
}

TEST(IbiCorrector, InvariantsHoldOverRandomSeries)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> interval(300, 1500);
    std::uniform_int_distribution<int> slack(-20000, 20000);
    int changedCount = 0;
    for (int round = 0; round < 400; ++round) {
        Series watch(length(random));
        for (int& beat : watch)
            beat = interval(random);
        const Series belt = BeltOf(watch, random);
        const long long wanted = static_cast<long long>(Sum(watch)) + slack(random);
        const unsigned target = wanted < 0 ? 0u : static_cast<unsigned>(wanted);
        const Corrector corrector(watch, target, belt);

        SCOPED_TRACE("round " + std::to_string(round));
        const unsigned limit = std::max(target, Sum(watch));
        EXPECT_LE(Sum(corrector.GetResult()), limit);
        EXPECT_EQ(corrector.GetResult() == watch, !corrector.GetChanged());
        EXPECT_EQ(Reassembled(corrector, watch, belt), corrector.GetResult());
        int lastEnd = 0, lastEnd2 = 0;
        for (const Sequence& run : corrector.GetSequences()) {
            EXPECT_GE(run.end - run.start, 10);
            EXPECT_GE(run.start, lastEnd);
            EXPECT_GE(run.start2, lastEnd2);
            EXPECT_LE(run.end2, static_cast<int>(belt.size()));
            lastEnd = run.end;
            lastEnd2 = run.end2;
        }
        changedCount += corrector.GetChanged();
    }
    EXPECT_GT(changedCount, 100);   // the rounds do exercise merging
}

// Two silences bridged with fillers, 60 s long, at different moments: the
// watch's first, the belt's between its two stretches. The fillers are
// equal, but they are no beats, so they tie nothing together: each stretch
// of beats matches where the two really meet.
TEST(IbiCorrector, FillersAreNoBeats)
{
    const Series fillers(12, 5000);
    const Series base = Cat({fillers, Watch1, Watch2});
    const Series source = Cat({Belt1, fillers, Belt2});
    const Corrector corrector(base, 0, source);
    EXPECT_EQ(corrector.GetSequences(), (std::vector<Sequence> {{12, 22, 0, 11}, {22, 32, 23, 34}}));
}

} // namespace
} // namespace Vaskel::Training
