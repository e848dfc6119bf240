// The receiver's set-up commands against a channel the test scripts: the
// bytes that go out, and how a reply is checked.
#include "Common/Communication/Ant/AntProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

using Protocol = Vaskel::Communication::TAntProtocol<unsigned char>;
using Bytes = std::vector<unsigned char>;

// Input waits in `input`; each write appends `reply` to it, as a stick that
// answers at once.
class ScriptedChannel : public Vaskel::Communication::IChannel {
public:
    // The bytes are recorded and the reply is queued even when writeWorks is false, so a failed
    // write shows in the return value alone.
    bool write(const unsigned char* data, unsigned length) override
    {
        written.emplace_back(data, data + length);
        input.insert(input.end(), reply.begin(), reply.end());
        return writeWorks;
    }
    // Ignores the time-out and hands over what is there. A short count therefore stands for a
    // time-out without any waiting, and it is also what ends the protocol's flush loop.
    int read(unsigned char* dest, unsigned length, unsigned) override
    {
        const unsigned count = std::min<unsigned>(length, unsigned(input.size()));
        std::copy_n(input.begin(), count, dest);
        input.erase(input.begin(), input.begin() + count);
        return int(count);
    }
    bool reconfigure(const unsigned char*, unsigned) override { return true; }

    std::vector<Bytes> written;
    std::deque<unsigned char> input;
    Bytes reply;
    bool writeWorks = true;
};

// A well-formed reply: sync, length, id, payload, XOR of all before.
Bytes Reply(unsigned char id, const Bytes& payload)
{
    Bytes frame{0xA4, static_cast<unsigned char>(payload.size()), id};
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The checksum is worked out here without AntChecksum, so a mistake in that function cannot
    // cancel itself out in the test.
    unsigned char check = 0;
    for (unsigned char b : frame)
        check ^= b;
    frame.push_back(check);
    return frame;
}

