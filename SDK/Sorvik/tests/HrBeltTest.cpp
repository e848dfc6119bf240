// Beat decoding of one belt with a clock moved by hand.
#include "SDK/Sorvik/HrBelt.h"

#include "SorvikTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using SorvikTest::BeltData;
using SorvikTest::g_now;
using Vaskel::Sorvik::HrBelt;

constexpr std::uint32_t BeltId = 0x02040011;

class HrBeltTest : public testing::Test {
protected:
    HrBeltTest() { g_now = 0xFFFFF000u; }   // the tick wraps 4 s into every test

    // The clock `ms` after the belt's start.
    static void At(std::uint32_t ms) { g_now = 0xFFFFF000u + ms; }

    static std::vector<int> Drain(HrBelt& belt)
    {
        std::vector<int> intervals;
        for (int i = 0; i < 100; ++i) {
            const int interval = belt.NextInterval();
            if (interval == 0)
                break;
            intervals.push_back(interval);
        }
        return intervals;
    }

    // A new belt that took the broadcast of beat 10 (beat times 5000, 4600
    // and 4200 ms) a second after its start.
    static std::unique_ptr<HrBelt> HeardOnce()
    {
        g_now = 0xFFFFF000u;
        auto heard = std::make_unique<HrBelt>(BeltId, SorvikTest::TestTick);
        heard->StartCollecting();
        At(1000);
        heard->Handle(BeltData(BeltId, 60, 10, 5000, 4600, 4200));
        Drain(*heard);
        return heard;
    }

    // A broadcast `since` ms after that of beat 10, and what it queues.
    struct Jump {
        const char* name;
        std::uint8_t counter;
        std::uint16_t t0, t1, t2;
        std::uint32_t since;
        std::vector<int> queued;
    };
    static void ExpectQueued(std::initializer_list<Jump> jumps)
    {
        for (const Jump& c : jumps) {
            SCOPED_TRACE(c.name);
            const auto fresh = HeardOnce();
            At(1000 + c.since);
            fresh->Handle(BeltData(BeltId, 60, c.counter, c.t0, c.t1, c.t2));
            EXPECT_EQ(Drain(*fresh), c.queued);
        }
    }

    HrBelt belt{BeltId, SorvikTest::TestTick};
};

// The first broadcast after the start tells of beats at 1000, 600 and 200
// on the belt's clock, the newest about 125 ms before the broadcast arrives
// (half the time between two broadcasts). The beat nearest the start stands
// for it; only the intervals after it are queued. Arriving 800 ms after the
// start, the oldest beat lies 125 ms before it.
TEST_F(HrBeltTest, TheFirstBroadcastAfterTheStartQueuesTheBeatsAfterTheOneNearestIt)
{
    struct Case {
        std::uint32_t arrives;      // ms after the start
        std::vector<int> queued;
    };
    const Case cases[] = {
        // Newest beat 25 ms before the start: it is the start.
        {100, {}},
        // Newest 275 ms after, the one before 125 ms before the start.
        {400, {400}},
        {800, {400, 400}},
        // The oldest 75 ms after the start: nearer than half a beat.
        {1000, {400, 400}},
        // The oldest 575 ms after the start: that time goes in first.
        {1500, {575, 400, 400}},
        // Heard first 23 s after the start: pauses up to the oldest beat.
        {23000, {5000, 5000, 5000, 7075, 400, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrives);
        g_now = 0xFFFFF000u;
        HrBelt fresh(BeltId, SorvikTest::TestTick);
        At(5000);
        fresh.Handle(BeltData(BeltId, 60, 1, 31000, 30000, 29000));   // heard long before the start
        At(20000);
        fresh.StartCollecting();
        At(20000 + c.arrives);
        fresh.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
        EXPECT_EQ(Drain(fresh), c.queued);
    }
}

// Queuing stopped 100 ms after the broadcast of beat 10, whose beat is
// taken as 125 ms older: the series ends 225 ms before it stopped. Going on,
// that time counts toward the first new beat; a new series starts at the
// moment queuing starts again.
TEST_F(HrBeltTest, AResumedSeriesCountsTheTimeFromItsLastBeat)
{
    struct Case {
        bool goOn;
        std::vector<int> queued;
    };
    // The broadcast 300 ms after queuing starts again tells of beats at 5800
    // (taken as 175 ms after the start; 400 ms after the series' last beat
    // when it goes on), 5400 and 5000.
    const Case cases[] = {{true, {400}}, {false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goOn);
        const auto paused = HeardOnce();
        At(1100);
        paused->FillGap();
        At(10000);
        paused->StartCollecting(c.goOn);
        At(10300);
        paused->Handle(BeltData(BeltId, 60, 20, 5800, 5400, 5000));
        EXPECT_EQ(Drain(*paused), c.queued);
    }
}

// The belt last heard 29 s before the start: the silence counts from the
// start, not from its last broadcast.
TEST_F(HrBeltTest, ASilenceBeforeTheStartIsNoPartOfTheSeries)
{
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
    At(30000);
    belt.StartCollecting();
    At(45000);
    EXPECT_EQ(Drain(belt), (std::vector<int>{5000}));   // 10 s lag left
    belt.FillGap();
    EXPECT_EQ(Drain(belt), (std::vector<int>{10000}));
}

TEST_F(HrBeltTest, BeatTimesAcrossTheClockWrap)
{
    belt.StartCollecting();
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 100, 65300, 64900));
    EXPECT_EQ(Drain(belt), (std::vector<int>{400, 336}));
}

