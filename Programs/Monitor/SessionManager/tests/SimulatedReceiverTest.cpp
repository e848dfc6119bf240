// The simulated team receiver the monitor records from by hand and in its
// tests: its belts go on beating when a host opens the scan again, and it
// ends when told to even though no host reads it any more.
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Common/Communication/Ant/AntMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <future>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Vaskel::Testing::SimulatedAntStick;
using Vaskel::Testing::SimulatedBelt;
using namespace std::chrono_literals;

constexpr std::uint8_t OpenScan = 0x55;
constexpr std::uint8_t Broadcast = 0x4E;
constexpr std::uint8_t ChannelEvent = 0x40;

using Bytes = std::vector<std::uint8_t>;

// The host here is the test itself. The monitor's receiver side, once a test
// of this program has started it, lives until the process ends and opens
// every port listed as a Vaskel Orb; the receivers here are listed under a
// name it passes over, so no second host reads or resets them.
constexpr const char* ReceiverName = "Team USB Receiver under test";

// The host's end of the receiver's terminal.
class Host {
public:
    explicit Host(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios raw{};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(m_fd, TCSANOW, &raw);
        }
    }
    ~Host()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Open() const { return m_fd >= 0; }
    void Send(std::uint8_t id, const Bytes& data)
    {
        const auto message = Vaskel::Communication::AntMessage(id, data);
        ASSERT_EQ(::write(m_fd, message.data(), message.size()), ssize_t(message.size()));
    }
    // Reads the receiver's messages (sync byte to checksum) until one
    // satisfies `wanted`; false when none did within the bound.
    bool ReadUntil(const std::function<bool(const Bytes& message)>& wanted, std::chrono::milliseconds bound = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0)
                continue;
            // One byte at a time: what follows the wanted message stays unread.
            std::uint8_t byte = 0;
            if (::read(m_fd, &byte, 1) == 1 && m_parser.feed(byte) && wanted(m_parser.message()))
                return true;
        }
        return false;
    }

private:
    int m_fd;
    Vaskel::Communication::AntMessageParser m_parser;
};

// The receiver's reply to a command: a channel event naming it.
bool IsReplyTo(const Bytes& message, std::uint8_t command)
{
    return message.size() > 5 && message[2] == ChannelEvent && message[4] == command;
}

// The belt's beat count in a broadcast; -1 for another message.
int BeatCount(const Bytes& message)
{
    return message.size() > 9 && message[2] == Broadcast ? message[3 + 6] : -1;
}

// Whether the condition came true within the bound, looked at every `step`.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds step = 10ms)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

TEST(SimulatedReceiver, BeltsGoOnBeatingWhenTheScanIsOpenedAgain)
{
    SimulatedAntStick receiver(979, ReceiverName, 50);
    SimulatedBelt belt(21, 100, 110);
    const auto trace = belt.trace();
    receiver.addTeamBelt(std::move(belt));
    Host host(receiver.path());
    ASSERT_TRUE(host.Open());
    host.Send(OpenScan, {0});
    ASSERT_TRUE(host.ReadUntil([](const Bytes& message) { return IsReplyTo(message, OpenScan); }));
    // Six beats (about three seconds): a clock started anew when the scan is
    // opened again would keep the belt silent about as long.
    int before = -1;
    ASSERT_TRUE(host.ReadUntil([&before](const Bytes& message) {
        before = std::max(before, BeatCount(message));
        return before >= 6;
    }));

    // A host that starts again opens the scan again; the reply comes once
    // the receiver took the command.
    host.Send(OpenScan, {0});
    ASSERT_TRUE(host.ReadUntil([&before](const Bytes& message) {
        before = std::max(before, BeatCount(message));
        return IsReplyTo(message, OpenScan);
    }));
    // The count goes on from where it was (and is not started again): two
    // more beats.
    ASSERT_TRUE(host.ReadUntil([before](const Bytes& message) {
        const int beats = BeatCount(message);
        return beats >= 0 && std::uint8_t(beats - before) >= 2 && std::uint8_t(beats - before) < 128;
    }));

    // And the belt beat all along at its pace: at 100 bpm at the slowest,
    // within 2 %, a beat follows the last within 612 ms (and part of the
    // millisecond the receiver cuts its clock to). A clock started anew would
    // silence it for about the six beats before the second opening.
    const std::vector<std::chrono::steady_clock::time_point> beats = trace->Beats();
    ASSERT_GE(beats.size(), 8u);
    for (std::size_t i = 1; i < beats.size(); ++i)
        EXPECT_LT(beats[i] - beats[i - 1], 613ms)
            << "the belt paused for "
            << std::chrono::duration_cast<std::chrono::milliseconds>(beats[i] - beats[i - 1]).count()
            << " ms before beat " << i + 1;
}

TEST(SimulatedReceiver, EndsWhenToldEvenWhenNoHostReadsAnyMore)
{
    auto receiver = std::make_unique<SimulatedAntStick>(980, ReceiverName, 1);
    for (std::uint16_t number = 101; number < 143; ++number)
        receiver->addTeamBelt(SimulatedBelt(number, 60, 180));
    Host host(receiver->path());
    ASSERT_TRUE(host.Open());
    std::atomic<int> sent{0};
    receiver->setBroadcastSent([&sent](std::uint16_t) { ++sent; });
    host.Send(OpenScan, {0});
    // Nobody reads: the terminal fills within moments at this pace, and the
    // receiver's sending stalls.
    ASSERT_TRUE(Eventually([&] { return sent.load() > 0; }));
    int before = -1;
    ASSERT_TRUE(Eventually(
        [&] {
            const int now = sent.load();
            return std::exchange(before, now) == now;
        },
        500ms));
    auto ended = std::async(std::launch::async, [&receiver] { receiver.reset(); });
    EXPECT_EQ(ended.wait_for(20s), std::future_status::ready);
    ended.wait();
}

} // namespace
