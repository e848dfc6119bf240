// The receiver's byte stream becomes broadcasts, however it is split.
#include "SDK/Sorvik/OrbBroadcastParser.h"

#include "SorvikTestSupport.h"

#include <gtest/gtest.h>

namespace {

using SorvikTest::Bytes;
using Vaskel::Sorvik::OrbBroadcastParser;

// The worked frame: device number 0x1234 of a belt, data 0A ... 11; its
// checksum C7 worked out by hand.
const Bytes Worked{0xA4, 0x0D, 0x4E, 0x00, 0x12, 0x34, 0x04, 0x02, 0x0A, 0x0B,
                   0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0xC7};

// The left operand is taken by value and extended, so joining streams leaves the shared Worked
// frame unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The id is put together from both byte orders: 12 34 comes high byte first, 04 02 low byte first,
// giving 0x0204 above 0x1234. The checksum is the XOR of all bytes before it, the A4 included.
TEST(OrbBroadcastParser, TheWorkedFrameGivesItsIdAndData)
{
    SorvikTest::Recorder recorder;
    OrbBroadcastParser parser;
    parser.Parse(Worked.data(), Worked.size());
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].reserved, 0);
    EXPECT_EQ(recorder.heard[0].id, 0x02041234u);
    EXPECT_EQ(Bytes(recorder.heard[0].data, recorder.heard[0].data + 8),
              (Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11}));
}

TEST(OrbBroadcastParser, StreamsGiveTheFramesTheyHold)
{
    // One flipped bit in the last byte, C7 to C6, spoils the checksum while type and length stay
    // those of a broadcast.
    Bytes badChecksum = Worked;
    badChecksum.back() = 0xC6;
    const Bytes channelResponse = SorvikTest::Frame(0x40, {0x00, 0x01, 0x03});
    // Leaves out the three header bytes, the last data byte and the checksum, so 12 of the 13
    // payload bytes remain.
    const Bytes shortBroadcast = SorvikTest::Frame(0x4E, Bytes(Worked.begin() + 3, Worked.end() - 2));
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t frames;
    };
    // Each rejected piece is followed by a good frame in some case, which shows that the parser
    // finds the next frame again and loses none of its bytes.
    const Case cases[] = {
        {"bad checksum, then a good frame", badChecksum + Worked, 1},
        {"bad checksum alone", badChecksum, 0},
        {"channel response", channelResponse + Worked, 1},
        {"bytes before the sync", Bytes{0x00, 0x4E, 0x0D, 0x11} + Worked, 1},
        {"two frames", Worked + Worked, 2},
        {"12-byte payload", shortBroadcast, 0},
        {"12-byte payload, then a good frame", shortBroadcast + Worked, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SorvikTest::Recorder recorder;
        // A new parser for each case, since it keeps unfinished frames between calls and leftovers
        // would reach the next stream.
        OrbBroadcastParser parser;
        parser.Parse(c.stream.data(), c.stream.size());
        ASSERT_EQ(recorder.heard.size(), c.frames);
        for (const auto& data : recorder.heard)
            EXPECT_EQ(data.id, 0x02041234u);
    }
}

TEST(OrbBroadcastParser, AFrameSplitOverThreeReadsIsPublishedAtItsLastByte)
{
    SorvikTest::Recorder recorder;
    OrbBroadcastParser parser;
    // The cuts fall after the length byte and after the third data byte, so the header and the
    // data are each interrupted; the last read brings the remaining six bytes.
    parser.Parse(Worked.data(), 2);
    parser.Parse(Worked.data() + 2, 9);
    EXPECT_TRUE(recorder.heard.empty());
    parser.Parse(Worked.data() + 11, Worked.size() - 11);
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].id, 0x02041234u);
}

} // namespace
