// The page walk and the R-R decoding of the serial watches' log memory, over
// a simulated watch's memory image.
#include "PropertyLibrary/K7DevAbs.h"

#include "Common/Communication/Serial/CommPort.h"
#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel::Fenwyr;
using Vaskel::Communication::CommPort;
using Vaskel::Testing::SimulatedWatch;
using Bytes = std::vector<std::uint8_t>;

// The simulated watch and the CommPort use the same number, which is how the port finds the watch.
constexpr int K7WatchPort = 931;

// A watch layout with what the shared walk needs: K7 page counts and links,
// and a raw header whose first bytes hold the R-R chain's first page.
class TestLayout : public K7Base {
public:
    // Defaults describe a K7: 248 pages and one link byte. The fault test passes other numbers to
    // act as a belt or as an impossible layout.
    explicit TestLayout(unsigned pages = 248, unsigned link = 1) : m_pages(pages), m_link(link) {}
    unsigned pageCount(CspProtocol&) const override { return m_pages; }
    const char* modelName() const override { return "k7"; }
    unsigned pageLinkSize() const override { return m_link; }
    std::uint8_t modelCode() const override { return 8; }

    bool getLogHeader(const std::uint8_t* raw, LogHeader& header, int& error) override
    {
        header = LogHeader{};
        header.year = static_cast<std::uint16_t>(2000 + raw[1]);
        header.month = raw[2];
        header.day = raw[3];
        // An hour is far more than the chains below need. decodeRR() drops beats beyond the
        // recording's duration, so a short value here would cut the 254 beats of the first log.
        header.durationHours = 1;
        header.sampleInterval = 1;
        error = TRDEVICE_ERROR_OK;
        return true;
    }

    bool loadSamples(const std::uint8_t* rawHeader, unsigned, CspProtocol& protocol,
                     TrLogImp& log, int& error) override
    {
        std::vector<std::uint8_t> chain;
        // A count of 0 means failure, and the reason is kept in getLastError().
        if (readPages(chain, rawHeader[0], 0, protocol) == 0) {
            error = getLastError();
            return false;
        }
        // Stopping at the first mark also keeps the zeros that fill the rest of the last page from
        // being decoded as beats.
        decodeRR(log, chain, 1);   // the first break mark ends the recording
        error = TRDEVICE_ERROR_OK;
        return true;
    }

private:
    unsigned m_pages;
    unsigned m_link;
};

// Writes a page: link bytes, data, the next page's number.
void PutPage(SimulatedWatch& watch, unsigned page, const Bytes& data, unsigned next, unsigned link = 1)
{
    // With one link byte a page holds 512 - 2 = 510 data bytes, at offsets 1 to 510. Longer data
    // would run into the number at the end, or be overwritten by it.
    Bytes bytes(512, 0);
    std::copy(data.begin(), data.end(), bytes.begin() + link);
    if (link == 1) {
        bytes[511] = static_cast<std::uint8_t>(next);
    } else {
        // Two link bytes hold the number high byte first, which lets a belt address pages above
        // 255.
        bytes[510] = static_cast<std::uint8_t>(next >> 8);
        bytes[511] = static_cast<std::uint8_t>(next);
    }
    watch.writeMemory(PAGE_AREA + 512 * page, bytes);
}

class K7DevAbsTest : public testing::Test {
protected:
    K7DevAbsTest() : m_watch(K7WatchPort, "Vaskel USB Serial Port", Bytes(0x120000, 0)), m_protocol(m_port)
    {
        // The port is configured first and then opened. The protocol object was only given a
        // reference to it before that.
        m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
        EXPECT_TRUE(m_port.open(K7WatchPort));
        m_protocol.replyTimeout = 3000;
    }

    // The order of these members matters. The watch must exist before the port opens it, and the
    // protocol refers to the port. Destruction runs the other way, so the watch goes last.
    SimulatedWatch m_watch;
    CommPort m_port;
    CspProtocol m_protocol;
};

