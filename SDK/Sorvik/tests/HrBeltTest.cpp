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

    HrBelt belt{BeltId, SorvikTest::TestTick};
};

TEST_F(HrBeltTest, TheFirstBroadcastAfterStartTakesBothIntervals)
{
    belt.StartCollecting();
    At(1000);
    belt.Handle(BeltData(BeltId, 60, 5, 1000, 600, 200));
    EXPECT_EQ(Drain(belt), (std::vector<int>{400, 400}));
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
    struct Case {
        const char* name;
        std::uint8_t counter;
        std::uint16_t t0, t1, t2;
        std::uint32_t since;
        std::vector<int> queued;
    };
    // The last broadcast: beat 10 at 5000 ms. Beats 11 to 13 were in no
    // broadcast; 14 and 15 are. 7000 - 5000 = 2000 ms hold five beats.
    const Case cases[] = {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fresh = HeardOnce();
        At(1000 + c.since);
        fresh->Handle(BeltData(BeltId, 60, c.counter, c.t0, c.t1, c.t2));
        EXPECT_EQ(Drain(*fresh), c.queued);
    }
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
        // broadcast is still the first after the start.
        At(1500);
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
