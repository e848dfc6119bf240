#include "LogTools/HeardBeatMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A namespace of its own: the corrector's tests, compiled with these in one
// unit in a unity build, have helpers of the same names.
namespace Vaskel::Training::HeardBeatMergeTesting {
namespace {

// One heart over a session, its beats in pairs of 2 s: pair k spans
// [2k, 2k + 2) s of the session with beats of 900 + d and 1100 - d ms, d = 37k mod 100, so
// that no stretch of pairs matches another. The watch misses the middle beat
// of every pair k with k mod 7 = 3 (one interval of 2000 ms); the belt hears
// every beat. A silence is bridged as the belt bridges one: 5000 ms pieces
// while more than 10 s is left, then the rest.
enum class Who { Watch, Belt, Silence };

struct Stretch {
    Who who;
    int from;   // first pair
    int to;     // pair after the last
};

std::vector<int> PairBeats(int k, Who who)
{
    if (who == Who::Watch && k % 7 == 3)
        return {2000};
    const int d = 37 * k % 100;
    return {900 + d, 1100 - d};
}

std::vector<int> Silence(int ms)
{
    std::vector<int> fillers;
    while (ms > 10000) {
        fillers.push_back(5000);
        ms -= 5000;
    }
    fillers.push_back(ms);
    return fillers;
}

std::vector<int> Beats(const std::vector<Stretch>& stretches)
{
    std::vector<int> beats;
    for (const Stretch& s : stretches) {
        std::vector<int> part;
        if (s.who == Who::Silence)
            part = Silence((s.to - s.from) * 2000);
        else
            for (int k = s.from; k < s.to; ++k) {
                const std::vector<int> pair = PairBeats(k, s.who);
                part.insert(part.end(), pair.begin(), pair.end());
            }
        beats.insert(beats.end(), part.begin(), part.end());
    }
    return beats;
}

// A log starts with its first stretch; its duration and its note count
// from its own start.
struct Case {
    std::string name;
    std::vector<Stretch> watch;
    int watchSeconds;
    HeartRateGaps watchNote;
    std::vector<Stretch> belt;
    int beltSeconds;
    HeartRateGaps beltNote;
    // The merge, worked by hand: each stretch from the log that heard it,
    // the second log of the merge where both did, from the earlier start.
    std::vector<Stretch> watchFirst;
    std::vector<Stretch> beltFirst;
    HeartRateGaps gaps;   // seconds from the earlier start, in both orders
    int seconds;          // from the earlier start to the later end
};

const Case Cases[] = {
    {"watch heard all, the belt lost 40-60 s",
     {{Who::Watch, 0, 60}}, 120, {},
     {{Who::Belt, 0, 20}, {Who::Silence, 20, 30}, {Who::Belt, 30, 60}}, 120, {{40, 60}},
     {{Who::Belt, 0, 20}, {Who::Watch, 20, 30}, {Who::Belt, 30, 60}},
     {{Who::Watch, 0, 60}},
     {}, 120},
    {"both silent, watch 40-60 s and belt 50-70 s",
     {{Who::Watch, 0, 20}, {Who::Silence, 20, 30}, {Who::Watch, 30, 60}}, 120, {{40, 60}},
     {{Who::Belt, 0, 25}, {Who::Silence, 25, 35}, {Who::Belt, 35, 60}}, 120, {{50, 70}},
     {{Who::Belt, 0, 25}, {Who::Silence, 25, 30}, {Who::Watch, 30, 35}, {Who::Belt, 35, 60}},
     {{Who::Watch, 0, 20}, {Who::Belt, 20, 25}, {Who::Silence, 25, 30}, {Who::Watch, 30, 60}},
     {{50, 60}}, 120},
    {"watch silent 80-100 s, belt silent 20-40 s and 10 s longer",
     {{Who::Watch, 0, 40}, {Who::Silence, 40, 50}, {Who::Watch, 50, 60}}, 120, {{80, 100}},
     {{Who::Belt, 0, 10}, {Who::Silence, 10, 20}, {Who::Belt, 20, 65}}, 130, {{20, 40}},
     {{Who::Belt, 0, 10}, {Who::Watch, 10, 20}, {Who::Belt, 20, 65}},
     {{Who::Watch, 0, 40}, {Who::Belt, 40, 50}, {Who::Watch, 50, 60}, {Who::Belt, 60, 65}},
     {}, 130},
    {"the belt's athlete joined at 30 s, the watch heard all",
     {{Who::Watch, 0, 60}}, 120, {},
     {{Who::Silence, 0, 15}, {Who::Belt, 15, 60}}, 120, {{0, 30}},
     {{Who::Watch, 0, 15}, {Who::Belt, 15, 60}},
     {{Who::Watch, 0, 60}},
     {}, 120},
    // The belt began 20 s before the watch (its 0 s is the session's) and
    // lost 60-70 s; the watch lost 100-110 s (80-90 s of its own) and the
    // belt stopped at 104 s: nobody heard 104-110 s. Its first 20 s are in
    // the merge in either order, which starts with the belt.
    {"the belt started 20 s earlier; nobody heard 104-110 s",
     {{Who::Watch, 10, 50}, {Who::Silence, 50, 55}, {Who::Watch, 55, 60}}, 100, {{80, 90}},
     {{Who::Belt, 0, 30}, {Who::Silence, 30, 35}, {Who::Belt, 35, 52}}, 104, {{60, 70}},
     {{Who::Belt, 0, 30}, {Who::Watch, 30, 35}, {Who::Belt, 35, 52}, {Who::Silence, 52, 55}, {Who::Watch, 55, 60}},
     {{Who::Belt, 0, 10}, {Who::Watch, 10, 50}, {Who::Belt, 50, 52}, {Who::Silence, 52, 55}, {Who::Watch, 55, 60}},
     {{104, 110}}, 120},
    // The first log of the pair holds every beat of the second, which ran
    // from 20 to 80 s: a merged log in either order, as long as the longer.
    {"one log heard all, the other 20-80 s of it",
     {{Who::Belt, 0, 60}}, 120, {},
     {{Who::Belt, 10, 40}}, 60, {},
     {{Who::Belt, 0, 60}},
     {{Who::Belt, 0, 60}},
     {}, 120},
};

int FirstPair(const std::vector<Stretch>& stretches)
{
    return stretches.front().from;
}

// Where each beat ends, ms from the start.
std::vector<long long> Ends(const std::vector<int>& intervals)
{
    std::vector<long long> ends;
    long long time = 0;
    for (int interval : intervals)
        ends.push_back(time += interval);
    return ends;
}

TEST(HeardBeatMerge, KeepsEverySecondEitherLogHeardAtItsTimeInBothOrders)
{
    // The fillers tell a silence as well as a note does: logs without a
    // note merge the same.
    for (const bool noted : {true, false})
    for (const Case& c : Cases) {
        SCOPED_TRACE(noted ? "noted" : "without notes");
        const BeatLog watch {Beats(c.watch), c.watchSeconds, noted ? c.watchNote : HeartRateGaps {}};
        const BeatLog belt {Beats(c.belt), c.beltSeconds, noted ? c.beltNote : HeartRateGaps {}};
        struct Order {
            const char* name;
            const BeatLog& first;
            const BeatLog& second;
            int firstPair, secondPair;
            const std::vector<Stretch>& expected;
        };
        for (const Order& order :
             {Order {"watch first", watch, belt, FirstPair(c.watch), FirstPair(c.belt), c.watchFirst},
              Order {"belt first", belt, watch, FirstPair(c.belt), FirstPair(c.watch), c.beltFirst}}) {
            SCOPED_TRACE(c.name + std::string(", ") + order.name);
            const MergedBeats merged = MergeHeardBeats(order.first, order.second);
            EXPECT_TRUE(merged.matched);
            EXPECT_FALSE(merged.identical);
            EXPECT_EQ(merged.offsetMs, (order.secondPair - order.firstPair) * 2000LL);
            EXPECT_EQ(merged.leadSeconds, std::max(0, order.firstPair - order.secondPair) * 2);
            EXPECT_EQ(Ends(merged.intervals), Ends(Beats(order.expected)));
            EXPECT_EQ(merged.gaps, c.gaps);
            EXPECT_EQ(merged.durationSeconds, c.seconds);
            EXPECT_EQ(merged.changed, merged.intervals != order.first.intervals);
        }
    }
}

TEST(HeardBeatMerge, FollowsTheRunsWhereTheSecondLogStartedLater)
{
    // The belt started 10 s after the watch and stopped with it: its beats
    // lie 10 s later on the watch's time line.
    const BeatLog watch {Beats({{Who::Watch, 0, 20}, {Who::Silence, 20, 25}, {Who::Watch, 25, 60}}), 120, {{40, 50}}};
    const BeatLog belt {Beats({{Who::Belt, 5, 60}}), 110, {}};
    const MergedBeats merged = MergeHeardBeats(watch, belt);
    EXPECT_TRUE(merged.matched);
    EXPECT_EQ(merged.offsetMs, 10000);
    EXPECT_EQ(Ends(merged.intervals), Ends(Beats({{Who::Watch, 0, 5}, {Who::Belt, 5, 60}})));
    EXPECT_TRUE(merged.gaps.empty());
    EXPECT_EQ(merged.durationSeconds, 120);
}

// The edges of a merge of two gap-free logs: the watch heard pairs 0-30
// (60 s); the belt heard a few beats of its own first (its first interval
// is the time from its start to its first beat), then the same pairs, and
// perhaps a beat more. The merge starts before the watch by whole steps;
// the time from there to the belt's first beat joins that beat's interval,
// no second either log heard any part of is a gap, and the merge ends where
// the later log ends.
TEST(HeardBeatMerge, TheEdgesHoldNoInventedBeatOrSecond)
{
    struct Case {
        const char* name;
        std::vector<int> beltFirst;   // the belt's beats before pair 0
        std::vector<int> beltLast;    // after pair 29
        int beltSeconds;
        int watchSeconds;
        int step;
        // Worked by hand:
        int lead;                     // s
        std::vector<int> head;        // the merged intervals before the belt's pairs
        int seconds;
        HeartRateGaps gaps;
    };
    const Case cases[] = {
        // The belt starts at 0.71 s of the merge: 0.71 + 0.64 s.
        {"1290 ms early, whole seconds", {640, 650}, {}, 61, 60, 1, 2, {1350, 650}, 62, {}},
        // The belt starts at 3.71 s: nobody heard seconds 0-2; the watch ends at 65 s.
        {"1290 ms early, 5 s samples", {640, 650}, {}, 61, 60, 5, 5, {4350, 650}, 65, {{0, 3}}},
        // The belt starts at 0.9 s: a beat of 100 ms alone would be 600 per minute.
        {"100 ms early, whole seconds", {100}, {}, 60, 60, 1, 1, {1000}, 61, {}},
        // The belt starts at 4.9 s: seconds 0-3 nobody heard, 4 the belt did.
        {"100 ms early, 5 s samples", {100}, {}, 60, 60, 5, 5, {5000}, 65, {{0, 4}}},
        // The belt starts at 1 ms: a beat of 1 ms alone would be 60,000 per minute.
        {"999 ms early", {999}, {}, 60, 60, 1, 1, {1000}, 61, {}},
        // The belt's beats end at 62.4 s, the belt at 62.71 s: second 62 was heard.
        {"the belt ends 0.71 s into a second", {640, 650}, {400}, 62, 60, 1, 2, {1350, 650}, 63, {}},
        // The belt starts at 0.3 s, its beats end at 61 s, the belt at 62.3 s.
        {"the belt ends 0.3 s into a second", {300, 400}, {}, 62, 60, 1, 1, {600, 400}, 62, {}},
        // The watch ends at 63 s, a second after its last beat: still heard.
        {"the watch ends a second after its last beat", {640, 650}, {}, 61, 61, 1, 2, {1350, 650}, 63, {}},
        // The watch ends at 72 s, 10 s after its last beat, which tells nothing of them.
        {"the watch ends 10 s after its last beat", {640, 650}, {}, 61, 70, 1, 2, {1350, 650}, 72, {}},
        // The belt's last interval is a filler: 62-67 s nobody heard.
        {"the belt ends in a silence", {640, 650}, {5000}, 66, 60, 1, 2, {1350, 650}, 67, {{62, 67}}},
        // A belt said to run on for 63 years after its silence: unheard all along.
        {"a duration far past the beats", {640, 650}, {5000}, 2000000000, 60, 1, 2, {1350, 650}, 2000000001,
         {{62, 2000000001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> pairs = Beats({{Who::Belt, 0, 30}});
        std::vector<int> beltBeats = c.beltFirst;
        beltBeats.insert(beltBeats.end(), pairs.begin(), pairs.end());
        beltBeats.insert(beltBeats.end(), c.beltLast.begin(), c.beltLast.end());
        const BeatLog watch {Beats({{Who::Watch, 0, 30}}), c.watchSeconds, {}};
        const BeatLog belt {beltBeats, c.beltSeconds, {}};
        const MergedBeats merged = MergeHeardBeats(watch, belt, c.step);
        EXPECT_EQ(merged.leadSeconds, c.lead);
        std::vector<int> expected = c.head;
        expected.insert(expected.end(), beltBeats.begin() + std::ptrdiff_t(c.beltFirst.size()), beltBeats.end());
        EXPECT_EQ(merged.intervals, expected);
        EXPECT_EQ(merged.durationSeconds, c.seconds);
        EXPECT_EQ(merged.gaps, c.gaps);
    }
}

TEST(HeardBeatMerge, OnlyTheSameBeatsAreIdentical)
{
    const BeatLog watch {Beats({{Who::Watch, 0, 30}}), 60, {}};
    const BeatLog copy {watch.intervals, 60, {}};
    const BeatLog shorter {Beats({{Who::Watch, 0, 20}}), 40, {}};
    EXPECT_TRUE(MergeHeardBeats(watch, copy).identical);
    EXPECT_FALSE(MergeHeardBeats(watch, copy).changed);
    EXPECT_FALSE(MergeHeardBeats(watch, shorter).identical);
    EXPECT_TRUE(MergeHeardBeats(watch, shorter).matched);
}

TEST(HeardBeatMerge, LogsWithoutACommonRunAreLeftAsTheFirstIs)
{
    const BeatLog watch {Beats({{Who::Watch, 0, 30}}), 60, {{5, 8}}};
    // Fillers never match fillers: two silences at other moments share no run.
    const BeatLog silent {Beats({{Who::Silence, 0, 30}}), 60, {{0, 60}}};
    const BeatLog quiet {Beats({{Who::Silence, 10, 40}}), 60, {{0, 60}}};
    const BeatLog other {{700, 710, 720, 730}, 3, {}};
    for (const auto& [first, second] : {std::pair {&watch, &other}, std::pair {&silent, &quiet}}) {
        const MergedBeats merged = MergeHeardBeats(*first, *second);
        EXPECT_FALSE(merged.matched);
        EXPECT_FALSE(merged.changed);
        EXPECT_EQ(merged.intervals, first->intervals);
        EXPECT_EQ(merged.gaps, first->gaps);
    }
}

} // namespace
} // namespace Vaskel::Training::HeardBeatMergeTesting
