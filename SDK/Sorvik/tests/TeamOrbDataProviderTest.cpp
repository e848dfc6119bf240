// The provider against simulated team receivers on pseudo-terminals.
#include "SDK/Sorvik/TeamOrbDataProvider.h"

#include "SDK/Sorvik/DeviceTracker.h"
#include "SDK/Sorvik/OrbConnectionData.h"
#include "SDK/Sorvik/OrbDeviceRegistry.h"
#include "SDK/Sorvik/TeamOrbDataProviderImp.h"

#include "Common/SWToolkit/tests/LogCapture.h"
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

using namespace Vaskel::Sorvik;
using Vaskel::Communication::PortInfo;
using Vaskel::Testing::SimulatedAntStick;
using Vaskel::Testing::SimulatedBelt;
namespace SwToolkit = Vaskel::SwToolkit;

using ConnectionEvent = SwToolkit::TValueEvent<OrbConnectionData>;
using ConfigEvent = SwToolkit::TValueEvent<OrbConfigData>;

// The name holds both "Orb" and "Team", so ChoosePort flags the port as a team receiver, and the
// configurations expected while it is plugged in carry true.
constexpr const char* TeamName = "Vaskel Orb Team USB Receiver";
// Upper bound of one wait, spent in full only when the awaited state never comes; a wait that
// succeeds ends at once.
constexpr auto Patience = std::chrono::seconds(60);

