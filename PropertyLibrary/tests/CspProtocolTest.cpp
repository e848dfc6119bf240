// The memory protocol against a simulated watch on a real pseudo-terminal.
#include "PropertyLibrary/CspProtocol.h"

#include "Common/Communication/Serial/CommPort.h"
#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

namespace {

using Vaskel::Communication::CommPort;
using Vaskel::Fenwyr::CspProtocol;
using Vaskel::Testing::SimulatedWatch;
using Bytes = std::vector<std::uint8_t>;

constexpr int WatchPort = 921;

// Wakes a waiting test whenever the port received bytes.
class Arrivals : public Vaskel::SwToolkit::IObserver<CommPort::EventSet> {
public:
    void Notify(CommPort::EventSet) override
    {
        // The lock looks idle but prevents a lost wake-up: without it, a notification could fall
        // between the waiter's look at its condition and its going to sleep.
        std::lock_guard<std::mutex> guard(m_lock);
        m_changed.notify_all();
    }
    template <class Condition>
    bool waitUntil(Condition condition)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // Gives up after five seconds and then answers with the condition's value at that moment.
        return m_changed.wait_for(guard, std::chrono::seconds(5), condition);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    // Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, 256 bytes in a row all differ, so data
    // from an address a few bytes off is noticed.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

class CspProtocolTest : public testing::Test {
protected:
    // The members are built in the order of their declaration: the watch first, as it provides the
    // port that is opened below, then the port, then the protocol that refers to it.
    CspProtocolTest() : m_watch(WatchPort, "Vaskel USB Serial Port", Pattern(0x20000)), m_protocol(m_port)
    {
        m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
        EXPECT_TRUE(m_port.open(WatchPort)) << "the port's error: " << m_port.getLastError();
        m_protocol.attempts = 4;
        m_protocol.replyTimeout = 3000;
        m_protocol.retryCounter = &m_retries;
    }

    SimulatedWatch m_watch;
    CommPort m_port;
    CspProtocol m_protocol;
    std::uint32_t m_retries = 0;
};

TEST_F(CspProtocolTest, ReadStraddlingTheSixteenBitBoundarySendsTheWorkedFrames)
{
    Bytes data(200);
    ASSERT_TRUE(m_protocol.readFrom(data.data(), 0xFF80, 200));
    const Bytes image = Pattern(0x20000);
    EXPECT_EQ(data, Bytes(image.begin() + 0xFF80, image.begin() + 0xFF80 + 200));
    // Command, length, payload, then the XOR of every byte before it, worked by
    // hand: 0x05 ^ 0x03 ^ 0xFF ^ 0x80 ^ 0x80 = 0xF9.
    const std::vector<Bytes> expected = {
        {0x05, 0x00, 0x03, 0xFF, 0x80, 0x80, 0xF9},
        {0x15, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x44, 0x55},
        {0x15, 0x00, 0x05, 0x00, 0x01, 0x00, 0x44, 0x04, 0x51},
    };
    EXPECT_EQ(m_watch.frames(), expected);
    EXPECT_EQ(m_retries, 0u);
}

TEST_F(CspProtocolTest, WriteInChunksAndReadBack)
{
    m_protocol.writeChunk = 50;
    const Bytes data(120, 0xA5);
    std::vector<int> progress;
    m_protocol.writeProgress = [&](int percent) { progress.push_back(percent); };
    ASSERT_TRUE(m_protocol.writeTo(3584 + 512, data.data(), 120));
    // The progress is rounded to the nearest percent: 50 of 120 is 41.7 and gives 42, 100 of 120
    // is 83.3 and gives 83. The last chunk brings no report of 100.
    EXPECT_EQ(progress, (std::vector<int>{42, 83}));
    const std::vector<Bytes> frames = m_watch.frames();
    ASSERT_EQ(frames.size(), 3u);
    // The length covers two address bytes, the count and the data, so 50 bytes give 53. The third
    // frame goes to 4096 + 100 = 0x1064 with the 20 bytes left over.
    EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + 6), (Bytes{6, 0, 53, 0x10, 0x00, 50}));
    EXPECT_EQ(Bytes(frames[2].begin(), frames[2].begin() + 6), (Bytes{6, 0, 23, 0x10, 0x64, 20}));
    const Bytes memory = m_watch.memory();
    EXPECT_EQ(Bytes(memory.begin() + 4096, memory.begin() + 4096 + 120), data);
}