TEST_F(HrBeltTest, OneNewBeatAddsItsInterval)
{
    belt.StartCollecting();
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
    Drain(belt);
    At(1500);
    belt.Handle(BeltData(BeltId, 60, 6, 1450, 1000, 600));
    EXPECT_EQ(Drain(belt), (std::vector<int>{450}));
}

TEST_F(HrBeltTest, NewBeatsComeByTheCounterAndTheBeatTimesHoweverLateTheirBroadcast)
{
    // The last broadcast: beat 10 at 5000 ms. Beats 11 to 13 were in no
    // broadcast; 14 and 15 are. 7000 - 5000 = 2000 ms hold five beats.
    ExpectQueued({
        // Counter 12 and the oldest beat time the last broadcast's newest:
        // exactly two new beats, however late their broadcast came.
        {"two new, on time", 12, 5820, 5400, 5000, 900, {400, 420}},
        {"two new, a second late", 12, 5820, 5400, 5000, 2000, {400, 420}},
        {"two new, 19 s late", 12, 5820, 5400, 5000, 20000, {400, 420}},
        {"three missed over 1150 ms", 15, 7000, 6600, 6150, 2100, {383, 383, 384, 450, 400}},
        {"one missed", 13, 6400, 6000, 5700, 1500, {700, 300, 400}},
        {"too short for beats: the time not covered", 15, 5500, 5300, 5100, 1800, {1400, 200, 200}},
        {"a minute and more: fillers", 15, 7000, 6600, 6150, 70000, {5000, 5000, 5000, 5000, 5000, 5000, 5000,
                                                                       5000, 5000, 5000, 5000, 5000, 9150, 450, 400}},
    });
}

// Every way a broadcast can fail to follow the last one. The last
// broadcast: beat 10 at 5000 ms (400 ms beats), heard 1000 ms after the start.
TEST_F(HrBeltTest, JumpsAreRestoredOnlyWhenTheBeltsRhythmVouchesForThemAndBridgedOtherwise)
{
    ExpectQueued({
        // Beats 11 to 13 missed: 1200 ms of beat times, three 400 ms beats.
        {"late broadcast, count and span match", 15, 7000, 6600, 6200, 2050, {400, 400, 400, 400, 400}},
        // Three beats in 500 ms where the belt beats every 400 ms: no run of
        // beats; 1100 ms since the last broadcast, 600 of them carried.
        {"late broadcast, count and span disagree", 15, 6100, 5800, 5500, 1100, {500, 300, 300}},
        // Count and span match again, but 4500 ms passed where the belt's
        // clock moved 2000: the beats it counted are not those of the gap;
        // 4500 ms since the last broadcast, 800 carried.
        {"late broadcast, the belt's clock 2.5 s behind real time", 15, 7000, 6600, 6200, 4500, {3700, 400, 400}},
        // The counter went back to 2 while the beat clock went on.
        {"counter restart", 2, 5820, 5400, 5000, 1000, {180, 400, 420}},
        // The receiver was gone 48 s while the belt counted on: 48900 ms
        // since the last broadcast, 800 carried; the rest is 8 pauses of
        // 5000 ms and 8100 ms, although the count and the span would match.
        {"receiver gap of 48 s", 132, 53800, 53400, 53000, 48900, {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 8100, 400, 400}},
        // 5500 ms: with both intervals the pause would be 4700 ms, so the
        // older one is taken into it.
        {"receiver back after 5.5 s", 22, 9800, 9400, 9000, 5500, {5100, 400}},
        // Counter and clock start again: 30000 - 800 = 29200 ms of pauses.
        {"belt off and on", 3, 1200, 800, 400, 30000, {5000, 5000, 5000, 5000, 9200, 400, 400}},
        {"belt off and on within 3 s", 3, 1200, 800, 400, 3000, {2200, 400, 400}},
    });
}

