/*
 * Lays out the plain records that drivers and the device layer exchange, packed so that no padding
 * comes between fields. The size assertions stop the build when a change alters a record's size,
 * but they do not notice two fields of equal size being swapped. Packing leaves some doubles and
 * wider integers at unaligned addresses, so read and write them through the record, not through a
 * pointer to the field.
 */
#pragma once
// The records that cross the device interface, byte for byte as the drivers
// fill them. Multi-byte fields are in host order; drivers convert from the
// device's order. 0xFF (0xFFFF for 16-bit fields) marks a field that is not
// set or that a model does not have.
#include <cstdint>

namespace Vaskel::Fenwyr {

namespace HrLimits {
// Inclusive bounds in beats per minute. 0 lies outside them, so a check that accepts a missing
// reading has to allow it separately.
constexpr int HR_MIN = 30;
constexpr int HR_MAX = 240;
}

#pragma pack(push, 1)

struct DeviceSettings {
    std::uint8_t tones;
    std::uint8_t icons;
    std::uint8_t lights;
    std::uint8_t storeInterval;
    std::uint8_t clockMode;
    std::uint8_t dateMode;
    std::uint8_t altitudeUnit;
    std::uint8_t verticalSpeedUnit;
    std::uint8_t pressureUnit;
    std::uint8_t temperatureUnit;
    std::uint8_t slopeUnit;
    std::uint8_t hrUnit;
    std::uint8_t distanceUnit;
    std::uint8_t speedUnit;
    std::uint8_t hrLowLimit;
    std::uint8_t hrHighLimit;
    std::uint8_t minHr;
    std::uint8_t maxHr;
    std::uint8_t historyMinLimit;
    std::uint8_t historyLowLimit;
    std::uint8_t historyHighLimit;
    std::uint8_t hrLimitAlarm;
    std::uint8_t rfLink;
    std::uint8_t hrStoring;
    std::uint8_t memoryFullWarning;
    std::uint8_t freeLogsWarning;
    // TrDevice::getSettings() presets the first byte to 0, an empty string, so that the 0xFF
    // filling is not read as text.
    std::uint8_t modelArea[50];
    // The three doubles do not use the 0xFF marker; they are preset to -1.0 before a driver fills
    // them.
    double weight;
    double height;
    double activityClass;
    std::uint8_t trainingLevel;
    std::uint8_t gender;
    std::uint16_t birthYear;
    std::uint8_t birthMonth;
    std::uint8_t birthDay;
    std::uint8_t heightUnit;
    std::uint8_t weightUnit;
    std::uint8_t hrZone1;
    std::uint8_t hrZone2;
    std::uint8_t hrZone3;
    std::uint8_t hrZone4;
};
// 26 single bytes, 50 for modelArea, 24 for the doubles and 12 from trainingLevel on make 112.
static_assert(sizeof(DeviceSettings) == 112);

// TrDevice::getHistory() zeroes this record instead of filling it with 0xFF, so a counter that the
// driver skips reads as 0.
struct DeviceHistory {
    std::uint32_t totalDuration;   // seconds
    std::uint16_t resetYear;
    std::uint8_t resetMonth;
    std::uint8_t resetDay;
    std::uint8_t resetHour;
    std::uint8_t resetMinute;
    std::uint16_t highestPoint;    // metres
    std::uint16_t highestYear;
    std::uint8_t highestMonth;
    std::uint8_t highestDay;
    std::uint8_t highestHour;
    std::uint8_t highestMinute;
    std::uint32_t totalAscent;
    std::uint32_t totalDescent;
    std::uint32_t hrBelowLimits;
    std::uint32_t insideLimits;
    std::uint32_t hrAboveLimits;
    std::uint32_t totalDistance;
};
static_assert(sizeof(DeviceHistory) == 42);

struct DeviceInfo {
    std::uint8_t modelCode;        // 8 K7 family, 20 Brevant, 40 Tollan, ...
    // Room for 9 characters and the terminator.
    char modelName[10];            // zero-terminated
    std::uint32_t serialNumber;
    std::uint8_t port;
    char portDescription[50];      // zero-terminated
    std::uint8_t swMajor;
    std::uint8_t swMinor;
    std::uint8_t swBuild;
    std::uint8_t cspVersion;
    std::uint8_t tiVersion[3];
};
static_assert(sizeof(DeviceInfo) == 73);

struct DeviceTime {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
};
static_assert(sizeof(DeviceTime) == 7);

struct LogHeader {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    // Hours, minutes and seconds, without the tenths, decide how many heart-rate samples are
    // derived from beat intervals.
    std::uint8_t durationHours;
    std::uint8_t durationMinutes;
    std::uint8_t durationSeconds;
    std::uint8_t durationTenths;
    // Divides the duration when rates are derived; with 0 none are derived.
    std::uint8_t sampleInterval;   // seconds between samples
    std::uint8_t hasHr;
    std::uint8_t sensorKind;
    // A valid log keeps hrMin <= hrAvg <= hrMax <= 240. Three zeros pass as well.
    std::uint8_t hrMin;
    std::uint8_t hrAvg;
    std::uint8_t hrMax;
    double trainingEffect;
    std::uint16_t calories;
    std::uint16_t epoc;
    double activityClass;
    std::uint8_t useHrLimits;
    std::uint8_t hrLimitLow;
    std::uint8_t hrLimitHigh;
    std::uint16_t timeBelowLimits;
    std::uint16_t timeInsideLimits;
    std::uint16_t timeAboveLimits;
    std::uint8_t hrZone1;
    std::uint8_t hrZone2;
    std::uint8_t hrZone3;
    std::uint8_t hrZone4;
    std::uint16_t timeBelowZone1;
    std::uint16_t timeInZone1;
    std::uint16_t timeInZone2;
    std::uint16_t timeInZone3;
    std::uint16_t timeAboveZone4;
    std::uint32_t distance;        // metres
    double averageSpeed;           // m/s
    std::uint8_t averageCadence;
    // unused1 and unused2 hold their place so that the fields after them keep their offsets.
    std::uint8_t unused1[3];
    double maxSpeed;               // m/s
    std::uint8_t unused2[24];
    std::uint16_t ascent;
    std::uint16_t ascentTime;
    std::uint16_t descent;
    std::uint16_t descentTime;
    std::uint16_t highestAltitude;
    std::uint8_t highestHour;
    std::uint8_t highestMinute;
    std::uint8_t highestSecond;
    std::uint16_t lowestAltitude;
    std::uint8_t lowestHour;
    std::uint8_t lowestMinute;
    std::uint8_t lowestSecond;
};
static_assert(sizeof(LogHeader) == 126);

// A lap's type must be below this, so 5 is the highest value accepted.
constexpr int LAP_COUNT = 6;   // kinds of lap marks; 1 = the log was stopped there

struct LapRecord {
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    std::uint8_t tenth;
    std::uint8_t type;
    std::uint16_t ascent;
    std::uint16_t descent;
    // hrAvg and hr must lie within 30 to 240; 0 is accepted only when the log's check is told that
    // lap heart rates are optional.
    std::uint8_t hrAvg;
    double speedAvg;               // m/s
    std::uint16_t hr;              // heart rate at the lap mark
    std::int16_t altitude;
    // 16 bits end at 65535 m, while the distance in LogHeader has 32.
    std::uint16_t distance;        // metres
};
static_assert(sizeof(LapRecord) == 24);

#pragma pack(pop)

} // namespace Vaskel::Fenwyr