TEST_F(CspProtocolTest, LittleEndianAddressesAndPayloadCheck)
{
    // The watch and the protocol must be set alike. The swap works within each 16-bit half, while
    // the high half still goes first: 0x12345 is sent as 01 00 45 23.
    m_watch.setBigEndianAddress(false);
    m_watch.setCheckStart(3);
    m_protocol.bigEndianAddress = false;
    m_protocol.checkStart = 3;
    Bytes data(8);
    ASSERT_TRUE(m_protocol.readFrom(data.data(), 0x12345, 8));
    ASSERT_TRUE(m_protocol.readFrom(data.data(), 0x1234, 8));
    const std::vector<Bytes> frames = m_watch.frames();
    ASSERT_EQ(frames.size(), 2u);
    // The check covers the payload only: 0x01 ^ 0x00 ^ 0x45 ^ 0x23 ^ 0x08 = 0x6F.
    EXPECT_EQ(frames[0], (Bytes{0x15, 0x00, 0x05, 0x01, 0x00, 0x45, 0x23, 0x08, 0x6F}));
    EXPECT_EQ(frames[1], (Bytes{0x05, 0x00, 0x03, 0x34, 0x12, 0x08, 0x2E}));
}

TEST_F(CspProtocolTest, ReplyLengthLimit)
{
    // With the command, two length bytes and the check, 507 bytes make a frame of 511 and 508 one
    // of 512. Only the first is accepted.
    for (const unsigned length : {507u, 508u}) {
        m_watch.setHandler(99, [length](const Bytes&) { return Bytes(length, 0x42); });
        unsigned char frame[CspProtocol::FrameSize];
        Bytes output(length);
        m_protocol.attempts = 1;
        EXPECT_EQ(m_protocol.command(frame, 99, 0, 0, output.data(), length), length == 507)
            << length;
    }
}

TEST_F(CspProtocolTest, ReplyOfAnotherLengthThanExpectedFails)
{
    unsigned char frame[CspProtocol::FrameSize];
    unsigned char version[3];
    EXPECT_FALSE(m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 3));
    // The watch's version has four bytes, so a request for three fails each of the four attempts.
    // The counter takes in every failed attempt, the last one included.
    EXPECT_EQ(m_retries, 4u);
}

TEST_F(CspProtocolTest, BadCheckBytesAreRetriedUpToTheAttempts)
{
    struct Case {
        int badReplies;
        bool succeeds;
        std::uint32_t retries;
    };
    // Three bad replies are still made good by the fourth attempt. Four use up the attempts, so
    // the command fails after four frames, not five. Each case consumes all its bad replies, so
    // none is left for the next.
    for (const Case c : {Case{0, true, 0}, Case{3, true, 3}, Case{4, false, 4}}) {
        m_retries = 0;
        m_watch.clearFrames();
        m_watch.corruptCheckByte(c.badReplies);
        unsigned char frame[CspProtocol::FrameSize];
        unsigned char version[4] = {};
        EXPECT_EQ(m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 4),
                  c.succeeds);
        EXPECT_EQ(m_retries, c.retries);
        EXPECT_EQ(m_watch.frames().size(), std::size_t(std::min(c.badReplies + 1, 4)));
        if (c.succeeds) {
            EXPECT_EQ(Bytes(version, version + 4), (Bytes{8, 2, 1, 7}));
        }
    }
}

TEST_F(CspProtocolTest, ShortReplyAndSilenceFailTheAttemptAfterTheTimeout)
{
    m_protocol.replyTimeout = 100;
    m_protocol.attempts = 2;
    unsigned char frame[CspProtocol::FrameSize];
    unsigned char version[4] = {};
    m_watch.shortenReply(1);
    EXPECT_TRUE(m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 4));
    // The short reply costs the first attempt its timeout, and the second succeeds. The counter is
    // not reset between commands, so the two silent attempts below bring it to 3.
    EXPECT_EQ(m_retries, 1u);
    m_watch.stayQuiet(2);
    EXPECT_FALSE(m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 4));
    EXPECT_EQ(m_retries, 3u);
}