// The collector drains every second while the receiver is gone for 48 s:
// pauses of 5000 ms at 11, 16, ... 46 s keep the lag under 10 s; the
// broadcast at 48.9 s closes the gap with the 8100 ms left, then its beats.
TEST_F(HrBeltTest, AReceiverGapDrainedEverySecondHoldsNothingShorterThanAPause)
{
    const auto heard = HeardOnce();
    std::vector<int> queued;
    for (std::uint32_t s = 1; s <= 48; ++s) {
        At(1000 + s * 1000);
        const std::vector<int> drained = Drain(*heard);
        queued.insert(queued.end(), drained.begin(), drained.end());
    }
    At(1000 + 48900);
    heard->Handle(BeltData(BeltId, 60, 132, 53800, 53400, 53000));
    const std::vector<int> last = Drain(*heard);
    queued.insert(queued.end(), last.begin(), last.end());
    EXPECT_EQ(queued, (std::vector<int>{5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 8100, 400, 400}));
}

TEST_F(HrBeltTest, SilenceIsBridgedByFillers)
{
    belt.StartCollecting();
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
    Drain(belt);
    At(24000);   // 23 s after the last broadcast
    EXPECT_EQ(Drain(belt), (std::vector<int>{5000, 5000, 5000}));   // 8 s lag left
    EXPECT_EQ(belt.NextInterval(), 0);
}

TEST_F(HrBeltTest, FillGapQueuesTheWholeSilenceAndStopsQueuing)
{
    belt.StartCollecting();
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
    Drain(belt);
    At(24000);
    belt.FillGap();
    EXPECT_EQ(Drain(belt), (std::vector<int>{5000, 5000, 5000, 8000}));
    At(25000);
    belt.Handle(BeltData(BeltId, 60, 6, 1450, 1000, 600));
    EXPECT_EQ(belt.NextInterval(), 0);
}

TEST_F(HrBeltTest, FillGapLeavesOutATimeNoLongerThanABeat)
{
    struct Case {
        std::uint32_t silence;
        std::vector<int> queued;
    };
    // The analysis takes up to 1800 ms for a beat.
    const Case cases[] = {{120, {}}, {1800, {}}, {1801, {1801}}, {7000, {7000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silence);
        const auto fresh = HeardOnce();
        At(1000 + c.silence);
        fresh->FillGap();
        EXPECT_EQ(Drain(*fresh), c.queued);
    }
}

TEST_F(HrBeltTest, OnlyByteZeroOf1Or30To240IsDecoded)
{
    struct Case {
        std::uint8_t first;
        bool decoded;
    };
    const Case cases[] = {{0, false},  {1, true},    {2, false},   {29, false},
                          {30, true},  {240, true},  {241, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.first));
        g_now = 0xFFFFF000u;
        HrBelt fresh(BeltId, SorvikTest::TestTick);
        fresh.StartCollecting();
        At(1000);
        fresh.Handle(BeltData(BeltId, c.first, 5, 1000, 600, 200));
        EXPECT_EQ(Drain(fresh).empty(), !c.decoded);
        // An ignored broadcast does not become the last one: the next
        // broadcast is still the first after the start (its oldest beat
        // 125 ms after it, nearer than half a beat).
        At(1100);
        fresh.Handle(BeltData(BeltId, 60, 6, 1450, 1000, 600));
        const std::vector<int> expected = c.decoded ? std::vector<int>{450} : std::vector<int>{400, 450};
        EXPECT_EQ(Drain(fresh), expected);
    }
}

TEST_F(HrBeltTest, ARepeatIsIgnoredEvenWithAnotherByteZero)
{
    belt.StartCollecting();
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
    Drain(belt);
    At(1250);
    belt.Handle(BeltData(BeltId, 61, 5, 1000, 600, 200));
    EXPECT_TRUE(Drain(belt).empty());
}

TEST_F(HrBeltTest, TheRateAppearsAfterFiveIntervalsAndExpiresAfterFiveSeconds)
{
    EXPECT_EQ(belt.GetValue(), -1);
    std::uint16_t t = 1000;
    std::uint8_t counter = 0;
    std::uint32_t now = 0;
    // 400 ms beats, one broadcast per beat: the first takes two intervals.
    for (int beat = 0; beat < 20; ++beat) {
        now += 400;
        At(now);
        belt.Handle(BeltData(BeltId, 60, ++counter, t, std::uint16_t(t - 400), std::uint16_t(t - 800)));
        t = std::uint16_t(t + 400);
    }
    EXPECT_EQ(belt.GetValue(), 150);
    At(now + 4999);
    EXPECT_EQ(belt.GetValue(), 150);
    At(now + 5000);
    EXPECT_EQ(belt.GetValue(), -1);
}

} // namespace
