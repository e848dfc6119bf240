// The simulated team receiver the monitor records from by hand and in its
// tests: its belts go on beating when a host opens the scan again, and it
// ends when told to even though no host reads it any more.
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Common/Communication/Ant/AntMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <utility>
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
    void Send(std::uint8_t id, const std::vector<std::uint8_t>& data)
    {
        const auto message = Vaskel::Communication::AntMessage(id, data);
        ASSERT_EQ(::write(m_fd, message.data(), message.size()), ssize_t(message.size()));
    }
    // The beat count of the belt's broadcasts, the last one heard within the
    // bound after `after` broadcasts; -1 when too few came.
    int BeatsAfter(int after, std::chrono::milliseconds bound = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        int beats = -1;
        int heard = 0;
        while (heard < after && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0)
                continue;
            std::uint8_t buffer[256];
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t i = 0; i < got; ++i)
                if (m_parser.feed(buffer[i]) && m_parser.message()[2] == Broadcast && m_parser.message().size() > 9) {
                    beats = m_parser.message()[3 + 6];
                    ++heard;
                }
        }
        return heard >= after ? beats : -1;
    }

private:
    int m_fd;
    Vaskel::Communication::AntMessageParser m_parser;
};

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
    SimulatedAntStick receiver(979, "Vaskel Orb Team USB Receiver", 50);
    receiver.addTeamBelt(SimulatedBelt(21, 100, 110));   // a beat every 0.6 s
    Host host(receiver.path());
    ASSERT_TRUE(host.Open());
    host.Send(OpenScan, {0});
    ASSERT_TRUE(Eventually([&] { return receiver.scanning(); }));
    const int first = host.BeatsAfter(40);   // two seconds of broadcasts
    ASSERT_GE(first, 0);
    // A host that starts again opens the scan again: the beats go on from
    // where they were, not from a clock started anew.
    host.Send(OpenScan, {0});
    const int again = host.BeatsAfter(40);
    ASSERT_GE(again, 0);
    EXPECT_NE(again, first);
    EXPECT_LT(std::uint8_t(again - first), 16) << "the count jumped";
}

TEST(SimulatedReceiver, EndsWhenToldEvenWhenNoHostReadsAnyMore)
{
    auto receiver = std::make_unique<SimulatedAntStick>(980, "Vaskel Orb Team USB Receiver", 1);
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
