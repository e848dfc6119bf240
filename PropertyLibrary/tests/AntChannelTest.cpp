// The ANT channel and its link manager against a simulated stick on a real
// pseudo-terminal: configuration, frames out and in, the watch found and
// lost, a pulled cable, a silent stick, the choice of the stick's port.
#include "PropertyLibrary/AntChannel.h"
#include "PropertyLibrary/CspProtocol.h"

#include "PropertyLibrary/tests/SimulatedOrbLink.h"

#include "Common/Communication/Serial/CommPort.h"
#include "Common/Communication/Ant/AntMessage.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "testing/TestSupport/PrivateLogFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace Vaskel::Fenwyr;
using namespace Vaskel::Fenwyr::Testing;
using Vaskel::Testing::MemoryResponder;
using Vaskel::Testing::SimulatedAntStick;
using Bytes = SimulatedAntStick::Bytes;

// A memory-protocol frame of `payload` bytes, as the watch or host sends it.
Bytes FrameOf(std::size_t payload, std::uint8_t fill = 0x5A)
{
    // The frame adds four bytes to the payload: the command, two length bytes and the check.
    // FrameOf(3) is therefore 7 bytes long and FrameOf(251) is 255.
    return MemoryResponder::Frame(0xF3, Bytes(payload, fill));
}

bool IsFrameTransfer(const Bytes& message)
{
    // Byte 2 of an ANT message is its id and byte 4 here the transport header. Frames carry 1 in
    // the header's low four bits; the high four are a running count, so they are masked out.
    return message[2] == 0x4F && (message[4] & 0x0F) == 1;
}

// The tests play the watch by hand: after connect() they inject messages on the stick's side and
// read or write frames on the channel's side. The channel is asked of the manager at each use and
// not kept in the fixture.
class AntChannelTest : public testing::Test {
protected:
    std::shared_ptr<AntChannel> channel() { return OrbManager::Instance().channel(); }

    // The watch's side of a burst, packet by packet; `packets` cuts it short.
    void InjectBurst(std::uint8_t header, const Bytes& frame, std::size_t packets = ~std::size_t{0})
    {
        Bytes stream{header};
        stream.insert(stream.end(), frame.begin(), frame.end());
        // The transport header counts as the first byte of the stream. A frame of 24 bytes makes
        // 25 with it, so it takes 4 packets and is padded with zeros to 32 bytes.
        const std::size_t total = (stream.size() + 7) / 8;
        stream.resize(total * 8, 0);
        for (std::size_t k = 0; k < total && k < packets; ++k) {
            // The top three bits number the packets: 0 for the first, then 1, 2, 3 and again 1,
            // with the highest bit set on the last. Four packets start with 0x00, 0x20, 0x40 and
            // 0xE0. As the total is that of the whole frame, a burst cut short by `packets` goes
            // out without a last-packet mark.
            std::uint8_t first = static_cast<std::uint8_t>((k == 0 ? 0 : (k - 1) % 3 + 1) << 5);
            if (k + 1 == total)
                first |= 0x80;
            Bytes data(9);
            data[0] = first;
            std::copy_n(stream.begin() + long(8 * k), 8, data.begin() + 1);
            m_link.stick->sendMessage(0x50, data);
        }
    }

    void InjectAcknowledged(std::uint8_t header, const Bytes& frame)
    {
        Bytes data{0, header};
        data.insert(data.end(), frame.begin(), frame.end());
        // Pads a short frame with zeros and cuts a long one: the channel byte and the header leave
        // room for seven frame bytes, so an 8-byte frame loses its last.
        data.resize(9, 0);
        m_link.stick->sendMessage(0x4F, data);
    }

    Bytes ReadFrame(std::size_t size)
    {
        Bytes frame(size);
        // Shrinks the result to the count read, so that a short read or a timeout shows as a
        // difference in the test's comparison.
        frame.resize(static_cast<std::size_t>(channel()->read(frame.data(), unsigned(size), Generous)));
        return frame;
    }

    SimulatedOrbLink m_link;
};

