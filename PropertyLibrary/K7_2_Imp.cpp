/*
 * Reads and writes the settings of the K7E and decodes its logs, whose sample series are marked
 * byte streams instead of plain arrays. Settings live in two cached blocks guarded by check bytes:
 * readSettings verifies them, setSettings edits the copies, and writeSettings renews the check
 * bytes before sending. For a log, loadSamples reads laps, then R-R data, then seven series; each
 * series goes through readSeries to ParseSeries, which strips marks and fills gaps with zeros. It
 * expects log.header to be filled already, since the duration there limits how many samples are
 * taken.
 */
#include "PropertyLibrary/K7_2_Imp.h"

#include "PropertyLibrary/K7HeaderFields.h"
#include "PropertyLibrary/SettingsRules.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cmath>
#include <cstring>

namespace Vaskel::Fenwyr {
namespace {

constexpr unsigned K7_2_LAP_OFFSET = 64;
constexpr unsigned K7_2_LAP_SIZE = 18;
constexpr std::uint8_t LOG_DATA_SERIES_BEGIN_MARK = 0xE0;
constexpr std::uint8_t LOG_DATA_SERIES_ESCAPE = 0xE1;
constexpr std::uint8_t LOG_DATA_SERIES_END_MARK = 0xE2;
constexpr unsigned SAMPLE_HEADER_SIZE = 6;

// Low byte first, the reverse of the K7: 0x2C 0x01 gives 300.
unsigned Le16(const std::uint8_t* p)
{
    return unsigned{p[1]} << 8 | p[0];
}

void PutLe16(std::uint8_t* p, unsigned value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Bytes of the settings block: the first and last byte of each section and its check byte.
struct Section {
    unsigned first;
    unsigned last;
    unsigned check;
};
// The check byte directly follows its section, and the next section starts right after it, so the
// table covers bytes 0 to 47 without a hole.
constexpr Section SECTIONS[] = {{0, 2, 3}, {4, 17, 18}, {19, 23, 24}, {25, 32, 33}, {34, 46, 47}};

// Scales and rounds to the nearest whole number for values that are not negative: 72.46 at scale
// 10 becomes 724.6, then 725. Without the added half, a product such as 724.9999 would lose a
// whole step.
std::uint16_t Tenths(double value, double scale)
{
    return static_cast<std::uint16_t>(static_cast<int>(value * scale + 0.5));
}

} // namespace

// XOR of the bytes, seeded with their number; `last` is included. For 1, 2, 4 the seed 3 becomes
// 2, then 0, then 4. Because of the seed, three zero bytes have the check byte 3, so a section
// that is zero throughout, check byte included, does not pass.
std::uint8_t K7_2_Imp::CheckByte(const std::uint8_t* first, const std::uint8_t* last)
{
    std::uint8_t check = static_cast<std::uint8_t>(last - first + 1);
    for (const std::uint8_t* p = first; p <= last; ++p)
        check ^= *p;
    return check;
}

// Fills both cached blocks. The valid flag is set at the very end, so a failed read or check byte
// makes the next call start over instead of using half-checked data.
bool K7_2_Imp::readSettings(CspProtocol& protocol, int& error)
{
    if (m_settingsValid)
        return true;
    if (!protocol.readFrom(m_settings.data(), K7_2_SETTINGS_ADDR, m_settings.size())) {
        VerifyFailed("protocol.readFrom((byte *)&m_settings, K7_2_SETTINGS_ADDR, sizeof(k7_2_settings))",
                     __FILE__, __LINE__);
        error = TRDEVICE_ERROR_IO;
        return false;
    }
    // Section 4 holds nothing the library uses; its check byte is not looked at.
    static const char* const texts[] = {
        "verifyCheckSum(&m_settings.tones, &m_settings.cs1)",
        "verifyCheckSum(&m_settings.clock_mode, &m_settings.cs2)",
        "verifyCheckSum(&m_settings.hr_alarm, &m_settings.cs3)",
        nullptr,
        "verifyCheckSum(&m_settings.weight, &m_settings.cs5)",
    };
    for (unsigned i = 0; i < 5; ++i) {
        const Section& s = SECTIONS[i];
        // The null text marks the section to skip; the texts must stay in the same order as
        // SECTIONS.
        if (texts[i] && CheckByte(&m_settings[s.first], &m_settings[s.last]) != m_settings[s.check]) {
            VerifyFailed(texts[i], __FILE__, __LINE__);
            error = TRDEVICE_ERROR_INVALID_DATA;
            return false;
        }
    }
    if (!protocol.readFrom(m_logSettings.data(), K7_2_LOGSETTINGS_ADDR, m_logSettings.size())) {
        VerifyFailed("protocol.readFrom((byte *)&m_logsettings, K7_2_LOGSETTINGS_ADDR, sizeof(k7_2_logsettings))",
                     __FILE__, __LINE__);
        error = TRDEVICE_ERROR_IO;
        return false;
    }
    // This block has one section: eight bytes, then the check byte.
    if (CheckByte(&m_logSettings[0], &m_logSettings[7]) != m_logSettings[8]) {
        VerifyFailed("verifyCheckSum(&m_logsettings.store_interval, &m_logsettings.cs)", __FILE__, __LINE__);
        error = TRDEVICE_ERROR_INVALID_DATA;
        return false;
    }
    m_settingsValid = true;
    return true;
}

bool K7_2_Imp::getSettings(DeviceSettings& s, CspProtocol& protocol, int& error)
{
    if (!readSettings(protocol, error)) {
        VerifyFailed("readSettings(protocol)", __FILE__, __LINE__);
        return false;
    }
    const auto& b = m_settings;
    // Must come before the assignments: fields this model does not fill are left as 0xFF bytes,
    // the value the K7 code treats as unset for the slope unit.
    std::memset(&s, 0xFF, sizeof s);
    s.tones = b[0];
    s.icons = b[1];
    s.lights = b[2];
    s.storeInterval = m_logSettings[0] == 2 ? 0 : 1;
    s.clockMode = b[4];
    s.dateMode = b[5];
    s.altitudeUnit = b[6];
    s.verticalSpeedUnit = b[7];
    s.pressureUnit = b[8];
    s.temperatureUnit = b[9];
    s.hrUnit = b[10];
    s.distanceUnit = b[11];
    s.heightUnit = b[12];
    s.weightUnit = b[13];
    s.speedUnit = b[14];
    s.hrLimitAlarm = b[19];
    s.hrLowLimit = b[20];
    s.hrHighLimit = b[21];
    s.minHr = b[22];
    // Weight and activity class are stored in tenths, height in hundredths: 725 reads as 72.5 and
    // 180 as 1.8. setSettings applies the inverse scales.
    s.weight = Le16(&b[34]) * 0.1;
    s.height = Le16(&b[36]) * 0.01;
    s.activityClass = Le16(&b[38]) * 0.1;
    // The watch's 2 maps to 1 and anything else to 0; setSettings writes 2 or 1 back.
    s.gender = b[40] == 2 ? 1 : 0;
    s.birthYear = static_cast<std::uint16_t>(Le16(&b[41]));
    s.maxHr = b[44];
    std::copy(&m_logSettings[1], &m_logSettings[8], s.modelArea);   // the seven store flags
    // Layout of modelArea, which setSettings must mirror: 0 to 6 store flags, 7 to 10 sensor
    // units, 11 age, 12 and 13 a 16-bit value.
    std::copy(&b[14], &b[18], s.modelArea + 7);                      // speed-sensor units 1 to 4
    s.modelArea[11] = b[43];                                         // age
    // Remembers what the caller was told, so that setSettings can see which of the two units was
    // changed.
    m_callerSpeedUnit = m_callerSensorUnit = b[14];
    m_callerUnitsKnown = true;
    const std::uint16_t mets = static_cast<std::uint16_t>(Le16(&b[45]));
    // Copied in the host's byte order, unlike the settings block. memcpy avoids assuming that the
    // byte area is aligned for a 16-bit access.
    std::memcpy(s.modelArea + 12, &mets, sizeof mets);
    error = TRDEVICE_ERROR_OK;
    return true;
}

// The check bytes of all five sections are renewed, including the one readSettings does not
// verify. They must be computed after the last edit and before the first write.
bool K7_2_Imp::writeSettings(CspProtocol& protocol, int& error)
{
    for (const Section& s : SECTIONS)
        m_settings[s.check] = CheckByte(&m_settings[s.first], &m_settings[s.last]);
    m_logSettings[8] = CheckByte(&m_logSettings[0], &m_logSettings[7]);
    if (!protocol.writeTo(K7_2_SETTINGS_ADDR, m_settings.data(), m_settings.size())) {
        VerifyFailed("protocol.writeTo(K7_2_SETTINGS_ADDR, (byte *)&m_settings, sizeof(m_settings))",
                     __FILE__, __LINE__);
        error = TRDEVICE_ERROR_IO;
        return false;
    }
    if (!protocol.writeTo(K7_2_LOGSETTINGS_ADDR, m_logSettings.data(), m_logSettings.size())) {
        VerifyFailed("protocol.writeTo(K7_2_LOGSETTINGS_ADDR, (byte *)&m_logsettings, sizeof(m_logsettings))",
                     __FILE__, __LINE__);
        error = TRDEVICE_ERROR_IO;
        return false;
    }
    return true;
}

// Starts from the cached blocks so that bytes with no field in DeviceSettings, such as 23 and 25
// to 32, go back unchanged.
bool K7_2_Imp::setSettings(const DeviceSettings& s, CspProtocol& protocol, int& error)
{
    if (!readSettings(protocol, error))
        return false;
    auto& b = m_settings;
    // One byte holds both the speed unit and speed sensor 1's unit, and the
    // watch knows two values there: minutes per distance and distance per
    // hour (in the distance unit). The one the caller changed is kept; a
    // unit the byte cannot hold, or both changed apart, is refused rather
    // than reported stored and lost.
    const std::uint8_t held = b[14];
    // Changes are measured against what the caller last received or stored. Before any such
    // exchange, the byte held in the watch stands in for both.
    const std::uint8_t speedBefore = m_callerUnitsKnown ? m_callerSpeedUnit : held;
    const std::uint8_t sensorBefore = m_callerUnitsKnown ? m_callerSensorUnit : held;
    const bool speedChanged = s.speedUnit != speedBefore;
    const bool sensorChanged = s.modelArea[7] != sensorBefore;
    // With both units last seen as 1, a speed unit of 0 and an untouched sensor unit give 0. If
    // neither changed, the held byte stays. The check below runs before any byte is edited, so a
    // refused call leaves the cached blocks as they were.
    const std::uint8_t unit = speedChanged ? s.speedUnit : sensorChanged ? s.modelArea[7] : held;
    if (!SettingsRules::K7eHoldsSpeedUnit(unit) || (speedChanged && sensorChanged && s.speedUnit != s.modelArea[7])) {
        VerifyFailed("value.speedUnit < 2 && speed sensor 1's unit agrees", __FILE__, __LINE__);
        error = TRDEVICE_ERROR_INVALID_ARGUMENT;
        return false;
    }
    b[0] = s.tones;
    b[1] = s.icons;
    b[2] = s.lights;
    m_logSettings[0] = s.storeInterval ? 10 : 2;
    b[4] = s.clockMode;
    b[5] = s.dateMode;
    b[6] = s.altitudeUnit;
    b[7] = s.verticalSpeedUnit;
    b[8] = s.pressureUnit;
    b[9] = s.temperatureUnit;
    b[10] = s.hrUnit;
    b[11] = s.distanceUnit;
    b[20] = s.hrLowLimit;
    b[21] = s.hrHighLimit;
    b[22] = s.minHr;
    b[44] = s.maxHr;
    b[19] = s.hrLimitAlarm;
    PutLe16(&b[34], Tenths(s.weight, 10));
    PutLe16(&b[36], Tenths(s.height, 100));
    PutLe16(&b[38], Tenths(s.activityClass, 10));
    b[40] = s.gender == 1 ? 2 : 1;
    PutLe16(&b[41], s.birthYear);
    b[13] = s.weightUnit;
    b[12] = s.heightUnit;
    std::copy(s.modelArea, s.modelArea + 7, &m_logSettings[1]);
    // Sensors 2 to 4 only. The unit of sensor 1, modelArea[7], shares byte 14 and was settled
    // above.
    std::copy(s.modelArea + 8, s.modelArea + 11, &b[15]);
    b[14] = unit;
    b[43] = s.modelArea[11];
    std::uint16_t mets;
    std::memcpy(&mets, s.modelArea + 12, sizeof mets);
    PutLe16(&b[45], mets);
    if (!writeSettings(protocol, error)) {
        VerifyFailed("writeSettings(protocol)", __FILE__, __LINE__);
        return false;
    }
    // Keeps the caller's own two values, not the byte stored. After speed unit 0 and sensor unit 1
    // were stored as 0, the same structure passed again counts as unchanged; compared with the
    // stored byte, the 1 would look like a new choice and switch the unit back.
    m_callerSpeedUnit = s.speedUnit;
    m_callerSensorUnit = s.modelArea[7];
    m_callerUnitsKnown = true;
    error = TRDEVICE_ERROR_OK;
    return true;
}

// The year takes two bytes here and needs no 2000 added. The shared run covers bytes 13 to 41, so
// this model's extra fields begin at 42. Bytes 12 and 53 to 60 hold the lap count and page numbers
// used by loadSamples.
bool K7_2_Imp::getLogHeader(const std::uint8_t* r, LogHeader& h, int& error)
{
    ReadStartTime(Le16(r), r + 2, h);
    h.durationHours = r[7];
    h.durationMinutes = r[8];
    h.durationSeconds = r[9];
    h.durationTenths = r[10];
    h.sampleInterval = r[11];
    ReadAltitudeAndHeartRateFields(r + 13, h, Le16);
    h.trainingEffect = r[42] * 0.1;
    h.epoc = static_cast<std::uint16_t>(Le16(r + 43));
    h.calories = static_cast<std::uint16_t>(Le16(r + 45));
    h.averageCadence = r[47];
    h.distance = Le16(r + 48) * 10u;
    h.averageSpeed = AverageSpeed(h);
    // Fixed point with eight fraction bits: 0x0280 is 640, which gives 2.5.
    h.maxSpeed = Le16(r + 50) / 256.0;
    error = TRDEVICE_ERROR_OK;
    return true;
}

// Turns a marked stream into back-to-back samples and returns the sample size. A begin mark is six
// bytes: the mark, hours, minutes, seconds, tenths and sample size. Malformed input returns 0 with
// `samples` empty, never a partial series.
unsigned K7_2_Imp::ParseSeries(const std::vector<std::uint8_t>& bytes, unsigned stepMs,
                               unsigned limitMs, std::vector<std::uint8_t>& samples)
{
    samples.clear();
    const std::size_t size = bytes.size();
    if (size < SAMPLE_HEADER_SIZE + 1)
        return VerifyFailed("bytes >= sizeof(k7_2_sample_header)", __FILE__, __LINE__), 0;
    if (bytes[0] != LOG_DATA_SERIES_BEGIN_MARK)
        return VerifyFailed("pHeader->m_start_mark == LOG_DATA_SERIES_BEGIN_MARK", __FILE__, __LINE__), 0;
    // The first mark sets the size for the whole stream, and later marks must agree with it. A
    // size of 0 is refused because the loop below would then stop advancing on sample bytes.
    const unsigned sampleSize = bytes[5];
    if (sampleSize == 0)
        return VerifyFailed("sampleSize > 0", __FILE__, __LINE__), 0;

    auto fail = [&](const char* text, int line) {
        VerifyFailed(text, __FILE__, line);
        samples.clear();
        return 0u;
    };
    // Time covered so far, in milliseconds. The position starts at 0, so the loop handles the
    // first mark like the later ones.
    std::uint64_t t = 0;
    std::size_t i = 0;
    while (i < size) {
        // Reaching the log's duration ends the series even without an end mark, and later bytes
        // are not looked at.
        if (bytes[i] == LOG_DATA_SERIES_END_MARK || t >= limitMs)
            return sampleSize;
        if (bytes[i] == LOG_DATA_SERIES_BEGIN_MARK) {
            if (i + SAMPLE_HEADER_SIZE >= size)
                return fail("i + sizeof(k7_2_sample_header) <= bytes", __LINE__);
            const std::uint8_t* mark = &bytes[i];
            if (mark[5] != sampleSize)
                return fail("sampleSize == pHeader->m_sample_size", __LINE__);
            // Time of the mark since the start of the log: 0, 1, 30, 0 is 90000. The gap is filled
            // to one step short of it, as the next real sample covers that step. With t at 10000,
            // a step of 10000 and a mark at 40000, two zero samples are added and t becomes 30000.
            // A step of 0 adds nothing, which keeps the loop finite.
            const std::uint64_t h = mark[1] * 3600000ull + mark[2] * 60000ull + mark[3] * 1000ull +
                                    mark[4] * 100ull;
            // Gaps are filled only up to the log's own length: a damaged mark
            // may claim a time of days.
            for (std::uint64_t f = t + stepMs; stepMs > 0 && f < h && t < limitMs; f += stepMs, t += stepMs)
                samples.insert(samples.end(), sampleSize, 0);
            i += SAMPLE_HEADER_SIZE;
            continue;
        }
        // The escape says that the next byte is data even if it equals a mark, and is itself
        // dropped. With two-byte samples, E1 E0 05 yields the sample E0 05. Marks are looked for
        // just at the start of a sample, so its later bytes need no escape.
        if (bytes[i] == LOG_DATA_SERIES_ESCAPE) {
            if (i + 1 >= size)
                return fail("i + 1 < bytes", __LINE__);
            ++i;
        }
        if (i + sampleSize > size)
            return fail("i + sampleSize <= bytes", __LINE__);
        samples.insert(samples.end(), bytes.begin() + i, bytes.begin() + i + sampleSize);
        i += sampleSize;
        t += stepMs;
    }
    // Running out of bytes exactly between samples is accepted as an end.
    return sampleSize;
}

// Returns 0 for an absent series, a failed page read and a malformed stream alike. The caller
// tells a failed read apart by getLastError; a malformed stream is then treated like an absent
// one.
unsigned K7_2_Imp::readSeries(unsigned firstPage, unsigned stepMs, unsigned limitMs,
                              CspProtocol& protocol, std::vector<std::uint8_t>& samples)
{
    samples.clear();
    if (firstPage == 0)
        return 0;
    std::vector<std::uint8_t> bytes;
    readPages(bytes, firstPage, 0, protocol);
    if (getLastError() != TRDEVICE_ERROR_OK)
        return 0;
    return ParseSeries(bytes, stepMs, limitMs, samples);
}

bool K7_2_Imp::loadSamples(const std::uint8_t* r, unsigned firstPage, CspProtocol& protocol,
                           TrLogImp& log, int& error)
{
    log.laps.clear();
    log.lapCadence.clear();
    log.lapMaxSpeed.clear();
    // A log without laps counts as one segment; with laps the count restarts at 0 and laps of type
    // 1 add to it.
    unsigned segments = 1;
    std::vector<std::uint8_t> raw;
    // Returns true when the last page read failed, after handing its error code to the caller.
    auto walkFailed = [&] {
        if (VERIFY(getLastError() == TRDEVICE_ERROR_OK))
            return false;
        error = getLastError();
        return true;
    };
    if (const unsigned lapCount = r[12]; lapCount != 0) {
        readPages(raw, firstPage, K7_2_LAP_OFFSET, protocol);
        if (walkFailed())
            return false;
        std::size_t laps = lapCount;
        // If the chain is shorter than the lap count claims, only whole laps are decoded.
        if (!VERIFY(lapCount * K7_2_LAP_SIZE <= raw.size()))
            laps = raw.size() / K7_2_LAP_SIZE;
        segments = 0;
        for (std::size_t i = 0; i < laps; ++i) {
            const std::uint8_t* p = &raw[i * K7_2_LAP_SIZE];
            LapRecord lap = ReadLapFields(p, Le16);
            lap.distance = static_cast<std::uint16_t>(Le16(p + 14) * 10u);
            const double seconds = DurationSeconds(lap.hour, lap.minute, lap.second, lap.tenth);
            lap.speedAvg = seconds > 0 ? lap.distance / seconds : 0.0;
            segments += lap.type == 1;
            log.laps.push_back(lap);
            // Cadence and top speed are kept beside the laps, one entry per lap, so the three
            // lists share their indexes.
            log.lapCadence.push_back(p[13]);
            log.lapMaxSpeed.push_back(Le16(p + 16) / 256.0);
        }
    }

    readPages(raw, r[53], 0, protocol);
    if (walkFailed())
        return false;
    decodeRR(log, raw, segments);

    // Zero is refused here because the series need a real step to place samples in time.
    const unsigned storeInterval = r[11];
    if (!VERIFY(storeInterval > 0)) {
        error = TRDEVICE_ERROR_INVALID_DATA;
        return false;
    }
    const LogHeader& h = log.header;
    const unsigned step = storeInterval * 1000;
    // Milliseconds, like the step. Even 255 hours make 918000000, so the sum fits in 32 bits.
    const unsigned limit = h.durationHours * 3600000u + h.durationMinutes * 60000u +
                           h.durationSeconds * 1000u + h.durationTenths * 100u;

    // One sample series: its first page, the sizes it may have, and the decoded bytes. The text is
    // just for the failure report; `allowed` does the test and must agree with it.
    struct Series {
        unsigned page;
        const char* sizeCheck;
        bool (*allowed)(unsigned);
        std::vector<std::uint8_t> samples;
        unsigned size = 0;
    };
    auto zeroOrTwo = [](unsigned s) { return s == 0 || s == 2; };
    auto zeroOrOne = [](unsigned s) { return s == 0 || s == 1; };
    Series distance{r[55], "distSize == 0 || distSize == 2", zeroOrTwo, {}};
    Series altitude{r[54], "altiSize == 0 || altiSize == 2", zeroOrTwo, {}};
    Series temperature{r[58], "tempSize == 0 || tempSize == 1", zeroOrOne, {}};
    Series energy{r[60], "energySize == 0 || energySize == 2", zeroOrTwo, {}};
    Series cadence{r[57], "cadenceSize < 3", [](unsigned s) { return s < 3; }, {}};
    Series heartRate{r[59], "hrSize == 0 || hrSize == 1", zeroOrOne, {}};
    Series epoc{r[56], "epocSize == 0 || epocSize == 2", zeroOrTwo, {}};
    // All seven series are read and checked before the first is copied to the log, so a failure
    // here leaves the log's sample lists untouched.
    for (Series* s : {&distance, &altitude, &temperature, &energy, &cadence, &heartRate, &epoc}) {
        s->size = readSeries(s->page, step, limit, protocol, s->samples);
        if (!VERIFY(getLastError() == TRDEVICE_ERROR_OK)) {
            error = getLastError();
            return false;
        }
        if (!s->allowed(s->size)) {
            VerifyFailed(s->sizeCheck, __FILE__, __LINE__);
            error = TRDEVICE_ERROR_INVALID_DATA;
            return false;
        }
    }

    // Splits the bytes into values of one or two bytes. An absent series has size 0, which empties
    // the list and also keeps the loop from running without advancing.
    auto values = [](const Series& s, auto& out) {
        out.clear();
        for (std::size_t i = 0; s.size && i + s.size <= s.samples.size(); i += s.size) {
            const unsigned v = s.size == 2 ? Le16(&s.samples[i]) : s.samples[i];
            using T = typename std::decay_t<decltype(out)>::value_type;
            // Lists of signed 32-bit elements get their sign from 16 bits: 0xFFF6 becomes -10
            // instead of 65526.
            if constexpr (std::is_same_v<T, std::int32_t>)
                out.push_back(static_cast<std::int16_t>(v));
            else
                out.push_back(static_cast<T>(v));
        }
    };
    values(distance, log.distanceSamples);
    values(altitude, log.altitudeSamples);
    values(temperature, log.temperatureSamples);
    values(energy, log.energySamples);
    values(cadence, log.cadenceSamples);
    values(heartRate, log.hrSamples);
    values(epoc, log.epocSamples);
    error = TRDEVICE_ERROR_OK;
    return true;
}

} // namespace Vaskel::Fenwyr
