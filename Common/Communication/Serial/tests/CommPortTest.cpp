// A port over a real pseudo-terminal with a simulated device on the far end.
#include "Common/Communication/Serial/CommPort.h"

#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>

namespace {

using Vaskel::Communication::CommPort;
using Vaskel::Communication::PortEntry;
using Vaskel::Communication::PortTable;
using Vaskel::Testing::SimulatedDevice;
using Vaskel::Testing::SimulatedWatch;
using Bytes = std::vector<std::uint8_t>;

constexpr int WatchPort = 901;
constexpr unsigned Generous = 5000;   // ms; an upper bound, never a wait

// Echoes every byte, as a half-duplex line does; can change one on the way.
class EchoDevice : public SimulatedDevice {
public:
    explicit EchoDevice(int port) : SimulatedDevice(port, "Echo line") { start(); }
    ~EchoDevice() override { stop(); }
    std::atomic<int> corruptAt{-1};

protected:
    void onBytes(const std::uint8_t* data, std::size_t length) override
    {
        Bytes echo(data, data + length);
        for (std::uint8_t& byte : echo) {
            if (m_seen++ == corruptAt)
                byte ^= 0xFF;
        }
        send(echo);
    }

private:
    int m_seen = 0;
};

// Collects port events and lets a test wait for one.
class EventWaiter : public Vaskel::SwToolkit::IObserver<CommPort::EventSet> {
public:
    void Notify(CommPort::EventSet events) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events |= events;
        m_changed.notify_all();
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events = 0;
    }
    bool waitFor(CommPort::EventSet wanted)
    {
        return waitUntil([&] { return (m_events & wanted) == wanted; });
    }
    // Re-checks the condition at every event.
    template <class Condition>
    bool waitUntil(Condition condition)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::milliseconds(Generous), condition);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    CommPort::EventSet m_events = 0;
};

class CommPortTest : public testing::Test {
protected:
    SimulatedWatch m_watch{WatchPort, "Vaskel USB Serial Port"};
    CommPort m_port;
};

TEST_F(CommPortTest, ConfigurationIsStoredWhileClosedAndAppliedWhenOpen)
{
    EXPECT_TRUE(m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParEven,
                                   CommPort::Stop2));
    ASSERT_TRUE(m_port.open(WatchPort));
    EXPECT_TRUE(m_port.isOpen());
    EXPECT_EQ(m_port.openOn(), WatchPort);
    EXPECT_TRUE(m_port.configurate(CommPort::Baud9600, CommPort::Data8, CommPort::ParNone,
                                   CommPort::Stop1));

    struct Case {
        int parity;
        int stopBits;
    };
    for (const Case c : {Case{5, CommPort::Stop1}, Case{CommPort::ParNone, 3}}) {
        EXPECT_FALSE(m_port.configurate(CommPort::Baud115200, CommPort::Data8, c.parity, c.stopBits));
        EXPECT_EQ(m_port.getLastError(), CommPort::ErrorInvalidSetting);
    }
    EXPECT_FALSE(m_port.setHandshaking(2, false));
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorInvalidSetting);
}

TEST_F(CommPortTest, HalfDuplexWithHandshakeIsRefused)
{
    EXPECT_FALSE(m_port.setHandshaking(CommPort::HandShakeCts, true));
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorInvalidSetting);
    ASSERT_TRUE(m_port.open(WatchPort));
    EXPECT_TRUE(m_port.reconfigure(reinterpret_cast<const unsigned char*>(""), 0));
}

TEST_F(CommPortTest, OpenErrors)
{
    ASSERT_TRUE(m_port.open(WatchPort));
    EXPECT_FALSE(m_port.open(WatchPort));
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorBusy);

    CommPort other;
    EXPECT_FALSE(other.isAvailable(WatchPort));
    EXPECT_FALSE(other.open(WatchPort));
    EXPECT_EQ(other.getLastError(), CommPort::ErrorBusy);
    EXPECT_FALSE(other.open(9999));
    EXPECT_EQ(other.getLastError(), CommPort::ErrorNoSuchPort);

    EXPECT_TRUE(m_port.close());
    EXPECT_FALSE(m_port.close());
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorClosed);
    EXPECT_TRUE(other.isAvailable(WatchPort));
    EXPECT_TRUE(other.open(WatchPort));
}

