// The stick's commands byte for byte, against a simulated stick on a real
// pseudo-terminal.
#include "Common/Communication/Ant/AntProtocol.h"

#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Common/Communication/Serial/CommPort.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Vaskel::Communication::CommPort;
using Vaskel::Communication::TAntProtocol;
using Vaskel::Testing::SimulatedAntStick;
using Bytes = SimulatedAntStick::Bytes;
using Protocol = TAntProtocol<unsigned char>;

// The stick and the port must use the same number, since the port finds the device path by looking
// this number up in the port table.
constexpr int TestStickPort = 63;

// Members are built in the order m_stick, m_port, m_protocol and destroyed in reverse. The port
// therefore closes while the simulated stick still exists, and the protocol never outlives the
// port it was given.
class AntProtocolTest : public testing::Test {
protected:
    AntProtocolTest() : m_stick(TestStickPort, "ANT test stick"), m_protocol(m_port, 2000)
    {
        // Set before open: a closed port only stores these values, and open applies them to the
        // device.
        m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
        EXPECT_TRUE(m_port.open(TestStickPort));
    }

    // The last message the stick received, once `count` came.
    Bytes Received(std::size_t count)
    {
        // The count starts at zero on each call and stands for messages since the start of the
        // test, not new ones. A gtest ASSERT cannot be used in a function that returns a value, so
        // after a failed wait at() throws instead of reading past the end.
        std::size_t seen = 0;
        EXPECT_TRUE(m_stick.waitForMessage([&](const Bytes&) { return ++seen >= count; }, 20000));
        return m_stick.messages().at(count - 1);
    }

    SimulatedAntStick m_stick;
    CommPort m_port;
    Protocol m_protocol;
};

TEST_F(AntProtocolTest, CommandsGoOutByteForByteAndTakeTheirReplies)
{
    // One row of the table: a label for failure messages, the call to make and the exact bytes it
    // must put on the wire.
    struct Case {
        const char* name;
        std::function<bool(Protocol&)> command;
        Bytes wire;
    };
    unsigned char version[9] = {};
    unsigned char capabilities[4] = {};
    // The last byte of each row is the XOR of all bytes before it: A4^02^4D^00^3D gives D6. Values
    // of two bytes go low byte first, so the period 6554, 0x199A, appears as 9A 19.
    const Case cases[] = {
        {"readVersion", [&](Protocol& p) { return p.readVersion(version); }, {0xA4, 0x02, 0x4D, 0x00, 0x3D, 0xD6}},
        {"readCapabilities", [&](Protocol& p) { return p.readCapabilities(capabilities); },
         {0xA4, 0x02, 0x4D, 0x00, 0x54, 0xBF}},
        {"assignChannel", [](Protocol& p) { return p.assignChannel(0, 0x10, 1); },
         {0xA4, 0x03, 0x42, 0x00, 0x10, 0x01, 0xF4}},
        {"setChannelId", [](Protocol& p) { return p.setChannelId(0, 1, 10, 2); },
         {0xA4, 0x05, 0x51, 0x00, 0x01, 0x00, 0x0A, 0x02, 0xF9}},
        {"setChannelPeriod", [](Protocol& p) { return p.setChannelPeriod(0, 6554); },
         {0xA4, 0x03, 0x43, 0x00, 0x9A, 0x19, 0x67}},
        {"setRFFrequency", [](Protocol& p) { return p.setRFFrequency(0, 65); },
         {0xA4, 0x02, 0x45, 0x00, 0x41, 0xA2}},
        {"openChannel", [](Protocol& p) { return p.openChannel(0); }, {0xA4, 0x01, 0x4B, 0x00, 0xEE}},
        {"closeChannel", [](Protocol& p) { return p.closeChannel(0); }, {0xA4, 0x01, 0x4C, 0x00, 0xE9}},
        // Last: the stick's start-up message after a reset would race the next reply.
        {"reset", [](Protocol& p) { return p.reset(); }, {0xA4, 0x01, 0x4A, 0x00, 0xEF}},
    };
    // Row n must be the stick's nth message, so a command that sent an extra message would make
    // the rows after it fail too.
    std::size_t count = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(c.command(m_protocol)) << c.name;
        EXPECT_EQ(Received(++count), c.wire) << c.name;
    }
    // Filled by the first row through its captured reference; only the first four bytes are
    // compared.
    EXPECT_EQ(Bytes(version, version + 4), (Bytes{'A', 'P', '2', '-'}));
    EXPECT_EQ(capabilities[0], 8);
}