TEST_F(K7DevAbsTest, PageWalkFollowsTheChain)
{
    // Page 3 leads to page 7, whose next page 0 ends the chain: 2 * 510 = 1020 bytes. Different
    // fill bytes make the seam at offset 510 visible, where a link byte left in the data would
    // show.
    PutPage(m_watch, 3, Bytes(510, 0x11), 7);
    PutPage(m_watch, 7, Bytes(510, 0x22), 0);
    TestLayout layout;
    std::vector<std::uint8_t> output;
    ASSERT_EQ(layout.readPages(output, 3, 0, m_protocol), 1020u);
    EXPECT_EQ(output[0], 0x11);
    EXPECT_EQ(output[509], 0x11);
    EXPECT_EQ(output[510], 0x22);
    EXPECT_EQ(layout.getLastError(), TRDEVICE_ERROR_OK);

    // Entered at an offset: the first page gives 512 - offset - link bytes.
    ASSERT_EQ(layout.readPages(output, 3, 60, m_protocol), 451u + 510u);
}

TEST_F(K7DevAbsTest, PageWalkFaults)
{
    struct Case {
        const char* what;
        unsigned pages;
        unsigned link;
        unsigned lastLink;
        int error;
    };
    // Each walk goes 3, 5, then lastLink. Page 249 is refused at 248 pages and accepted at 2040,
    // so the limit comes from the layout. 2041 is one page more than the belt has and fails
    // whatever the chain holds.
    const Case cases[] = {
        {"a cycle back to the first page", 248, 1, 3, TRDEVICE_ERROR_PAGE_CYCLE},
        {"a page beyond a K7's memory", 248, 1, 249, TRDEVICE_ERROR_INVALID_DATA},
        {"the same link on a belt", 2040, 2, 249, TRDEVICE_ERROR_OK},
        {"a layout larger than any", 2041, 1, 0, TRDEVICE_ERROR_UNSPECIFIED},
    };
    for (const Case& c : cases) {
        PutPage(m_watch, 3, Bytes(100, 1), 5, c.link);
        PutPage(m_watch, 5, Bytes(100, 2), c.lastLink, c.link);
        // Written in each case, so that a refusal of page 249 comes from its number and not from
        // missing data.
        PutPage(m_watch, 249, Bytes(100, 3), 0, c.link);
        TestLayout layout(c.pages, c.link);
        std::vector<std::uint8_t> output;
        const std::size_t count = layout.readPages(output, 3, 0, m_protocol);
        EXPECT_EQ(layout.getLastError(), c.error) << c.what;
        // A faulty walk gives 0, even when good pages were read before the fault was met.
        EXPECT_EQ(count == 0, c.error != TRDEVICE_ERROR_OK) << c.what;
    }
}

TEST_F(K7DevAbsTest, PageWalkWithAPulledCableReportsTheReadFailure)
{
    PutPage(m_watch, 3, Bytes(510, 0x11), 7);
    PutPage(m_watch, 7, Bytes(510, 0x22), 0);
    m_watch.pullCableAfter(600);
    TestLayout layout;
    std::vector<std::uint8_t> output;
    // Nothing of an unfinished walk counts: the result is 0 even if the first page did arrive.
    EXPECT_EQ(layout.readPages(output, 3, 0, m_protocol), 0u);
    EXPECT_EQ(layout.getLastError(), TRDEVICE_ERROR_READ_MEMORY);
}

TEST_F(K7DevAbsTest, MemoryStatusCountsAllocatedPages)
{
    // 31 bytes are 248 bits, one for each page. The bytes below set 8 + 4 + 1 = 13 of them, the
    // last in the final byte, so the count has to reach the table's end.
    Bytes table(31, 0);
    table[0] = 0xFF;
    table[1] = 0x0F;
    table[30] = 0x80;   // 13 pages
    m_watch.writeMemory(LOG_PAGE_ALLOC_TABLE, table);
    TestLayout layout;
    std::uint8_t status[2] = {0, 0};
    int error = -1;
    ASSERT_TRUE(layout.getStatus(status, m_protocol, error));
    // 0xFF stands for no battery value.
    EXPECT_EQ(status[0], 0xFF);
    // Integer division: 1300 / 248 gives 5 percent.
    EXPECT_EQ(status[1], 13 * 100 / 248);
}