TEST_F(AntChannelTest, TheManagerConfiguresTheStickAndTheWatchIsFoundByTheKeepAlive)
{
    ASSERT_TRUE(m_link.connect());
    std::vector<std::uint8_t> ids;
    for (const Bytes& message : m_link.stick->messages())
        ids.push_back(message[2]);
    // Searched for as one unbroken run: a command that is missing, out of order or separated by
    // another message fails the test.
    const std::vector<std::uint8_t> setup = {0x42, 0x51, 0x43, 0x45, 0x4B, 0x4E};
    const auto start = std::search(ids.begin(), ids.end(), setup.begin(), setup.end());
    EXPECT_NE(start, ids.end());
    // A reset came first, followed by version probes.
    EXPECT_NE(std::find(ids.begin(), start, 0x4A), start);
    const std::vector<int> status = m_link.status.values();
    EXPECT_NE(std::find(status.begin(), status.end(), LinkStatus::STICK_FOUND), status.end());
    EXPECT_EQ(OrbManager::Instance().currentPort().m_portNumber, StickPort);
    EXPECT_EQ(OrbManager::Instance().currentPort().m_description, "Vaskel Orb USB Stick");
    EXPECT_TRUE(channel()->isConnected());
}

TEST_F(AntChannelTest, FramesGoAcknowledgedUpToSevenBytesAndAsBurstsAbove)
{
    ASSERT_TRUE(m_link.connect());
    m_link.stick->setWatch(nullptr);   // the frames are not commands
    const Bytes seven = FrameOf(3);
    const Bytes eight = FrameOf(4);
    const Bytes longest = FrameOf(251);
    // With the header, 7 bytes just fill the 8 bytes of an acknowledged message. 8 bytes become 9
    // and need a burst of two packets; 255 become 256, which is exactly 32 packets without
    // padding.
    ASSERT_TRUE(channel()->write(seven.data(), 7));
    ASSERT_TRUE(channel()->write(eight.data(), 8));
    ASSERT_TRUE(channel()->write(longest.data(), 255));
    EXPECT_FALSE(channel()->write(FrameOf(252).data(), 256));
    std::size_t bursts = 0;
    // Waits for the last packets of both bursts, because the list examined below is complete only
    // once the stick has received them.
    ASSERT_TRUE(m_link.stick->waitForMessage(
        [&](const Bytes& m) { return m[2] == 0x50 && (m[3] & 0x80) && ++bursts == 2; }, Generous));

    std::vector<Bytes> acknowledged;
    Bytes burst;
    // The back element counts the packets of the burst in progress. Each last packet opens a new
    // count, which is why the expected list ends with a 0.
    std::vector<std::size_t> burstPackets{0};
    for (const Bytes& m : m_link.stick->messages()) {
        if (IsFrameTransfer(m))
            acknowledged.push_back(m);
        if (m[2] == 0x50) {
            // Skips the sync, length, id and sequence bytes in front and the checksum at the end,
            // which leaves the eight data bytes.
            burst.insert(burst.end(), m.begin() + 4, m.end() - 1);
            ++burstPackets.back();
            if (m[3] & 0x80)
                burstPackets.push_back(0);
        }
    }
    ASSERT_EQ(acknowledged.size(), 1u);
    // Acknowledged messages and bursts share one running count: this frame has 0x21, and the two
    // bursts go on with 0x31 and 0x41.
    EXPECT_EQ(acknowledged[0][4], 0x21);
    EXPECT_EQ(Bytes(acknowledged[0].begin() + 5, acknowledged[0].end() - 1), seven);
    EXPECT_EQ(burstPackets, (std::vector<std::size_t>{2, 32, 0}));
    Bytes expected{0x31};
    expected.insert(expected.end(), eight.begin(), eight.end());
    expected.resize(16, 0);
    expected.push_back(0x41);
    expected.insert(expected.end(), longest.begin(), longest.end());
    EXPECT_EQ(burst, expected);
}

TEST_F(AntChannelTest, TransportHeadersRunFrom0x21To0xF1Then0x11)
{
    ASSERT_TRUE(m_link.connect());
    const Bytes frame = FrameOf(3);
    // Sixteen frames are needed to see the wrap: fourteen run from 0x21 to 0xF1, the fifteenth
    // takes 0x11 and passes over 0x01, and the sixteenth shows that the count goes on from there.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(channel()->write(frame.data(), unsigned(frame.size())));
    std::size_t seen = 0;
    ASSERT_TRUE(m_link.stick->waitForMessage([&](const Bytes& m) { return IsFrameTransfer(m) && ++seen == 16; },
                                             Generous));
    std::vector<int> headers;
    for (const Bytes& m : m_link.stick->messages()) {
        if (IsFrameTransfer(m))
            headers.push_back(m[4]);
    }
    const std::vector<int> expected = {0x21, 0x31, 0x41, 0x51, 0x61, 0x71, 0x81, 0x91,
                                       0xA1, 0xB1, 0xC1, 0xD1, 0xE1, 0xF1, 0x11, 0x21};
    EXPECT_EQ(headers, expected);
}

