// Broadcasts become device objects; new belts reach the tracker in the order
// they were heard.
#include "SDK/Sorvik/OrbDeviceRegistry.h"

#include "SDK/Sorvik/DeviceTracker.h"
#include "SDK/Sorvik/OrbBroadcastParser.h"

#include "SorvikTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace {

using SorvikTest::BeltData;
using namespace Vaskel::Sorvik;
namespace SwToolkit = Vaskel::SwToolkit;

class Announcements : public SwToolkit::IObserver<const HrBeltEvent&>,
                      public SwToolkit::IObserver<const GpsOrbEvent&> {
public:
    Announcements()
    {
        HrBeltEvent::Publisher().Subscribe(this);
        GpsOrbEvent::Publisher().Subscribe(this);
    }
    ~Announcements()
    {
        GpsOrbEvent::Publisher().Unsubscribe(this);
        HrBeltEvent::Publisher().Unsubscribe(this);
    }
    void Notify(const HrBeltEvent& event) override { belts.push_back(event.Value()); }
    void Notify(const GpsOrbEvent& event) override { sensors.push_back(event.Value()); }

    std::vector<HrBelt*> belts;
    std::vector<GpsOrb*> sensors;
};

TEST(OrbDeviceRegistry, ABeltIsCreatedAndAnnouncedOnceAndHearsEveryBroadcast)
{
    SorvikTest::g_now = 0;
    OrbDeviceRegistry registry(SorvikTest::TestTick);
    Announcements announced;
    {
        OrbDataEvent first(BeltData(0x02040011, 60, 1, 1000, 600, 200));
    }
    ASSERT_EQ(announced.belts.size(), 1u);
    HrBelt* belt = announced.belts[0];
    EXPECT_EQ(belt->GetId(), 0x02040011u);
    belt->StartCollecting();
    SorvikTest::g_now = 400;
    {
        OrbDataEvent second(BeltData(0x02040011, 60, 2, 1400, 1000, 600));
    }
    EXPECT_EQ(announced.belts.size(), 1u);
    EXPECT_EQ(registry.DeviceCount(), 1u);
    EXPECT_EQ(belt->NextInterval(), 400);   // the broadcast reached the same belt
}

TEST(OrbDeviceRegistry, OtherDeviceTypesAreDroppedAndGpsSensorsAnnounced)
{
    OrbDeviceRegistry registry;
    Announcements announced;
    OrbData other = BeltData(0x02050011, 60, 1, 1000, 600, 200);
    { OrbDataEvent event(other); }
    { OrbDataEvent event(other); }
    EXPECT_EQ(registry.DeviceCount(), 0u);
    EXPECT_EQ(registry.FindDevice(0x02050011), 0u);
    EXPECT_TRUE(announced.belts.empty());

    OrbData gps = BeltData(0x02030005, 0, 0, 0, 0, 0);
    { OrbDataEvent event(gps); }
    { OrbDataEvent event(gps); }
    ASSERT_EQ(announced.sensors.size(), 1u);
    EXPECT_STREQ(announced.sensors[0]->GetName(), "GpsOrb");
    EXPECT_TRUE(announced.belts.empty());
    EXPECT_EQ(registry.FindDevice(0x02030005), 0u);
}

TEST(DeviceTracker, BeltsAreTakenInTheOrderFirstHeardThenNull)
{
    DeviceTracker tracker;
    OrbDeviceRegistry registry;
    EXPECT_EQ(tracker.NextHrBelt(), nullptr);
    for (std::uint32_t id : {0x02040020u, 0x02040007u, 0x02040020u, 0x02030001u})
        OrbDataEvent event(BeltData(id, 60, 1, 1000, 600, 200));
    HrBelt* first = tracker.NextHrBelt();
    HrBelt* second = tracker.NextHrBelt();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetId(), 0x02040020u);
    EXPECT_EQ(second->GetId(), 0x02040007u);
    EXPECT_EQ(tracker.NextHrBelt(), nullptr);
}