TEST_F(K7DevAbsTest, LogIndexDropsTheLogBeingRecorded)
{
    // The 0 ends the list, so the 5 behind it must not appear.
    m_watch.writeMemory(LOG_INDEX, {4, 9, 17, 0, 5});
    TestLayout layout;
    std::vector<unsigned> pages;
    int error = -1;
    ASSERT_TRUE(layout.readLogIndex(pages, m_protocol, error));
    EXPECT_EQ(pages, (std::vector<unsigned>{4, 9, 17}));
    // State 1 means a recording is running. Its log is the newest, at the end of the list, and is
    // not complete yet.
    m_watch.setDeviceState(1);
    ASSERT_TRUE(layout.readLogIndex(pages, m_protocol, error));
    EXPECT_EQ(pages, (std::vector<unsigned>{4, 9}));
    // An index of 0xFF bytes counts as empty. The state is still 1, so this also covers having no
    // log to drop.
    m_watch.writeMemory(LOG_INDEX, Bytes(30, 0xFF));
    ASSERT_TRUE(layout.readLogIndex(pages, m_protocol, error));
    EXPECT_TRUE(pages.empty());
}

// The log memory of a watch walked into log objects, as a driver does.
TEST_F(K7DevAbsTest, LogMemoryWalksIntoLogObjects)
{
    // Two logs: headers on pages 4 and 9, R-R chains on 5 -> 6 and on 10.
    m_watch.writeMemory(LOG_INDEX, {4, 9, 0});
    // The first byte is the page where the R-R chain starts, followed by year, month and day:
    // chain on page 5, 2024-03-01.
    PutPage(m_watch, 4, {5, 24, 3, 1}, 0);
    PutPage(m_watch, 9, {10, 24, 3, 2}, 0);
    Bytes firstChain = {0x00, 0x05, 0x00, 0x00};   // uncompressed, base 0
    // Beat times are kept as their low 16 bits, high byte first, so they wrap about every 65
    // seconds: beat 66 at 66000 ms is stored as 464. The decoder must still find 1000 ms between
    // neighbours.
    for (unsigned t = 1; t <= 254; ++t) {
        firstChain.push_back(static_cast<std::uint8_t>((t * 1000) >> 8));
        firstChain.push_back(static_cast<std::uint8_t>(t * 1000));
    }
    // A break mark is a word one less than the one before it.
    firstChain.push_back(static_cast<std::uint8_t>((254000 - 1) >> 8));   // break mark
    firstChain.push_back(static_cast<std::uint8_t>(254000 - 1));
    // The chain is 4 + 508 + 2 = 514 bytes long. The first 510 fill page 5, and the last beat and
    // the mark go to page 6, so losing the second page would cost a beat.
    PutPage(m_watch, 5, Bytes(firstChain.begin(), firstChain.begin() + 510), 6);
    PutPage(m_watch, 6, Bytes(firstChain.begin() + 510, firstChain.end()), 0);
    // The base is 0x1000 = 4096 and the beat 0x1258 = 4696, 600 ms later. 0x1257 is the break
    // mark.
    PutPage(m_watch, 10, {0x00, 0x05, 0x10, 0x00, 0x12, 0x58, 0x12, 0x57}, 0);   // one beat of 600 ms

    // Gives a log its samples on demand. The index handed to the log's constructor picks the raw
    // header here, so raw must be filled in the same order as the logs are made.
    struct Loader : ILogLoader {
        TestLayout& layout;
        CspProtocol& protocol;
        std::vector<Bytes> raw;
        Loader(TestLayout& l, CspProtocol& p) : layout(l), protocol(p) {}
        bool loadSamples(unsigned index, TrLogImp& log) override
        {
            int error = 0;
            return layout.loadSamples(raw[index].data(), raw[index][0], protocol, log, error);
        }
    };

    TestLayout layout;
    std::vector<unsigned> firstPages;
    int error = -1;
    ASSERT_TRUE(layout.readLogIndex(firstPages, m_protocol, error));
    // Declared before the logs, which hold a pointer to it, so it is destroyed after them.
    Loader loader(layout, m_protocol);
    std::vector<std::unique_ptr<TrLogImp>> logs;
    for (unsigned i = 0; i < firstPages.size(); ++i) {
        Bytes raw(61);
        // The + 1 skips the link byte at the start of the page, so raw[0] is the first data byte.
        ASSERT_TRUE(m_protocol.readFrom(raw.data(), PAGE_AREA + 512 * firstPages[i] + 1, 61));
        loader.raw.push_back(raw);
        LogHeader header{};
        ASSERT_TRUE(layout.getLogHeader(raw.data(), header, error));
        logs.push_back(std::make_unique<TrLogImp>(header, i, &loader));
    }
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]->header.year, 2024);
    EXPECT_EQ(logs[1]->header.day, 2);
    TrLog first(*logs[0]);
    EXPECT_EQ(first.rr(), std::vector<std::uint32_t>(254, 1000));
    // By now the samples have come through the loader: asking for the beats is enough, with no
    // explicit load in the test.
    EXPECT_TRUE(logs[0]->isLoaded());
    EXPECT_FALSE(first.hr().empty());   // derived from the beats
    TrLog second(*logs[1]);
    EXPECT_EQ(second.rr(), std::vector<std::uint32_t>{600});
    EXPECT_TRUE(second.hr().empty());   // too few beats to derive a heart rate
}