TEST_F(CspProtocolTest, StaleBytesArePurgedBeforeACommand)
{
    // A late reply of an earlier exchange, and then some.
    Bytes stale = SimulatedWatch::Frame(15, {8, 2, 1, 7});
    // The bytes begin with a well-formed version reply, which a command that skipped the purge
    // would read as its own answer.
    stale.resize(700, 0x33);
    Arrivals arrivals;
    m_port.subscribe(&arrivals);
    m_watch.sendUnasked(stale);
    // All 700 bytes must be in before the command starts; any that came after its purge would mix
    // with the reply.
    ASSERT_TRUE(arrivals.waitUntil([&] { return m_port.bytesAvailable() == 700; }));
    m_port.unsubscribe(&arrivals);
    unsigned char frame[CspProtocol::FrameSize];
    // Starts with a value other than the expected one, so the 1 below can only come from the
    // reply.
    unsigned char state = 0xEE;
    m_watch.setDeviceState(1);
    ASSERT_TRUE(m_protocol.command(frame, CspProtocol::CSP_GET_DEVICE_STATE, 0, 0, &state, 1));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(m_retries, 0u);
}

TEST_F(CspProtocolTest, ZeroLengthAndNullBuffers)
{
    unsigned char byte = 0;
    // A length of 0 succeeds, and a null buffer with a length fails; neither sends a frame, as the
    // last check shows.
    EXPECT_TRUE(m_protocol.readFrom(&byte, 100, 0));
    EXPECT_TRUE(m_protocol.writeTo(100, &byte, 0));
    EXPECT_FALSE(m_protocol.readFrom(nullptr, 100, 4));
    EXPECT_FALSE(m_protocol.writeTo(100, nullptr, 4));
    EXPECT_TRUE(m_watch.frames().empty());
}

TEST_F(CspProtocolTest, CablePulledInTheMiddleOfARead)
{
    m_protocol.replyTimeout = 60000;   // longer than any test may take: the pull must end it
    m_watch.pullCableAfter(300);        // the second chunk's reply is cut off
    Bytes data(1000);
    EXPECT_FALSE(m_protocol.readFrom(data.data(), 5000, 1000));
    // The error tells that the closed port ended the read, and not the reply timeout.
    EXPECT_EQ(m_port.getLastError(), CommPort::ErrorClosed);
    EXPECT_FALSE(m_port.isOpen());
    // The watch notes the pull once its end is closed, which the port may
    // have seen first.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_watch.cablePulled() && std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
    EXPECT_TRUE(m_watch.cablePulled());
}

TEST_F(CspProtocolTest, RawFrames)
{
    const unsigned char data[] = {1, 2, 3};
    ASSERT_TRUE(m_protocol.write(data, 3));
    ASSERT_TRUE(m_watch.waitForFrames(1, 5000));
    // The check byte is again the XOR of all before it: 0xF3 ^ 0x03 = 0xF0, and 1 ^ 2 ^ 3 adds 0.
    EXPECT_EQ(m_watch.frames()[0], (Bytes{0xF3, 0x00, 0x03, 0x01, 0x02, 0x03, 0xF0}));
    EXPECT_FALSE(m_protocol.write(data, 509));
    EXPECT_FALSE(m_protocol.write(nullptr, 1));

    m_watch.sendUnasked(SimulatedWatch::Frame(243, {7, 8}));
    unsigned char received[2] = {};
    EXPECT_EQ(m_protocol.read(received, 2, 5000), 2);
    EXPECT_EQ(received[1], 8);
    // 243 is 0xF3, the command byte of a raw frame. The same payload under 242 is not accepted,
    // and the read returns 0.
    m_watch.sendUnasked(SimulatedWatch::Frame(242, {7, 8}));
    EXPECT_EQ(m_protocol.read(received, 2, 5000), 0);
    EXPECT_EQ(m_protocol.read(received, 0, 10), 0);
}

} // namespace