TEST_F(CommPortTest, ReadsAndWrites)
{
    unsigned char buffer[16] = {};
    EXPECT_EQ(m_port.read(buffer, 4, 10), 0);
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorClosed);
    EXPECT_FALSE(m_port.write(buffer, 4));
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorClosed);

    ASSERT_TRUE(m_port.open(WatchPort));
    EXPECT_TRUE(m_port.write(buffer, 0));
    EXPECT_EQ(m_port.read(buffer, 0, 10), 0);

    const Bytes frame = SimulatedWatch::Frame(15, {});
    ASSERT_TRUE(m_port.write(frame.data(), unsigned(frame.size())));
    ASSERT_TRUE(m_watch.waitForFrames(1, Generous));
    EXPECT_EQ(m_watch.frames()[0], frame);
    const Bytes reply = SimulatedWatch::Frame(15, {8, 2, 1, 7});
    EXPECT_EQ(m_port.read(buffer, unsigned(reply.size()), Generous), int(reply.size()));
    EXPECT_EQ(Bytes(buffer, buffer + reply.size()), reply);
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorNone);

    m_watch.sendUnasked({1, 2, 3});
    EXPECT_EQ(m_port.read(buffer, 5, 200), 3);   // times out with what came
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorShortRead);
}

TEST_F(CommPortTest, FlushDropsWhatIsQueued)
{
    ASSERT_TRUE(m_port.open(WatchPort));
    EventWaiter waiter;
    m_port.subscribe(&waiter);
    m_watch.sendUnasked({9, 9, 9});
    ASSERT_TRUE(waiter.waitUntil([&] { return m_port.bytesAvailable() == 3; }));
    EXPECT_TRUE(m_port.flushInput());
    EXPECT_EQ(m_port.bytesAvailable(), 0u);
    m_port.unsubscribe(&waiter);
}

TEST_F(CommPortTest, ModemLinesOfAPseudoTerminalComeFromTheSimulator)
{
    EventWaiter waiter;
    m_port.subscribe(&waiter);
    ASSERT_TRUE(m_port.open(WatchPort));
    EXPECT_TRUE(m_watch.modemLines()->dtr);
    EXPECT_FALSE(m_port.getCts());
    m_watch.modemLines()->cts = true;
    EXPECT_TRUE(waiter.waitFor(CommPort::ctsChanged));
    EXPECT_TRUE(m_port.getCts());
    EXPECT_FALSE(m_port.setRts(true));
    EXPECT_TRUE(m_watch.modemLines()->rts);
    const unsigned char byte = 0x55;
    ASSERT_TRUE(m_port.write(&byte, 1));
    EXPECT_TRUE(waiter.waitFor(CommPort::txEmpty));
    m_port.unsubscribe(&waiter);
}