TEST(TeamOrbDataProvider, TheReceiverIsThePortNamedWithTheMakerAndOrbTeamPreferred)
{
    struct Case {
        const char* name;
        std::vector<PortInfo> ports;
        // 0 when no listed port qualifies; isTeam is then expected to be false.
        int chosen;
        bool isTeam;
    };
    // Without a Team port the later candidate wins (5 over 3), but among Team ports the earlier
    // one does (5 over 7). The list order decides this, so keep it when adding ports to a case.
    const Case cases[] = {
        {"two without Team: the later", {{3, "Vaskel Orb USB"}, {5, "Vaskel Orb Stick"}}, 5, false},
        {"the first with Team wins",
         {{3, "Vaskel Orb USB"}, {5, "Vaskel Orb Team"}, {7, "Vaskel Orb Team USB"}}, 5, true},
        {"Team without Orb is none", {{4, "Vaskel Team"}}, 0, false},
        {"the maker's word is case-sensitive", {{4, "vaskel Orb Team"}, {6, "Vaskel ORB Team"}}, 0, false},
        {"other ports", {{1, "Serial port"}, {101, "USB Serial"}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected flag, so a ChoosePort that returned without
        // writing it would fail the check below.
        bool isTeam = !c.isTeam;
        EXPECT_EQ(TeamOrbDataProviderImp::ChoosePort(c.ports, isTeam), c.chosen);
        EXPECT_EQ(isTeam, c.isTeam);
    }
}

// The provider's events, as they come on its functor thread.
class Events : public SwToolkit::IObserver<const ConnectionEvent&>,
               public SwToolkit::IObserver<const ConfigEvent&>,
               public SwToolkit::IObserver<const HrBeltEvent&>,
               public OrbDataObserver {
public:
    // Create this before the provider: the tests expect the Starting event, which comes first, and
    // declaring it earlier also means it is destroyed only after the provider has stopped sending.
    Events()
    {
        OrbDataEventBase::Publisher().Subscribe(this);
        ConnectionEvent::Publisher().Subscribe(this);
        ConfigEvent::Publisher().Subscribe(this);
        HrBeltEvent::Publisher().Subscribe(this);
    }
    ~Events()
    {
        HrBeltEvent::Publisher().Unsubscribe(this);
        ConfigEvent::Publisher().Unsubscribe(this);
        ConnectionEvent::Publisher().Unsubscribe(this);
        OrbDataEventBase::Publisher().Unsubscribe(this);
    }
    void Notify(const ConnectionEvent& event) override { Add([&] { connections.push_back(event.Value()); }); }
    void Notify(const ConfigEvent& event) override { Add([&] { configs.push_back(event.Value()); }); }
    // Takes the device number out of the belt during the call, so no pointer to the belt is kept.
    // As a set, belts counts a device once however often it is announced.
    void Notify(const HrBeltEvent& event) override { Add([&] { belts.insert(DeviceNumber(event.Value()->GetId())); }); }
    void Notify(const OrbDataEventBase& event) override { Add([&] { heard.push_back(DeviceNumber(event.Value().id)); }); }

    // The predicate runs with m_lock held, so it must read the members directly: calling Read or
    // WaitFor inside it would lock the same non-recursive mutex again. Returns false if the
    // predicate still fails when Patience runs out.
    template <class Predicate>
    bool WaitFor(Predicate done)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, Patience, [&] { return done(*this); });
    }
    // Returns by value, and the copy is made before the lock is released, so the caller can go on
    // using it while new events arrive.
    template <class Reader>
    auto Read(Reader read)
    {
        std::lock_guard lock(m_lock);
        return read(*this);
    }

    std::vector<OrbConnectionData> connections;
    std::vector<OrbConfigData> configs;
    std::set<std::uint16_t> belts;
    std::vector<std::uint16_t> heard;   // the device number of each broadcast

private:
    template <class Change>
    void Add(Change change)
    {
        {
            std::lock_guard lock(m_lock);
            change();
        }
        // Notified after the inner block has released m_lock, so a woken waiter can take the lock
        // straight away to test its predicate.
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
};

TeamOrbTimings Quick()
{
    TeamOrbTimings timings;
    timings.scanPeriod = 100;
    timings.checkTimeout = 100;
    timings.resetWait = 10;
    return timings;
}

// Both ends are included: Connecting(1, 3) gives steps 1, 2 and 3, each out of 20.
std::vector<OrbConnectionData> Connecting(int from, int to)
{
    std::vector<OrbConnectionData> steps;
    for (int step = from; step <= to; ++step)
        steps.push_back({OrbConnectionData::Connecting, step, 20});
    return steps;
}

// The left operand is taken by value and grown, so a chain such as Starting + steps + Connected
// builds up from left to right without changing its parts.
std::vector<OrbConnectionData> operator+(std::vector<OrbConnectionData> a, const std::vector<OrbConnectionData>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TeamOrbDataProvider, AReceiverThatAnswersTheThirdVersionRequestIsSetUp)
{
    // The number becomes the port's name in the log, here COM881. Each test uses its own.
    SimulatedAntStick receiver(881, TeamName, 250);
    receiver.ignoreVersionRequests(2);
    Events events;
    SwToolkit::Testing::LogCapture log;
    {
        // The provider lives only in this block. Its destructor has finished at the closing brace,
        // so the log read afterwards holds the whole shutdown.
        TeamOrbDataProvider provider(Quick());
        ASSERT_TRUE(events.WaitFor([](Events& e) { return !e.configs.empty(); }));
        EXPECT_TRUE(receiver.scanning());
    }
    // Step 3 is expected twice. The two ignored version requests and the answered one take steps 1
    // to 3, and the set-up then counts on from 3 to 8, which makes 11 events with Starting and
    // Connected.
    const std::vector<OrbConnectionData> expected =
        std::vector<OrbConnectionData>{{OrbConnectionData::Starting, 0, 0}} + Connecting(1, 3) +
        Connecting(3, 8) + std::vector<OrbConnectionData>{{OrbConnectionData::Connected, 0, 0}};
    EXPECT_EQ(events.Read([](Events& e) { return e.connections; }), expected);
    EXPECT_EQ(events.Read([](Events& e) { return e.configs; }), (std::vector<OrbConfigData>{{1, true}}));

    // The set-up went out in order, ending with the scan-mode channel.
    std::vector<std::uint8_t> ids;
    // Byte 2 of a frame is its message id, after the sync and length bytes.
    for (const auto& message : receiver.messages())
        ids.push_back(message[2]);
    // The first three ids are the version requests, two ignored and one answered. A change in the
    // number of ignored requests changes this list and the steps expected above.
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{0x4D, 0x4D, 0x4D, 0x4A, 0x4D, 0x4D, 0x42, 0x51, 0x44, 0x43, 0x45, 0x55}));

    // Closing down with the listener open.
    const std::string text = log.Text();
    // Gives the first position of a line. The check inside matters: a missing line yields npos,
    // the largest value, so as the right-hand side of EXPECT_LT it would pass unnoticed.
    const auto at = [&](const std::string& line) {
        const auto found = text.find(line);
        EXPECT_NE(found, std::string::npos) << line;
        return found;
    };
    EXPECT_LT(at("Added COM881 - Vaskel Orb Team USB Receiver to orb listeners"), at("Enter ~TeamOrbDataProviderImp()"));
    EXPECT_LT(at("Enter ~TeamOrbDataProviderImp()"), at("Timer thread killed"));
    // The launch line is pinned only between the end of the timer thread and the end of the
    // functor thread. Its order relative to the lines about eliminating the listeners is
    // deliberately left open.
    EXPECT_LT(at("Timer thread killed"), at("Torpedo launched to kill OrbListeners"));
    EXPECT_LT(at("Timer thread killed"), at("Torpedo starts elimination of listeners"));
    EXPECT_LT(at("Torpedo starts elimination of listeners"), at("OrbListener at COM881 closed"));
    EXPECT_LT(at("OrbListener at COM881 closed"), at("Torpedo destroyed listeners"));
    EXPECT_LT(at("Torpedo destroyed listeners"), at("FunctorThread terminated"));
    EXPECT_LT(at("Torpedo launched to kill OrbListeners"), at("FunctorThread terminated"));
    EXPECT_LT(at("FunctorThread terminated"), at("Leave ~TeamOrbDataProviderImp()"));
}

