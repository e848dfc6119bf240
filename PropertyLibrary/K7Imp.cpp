/*
 * Translates between the K7 watch's raw bytes and the library's settings, history, log and sensor
 * structures, reaching the watch through the CspProtocol passed in. Getting and setting settings
 * share two cached blocks, which readSettings must have filled first. A log is decoded in two
 * stages: getLogHeader fills a LogHeader, and loadSamples then takes the duration and sample
 * interval from the header in the log, but the lap count and page numbers from the raw bytes. Page
 * reads report failure through getLastError, which is checked after each read.
 */
#include "PropertyLibrary/K7Imp.h"

#include "PropertyLibrary/K7HeaderFields.h"

#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel::Fenwyr {
namespace {

constexpr std::uint32_t K7_LIMITS_ADDR = 115;
constexpr std::uint32_t K7_SENSORS_ADDR = 200;
constexpr std::uint32_t K7_HISTORY_ADDR = 3400;
constexpr unsigned K7_LAP_OFFSET = 60;
constexpr unsigned K7_LAP_SIZE = 15;

// High byte first: 0x01 0x2C gives 300.
unsigned Be16(const std::uint8_t* p)
{
    return unsigned{p[0]} << 8 | p[1];
}

std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

// The limits come from a memory read and the settings from a command's reply. The flag is set only
// when both succeed, so after a failure the next call reads both again.
bool K7Imp::readSettings(CspProtocol& protocol)
{
    if (m_settingsRead)
        return true;
    unsigned char frame[CspProtocol::FrameSize];
    const bool result =
        protocol.readFrom(m_limits.data(), K7_LIMITS_ADDR, m_limits.size()) &&
        protocol.command(frame, CspProtocol::CSP_READ_SETTINGS, 0, 0, m_settings.data(), m_settings.size());
    m_settingsRead = VERIFY(result);
    return m_settingsRead;
}

bool K7Imp::getSettings(DeviceSettings& s, CspProtocol& protocol, int&)
{
    if (!readSettings(protocol))
        return false;
    const auto& b = m_settings;
    s.tones = b[0];
    s.icons = b[1];
    s.lights = b[2];
    // With the top bit set the mask keeps that bit, so the result cannot be 2. A stored 2
    // therefore reports 0, while 10 reports 1, and 0x82 becomes 0x80 and also reports 1.
    const unsigned code = b[3] & ((b[3] & 0x80) ? 0xC4 : 0x7F);
    s.storeInterval = code == 2 ? 0 : 1;
    s.clockMode = b[4];
    s.dateMode = b[5];
    s.altitudeUnit = b[6];
    s.verticalSpeedUnit = b[7];
    s.pressureUnit = b[8];
    s.temperatureUnit = b[9];
    s.hrUnit = b[11];
    s.distanceUnit = b[12];
    s.speedUnit = b[13];
    s.hrLowLimit = m_limits[0];
    s.hrHighLimit = m_limits[1];
    s.minHr = m_limits[2];
    s.maxHr = m_limits[3];
    s.historyMinLimit = m_limits[4];
    s.historyLowLimit = m_limits[5];
    s.historyHighLimit = m_limits[6];
    return true;
}

bool K7Imp::setSettings(const DeviceSettings& s, CspProtocol& protocol, int&)
{
    if (!readSettings(protocol))
        return false;
    auto& b = m_settings;
    b[0] = s.tones;
    b[1] = s.icons;
    b[2] = s.lights;
    // The flag goes back as one of two bytes that getSettings turns into the same flag again: 10
    // reads as 1 and 2 as 0.
    b[3] = s.storeInterval ? 10 : 2;
    b[4] = s.clockMode;
    b[5] = s.dateMode;
    b[6] = s.altitudeUnit;
    b[7] = s.verticalSpeedUnit;
    b[8] = s.pressureUnit;
    b[9] = s.temperatureUnit;
    // The read never reports the slope unit: an unset field keeps the watch's byte.
    if (s.slopeUnit != 0xFF)
        b[10] = s.slopeUnit;
    b[11] = s.hrUnit;
    b[12] = s.distanceUnit;
    b[13] = s.speedUnit;
    // The order must match the indexes getSettings reads from this block.
    m_limits = {s.hrLowLimit, s.hrHighLimit, s.minHr, s.maxHr,
                s.historyMinLimit, s.historyLowLimit, s.historyHighLimit};
    unsigned char frame[CspProtocol::FrameSize];
    // The payload of a command starts at the fourth byte of its frame.
    std::copy(b.begin(), b.end(), frame + 3);
    const bool settingsWritten =
        protocol.writeTo(K7_LIMITS_ADDR, m_limits.data(), m_limits.size()) &&
        protocol.command(frame, CspProtocol::CSP_WRITE_SETTINGS, b.size(), 0, nullptr, 0);
    if (!VERIFY(settingsWritten))
        return false;
    // The watch takes the new settings when it restarts.
    const std::uint32_t attempts = protocol.attempts;
    const std::uint32_t timeout = protocol.replyTimeout;
    // The restart gets one attempt and its own timeout. A missing confirmation is just traced,
    // because both blocks are already written by now and the call still counts as a success.
    protocol.attempts = 1;
    protocol.replyTimeout = 10000;
    if (!protocol.command(frame, CspProtocol::CSP_RESTART, 0, 0, nullptr, 0))
        TraceText("K7 reset\n");
    // Put back after either outcome, since the protocol object belongs to the caller and later
    // commands use these values.
    protocol.attempts = attempts;
    protocol.replyTimeout = timeout;
    return true;
}

bool K7Imp::getHistory(DeviceHistory& h, CspProtocol& protocol, int& error)
{
    std::uint8_t b[32];
    if (!VERIFY(protocol.readFrom(b, K7_HISTORY_ADDR, sizeof b))) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    // The counter holds minutes and the field seconds: 90 becomes 5400. The three heart-rate times
    // below are scaled the same way.
    h.totalDuration = Be16(b) * 60u;
    h.resetYear = static_cast<std::uint16_t>(2000 + b[2]);
    h.resetMonth = b[3];
    h.resetDay = b[4];
    h.resetHour = b[5];
    h.resetMinute = b[6];
    h.highestPoint = static_cast<std::uint16_t>(Be16(b + 7));
    // A month of 0 is no date, so the highest point takes the date of the reset. Its hour and
    // minute are still read from the record.
    if (b[10] == 0) {
        h.highestYear = h.resetYear;
        h.highestMonth = h.resetMonth;
        h.highestDay = h.resetDay;
    } else {
        h.highestYear = static_cast<std::uint16_t>(2000 + b[9]);
        h.highestMonth = b[10];
        h.highestDay = b[11];
    }
    h.highestHour = b[12];
    h.highestMinute = b[13];
    h.totalAscent = Be32(b + 14);
    h.totalDescent = Be32(b + 18);
    h.hrBelowLimits = Be16(b + 22) * 60u;
    h.insideLimits = Be16(b + 24) * 60u;
    h.hrAboveLimits = Be16(b + 26) * 60u;
    h.totalDistance = Be16(b + 28) * 100u;
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool K7Imp::resetHistory(CspProtocol& protocol, int& error)
{
    const std::uint32_t attempts = protocol.attempts;
    const std::uint32_t timeout = protocol.replyTimeout;
    protocol.attempts = 1;
    protocol.replyTimeout = 4000;
    unsigned char frame[CspProtocol::FrameSize];
    const bool done = protocol.command(frame, CspProtocol::CSP_RESET_HISTORY, 0, 0, nullptr, 0);
    // Restored before the result is checked, so the failure path leaves the protocol as it was
    // too.
    protocol.attempts = attempts;
    protocol.replyTimeout = timeout;
    // A reset the watch did not confirm is a failure, not a done reset.
    if (!VERIFY(done)) {
        error = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    error = TRDEVICE_ERROR_OK;
    return true;
}

// Works on bytes already in memory and has no failing path. The bytes it passes over, 7 to 9 and
// 14, are the page numbers and lap count that loadSamples reads.
bool K7Imp::getLogHeader(const std::uint8_t* r, LogHeader& h, int& error)
{
    ReadStartTime(2000u + r[0], r + 1, h);
    h.sampleInterval = r[6];
    h.durationHours = r[10];
    h.durationMinutes = r[11];
    h.durationSeconds = r[12];
    h.durationTenths = r[13];
    // The shared run covers 29 bytes, 15 to 43, so the distance follows directly at 44.
    ReadAltitudeAndHeartRateFields(r + 15, h, Be16);
    h.distance = Be16(r + 44) * 10u;
    // Must come after the duration and the distance are set, as it is computed from both.
    h.averageSpeed = AverageSpeed(h);
    error = TRDEVICE_ERROR_OK;
    return true;
}

// Unlike the settings, the sensor table is read again on each call.
bool K7Imp::readSensors(CspProtocol& protocol, int& error)
{
    if (!VERIFY(protocol.readFrom(m_sensors.data(), K7_SENSORS_ADDR, m_sensors.size()))) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    error = TRDEVICE_ERROR_OK;
    return true;
}

unsigned K7Imp::orbCount(CspProtocol& protocol, int& error)
{
    if (!readSensors(protocol, error))
        return 0;
    unsigned count = 0;
    // An entry is four bytes, and a last byte of 2 marks it as paired; the comparison adds 1 or 0.
    for (unsigned i = 0; i < 4; ++i)
        count += m_sensors[4 * i + 3] == 2;
    return count;
}

bool K7Imp::getOrb(unsigned index, std::uint8_t* record, CspProtocol& protocol, int& error)
{
    if (!readSensors(protocol, error))
        return false;
    for (unsigned i = 0; i < 4; ++i) {
        const std::uint8_t* entry = &m_sensors[4 * i];
        if (entry[3] != 2)
            continue;
        // The index counts paired entries, not table slots. With slots 0 and 2 paired, index 1
        // drops to 0 at slot 0, slot 1 is skipped and slot 2 matches. An index past the last
        // paired entry falls out of the loop as an invalid argument.
        if (index-- == 0) {
            record[0] = 2;
            // The record has its own byte order: the marker, then entry bytes 2, 0 and 1.
            record[1] = entry[2];
            record[2] = entry[0];
            record[3] = entry[1];
            return true;
        }
    }
    error = TRDEVICE_ERROR_INVALID_ARGUMENT;
    return false;
}

// Needs log.header filled from the same raw header beforehand.
bool K7Imp::loadSamples(const std::uint8_t* r, unsigned firstPage, CspProtocol& protocol,
                        TrLogImp& log, int& error)
{
    const LogHeader& h = log.header;
    const unsigned seconds = h.durationHours * 3600u + h.durationMinutes * 60u + h.durationSeconds;
    // A zero interval gives no samples instead of a division by zero. 3725 seconds at 10 seconds
    // give 372; the rest is dropped.
    const std::size_t count = h.sampleInterval ? seconds / h.sampleInterval : 0;
    log.laps.clear();

    std::vector<std::uint8_t> raw;
    unsigned segments = 0;
    if (const unsigned lapCount = r[14]; lapCount != 0) {
        readPages(raw, firstPage, K7_LAP_OFFSET, protocol);
        if (!VERIFY(getLastError() == TRDEVICE_ERROR_OK)) {
            error = getLastError();
            return false;
        }
        std::size_t laps = lapCount;
        // When fewer bytes arrive than the lap count needs, the laps that are whole are kept: 40
        // bytes hold two laps of 15.
        if (!VERIFY(lapCount * K7_LAP_SIZE <= raw.size()))
            laps = raw.size() / K7_LAP_SIZE;
        for (std::size_t i = 0; i < laps; ++i) {
            const std::uint8_t* p = &raw[i * K7_LAP_SIZE];
            LapRecord lap = ReadLapFields(p, Be16);
            lap.distance = static_cast<std::uint16_t>(Be16(p + 13) * 10u);
            // Laps of type 1 are counted as segments for decodeRR, so the laps must be read before
            // the R-R data.
            segments += lap.type == 1;
            log.laps.push_back(lap);
        }
    }

    readPages(raw, r[8], 0, protocol);
    if (!VERIFY(getLastError() == TRDEVICE_ERROR_OK)) {
        error = getLastError();
        return false;
    }
    decodeRR(log, raw, segments);

    // Reads one chain of 16-bit values into a series of exactly `count` entries. Values the chain
    // is too short for become 0, and surplus ones are ignored: with 5 bytes and a count of 4, two
    // values are read and two are 0.
    auto words = [&](unsigned page, auto& series, auto convert) {
        readPages(raw, page, 0, protocol);
        if (!VERIFY(getLastError() == TRDEVICE_ERROR_OK))
            return false;
        series.clear();
        for (std::size_t i = 0; i < count; ++i)
            series.push_back(2 * i + 1 < raw.size() ? convert(Be16(&raw[2 * i])) : 0);
        return true;
    };
    // Page 0 means the log has no such chain, and the series is then left untouched.
    if (r[9] != 0 && !words(r[9], log.distanceSamples, [](unsigned v) { return std::uint32_t{v}; })) {
        error = getLastError();
        return false;
    }
    // Altitudes pass through a signed 16-bit type so that those below zero survive: 0xFFF6 becomes
    // -10.
    if (r[7] != 0 && !words(r[7], log.altitudeSamples,
                            [](unsigned v) { return std::int32_t{static_cast<std::int16_t>(v)}; })) {
        error = getLastError();
        return false;
    }
    error = TRDEVICE_ERROR_OK;
    return true;
}

} // namespace Vaskel::Fenwyr