TEST_F(AntChannelTest, ReceivedFramesAndWhatIsDropped)
{
    ASSERT_TRUE(m_link.connect());
    // Different fill bytes tell the frames apart, so the reads at the end show which of them came
    // through.
    const Bytes small = FrameOf(2, 0x11);
    const Bytes first = FrameOf(20, 0x22);
    const Bytes repeat = FrameOf(20, 0x33);
    const Bytes cut = FrameOf(30, 0x44);
    const Bytes last = FrameOf(12, 0x55);

    // This frame has 6 bytes and travels with one zero of padding. The reads below also show that
    // the zero is not handed on as data.
    InjectAcknowledged(0x21, small);
    InjectAcknowledged(0x31, FrameOf(4));            // announces 8 bytes: ignored
    InjectBurst(0x41, first);
    InjectBurst(0x41, repeat);                       // the same header again: dropped
    InjectBurst(0x51, cut, 2);                       // no last packet ...
    InjectBurst(0x61, last);                         // ... so this one starts afresh
    // A damaged message between them is dropped too.
    Bytes damaged = Vaskel::Communication::AntMessage(0x4F, {0, 0x71, 0xF3, 0, 1, 9, 9, 9, 9});
    // The last byte is the checksum. The message goes out through sendUnasked as raw bytes, since
    // it has to arrive with the checksum spoilt.
    damaged.back() ^= 0xFF;
    m_link.stick->sendUnasked(damaged);
    InjectAcknowledged(0x81, small);

    // The reads take the accepted frames in the order sent. A dropped frame that slipped through
    // would turn up in place of the next one and fail the comparison.
    EXPECT_EQ(ReadFrame(small.size()), small);
    EXPECT_EQ(ReadFrame(first.size()), first);
    EXPECT_EQ(ReadFrame(last.size()), last);
    EXPECT_EQ(ReadFrame(small.size()), small);
}

TEST_F(AntChannelTest, AnIncompleteBurstIsDropped)
{
    ASSERT_TRUE(m_link.connect());
    // The frame has 34 bytes, so with the header its burst would need five packets. Two are sent,
    // and the one below is marked as the last, which ends the burst after 24 bytes.
    const Bytes frame = FrameOf(30, 0x44);
    InjectBurst(0x21, frame, 2);
    m_link.stick->sendMessage(0x50, Bytes{0x80 | 0x20, 1, 2, 3, 4, 5, 6, 7, 8});   // ends it early
    const Bytes marker = FrameOf(3, 0x77);
    InjectAcknowledged(0x31, marker);
    // Had anything of the broken burst been kept, this read would return it in place of the
    // marker.
    EXPECT_EQ(ReadFrame(marker.size()), marker);
}

TEST_F(AntChannelTest, SixFailedTransfersInARowLoseTheWatchFiveDoNot)
{
    ASSERT_TRUE(m_link.connect());
    const Bytes marker = FrameOf(3, 0x77);
    for (int i = 0; i < 5; ++i)
        m_link.stick->sendMessage(0x40, {0, 1, 6});
    // The marker must come through while five failures are counted, and it must not clear them:
    // one more failure below loses the watch.
    InjectAcknowledged(0x21, marker);
    ASSERT_EQ(ReadFrame(marker.size()), marker);   // the five events were handled before it
    // Remembers how many states were reported so far, so that the wait below accepts only a later
    // one. The other tests use their counts in the same way.
    const std::size_t from = m_link.status.count();
    for (int status : m_link.status.values())
        EXPECT_NE(status, LinkStatus::WATCH_LOST);

    m_link.stick->sendMessage(0x40, {0, 1, 6});
    ASSERT_TRUE(m_link.status.waitFor(LinkStatus::WATCH_LOST, from));

    // While lost, a frame is refused at once and nothing goes out.
    const std::size_t sent = m_link.stick->messages().size();
    const Bytes frame = FrameOf(3);
    EXPECT_FALSE(channel()->write(frame.data(), unsigned(frame.size())));

    // A transfer acknowledged again (the keep-alive) finds it.
    const std::size_t lostAt = m_link.status.count();
    m_link.stick->sendMessage(0x40, {0, 1, 5});
    ASSERT_TRUE(m_link.status.waitFor(LinkStatus::WATCH_FOUND, lostAt));
    ASSERT_TRUE(channel()->write(frame.data(), unsigned(frame.size())));
    ASSERT_TRUE(m_link.stick->waitForMessage(IsFrameTransfer, Generous));
    // Counted from before the refused write, so the total of one covers both writes: the refused
    // frame sent nothing and the second went out once.
    std::size_t transfers = 0;
    const std::vector<Bytes> all = m_link.stick->messages();
    for (std::size_t i = sent; i < all.size(); ++i)
        transfers += IsFrameTransfer(all[i]);
    EXPECT_EQ(transfers, 1u);
}