TEST(AntCommandFrames, TheNineSetUpCommandsGoOutByteForByte)
{
    struct Case {
        const char* name;
        std::function<bool(Protocol&)> command;
        // For example, period 6554 is 0x199A and goes out low byte first as 9A 19; A4 ^ 03 ^ 43 ^
        // 00 ^ 9A ^ 19 gives the final 67.
        Bytes frame;   // hand-checked: the XOR column of each row
        // Data bytes in the reply, without the four bytes around them; 0 for reset, which waits
        // for none.
        unsigned replyLength;
    };
    // The commands copy 9 and 4 bytes into these, so the sizes must not be smaller than the reply
    // lengths in the table.
    unsigned char version[9], capabilities[4];
    const Case cases[] = {
        {"reset", [](Protocol& p) { return p.reset(); }, {0xA4, 0x01, 0x4A, 0x00, 0xEF}, 0},
        {"readVersion", [&](Protocol& p) { return p.readVersion(version); }, {0xA4, 0x02, 0x4D, 0x00, 0x3D, 0xD6}, 9},
        {"readCapabilities", [&](Protocol& p) { return p.readCapabilities(capabilities); },
         {0xA4, 0x02, 0x4D, 0x00, 0x54, 0xBF}, 4},
        {"assignChannel", [](Protocol& p) { return p.assignChannel(0, 0x00, 1); },
         {0xA4, 0x03, 0x42, 0x00, 0x00, 0x01, 0xE4}, 3},
        {"setChannelId", [](Protocol& p) { return p.setChannelId(0, 0, 0, 2); },
         {0xA4, 0x05, 0x51, 0x00, 0x00, 0x00, 0x00, 0x02, 0xF2}, 3},
        {"setSearchTimeout", [](Protocol& p) { return p.setSearchTimeout(0, 12); },
         {0xA4, 0x02, 0x44, 0x00, 0x0C, 0xEE}, 3},
        {"setChannelPeriod", [](Protocol& p) { return p.setChannelPeriod(0, 6554); },
         {0xA4, 0x03, 0x43, 0x00, 0x9A, 0x19, 0x67}, 3},
        {"setRFFrequency", [](Protocol& p) { return p.setRFFrequency(0, 65); }, {0xA4, 0x02, 0x45, 0x00, 0x41, 0xA2}, 3},
        {"openRxScanModeChannel", [](Protocol& p) { return p.openRxScanModeChannel(0); },
         {0xA4, 0x01, 0x55, 0x00, 0xF0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedChannel channel;
        // The id and the 0x33 filler are arbitrary, since the protocol checks a reply's length and
        // checksum but not its content.
        channel.reply = Reply(0x40, Bytes(c.replyLength, 0x33));
        Protocol protocol(channel);
        EXPECT_TRUE(c.command(protocol));
        ASSERT_EQ(channel.written.size(), 1u);
        EXPECT_EQ(channel.written[0], c.frame);
    }
}

TEST(AntCommandFrames, AReplyIsTakenWhateverItsIdWhenSyncAndChecksumHold)
{
    ScriptedChannel channel;
    channel.reply = Reply(0x3E, {'A', 'N', 'T', '1', '2', '3', '4', '5', 0});
    Protocol protocol(channel);
    unsigned char version[9] = {};
    ASSERT_TRUE(protocol.readVersion(version));
    // The copy starts after sync, length and id and stops before the checksum, so the caller gets
    // the nine payload bytes alone.
    EXPECT_EQ(Bytes(version, version + 9), (Bytes{'A', 'N', 'T', '1', '2', '3', '4', '5', 0}));
}

TEST(AntCommandFrames, ABrokenReplyFailsTheCommand)
{
    const Bytes good = Reply(0x40, {0x00, 0x42, 0x00});
    Bytes wrongSync = good;
    wrongSync[0] = 0xA5;
    // The good checksum is A5, so this makes it A4, the value of a sync byte. The parser skips the
    // first six bytes, takes the last one for a sync and fails because no length byte follows.
    wrongSync.back() ^= 0xA4 ^ 0xA5;   // checksum right for the bytes sent
    Bytes badChecksum = good;
    badChecksum.back() ^= 0x01;
    // The length byte still promises three data bytes, so the protocol asks for five more bytes
    // after it and gets four.
    const Bytes shortReply(good.begin(), good.end() - 1);
    struct Case {
        const char* name;
        Bytes reply;
        bool writeWorks;
    };
    const Case cases[] = {
        {"one byte short", shortReply, true},
        {"wrong sync", wrongSync, true},
        {"bad checksum", badChecksum, true},
        {"write failed", good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedChannel channel;
        channel.reply = c.reply;
        channel.writeWorks = c.writeWorks;
        Protocol protocol(channel);
        EXPECT_FALSE(protocol.assignChannel(0, 0, 1));
    }
    // The unaltered reply succeeds with the same command, which ties the failures above to the
    // changes made to it.
    ScriptedChannel channel;
    channel.reply = good;
    Protocol protocol(channel);
    EXPECT_TRUE(protocol.assignChannel(0, 0, 1));
}

TEST(AntCommandFrames, BytesWaitingBeforeACommandAreDroppedFirst)
{
    ScriptedChannel channel;
    // 30 bytes of start-up output: two whole 13-byte blocks and a short one.
    for (int i = 0; i < 30; ++i)
        channel.input.push_back(0xA4);
    // This reply enters the input during the write, after the flush, so the flush cannot drop it.
    channel.reply = Reply(0x40, {0x00, 0x44, 0x00});
    Protocol protocol(channel);
    // The flush takes 13, 13 and then 4 bytes, and the short read ends it. Had any two bytes
    // stayed, they would be read as a sync and a length of 164, and the command would fail waiting
    // for the rest.
    EXPECT_TRUE(protocol.setSearchTimeout(0, 12));
    EXPECT_TRUE(channel.input.empty());
}

TEST(AntCommandFrames, ResetReadsNothing)
{
    ScriptedChannel channel;
    channel.reply = Reply(0x6F, {0x20});   // the stick's start-up message
    Protocol protocol(channel);
    EXPECT_TRUE(protocol.reset());
    // One data byte plus sync, length, id and checksum make five bytes, all still waiting. The
    // flush at the start of a later command would drop them.
    EXPECT_EQ(channel.input.size(), 5u);
}

} // namespace