TEST(DecodeRRTest, UncompressedIntervalsAndBreakMarks)
{
    // Builds a raw chain from 16-bit words, high byte first, as the log memory holds them.
    auto words = [](std::initializer_list<unsigned> list) {
        Bytes bytes;
        for (unsigned w : list) {
            bytes.push_back(static_cast<std::uint8_t>(w >> 8));
            bytes.push_back(static_cast<std::uint8_t>(w));
        }
        return bytes;
    };
    // segments says after how many break marks decoding stops, and 0 takes the whole chain.
    struct Case {
        Bytes raw;
        unsigned segments;
        std::vector<std::uint32_t> rr;
    };
    // The first word, 5, marks uncompressed data and the second is the base. In the second row
    // 2000 - 1000 gives 1000, and 1999 is a mark. With more segments 3000 becomes a new base and
    // 4000 adds another 1000, so the pause itself yields no interval. In the wrap row, 464 + 65536
    // - 65000 = 1000.
    const Case cases[] = {
        {words({5, 1000, 2000}), 0, {1000}},
        {words({5, 1000, 2000, 1999, 3000, 4000}), 1, {1000}},
        {words({5, 1000, 2000, 1999, 3000, 4000}), 2, {1000, 1000}},
        {words({5, 1000, 2000, 1999, 3000, 4000}), 0, {1000, 1000}},
        {words({5, 1000, 2000, 1999, 1998, 2500, 3000}), 0, {1000, 500}},   // two marks in a row
        {words({5, 65000, 464}), 0, {1000}},                           // the counter wraps
        {words({5, 0, 9000}), 0, {}},                                  // beyond the duration
    };
    for (const Case& c : cases) {
        TrLogImp log;
        // Five seconds is the limit that the beat at 9000 in the last row exceeds.
        log.header.durationSeconds = 5;
        // A leftover value shows that decodeRR() replaces the samples instead of appending to
        // them.
        log.rrSamples = {77};
        K7DevAbs::decodeRR(log, c.raw, c.segments);
        EXPECT_EQ(log.rrSamples, c.rr);
    }

    TrLogImp log;
    log.rrSamples = {77};
    K7DevAbs::decodeRR(log, words({5, 1000}), 0);   // too short: left as it was
    EXPECT_EQ(log.rrSamples, std::vector<std::uint32_t>{77});
}