TEST_F(AntChannelTest, APausedChannelIsReopenedAfterFourScans)
{
    ASSERT_TRUE(m_link.connect());
    // Connecting has already sent 0x4B and 0x4E. Without the clearing, those would satisfy the
    // waits below.
    m_link.stick->clearMessages();
    OrbManager::Instance().pauseChannel();
    ASSERT_TRUE(m_link.stick->waitForMessage([](const Bytes& m) { return m[2] == 0x4C; }, Generous));
    ASSERT_TRUE(m_link.stick->waitForMessage([](const Bytes& m) { return m[2] == 0x4E; }, Generous));
    std::vector<std::uint8_t> ids;
    for (const Bytes& m : m_link.stick->messages()) {
        // Other messages may come between and are left out; what counts is that these three arrive
        // once each and in this order.
        if (m[2] == 0x4C || m[2] == 0x4B || m[2] == 0x4E)
            ids.push_back(m[2]);
    }
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{0x4C, 0x4B, 0x4E}));
}

TEST_F(AntChannelTest, APulledStickIsNoticedAtTheNextScan)
{
    ASSERT_TRUE(m_link.connect());
    const std::size_t from = m_link.status.count();
    m_link.stick->pullCable();
    ASSERT_TRUE(m_link.status.waitFor(LinkStatus::NO_STICK, from));
    // Port number 0 stands for no port.
    EXPECT_EQ(OrbManager::Instance().currentPort().m_portNumber, 0);
    const Bytes frame = FrameOf(3);
    EXPECT_FALSE(channel()->write(frame.data(), unsigned(frame.size())));
    unsigned char reply[4];
    // With a timeout of 0 the read has to return at once, empty-handed, and not wait for a stick
    // that is gone.
    EXPECT_EQ(channel()->read(reply, 4, 0), 0);
}

// A failed round shows what the stick heard when (milliseconds after the
// first message: the host's waits can be told from its commands) and what
// the channel logged.
std::string WhatHappened(const SimulatedAntStick& stick)
{
    const std::vector<Bytes> messages = stick.messages();
    const auto arrivals = stick.arrivals();
    std::ostringstream text;
    text << "the stick heard (ms, id):";
    for (std::size_t i = 0; i < messages.size() && i < arrivals.size(); ++i) {
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - arrivals[0]);
        // std::hex stays set in the stream, so each round goes back to decimal for the time, while
        // std::setw holds for the next output only. The loop is bounded by both lists, because
        // they are copied one after the other and a message may arrive in between.
        text << ' ' << std::dec << after.count() << ':' << std::hex << std::setw(2) << std::setfill('0')
             << int{messages[i][2]};
    }
    return text.str() + Vaskel::Testing::PrivateLogFolder::Tail("ErrorLog.txt", 120);
}

// A stick that answers each version request only when the host's next
// message comes: every probe takes the late answer to the attempt before, and
// the configuration's next commands meet the answer to the last attempt
// first. Fresh sticks, one after another closed, are configured every time.
TEST(AntChannelLateStickTest, AStickAnsweringLaterThanTheProbeWaitsIsConfiguredEveryTime)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("stick " + std::to_string(round));
        SimulatedOrbLink link;
        link.stick->answerVersionRequestsLate(1000);
        const std::size_t from = link.status.count();
        OrbManager::Instance().start();
        // Waits for whichever outcome comes first, so a failed configuration is reported at once
        // with what the stick heard, and not only after the wait for success has run out.
        ASSERT_EQ(link.status.waitForFirst({LinkStatus::STICK_CONFIGURED, LinkStatus::NO_STICK}, from),
                  LinkStatus::STICK_CONFIGURED)
            << WhatHappened(*link.stick);
        ASSERT_TRUE(link.status.waitFor(LinkStatus::WATCH_FOUND, from)) << WhatHappened(*link.stick);
        // Stopped before the link goes out of scope, so that the next round starts the manager
        // anew on a fresh stick.
        OrbManager::Instance().stop();
    }
}