// Pulls the cable under a waiting read: the read gives up at once and the
// next write finds the port closed.
void ExpectAPulledCableEndsTheRead(CommPort& port, SimulatedDevice& device)
{
    auto reading = std::async(std::launch::async, [&port] {
        unsigned char buffer[8];
        return port.read(buffer, 8, 60000);   // far longer than any test may take
    });
    device.pullCable();
    EXPECT_EQ(reading.get(), 0);

    const unsigned char byte = 1;
    EXPECT_FALSE(port.write(&byte, 1));
    EXPECT_EQ(port.getLastError(), CommPort::ErrorClosed);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(CommPortTest, PulledCableFailsTheWaitingReadAndClosesThePort)
{
    ASSERT_TRUE(m_port.open(WatchPort));
    ExpectAPulledCableEndsTheRead(m_port, m_watch);
}

// A handler that reads on the port's own event thread while the device goes
// and after: the port stays open there, since its close would have to join
// that very thread, and the next operation from outside closes it. (Only the
// handler reads until then: a read from outside would close the port.)
TEST_F(CommPortTest, AReadOnThePortsOwnThreadLeavesTheCloseOfAGonePortToTheNextCaller)
{
    class ReadingHandler : public Vaskel::SwToolkit::IObserver<CommPort::EventSet> {
    public:
        explicit ReadingHandler(CommPort& port) : m_port(port) {}
        void Notify(CommPort::EventSet events) override
        {
            if (!(events & CommPort::ctsChanged) || m_done)
                return;
            m_done = true;
            unsigned char byte = 0;
            m_port.read(&byte, 1, 60000);   // ends when the device goes, far sooner than this
            m_port.read(&byte, 1, 0);
            std::lock_guard<std::mutex> guard(m_lock);
            m_openAfterRead = m_port.isOpen();
            m_changed.notify_all();
        }
        // Whether the port was open after the handler's reads; nothing when none came.
        std::optional<bool> openAfterRead()
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait_for(guard, std::chrono::milliseconds(Generous), [this] { return m_openAfterRead.has_value(); });
            return m_openAfterRead;
        }

    private:
        CommPort& m_port;
        std::atomic<bool> m_done{false};
        std::mutex m_lock;
        std::condition_variable m_changed;
        std::optional<bool> m_openAfterRead;
    };

    ReadingHandler handler(m_port);
    m_port.subscribe(&handler);
    ASSERT_TRUE(m_port.open(WatchPort));
    m_watch.modemLines()->cts = true;
    m_watch.pullCable();
    EXPECT_EQ(handler.openAfterRead(), std::optional<bool>(true));
    m_port.unsubscribe(&handler);

    const unsigned char byte = 1;
    EXPECT_FALSE(m_port.write(&byte, 1));
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorClosed);
    EXPECT_FALSE(m_port.isOpen());
}

TEST(CommPortEchoTest, HalfDuplexWriteChecksTheEcho)
{
    EchoDevice line(902);
    CommPort port;
    ASSERT_TRUE(port.setHandshaking(CommPort::HandShakeOff, true));
    ASSERT_TRUE(port.open(902));
    const unsigned char data[] = {1, 2, 3, 4};
    EXPECT_TRUE(port.write(data, 4));
    EXPECT_EQ(port.bytesAvailable(), 0u);   // the echo was taken by the write

    line.corruptAt = 6;
    EXPECT_FALSE(port.write(data, 4));
    EXPECT_EQ(port.getLastError(), CommPort::ErrorEcho);
}

// A bare pseudo-terminal has no modem lines of its own, as a receiver whose
// driver keeps them to itself: with nothing to look at, the port still tells
// of every write, reads, closes and notices a pulled cable.
TEST(CommPortWithoutLinesTest, EveryWriteIsToldAndAPulledCableStillEndsTheRead)
{
    EchoDevice line(903);
    constexpr int BarePort = 904;
    PortTable::Instance().add(PortEntry{BarePort, line.path(), "Bare line", nullptr});
    CommPort port;
    EventWaiter waiter;
    port.subscribe(&waiter);
    ASSERT_TRUE(port.open(BarePort));
    EXPECT_FALSE(port.getCts());
    EXPECT_FALSE(port.getDsr());

    // One write after another, each told on its own: none is missed by a
    // thread that went to sleep just then.
    for (unsigned char byte = 0; byte < 40; ++byte) {
        waiter.clear();
        ASSERT_TRUE(port.write(&byte, 1));
        ASSERT_TRUE(waiter.waitFor(CommPort::txEmpty)) << int{byte};
        unsigned char echo = 0xFF;
        ASSERT_EQ(port.read(&echo, 1, Generous), 1);
        EXPECT_EQ(echo, byte);
    }

    ExpectAPulledCableEndsTheRead(port, line);
    port.unsubscribe(&waiter);
    PortTable::Instance().remove(BarePort);
}

TEST(CommPortWithoutLinesTest, ACloseWakesTheIdlePortAtOnce)
{
    EchoDevice line(905);
    constexpr int BarePort = 906;
    PortTable::Instance().add(PortEntry{BarePort, line.path(), "Bare line", nullptr});
    // Opened and closed again and again: a close that could not wake the
    // sleeping port would hang here.
    for (int round = 0; round < 20; ++round) {
        CommPort port;
        ASSERT_TRUE(port.open(BarePort)) << round;
        EXPECT_TRUE(port.close()) << round;
    }
    PortTable::Instance().remove(BarePort);
}

} // namespace
