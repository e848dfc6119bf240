/*
 * A watch's memory image is built here for one of several models, and logs are added to it as
 * chains of 512-byte pages. The constructor fills settings and identity, installs the request
 * handlers and starts the device thread last. addLog() writes a log's data chains first, then the
 * header page that refers to them, then the index. Changes to memory are queued in m_pendingWrites
 * under m_lock and carried out only after that lock is released, both by addLog() and by
 * onBytes(), which also sends the replies and damages some on demand.
 */
#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <algorithm>

namespace Vaskel::Testing {
namespace {

// Page n starts at 3584 + 512 * n, so page 1 is at 4096. Page number 0 stands for "no page" in
// links and headers and cannot hold log data.
constexpr std::uint32_t PAGE_AREA = 3584;
constexpr unsigned PAGE_SIZE = 512;

using Bytes = MemoryResponder::Bytes;

std::array<std::uint8_t, 4> VersionOf(SimulatedK7Family::Model model)
{
    using Model = SimulatedK7Family::Model;
    switch (model) {
    case Model::K7: return {8, 1, 4, 2};
    case Model::K7E: return {8, 2, 1, 7};
    case Model::OlderBrevant: return {20, 0, 9, 1};
    case Model::Brevant: return {20, 1, 2, 3};
    case Model::Tollan: return {40, 1, 0, 5};
    }
    return {0, 0, 0, 0};
}

Bytes SerialBytes(std::uint32_t serial)
{
    // Two decimal digits go into each byte, as a plain number: 12345678 becomes 12, 34, 56, 78.
    // Digits above the eighth are dropped.
    return {static_cast<std::uint8_t>(serial / 1000000 % 100), static_cast<std::uint8_t>(serial / 10000 % 100),
            static_cast<std::uint8_t>(serial / 100 % 100), static_cast<std::uint8_t>(serial % 100)};
}

std::uint8_t B(int value)
{
    return static_cast<std::uint8_t>(value);
}

// The K7E's check byte: the section's length with every byte XORed in.
void Check(Bytes& block, unsigned first, unsigned last, unsigned at)
{
    // For the bytes 1, 1, 0 the length 3 is XORed with 1, 1 and 0, which gives 3. The check byte
    // itself must lie outside first to last.
    std::uint8_t check = static_cast<std::uint8_t>(last - first + 1);
    for (unsigned i = first; i <= last; ++i)
        check ^= block[i];
    block[at] = check;
}

} // namespace

SimulatedK7Family::SimulatedK7Family(int portNumber, Model model, std::uint32_t serialNumber,
                                     std::string description)
    : SimulatedWatch(DeferStart{}, portNumber, std::move(description)), m_model(model)
{
    setVersion(VersionOf(model));
    writeMemory(SerialNumberAddress, SerialBytes(serialNumber));
    writeMemory(240, {1, 2, 3});
    if (model == Model::K7) {
        m_settings = {1, 0, 0, 2, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1};
        writeMemory(115, {100, 160, 40, 190, 50, 60, 170});
        // Two hours five minutes, reset 2024-03-01 08:15, highest point
        // 1234 m on 2024-06-02 14:30, distance 432.1 km.
        Bytes history(32, 0);
        // Two-byte values are stored high byte first here: 0x04 0xD2 is 1234, and 0x10 0xE1 is
        // 4321. The total time is kept in minutes, 125 for two hours five.
        history[0] = 0;
        history[1] = 125;
        history[2] = 24, history[3] = 3, history[4] = 1, history[5] = 8, history[6] = 15;
        history[7] = 0x04, history[8] = 0xD2;
        history[9] = 24, history[10] = 6, history[11] = 2, history[12] = 14, history[13] = 30;
        history[16] = 0x13, history[17] = 0x88;   // ascent 5000
        history[20] = 0x12, history[21] = 0xC0;   // descent 4800
        history[23] = 10, history[25] = 100, history[27] = 5;
        history[28] = 0x10, history[29] = 0xE1;   // 4321 x 100 m
        writeMemory(3400, history);
    } else if (model == Model::K7E) {
        Bytes s(48, 0);
        const Bytes front = {1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 110, 165, 45, 0x5A};
        std::copy(front.begin(), front.end(), s.begin());
        // Eight different values, 0x49 to 0x50, so that a read that is off by a byte shows in a
        // test.
        for (unsigned i = 25; i <= 32; ++i)
            s[i] = B(0x30 + i);
        // Low byte first on this model: 725 is stored as 0xD5, 0x02.
        s[34] = B(725 & 0xFF), s[35] = B(725 >> 8);     // 72.5 kg
        s[36] = 182;                                   // 1.82 m
        s[38] = 75;                                    // activity class 7.5
        s[40] = 2;                                     // male
        s[41] = B(1980 & 0xFF), s[42] = B(1980 >> 8);
        s[43] = 44;
        s[44] = 188;
        s[45] = 123;                                   // 12.3 METS
        // Each check byte directly follows the section it covers. They must be computed after the
        // last field is set, and again if a test value above changes place or section.
        Check(s, 0, 2, 3);
        Check(s, 4, 17, 18);
        Check(s, 19, 23, 24);
        Check(s, 25, 32, 33);
        Check(s, 34, 46, 47);
        writeMemory(100, s);
        Bytes logSettings = {2, 1, 1, 1, 1, 1, 1, 0, 0};
        Check(logSettings, 0, 7, 8);
        writeMemory(180, logSettings);
    } else {
        // These 14 bytes are the whole block that handler 34 returns; handler 35 accepts only a
        // replacement of the same length.
        m_settings = {1, 1, 1, 7, 8, 9, 80, 5, 10, 11, 12, 13, 14, 15};
        writeMemory(70, {0, 37, 80});
        Bytes name(20, 0);
        const std::string runner = "Runner";
        std::copy(runner.begin(), runner.end(), name.begin());
        writeMemory(120, name);
        Bytes personal(3384);
        // The pattern repeats every 251 bytes, which does not divide a power of two. Byte 256
        // holds 5 and not 0, so blocks read from the wrong offset or joined in the wrong order do
        // not match.
        for (std::size_t i = 0; i < personal.size(); ++i)
            personal[i] = B(i % 251);
        writeMemory(PersonalDataAddress, personal);
    }
    // Handlers and memory must be complete before the thread starts, as the host may send a
    // request at once.
    installHandlers();
    start();
}

SimulatedK7Family::~SimulatedK7Family()
{
    stop();   // before this object's part goes: the device thread calls onBytes
}

void SimulatedK7Family::installHandlers()
{
    // Deletes logs from the index. 255 empties it, and other numbers count from 1 in index order,
    // so after deleting 1 the former second log is number 1. An unknown number is answered with 0
    // and changes nothing; success returns the number itself. Only the index shrinks: the pages,
    // m_logPages and m_nextPage stay as they are, so page numbers are not used again.
    setHandler(33, [this](const Bytes& payload) -> std::optional<Bytes> {
        if (payload.size() != 1)
            return std::nullopt;
        std::lock_guard<std::mutex> guard(m_lock);
        const unsigned number = payload[0];
        if (number == 255) {
            m_index.clear();
        } else if (number >= 1 && number <= m_index.size()) {
            m_index.erase(m_index.begin() + (number - 1));
        } else {
            return Bytes{0};
        }
        // The index lives in memory, which the responder holds locked now.
        m_pendingWrites.emplace_back(m_model == Model::Brevant || m_model == Model::Tollan ? 3880 : 4020,
                                     indexBytes());
        return Bytes{B(number)};
    });
    // This model's settings lie in memory, written at 100 and 180 by the constructor, so it gets
    // no settings or clock handlers.
    if (m_model == Model::K7E)
        return;
    setHandler(34, [this](const Bytes& payload) -> std::optional<Bytes> {
        if (!payload.empty())
            return std::nullopt;
        std::lock_guard<std::mutex> guard(m_lock);
        return m_settings;
    });
    setHandler(35, [this](const Bytes& payload) -> std::optional<Bytes> {
        if (payload.size() != 14)
            return std::nullopt;
        std::lock_guard<std::mutex> guard(m_lock);
        m_settings = payload;
        return Bytes{};
    });
    if (m_model == Model::K7) {
        // A restart is only counted, as is a history reset below; settings, index and memory keep
        // their contents, and a test reads the counters.
        setHandler(1, [this](const Bytes&) -> std::optional<Bytes> {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_restarts;
            return Bytes{};
        });
        setHandler(32, [this](const Bytes&) -> std::optional<Bytes> {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_historyResets;
            return Bytes{};
        });
        return;
    }
    // The six bytes are kept as they came and returned unchanged by handler 18. The clock does not
    // run on between the two.
    setHandler(17, [this](const Bytes& payload) -> std::optional<Bytes> {
        if (payload.size() != 6)
            return std::nullopt;
        std::lock_guard<std::mutex> guard(m_lock);
        m_clock = payload;
        return Bytes{};
    });
    setHandler(18, [this](const Bytes& payload) -> std::optional<Bytes> {
        if (!payload.empty())
            return std::nullopt;
        std::lock_guard<std::mutex> guard(m_lock);
        return m_clock;
    });
}

void SimulatedK7Family::put16(Bytes& bytes, std::size_t at, unsigned value) const
{
    // 1234 is stored as 04 D2, and on the K7E as D2 04. Only the low 16 bits count, so a negative
    // number cast by the caller arrives in two's complement: -5 is stored as 0xFFFB.
    const std::uint8_t high = B(value >> 8);
    const std::uint8_t low = B(value);
    bytes[at] = m_model == Model::K7E ? low : high;
    bytes[at + 1] = m_model == Model::K7E ? high : low;
}

Bytes SimulatedK7Family::lapBytes(const Lap& lap, std::size_t size) const
{
    // The first 13 bytes are common to the models that store laps, so size must be at least 13.
    // Callers fill the bytes from 13 on, which are zero until then.
    Bytes b(size, 0);
    b[0] = B(lap.type), b[1] = B(lap.hour), b[2] = B(lap.minute), b[3] = B(lap.second);
    b[4] = B(lap.tenth);
    put16(b, 5, static_cast<unsigned>(lap.altitude));
    put16(b, 7, static_cast<unsigned>(lap.ascent));
    put16(b, 9, static_cast<unsigned>(lap.descent));
    b[11] = B(lap.hr), b[12] = B(lap.hrAvg);
    return b;
}

Bytes SimulatedK7Family::indexBytes() const
{
    // The caller holds m_lock. Unused entries stay 0, and logs beyond the table's room are left
    // out: 30 one-byte entries here, and below 30 or 100 two-byte entries, high byte first.
    if (watch()) {
        Bytes bytes(30, 0);
        for (std::size_t i = 0; i < m_index.size() && i < 30; ++i)
            bytes[i] = B(m_index[i]);
        return bytes;
    }
    Bytes bytes(m_model == Model::OlderBrevant ? 60 : 200, 0);
    for (std::size_t i = 0; i < m_index.size() && 2 * i + 1 < bytes.size(); ++i) {
        bytes[2 * i] = B(m_index[i] >> 8);
        bytes[2 * i + 1] = B(m_index[i]);
    }
    return bytes;
}

Bytes SimulatedK7Family::rrChain(const Log& log) const
{
    // Uncompressed running 16-bit beat times, high byte first, ended by a
    // break mark (a time one below the last).
    Bytes bytes;
    auto word = [&](unsigned w) {
        bytes.push_back(B(w >> 8));
        bytes.push_back(B(w));
    };
    // Intervals of 800 and 810 give the words 0, 1000, 1800, 2610 and the break mark 2609. Times
    // wrap at 65536, so a reader has to take differences modulo 16 bits.
    unsigned time = 1000;
    word(0);
    word(time);
    for (int interval : log.rr) {
        time = (time + static_cast<unsigned>(interval)) & 0xFFFF;
        word(time);
    }
    word((time - 1) & 0xFFFF);
    return bytes;
}

Bytes SimulatedK7Family::seriesChain(const std::vector<int>& values, unsigned sampleSize) const
{
    // 0xE0 opens a series, 0xE2 ends it and 0xE1 marks the next byte as data. A sample whose first
    // byte is one of these three gets the mark: 225 as a single byte becomes E1 E1. Two-byte
    // samples go low byte first, and their high byte is never marked: 0x02E1 becomes E1 E1 02.
    Bytes bytes = {0xE0, 0, 0, 0, 0, B(sampleSize)};
    for (int value : values) {
        const std::uint8_t first = B(value);
        if (first >= 0xE0 && first <= 0xE2)
            bytes.push_back(0xE1);
        bytes.push_back(first);
        if (sampleSize == 2)
            bytes.push_back(B(value >> 8));
    }
    bytes.push_back(0xE2);
    return bytes;
}

// Caller holds m_lock; the pages go into `writes`.
unsigned SimulatedK7Family::writeChain(const Bytes& head, unsigned entry, const Bytes& data)
{
    // The head fills the start of the first page and the data begins at entry, which must not lie
    // before the head's end. Later pages start with as many zero bytes as a link has, followed by
    // data. The last one or two bytes of a page hold the number of the next, and bytes not used
    // stay 0xFF.
    const unsigned link = linkSize();
    const unsigned first = m_nextPage;
    unsigned page = first;
    unsigned offset = entry;
    std::size_t position = 0;
    for (;;) {
        Bytes bytes(PAGE_SIZE, 0xFF);
        if (page == first)
            std::copy(head.begin(), head.end(), bytes.begin());
        else
            std::fill(bytes.begin(), bytes.begin() + link, 0);
        // With a one-byte link and data from offset 1, a page takes 512 - 1 - 1 = 510 bytes, so
        // 600 bytes fill one page and put 90 on a second.
        const std::size_t room = PAGE_SIZE - offset - link;
        const std::size_t count = std::min(room, data.size() - position);
        std::copy(data.begin() + static_cast<long>(position),
                  data.begin() + static_cast<long>(position + count), bytes.begin() + offset);
        position += count;
        // Pages of a chain are consecutive, and 0 ends it. Empty data still takes one page, which
        // a log header without laps depends on.
        const unsigned next = position < data.size() ? page + 1 : 0;
        if (link == 1) {
            bytes[PAGE_SIZE - 1] = B(next);
        } else {
            bytes[PAGE_SIZE - 2] = B(next >> 8);
            bytes[PAGE_SIZE - 1] = B(next);
        }
        m_pendingWrites.emplace_back(PAGE_AREA + PAGE_SIZE * page, std::move(bytes));
        m_nextPage = page + 1;
        if (next == 0)
            return first;
        page = next;
        offset = link;
    }
}

void SimulatedK7Family::addLog(const Log& log)
{
    std::vector<std::pair<std::uint32_t, Bytes>> writes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // All pages taken from here to the end of the block belong to this log. They form one
        // unbroken range because m_lock is held throughout.
        const unsigned firstPage = m_nextPage;
        const unsigned link = linkSize();
        // The data chains come before the header, as the header stores the numbers of their first
        // pages.
        const unsigned rrPage = writeChain({}, link, rrChain(log));
        Bytes header(64, 0);
        Bytes laps;
        // Where the laps begin in the header page. With the 61-byte header of the last branch,
        // byte 61 stays 0xFF; the other branches set an entry that equals their header's length.
        unsigned lapEntry = 62;
        if (m_model == Model::K7) {
            auto words = [&](const std::vector<int>& values) {
                Bytes bytes;
                for (int v : values) {
                    bytes.push_back(B(v >> 8));
                    bytes.push_back(B(v));
                }
                // An empty series takes no page, and the 0 in the header says that there is none.
                return values.empty() ? 0u : writeChain({}, link, bytes);
            };
            header[7] = B(words(log.altitude));
            header[8] = B(rrPage);
            header[9] = B(words(log.distance));
            // The year counts from 2000 in one byte, so 2024 is stored as 24. The K7E branch
            // stores the full year in two bytes instead.
            header[0] = B(log.year - 2000);
            header[1] = B(log.month), header[2] = B(log.day), header[3] = B(log.hour);
            header[4] = B(log.minute), header[5] = B(log.second), header[6] = B(log.sampleInterval);
            header[10] = B(log.durationHours), header[11] = B(log.durationMinutes);
            header[12] = B(log.durationSeconds), header[13] = B(log.durationTenths);
            header[14] = B(log.laps.size());
            // These figures are fixed and do not follow from the log, so a test compares them with
            // the same constants whatever it passed in.
            put16(header, 15, 120), put16(header, 17, 600), put16(header, 19, 110), put16(header, 21, 500);
            put16(header, 23, 350), header[25] = 0, header[26] = 20, header[27] = 5;
            put16(header, 28, 100), header[30] = 0, header[31] = 1, header[32] = 0;
            header[33] = B(log.hrMin), header[34] = B(log.hrMax), header[35] = B(log.hrAvg);
            header[36] = B(log.hrLimitHigh), header[37] = B(log.hrLimitLow);
            put16(header, 38, 30), put16(header, 40, 20), put16(header, 42, 10);
            put16(header, 44, static_cast<unsigned>(log.distance10m));
            header.resize(60);
            lapEntry = 60;
            for (const Lap& lap : log.laps) {
                // Laps are packed without gaps at 15 bytes each, the 13 common ones and the
                // distance. The K7E uses 18, adding cadence and top speed.
                Bytes b = lapBytes(lap, 15);
                put16(b, 13, static_cast<unsigned>(lap.distance10m));
                laps.insert(laps.end(), b.begin(), b.end());
            }
        } else if (m_model == Model::K7E) {
            auto series = [&](const std::vector<int>& values, unsigned size) {
                return values.empty() ? 0u : writeChain({}, link, seriesChain(values, size));
            };
            // Bytes 53 to 60 each hold the first page of one chain in a single byte, so page
            // numbers must stay below 256.
            header[53] = B(rrPage);
            header[54] = B(series(log.altitude, 2));
            header[55] = B(series(log.distance, 2));
            header[56] = B(series(log.epocSeries, 2));
            header[57] = B(series(log.cadence, 1));
            header[58] = B(series(log.temperature, 1));
            header[59] = B(series(log.heartRate, 1));
            header[60] = B(series(log.energy, 2));
            put16(header, 0, static_cast<unsigned>(log.year));
            header[2] = B(log.month), header[3] = B(log.day), header[4] = B(log.hour);
            header[5] = B(log.minute), header[6] = B(log.second);
            header[7] = B(log.durationHours), header[8] = B(log.durationMinutes);
            header[9] = B(log.durationSeconds), header[10] = B(log.durationTenths);
            header[11] = B(log.sampleInterval), header[12] = B(log.laps.size());
            put16(header, 13, 0xFFFF), put16(header, 15, 0), put16(header, 17, 80), put16(header, 19, 400);
            put16(header, 21, 420), header[23] = 0, header[24] = 30, header[25] = 70;   // time unknown
            put16(header, 26, 0x7F7F), header[28] = 0, header[29] = 2, header[30] = 3;
            header[31] = B(log.hrMin), header[32] = B(log.hrMax), header[33] = B(log.hrAvg);
            header[34] = B(log.hrLimitHigh), header[35] = B(log.hrLimitLow);
            put16(header, 36, 40), put16(header, 38, 50), put16(header, 40, 60);
            header[42] = B(log.trainingEffectTenths);
            put16(header, 43, static_cast<unsigned>(log.epoc));
            put16(header, 45, static_cast<unsigned>(log.calories));
            header[47] = B(log.averageCadence);
            put16(header, 48, static_cast<unsigned>(log.distance10m));
            put16(header, 50, static_cast<unsigned>(log.maxSpeed256));
            lapEntry = 64;
            for (const Lap& lap : log.laps) {
                Bytes b = lapBytes(lap, 18);
                b[13] = B(lap.cadence);
                put16(b, 14, static_cast<unsigned>(lap.distance10m));
                put16(b, 16, static_cast<unsigned>(lap.maxSpeed256));
                laps.insert(laps.end(), b.begin(), b.end());
            }
        } else {
            // Here only the beat chain is written: the altitude, distance and lap data of the log
            // are ignored. Its page number takes two bytes, high byte first.
            header[0] = B(log.year - 2000);
            header[1] = B(log.month), header[2] = B(log.day), header[3] = B(log.hour);
            header[4] = B(log.minute), header[5] = B(log.second);
            header[8] = B(rrPage >> 8), header[9] = B(rrPage);
            header[10] = B(log.durationHours), header[11] = B(log.durationMinutes);
            header[12] = B(log.durationSeconds);
            header[36] = B(log.hrLimitHigh), header[37] = B(log.hrLimitLow);
            header.resize(61);
        }
        // The index holds the page of the header, which is the last chain of the log and not its
        // first page.
        m_index.push_back(writeChain(header, lapEntry, laps));
        m_logPages.emplace_back(firstPage, m_nextPage);
        // The address must be the same as in the delete handler, otherwise a deletion would leave
        // the old index in place.
        m_pendingWrites.emplace_back(m_model == Model::Brevant || m_model == Model::Tollan ? 3880 : 4020,
                                     indexBytes());
        if (watch()) {
            // The allocation table: one bit for every page in use.
            Bytes table(31, 0);
            // Page 9 is bit 1 of byte 1. With pages 1 to 9 taken, the table starts 0xFE, 0x03. Its
            // 31 bytes have room for pages below 248, and pages of deleted logs remain marked.
            for (unsigned page = 1; page < m_nextPage && page < 248; ++page)
                table[page / 8] = B(table[page / 8] | (1u << (page % 8)));
            m_pendingWrites.emplace_back(4050, table);
        }
        writes.swap(m_pendingWrites);
    }
    // Written without m_lock: a handler takes m_lock while the responder holds the memory locked,
    // so taking the two in the opposite order here could deadlock.
    for (const auto& [address, bytes] : writes)
        writeMemory(address, bytes);
}

