// Beat decoding of one belt with a clock moved by hand.
#include "SDK/Sorvik/HrBelt.h"

#include "SorvikTestSupport.h"

#include <gtest/gtest.h>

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

TEST_F(HrBeltTest, TwoNewBeatsAreTakenWhenTheirTimeFitsTheTimeSinceTheLastBroadcast)
{
    struct Case {
        std::uint32_t since;
        std::vector<int> queued;
    };
    // 820 ms of beats against 900 ms: within half; against 2000 ms: not, and
    // the 1180 ms the beats do not cover go in first.
    const Case cases[] = {{900, {400, 420}}, {2000, {1180, 400, 420}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        g_now = 0xFFFFF000u;
        HrBelt fresh(BeltId, SorvikTest::TestTick);
        fresh.StartCollecting();
        At(1000);
        fresh.Handle(BeltData(BeltId, 60, 10, 5000, 4600, 4200));
        Drain(fresh);
        At(1000 + c.since);
        fresh.Handle(BeltData(BeltId, 60, 12, 5820, 5400, 5000));
        EXPECT_EQ(Drain(fresh), c.queued);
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
