#pragma once
// The fixed records the diary and the team monitor exchange, in files and in
// copied-data messages. Their memory images are the formats (little-endian,
// natural alignment), so sizes and offsets are checked here at compile time.
// Text fields hold zero-terminated text; Normalize (called on every record
// read from a file) terminates a field that a damaged file left open.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vaskel::Monitor {

// One athlete offered to the team monitor in the manager athletes file.
struct MonitorAthleteData {
    char Name[512] = {};   // at most 511 bytes
    std::int32_t ID = 0;
    std::int32_t MaxHR = 0;
    std::int32_t HRZoneValue1 = 0;
    std::int32_t HRZoneValue2 = 0;
    std::int32_t HRZoneValue3 = 0;
    std::int32_t HRZoneValue4 = 0;
    std::int32_t HRZoneValue5 = 0;

    void Normalize() { Name[sizeof Name - 1] = '\0'; }
};
static_assert(sizeof(MonitorAthleteData) == 540);
static_assert(offsetof(MonitorAthleteData, ID) == 512 && offsetof(MonitorAthleteData, HRZoneValue5) == 536);

// One coach of the diary's database in the manager coaches file.
struct ManagerCoachData {
    char Name[512] = {};   // at most 511 bytes
    std::int32_t ID = 0;

    void Normalize() { Name[sizeof Name - 1] = '\0'; }
};
static_assert(sizeof(ManagerCoachData) == 516);
static_assert(offsetof(ManagerCoachData, ID) == 512);

// One lap mark of a recorded session, in an athlete session log.
struct MonitorLapData {
    std::int32_t LapTime = 0;       // s since the previous mark (the start for the first)
    std::int32_t SessionTime = 0;   // recorded s of the session at the mark
    std::int32_t LapNumber = 0;     // 1 for the first mark
    std::int32_t HeartRate = 0;     // bpm at the mark, 0 when there was none
    char Text[250] = {};            // at most 249 bytes
    std::uint8_t Padding[2] = {};
    std::uint32_t Color = 0;        // 0x00BBGGRR

    void Normalize() { Text[sizeof Text - 1] = '\0'; }
};
static_assert(sizeof(MonitorLapData) == 272);
static_assert(offsetof(MonitorLapData, HeartRate) == 12 && offsetof(MonitorLapData, Text) == 16 &&
              offsetof(MonitorLapData, Color) == 268);

// One path of a record list: a session log to hand over, or a log of a
// saved session.
struct LogTransferData {
    static constexpr std::size_t MaxPath = 511;
    char path[512] = {};

    // False, and the record unchanged, for a path that does not fit: a path
    // cut short would name another file.
    bool SetPath(const std::string& text);
    std::string Path() const;
    void Normalize() { path[sizeof path - 1] = '\0'; }
};
static_assert(sizeof(LogTransferData) == 512);

// An athlete created in the team monitor, sent to the diary.
struct AthleteCopyRecord {
    std::int32_t YearOfBirth = 0;
    char Name[100] = {};             // at most 99 bytes
    double Weight = 0;               // kg
    std::int32_t Height = 0;         // cm
    std::uint8_t IsMale = 0;
    std::uint8_t IsSmoking = 0;
    std::uint8_t Padding1[2] = {};
    double ActivityClass = 0;
    std::uint8_t AltitudeIsMetric = 0;
    std::uint8_t TemperatureIsMetric = 0;
    std::uint8_t DistanceIsMetric = 0;
    std::uint8_t PressureIsMetric = 0;
    std::uint8_t WeightIsMetric = 0;
    std::uint8_t Padding2[3] = {};
    std::int32_t SpeedUnit = 0;        // 1 or 2
    std::int32_t TeamId = 0;           // the coach's item id; -1 from the training edition
    std::int32_t MonitorAthleteId = 0; // the monitor's own id, echoed in the diary's answer
    std::int32_t HRZoneValue1 = 0;
    std::int32_t HRZoneValue2 = 0;
    std::int32_t HRZoneValue3 = 0;
    std::int32_t HRZoneValue4 = 0;
    std::int32_t HRZoneValue5 = 0;

    void Normalize() { Name[sizeof Name - 1] = '\0'; }
};
static_assert(sizeof(AthleteCopyRecord) == 168);
static_assert(offsetof(AthleteCopyRecord, Name) == 4 && offsetof(AthleteCopyRecord, Weight) == 104 &&
              offsetof(AthleteCopyRecord, Height) == 112 && offsetof(AthleteCopyRecord, IsMale) == 116 &&
              offsetof(AthleteCopyRecord, IsSmoking) == 117 && offsetof(AthleteCopyRecord, ActivityClass) == 120 &&
              offsetof(AthleteCopyRecord, AltitudeIsMetric) == 128 &&
              offsetof(AthleteCopyRecord, WeightIsMetric) == 132 && offsetof(AthleteCopyRecord, SpeedUnit) == 136 &&
              offsetof(AthleteCopyRecord, TeamId) == 140 && offsetof(AthleteCopyRecord, MonitorAthleteId) == 144 &&
              offsetof(AthleteCopyRecord, HRZoneValue1) == 148 && offsetof(AthleteCopyRecord, HRZoneValue5) == 164);

// Copies text into a fixed field, cut to the field less its terminator.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, length);
    for (std::size_t i = length; i < N; ++i)
        field[i] = '\0';
}

// The text of a fixed field, up to its first zero byte and never beyond it.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

} // namespace Vaskel::Monitor