std::pair<std::uint32_t, std::uint32_t> SimulatedK7Family::logMemory(std::size_t n) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // n counts the logs from 0 in the order they were added, whatever has been deleted since; an
    // unknown n makes at() throw. The second address is one past the end: pages 1 to 3 give 4096
    // and 5632.
    const auto [first, end] = m_logPages.at(n);
    return {PAGE_AREA + PAGE_SIZE * first, PAGE_AREA + PAGE_SIZE * end};
}

void SimulatedK7Family::setSerialNumber(std::uint32_t serialNumber)
{
    writeMemory(SerialNumberAddress, SerialBytes(serialNumber));
}

void SimulatedK7Family::damageAfterIdentity(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Nothing is damaged until a reply that starts with 15 has gone out whole. After it every
    // other reply is spoilt, starting with the next: a count of 2 gives damaged, whole, damaged,
    // and then all are whole. A host that repeats a failed request thus gets a good answer.
    m_damageArmed = true;
    m_damages = count;
    m_damageNext = true;
}

SimulatedK7Family::Bytes SimulatedK7Family::settingsBlock() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings;
}

SimulatedK7Family::Bytes SimulatedK7Family::clock() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_clock;
}

int SimulatedK7Family::restarts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_restarts;
}

int SimulatedK7Family::historyResets() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_historyResets;
}

std::vector<unsigned> SimulatedK7Family::logIndex() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_index;
}

void SimulatedK7Family::onBytes(const std::uint8_t* data, std::size_t length)
{
    for (Bytes& reply : take(data, length)) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_damageArmed) {
                if (!reply.empty() && reply[0] == 15)
                    m_damageArmed = false;
            } else if (m_damages > 0) {
                if (m_damageNext) {
                    // XOR with a value other than zero changes the last byte whatever it was.
                    reply.back() ^= 0x5A;
                    --m_damages;
                }
                m_damageNext = !m_damageNext;
            }
        }
        sendReply(reply);
    }
    std::vector<std::pair<std::uint32_t, Bytes>> writes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // take() has returned, so the handlers' writes can go to memory now. The host may already
        // have the reply, but its next request is handled on this same thread and so finds the
        // memory up to date.
        writes.swap(m_pendingWrites);
    }
    for (const auto& [address, bytes] : writes)
        writeMemory(address, bytes);
}

} // namespace Vaskel::Testing