TEST_F(AntProtocolTest, DataMessagesCarryTheChannelAndEightBytes)
{
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // ASSERT ends the test on a failed send, so Received does not wait for a message that will not
    // come.
    ASSERT_TRUE(m_protocol.sendBroadcastData(0, data));
    ASSERT_TRUE(m_protocol.sendAcknowledgedData(0, data));
    EXPECT_EQ(Received(1), (Bytes{0xA4, 9, 0x4E, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xEB}));
    // The length 9 is the channel plus eight data bytes. Only the id differs from the broadcast,
    // 4F for 4E, which turns the checksum from EB into EA.
    EXPECT_EQ(Received(2), (Bytes{0xA4, 9, 0x4F, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xEA}));
}

TEST_F(AntProtocolTest, BurstSequenceBitsRunZeroThenOneTwoThreeWithTheLastMarked)
{
    // Forty bytes make five packets of eight. Each byte holds its own index, so packet k must
    // start with 8 * k; packet 3 starts with 24.
    unsigned char data[40];
    for (unsigned i = 0; i < sizeof data; ++i)
        data[i] = static_cast<unsigned char>(i);
    int hooks = 0;
    // The hook counts its calls and always returns true; the test expects one call for each
    // packet.
    m_protocol.setPreSendHook([&] { return ++hooks > 0; });
    ASSERT_TRUE(m_protocol.sendBurstTransfer(0, data, 5));
    Received(5);
    const std::vector<Bytes> packets = m_stick.messagesWithId(0x50);
    ASSERT_EQ(packets.size(), 5u);
    // The sequence sits above the channel number, here 0, in steps of 0x20. After 0, 1, 2, 3 it
    // goes back to 1, not 0, and the last packet adds 0x80: 0x20 + 0x80 = 0xA0.
    const unsigned char firstBytes[] = {0x00, 0x20, 0x40, 0x60, 0xA0};
    for (unsigned k = 0; k < 5; ++k) {
        EXPECT_EQ(packets[k][1], 9);
        EXPECT_EQ(packets[k][3], firstBytes[k]) << "packet " << k;
        EXPECT_EQ(packets[k][4], 8 * k);
    }
    EXPECT_EQ(hooks, 5);
}

TEST_F(AntProtocolTest, ASilentStickFailsTheCommandAfterTheReplyTimeOut)
{
    m_stick.setSilent(true);
    // Kept short because both failing commands below wait it out in full.
    m_protocol.setReplyTimeout(100);
    unsigned char version[9];
    EXPECT_FALSE(m_protocol.readVersion(version));
    EXPECT_FALSE(m_protocol.openChannel(0));
    EXPECT_TRUE(m_protocol.reset());   // no reply expected
}

// The stick's answer to a command that timed out comes when the next
// command is sent, just before that command's own answer: it is passed over,
// never read as the next answer.
TEST_F(AntProtocolTest, ALateAnswerToACommandThatTimedOutIsPassedOver)
{
    m_stick.answerVersionRequestsLate(1);
    m_protocol.setReplyTimeout(100);
    unsigned char version[9] = {};
    EXPECT_FALSE(m_protocol.readVersion(version));
    // Raised again so that the next command has time to pass over the late answer and still
    // receive its own.
    m_protocol.setReplyTimeout(2000);
    unsigned char capabilities[4] = {};
    ASSERT_TRUE(m_protocol.readCapabilities(capabilities));
    EXPECT_EQ(Bytes(capabilities, capabilities + 4), (Bytes{8, 3, 0, 0xBA}));
    // Asking for the version once more shows that requests and answers are back in step.
    ASSERT_TRUE(m_protocol.readVersion(version));
    EXPECT_EQ(Bytes(version, version + 4), (Bytes{'A', 'P', '2', '-'}));
}

TEST_F(AntProtocolTest, APulledCableFailsTheCommand)
{
    // Shows that the link works first, so the failure below can only come from the pulled cable.
    EXPECT_TRUE(m_protocol.openChannel(0));
    m_stick.pullCable();
    // Must be false whether the port notices the loss while writing, while waiting for the reply
    // or before either.
    EXPECT_FALSE(m_protocol.closeChannel(0));
}

} // namespace
