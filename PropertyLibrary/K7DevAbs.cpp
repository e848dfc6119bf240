/*
 * Answers the operations a device model leaves out with a not-supported error, and turns raw
 * device memory into page data, intervals, status and log lists. The page walk joins the 512-byte
 * pages of a chain into one vector; the beat decoder takes such bytes, expands them through the
 * bit-stream decoder when their first word is 1, and stores timestamp differences in the log. The
 * page walk reports through m_lastError, the virtual operations through their error argument, so
 * callers must ask the matching one.
 */
#include "PropertyLibrary/K7DevAbs.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <bitset>

namespace Vaskel::Fenwyr {

bool K7DevAbs::getSettings(DeviceSettings&, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::setSettings(const DeviceSettings&, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::setPersonalData(std::size_t, const std::uint8_t*, std::size_t, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::getPersonalData(std::uint8_t*, std::size_t, std::size_t, CspProtocol&, int& error) { return Unsupported(error); }
std::size_t K7DevAbs::personalDataSize() const { return 0; }
bool K7DevAbs::getHistory(DeviceHistory&, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::resetHistory(CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::getLogHeader(const std::uint8_t*, LogHeader&, int& error) { return Unsupported(error); }
bool K7DevAbs::getTime(DeviceTime&, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::setTime(const DeviceTime&, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::readLogIndex(std::vector<unsigned>&, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::getStatus(std::uint8_t*, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::getOrb(unsigned, std::uint8_t*, CspProtocol&, int& error) { return Unsupported(error); }
bool K7DevAbs::loadSamples(const std::uint8_t*, unsigned, CspProtocol&, TrLogImp&, int& error) { return Unsupported(error); }

unsigned K7DevAbs::orbCount(CspProtocol&, int& error)
{
    // A count of 0 alone does not tell a missing feature from an empty list; error does.
    Unsupported(error);
    return 0;
}

// Follows the page numbers stored at the end of each page until one is 0. A failure midway leaves
// the pages gathered so far in output, so callers must go by the returned size.
std::size_t K7DevAbs::readPages(std::vector<std::uint8_t>& output, unsigned firstPage,
                                unsigned entryOffset, CspProtocol& protocol)
{
    output.clear();
    const unsigned pageCount = this->pageCount(protocol);
    // pagesRead has 2048 bits indexed by page number; the limit of 2040 keeps the later test and
    // set inside it.
    if (!VERIFY(pageCount <= BN_PAGE_COUNT)) {
        m_lastError = TRDEVICE_ERROR_UNSPECIFIED;
        return 0;
    }
    std::bitset<2048> pagesRead;
    const unsigned link = pageLinkSize();
    unsigned offset = entryOffset == 0 ? link : entryOffset;
    // At least one data byte must fit between the offset and the trailing link: with a 2-byte
    // link, 509 passes and 510 is refused.
    if (offset + link >= PAGE_SIZE) {
        m_lastError = TRDEVICE_ERROR_INVALID_ARGUMENT;
        return 0;
    }
    unsigned char pageBuf[PAGE_SIZE];
    // Page 0 covers addresses 3584 to 4095, where the log index and allocation table lie, so 0 can
    // serve as the end mark. A firstPage of 0 gives empty output with an OK code.
    for (unsigned page = firstPage; page != 0;) {
        if (!VERIFY(page <= pageCount)) {
            m_lastError = TRDEVICE_ERROR_INVALID_DATA;
            return 0;
        }
        // A chain that returns to a page already read would otherwise never end.
        if (!VERIFY(pagesRead.test(page) == false)) {
            m_lastError = TRDEVICE_ERROR_PAGE_CYCLE;
            return 0;
        }
        // Page 3 with a 2-byte link and offset 2 is read from 5122 for 510 bytes: 508 of data,
        // then the next page number, high byte first.
        const std::uint32_t addr = PAGE_AREA + PAGE_SIZE * page + offset;
        const std::uint32_t toRead = PAGE_SIZE - offset;
        if (!VERIFY(protocol.readFrom(pageBuf, addr, toRead))) {
            m_lastError = TRDEVICE_ERROR_READ_MEMORY;
            return 0;
        }
        output.insert(output.end(), pageBuf, pageBuf + toRead - link);
        pagesRead.set(page);
        page = link == 1 ? pageBuf[toRead - 1]
                         : (unsigned{pageBuf[toRead - 2]} << 8 | pageBuf[toRead - 1]);
        // The entry offset holds for the first page only; later pages skip just their leading link
        // bytes.
        offset = link;
    }
    m_lastError = TRDEVICE_ERROR_OK;
    return output.size();
}

// Codes are signed fields of m_width bits whose width adapts to the data; fields may span words,
// so state lives on between calls. A word yields no value, one or several.
void BitStreamDecoder::push(std::uint16_t word, std::vector<std::int32_t>& output)
{
    if (m_rawNext) {
        const std::int32_t value = static_cast<std::int16_t>(word);
        output.push_back(value);
        // Equal history makes the next prediction this value itself, so the next code is the whole
        // first interval. Width and run count carry on unchanged.
        m_h1 = m_h2 = value;
        m_rawNext = false;
        m_buffer = 0;
        m_count = 0;
        return;
    }
    // Fields are taken from the low end, so new words go above the leftover bits. Fewer than 16
    // bits remain after each call, so 32 are enough.
    m_buffer |= std::uint32_t{word} << m_count;
    m_count += 16;
    while (m_count >= m_width) {
        const unsigned d = m_width;
        const std::uint32_t field = m_buffer & ((1u << d) - 1);
        m_buffer >>= d;
        m_count -= d;
        std::int32_t code = static_cast<std::int32_t>(field);
        // Sign extension: at width 6, field 62 becomes -2.
        if (field & (1u << (d - 1)))
            code -= static_cast<std::int32_t>(1u << d);
        const std::int32_t half = static_cast<std::int32_t>(1u << (d - 1));
        // Three codes of each width are reserved. At width 6 these are 30 (widen), 31 (raw word
        // next) and -32 (skip the rest), which leaves -31 to 29 for data.
        if (code == half - 2) {
            // Wider values follow; the format never goes past 16 bits.
            if (m_width < 16)
                ++m_width;
            m_run = 0;
        } else if (code == half - 1) {
            m_rawNext = true;   // the next word is a value; the rest of this one is dropped
            m_buffer = 0;
            m_count = 0;
        } else if (code == -half) {
            m_buffer = 0;       // the rest of the word carries nothing
            m_count = 0;
        } else {
            const bool top = field & (1u << (d - 1));
            const bool next = field & (1u << (d - 2));
            // Equal top bits mean the code would fit in one bit less. Five such codes in a row
            // narrow the width, down to 4 at the least.
            if (top != next) {
                m_run = 0;
            } else if (++m_run >= 5 && d > 4) {
                --m_width;
                m_run = 0;
            }
            // Predicts that the last interval repeats, so the code is the change in interval.
            // After raw 1000, code 20 gives 1020; then code 5 gives 1040 + 5 = 1045.
            const std::int32_t predicted = (2 * m_h2 - m_h1) % 65536;
            const std::int32_t value = (code + predicted) % 65536;
            output.push_back(value);
            m_h1 = m_h2;
            m_h2 = value;
        }
    }
}

void K7DevAbs::decodeRR(TrLogImp& log, const std::vector<std::uint8_t>& raw, unsigned segments)
{
    if (raw.size() < 2)
        return;
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        words.push_back(std::uint32_t{raw[i]} << 8 | raw[i + 1]);
    // The leading 1 stays in place after expansion, so in both forms words[1] is the first
    // timestamp.
    if (words[0] == 1) {
        BitStreamDecoder decoder;
        std::vector<std::int32_t> values;
        for (std::size_t i = 1; i < words.size(); ++i)
            decoder.push(static_cast<std::uint16_t>(words[i]), values);
        words.resize(1);
        for (std::int32_t value : values)
            words.push_back(static_cast<std::uint16_t>(value));
    }
    // One timestamp makes no interval; the log's old samples then stay as they are.
    if (words.size() <= 2)
        return;

    log.rrSamples.clear();
    const LogHeader& h = log.header;
    const std::uint64_t logDuration = h.durationHours * 3600000ull + h.durationMinutes * 60000ull +
                                      h.durationSeconds * 1000ull + h.durationTenths * 100ull;
    std::uint64_t ibiSum = 0;
    long long remaining = segments;   // 0 never counts down to 0: every segment is read
    std::uint32_t previous = words[1];
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::uint32_t w = words[i];
        // With previous at 5000, a word of 4999 is a mark, not an interval of 65535.
        if (((w + 1) & 0xFFFF) == previous) {
            // The counter stepped back by one: a break mark.
            if (--remaining == 0)
                break;
            if (i + 1 < words.size()) {
                const std::uint32_t following = words[i + 1];
                // Another step back by one is a further mark, left for the next round to count.
                // Otherwise the following word starts the new segment, and the gap yields no
                // interval.
                if (w == ((following + 1) & 0xFFFF)) {
                    previous = w;
                } else {
                    previous = following;
                    ++i;
                }
            }
            continue;
        }
        // The 16-bit mask carries over the counter's wrap: from 65000 to 300 gives 836 ms.
        const std::uint32_t ibi = (w - previous) & 0xFFFF;
        // Intervals may exceed the header's duration by two seconds in total; beyond that decoding
        // stops and keeps the samples already stored.
        if (!VERIFY(ibi + ibiSum <= logDuration + 2000)) {
            TraceText("Break mark not found.\n");
            break;
        }
        ibiSum += ibi;
        log.rrSamples.push_back(ibi);
        previous = w;
    }
}

bool K7Base::getStatus(std::uint8_t status[2], CspProtocol& protocol, int& error)
{
    unsigned char pageAlloc[31];
    if (!VERIFY(protocol.readFrom(pageAlloc, LOG_PAGE_ALLOC_TABLE, sizeof pageAlloc))) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    unsigned used = 0;
    for (unsigned char byte : pageAlloc)
        used += static_cast<unsigned>(std::bitset<8>(byte).count());
    status[0] = 0xFF;   // the watches tell no battery value
    // 31 bytes hold 248 page bits. 62 set bits give 25; the division rounds down, so 100 appears
    // only when all are set.
    status[1] = static_cast<std::uint8_t>(used * 100 / 248);
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool K7Base::readLogIndex(std::vector<unsigned>& firstPages, CspProtocol& protocol, int& error)
{
    firstPages.clear();
    unsigned char logIndex[30];
    if (!VERIFY(protocol.readFrom(logIndex, LOG_INDEX, sizeof logIndex))) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    unsigned char frame[CspProtocol::FrameSize];
    unsigned char temp[1] = {0};
    if (!VERIFY(protocol.command(frame, CspProtocol::CSP_GET_DEVICE_STATE, 0, 0, temp, sizeof temp))) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    // The list is filled only after both reads succeed, so a failure leaves it empty. The first 0
    // or 0xFF ends the index.
    for (unsigned char page : logIndex) {
        if (page == 0 || page == 0xFF)
            break;
        firstPages.push_back(page);
    }
    // A recording under way: its log is still being written.
    if (temp[0] != 0 && !firstPages.empty())
        firstPages.pop_back();
    error = TRDEVICE_ERROR_OK;
    return true;
}

} // namespace Vaskel::Fenwyr