TEST(AntChannelSilentStickTest, ASilentStickFailsTheOpenAndStopEndsTheConfiguration)
{
    SimulatedOrbLink link;
    link.stick->setSilent(true);
    AntLinkTiming slow = FastTiming();
    slow.probeTimeoutMs = 2000;   // 25 probes would take 50 s
    OrbManager::Instance().setTiming(slow);
    OrbManager::Instance().start();
    // Makes sure that the stick was seen before stop() is called, so that the stop has to break
    // into the work on it.
    ASSERT_TRUE(link.status.waitFor(LinkStatus::STICK_FOUND));
    // Runs in a thread of its own so that the wait can be bounded. Ten seconds are far less than
    // the 50 that all probes would take, so a stop that waited for them would fail here.
    auto stopped = std::async(std::launch::async, [] { OrbManager::Instance().stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Lets the thread finish before the manager is used again, and passes on an exception thrown
    // by stop().
    stopped.get();
    EXPECT_FALSE(OrbManager::Instance().isRunning());

    // With short probes the open fails and the manager says so.
    OrbManager::Instance().setTiming(FastTiming());
    const std::size_t from = link.status.count();
    OrbManager::Instance().start();
    EXPECT_TRUE(link.status.waitFor(LinkStatus::NO_STICK, from));
}

TEST(AntChannelPortChoiceTest, TheStickIsChosenByItsDescription)
{
    struct Case {
        const char* first;
        const char* second;
        bool openFirstElsewhere;
        int taken;
    };
    // The first stick is at port 61, the second at 62. In turn: the USB stick is preferred to a
    // team stick, the second of two team sticks is taken, a port that is no Orb stick is passed
    // over, and so is the right stick when another holder has its port.
    const Case cases[] = {
        {"Vaskel Orb USB Stick", "Vaskel Orb Team Stick", false, 61},
        {"Vaskel Orb Team A", "Vaskel Orb Team B", false, 62},
        {"Vaskel USB Serial Port", "Vaskel Orb USB Stick", false, 62},
        {"Vaskel Orb USB Stick", "Vaskel Orb USB Stick", true, 62},
    };
    for (const Case& c : cases) {
        SimulatedOrbLink link(true, c.first);
        SimulatedAntStick second(62, c.second);
        // Both sticks reach the same watch, so the link can work whichever one the manager takes.
        second.setWatch(&link.watch);
        Vaskel::Communication::CommPort elsewhere;
        if (c.openFirstElsewhere) {
            ASSERT_TRUE(elsewhere.open(61));
        }
        OrbManager::Instance().start();
        ASSERT_TRUE(link.status.waitFor(LinkStatus::STICK_CONFIGURED)) << c.first;
        EXPECT_EQ(OrbManager::Instance().currentPort().m_portNumber, c.taken) << c.first << " / " << c.second;
        OrbManager::Instance().stop();
    }
}

// The scan passes over a port it cannot take; the log says which and why,
// so that a stick that is never connected can be told from one never seen.
TEST(AntChannelPortChoiceTest, APortHeldElsewhereIsPassedOverAndTheLogSaysWhy)
{
    SimulatedOrbLink link;
    SimulatedAntStick second(62, "Vaskel Orb USB Stick");
    second.setWatch(&link.watch);
    Vaskel::Communication::CommPort elsewhere;
    ASSERT_TRUE(elsewhere.open(StickPort));
    const std::string logFile = Vaskel::ErrorLogFileName();
    std::error_code unknown;
    // The log's size before the start. If the file does not exist yet, the error code is set and
    // the log is read from its beginning.
    const auto logged = std::filesystem::file_size(logFile, unknown);

    OrbManager::Instance().start();
    ASSERT_TRUE(link.status.waitFor(LinkStatus::STICK_CONFIGURED));
    EXPECT_EQ(OrbManager::Instance().currentPort().m_portNumber, 62);
    OrbManager::Instance().stop();

    std::ifstream in(logFile, std::ios::binary);
    // Skips what was logged earlier, since another test that held the port may have left the same
    // line there.
    in.seekg(unknown ? 0 : static_cast<std::streamoff>(logged));
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The lock another program holds: "busy" (5), in the system's words.
    EXPECT_NE(lines.find("COM61 not available: error 5 (Resource temporarily unavailable)"), std::string::npos)
        << lines;
}

} // namespace