TEST(BitStreamDecoderTest, EscapeCodesAndWidth)
{
    struct Case {
        const char* what;
        std::vector<std::uint16_t> words;
        std::vector<std::int32_t> values;
        unsigned width;
    };
    // Codes are signed and start 6 bits wide. Code 31 announces a raw word, 30 widens by one bit
    // and 32, the lowest value, drops the rest of the word. Other codes are added to the last
    // value plus its last step. So 4161 and 260, read across the word border, are five codes of 1
    // and give steps of 1, 2, 3, 4 and 5: 101, 103, 106, 110, 115.
    const Case cases[] = {
        {"raw word, then deltas on its prediction", {31, 1000, 0 | 5 << 6}, {1000, 1000, 1005}, 6},
        {"five small deltas narrow", {31, 100, 4161, 260}, {100, 101, 103, 106, 110, 115}, 5},
        {"widen, then a 7-bit delta", {30 | 40 << 6}, {40}, 7},
        {"drop the rest of the word", {32 | 5 << 6, 5}, {5, 10}, 6},   // zero bits are deltas too
        {"negative delta", {31, 500, 0x3F}, {500, 499, 498}, 6},
    };
    for (const Case& c : cases) {
        // A new decoder for each case, since width, prediction and leftover bits carry over from
        // one push to the next.
        BitStreamDecoder decoder;
        std::vector<std::int32_t> values;
        for (std::uint16_t word : c.words)
            decoder.push(word, values);
        EXPECT_EQ(values, c.values) << c.what;
        EXPECT_EQ(decoder.width(), c.width) << c.what;
    }
}

// Packs codes of given widths into 16-bit words, least significant bit first.
std::vector<std::uint16_t> Pack(const std::vector<std::pair<int, unsigned>>& codes)
{
    std::vector<std::uint16_t> words;
    std::uint64_t bits = 0;
    unsigned count = 0;
    for (const auto& [code, width] : codes) {
        // The mask cuts a negative code to its width, so its sign bits do not spill into the codes
        // that follow.
        bits |= (static_cast<std::uint64_t>(code) & ((1u << width) - 1)) << count;
        count += width;
        while (count >= 16) {
            words.push_back(static_cast<std::uint16_t>(bits));
            bits >>= 16;
            count -= 16;
        }
    }
    // The last word is filled up with zero bits. A decoder takes them for another delta if the
    // padding is as long as the current width.
    if (count)
        words.push_back(static_cast<std::uint16_t>(bits));
    return words;
}

TEST(DecodeRRTest, CompressedChain)
{
    // Base 1000 as a raw word, widened to 11 bits, then a delta of 1000 and
    // two zero deltas: beats at 1000, 2000, 3000 and 4000 ms.
    std::vector<std::uint16_t> words = {1, 31, 1000};
    // The widening code grows with the width: 30, 62, 126, 254, 510. The codes need 73 bits, so 7
    // zero bits pad the fifth word, too few for one more 11-bit code. After the delta of 1000 the
    // prediction keeps that step, which is why zero deltas still move on by 1000 ms.
    for (std::uint16_t w : Pack({{30, 6}, {62, 7}, {126, 8}, {254, 9}, {510, 10},
                                 {1000, 11}, {0, 11}, {0, 11}}))
        words.push_back(w);
    Bytes raw;
    for (std::uint16_t w : words) {
        raw.push_back(static_cast<std::uint8_t>(w >> 8));
        raw.push_back(static_cast<std::uint8_t>(w));
    }
    TrLogImp log;
    // A minute leaves room for the last beat at 4000 ms.
    log.header.durationMinutes = 1;
    K7DevAbs::decodeRR(log, raw, 0);
    EXPECT_EQ(log.rrSamples, (std::vector<std::uint32_t>{1000, 1000, 1000}));
}

} // namespace
