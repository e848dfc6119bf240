#pragma once
// What the raw log headers of the K7 and K7E share: the same run of fields
// from the ascent to the time below the heart-rate limits, in the byte order
// of each model, and the average speed from distance and duration.
#include "PropertyLibrary/TrDeviceRecords.h"

#include <cstdint>

namespace Vaskel::Fenwyr {

// `r` points at the ascent; read16 reads a 16-bit value in the model's order.
template <class Read16>
void ReadAltitudeAndHeartRateFields(const std::uint8_t* r, LogHeader& h, Read16 read16)
{
    auto orZero = [](unsigned value, unsigned none) { return value == none ? 0u : value; };
    h.ascent = static_cast<std::uint16_t>(orZero(read16(r), 0xFFFF));
    h.ascentTime = static_cast<std::uint16_t>(read16(r + 2));
    h.descent = static_cast<std::uint16_t>(orZero(read16(r + 4), 0xFFFF));
    h.descentTime = static_cast<std::uint16_t>(read16(r + 6));
    h.highestAltitude = static_cast<std::uint16_t>(orZero(read16(r + 8), 0xFFFF));
    if (r[12] <= 59) {
        h.highestHour = r[10];
        h.highestMinute = r[11];
        h.highestSecond = r[12];
    }
    h.lowestAltitude = static_cast<std::uint16_t>(orZero(read16(r + 13), 0x7F7F));
    if (r[17] <= 59) {
        h.lowestHour = r[15];
        h.lowestMinute = r[16];
        h.lowestSecond = r[17];
    }
    // 0xFF as the minimum: the log has no heart rate.
    h.hasHr = r[18] != 0xFF;
    if (h.hasHr) {
        h.hrMin = r[18];
        h.hrMax = r[19];
        h.hrAvg = r[20] ? r[20] : static_cast<std::uint8_t>((r[18] + r[19]) / 2);
    }
    h.hrLimitHigh = r[21];
    h.hrLimitLow = r[22];
    h.timeAboveLimits = static_cast<std::uint16_t>(read16(r + 23));
    h.timeInsideLimits = static_cast<std::uint16_t>(read16(r + 25));
    h.timeBelowLimits = static_cast<std::uint16_t>(read16(r + 27));
}

// The year and the five bytes from `monthOnwards`: month, day, hour, minute, second.
inline void ReadStartTime(unsigned year, const std::uint8_t* monthOnwards, LogHeader& h)
{
    h.year = static_cast<std::uint16_t>(year);
    h.month = monthOnwards[0];
    h.day = monthOnwards[1];
    h.hour = monthOnwards[2];
    h.minute = monthOnwards[3];
    h.second = monthOnwards[4];
}

// The first 13 bytes of a K7 or K7E lap: kind, time, altitude, ascent,
// descent, heart rate at the mark (0xFF: none) and average heart rate.
template <class Read16>
LapRecord ReadLapFields(const std::uint8_t* p, Read16 read16)
{
    LapRecord lap{};
    lap.type = p[0];
    lap.hour = p[1];
    lap.minute = p[2];
    lap.second = p[3];
    lap.tenth = p[4];
    lap.altitude = static_cast<std::int16_t>(read16(p + 5));
    lap.ascent = static_cast<std::uint16_t>(read16(p + 7));
    lap.descent = static_cast<std::uint16_t>(read16(p + 9));
    lap.hr = p[11] == 0xFF ? 0 : p[11];
    lap.hrAvg = p[12];
    return lap;
}

// Seconds of a duration, tenths included.
inline double DurationSeconds(unsigned hours, unsigned minutes, unsigned seconds, unsigned tenths)
{
    return hours * 3600.0 + minutes * 60.0 + seconds + tenths / 10.0;
}

// Metres over the log's duration; 0 for a log of no duration.
inline double AverageSpeed(const LogHeader& h)
{
    const double seconds =
        DurationSeconds(h.durationHours, h.durationMinutes, h.durationSeconds, h.durationTenths);
    return seconds > 0 ? h.distance / seconds : 0.0;
}

} // namespace Vaskel::Fenwyr