TEST(TeamOrbDataProvider, ASilentReceiverIsGivenUpAfterFourteenAttempts)
{
    SimulatedAntStick receiver(882, TeamName, 250);
    receiver.setSilent(true);
    Events events;
    SwToolkit::Testing::LogCapture log;
    {
        TeamOrbDataProvider provider(Quick());
        ASSERT_TRUE(events.WaitFor([](Events& e) { return !e.configs.empty(); }));
    }
    const auto connections = events.Read([](Events& e) { return e.connections; });
    const std::vector<OrbConnectionData> expected =
        std::vector<OrbConnectionData>{{OrbConnectionData::Starting, 0, 0}} + Connecting(1, 14) +
        std::vector<OrbConnectionData>{{OrbConnectionData::Failed, 0, 0}};
    // Only the first 16 events are compared (Starting, 14 steps, Failed), as more may follow
    // before the provider is gone. This check keeps the iterator arithmetic below inside the
    // vector.
    ASSERT_GE(connections.size(), expected.size());
    EXPECT_EQ(std::vector<OrbConnectionData>(connections.begin(), connections.begin() + long(expected.size())),
              expected);
    EXPECT_EQ(events.Read([](Events& e) { return e.configs.front(); }), (OrbConfigData{0, true}));
    EXPECT_NE(log.Text().find("VERIFY(checkConnection(count)) failed"), std::string::npos);
}

TEST(TeamOrbDataProvider, TwentyFourBeltsAreHeardAndAPulledReceiverIsDropped)
{
    SimulatedAntStick receiver(883, TeamName, 250);
    // Device numbers run from 11 to 24 * 11 = 264. The last exceeds 255, so the high byte of the
    // number is exercised too.
    for (std::uint16_t number = 1; number <= 24; ++number)
        receiver.addTeamBelt(SimulatedBelt(std::uint16_t(number * 11), 60 + number, 120 + number));
    Events events;
    // The registry turns broadcasts into belts and announces them, which is what fills the belt
    // set awaited below.
    OrbDeviceRegistry registry;
    SwToolkit::Testing::LogCapture log;
    {
        TeamOrbDataProvider provider(Quick());
        ASSERT_TRUE(events.WaitFor([](Events& e) { return e.belts.size() == 24; }));
        EXPECT_EQ(events.Read([](Events& e) { return e.configs; }), (std::vector<OrbConfigData>{{1, true}}));
        // The set is sorted, so its first and last elements are the lowest and highest numbers.
        // With the size of 24 they confirm the range.
        EXPECT_EQ(events.Read([](Events& e) { return *e.belts.begin(); }), 11);
        EXPECT_EQ(events.Read([](Events& e) { return *e.belts.rbegin(); }), 264);

        receiver.pullCable();
        // The second configuration is the one sent after the cable is pulled; the first came with
        // the set-up.
        ASSERT_TRUE(events.WaitFor([](Events& e) { return e.configs.size() == 2; })) << log.Text();
        EXPECT_EQ(events.Read([](Events& e) { return e.configs.back(); }), (OrbConfigData{0, false}));
    }
}

TEST(TeamOrbDataProvider, ABurstOfBroadcastsIsHeardWholeAndInOrder)
{
    SimulatedAntStick receiver(884, TeamName, 250);
    Events events;
    // Declared after the receiver and the events, so it is destroyed before both, and neither
    // vanishes while the provider still uses it.
    TeamOrbDataProvider provider(Quick());
    ASSERT_TRUE(events.WaitFor([](Events& e) { return !e.configs.empty(); }));
    ASSERT_TRUE(receiver.scanning());

    // Back to back, far more than come between two wake-ups of the link: a
    // broadcast is neither lost nor passed by a later one.
    std::vector<std::uint16_t> sent;
    // Each broadcast has a device number of its own, so the list of heard numbers shows loss,
    // repetition and reordering alike. The counter is the low byte: 1000 gives 232.
    for (std::uint16_t number = 1000; number < 1300; ++number) {
        const auto counter = std::uint8_t(number);
        // Channel 0, then the number high byte first (1000 is 0x03 0xE8), the two type bytes and
        // eight data bytes. The beat times are low byte first: 10000, 9264 and 8528, each 736
        // apart.
        receiver.sendMessage(0x4E, {0x00, std::uint8_t(number >> 8), std::uint8_t(number & 0xFF), 0x04, 0x02,
                                    1, counter, 0x10, 0x27, 0x30, 0x24, 0x50, 0x21});
        sent.push_back(number);
    }
    // Waits for at least as many as were sent; the exact comparison below then also rejects extra
    // broadcasts that have arrived.
    ASSERT_TRUE(events.WaitFor([&](Events& e) { return e.heard.size() >= sent.size(); }));
    EXPECT_EQ(events.Read([](Events& e) { return e.heard; }), sent);
}

} // namespace