// Three belts beating at 500, 600 and 750 ms, each broadcasting four times a
// second, their frames mixed with channel responses and noise. However the
// stream is cut into reads, every belt ends with an unbroken series of its
// own interval that covers the time it collected, and its rate.
TEST(OrbDeviceRegistry, AByteStreamCutAnyWayGivesEachBeltAGapFreeSeries)
{
    struct BeltPlan {
        std::uint16_t number;
        int interval;
        int rate;
        int firstBeat;   // ms; the beat nearest the start at 2 s, where the series begins
    };
    // The first broadcast with a new beat after the start at 2 s comes at
    // 2.5 s for the 500 ms belt (its beat at 2 s lies at the start) and for
    // the 600 ms belt (beats at 1.8 and 2.4 s: 200 ms before the start, 400
    // after), at 2.25 s for the 750 ms belt (beats at 1.5 and 2.25 s).
    const BeltPlan plans[] = {{0x0102, 500, 120, 2000}, {7, 600, 100, 1800}, {0xFFFE, 750, 80, 2250}};

    // Times are ms since the start; the stream is built with the time each
    // frame arrives.
    struct Piece {
        std::uint32_t time;
        SorvikTest::Bytes bytes;
    };
    std::vector<Piece> pieces;
    for (std::uint32_t t = 2000; t <= 60000; t += 250) {
        for (const BeltPlan& plan : plans) {
            const std::uint32_t beats = t / plan.interval;   // beats so far; beat k at k * interval
            const auto beatTime = [&](std::uint32_t k) { return std::uint16_t(k * plan.interval); };
            const std::uint8_t data[8] = {
                60, std::uint8_t(beats),
                std::uint8_t(beatTime(beats)), std::uint8_t(beatTime(beats) >> 8),
                std::uint8_t(beatTime(beats - 1)), std::uint8_t(beatTime(beats - 1) >> 8),
                std::uint8_t(beatTime(beats - 2)), std::uint8_t(beatTime(beats - 2) >> 8)};
            pieces.push_back({t, SorvikTest::BeltFrame(plan.number, data)});
        }
        pieces.push_back({t, SorvikTest::Frame(0x40, {0x00, 0x01, 0x03})});
        pieces.push_back({t, {0x13, 0x00, 0x4E}});   // noise
    }

    for (std::size_t cut : {std::size_t(1), std::size_t(7), std::size_t(100), std::size_t(0)}) {
        SCOPED_TRACE(cut);
        SorvikTest::g_now = 0;
        DeviceTracker tracker;
        OrbDeviceRegistry registry(SorvikTest::TestTick);
        OrbBroadcastParser parser;
        std::map<std::uint16_t, HrBelt*> belts;
        std::map<std::uint16_t, std::vector<int>> series;
        SorvikTest::Bytes pending;
        for (const Piece& piece : pieces) {
            SorvikTest::g_now = piece.time;
            pending.insert(pending.end(), piece.bytes.begin(), piece.bytes.end());
            // A read of `cut` bytes at a time (0: everything that is there).
            while (!pending.empty() && (cut == 0 || pending.size() >= cut)) {
                const std::size_t n = cut == 0 ? pending.size() : cut;
                parser.Parse(pending.data(), n);
                pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(n));
            }
            while (HrBelt* belt = tracker.NextHrBelt()) {
                belts[DeviceNumber(belt->GetId())] = belt;
                belt->StartCollecting();
            }
            for (auto& [number, belt] : belts)
                while (int interval = belt->NextInterval())
                    series[number].push_back(interval);
        }
        parser.Parse(pending.data(), pending.size());   // the last, short read
        for (auto& [number, belt] : belts)
            while (int interval = belt->NextInterval())
                series[number].push_back(interval);
        ASSERT_EQ(belts.size(), 3u);
        for (const BeltPlan& plan : plans) {
            SCOPED_TRACE(plan.number);
            const std::vector<int>& got = series[plan.number];
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(std::count(got.begin(), got.end(), plan.interval), std::ptrdiff_t(got.size()));
            // The belt is created by its broadcast at 2 s and collects from
            // then on.
            const int last = (60000 / plan.interval) * plan.interval;
            EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), last - plan.firstBeat);
            EXPECT_EQ(belts[plan.number]->GetValue(), plan.rate);
        }
    }
}

} // namespace
