#pragma once
// k7LapData: one lap of a training log, stored as its 576-byte memory image
// in the log file's "LAPS" entry (records back to back, little-endian). The
// layout is part of the file format; do not reorder or resize members.
#include <cstddef>
#include <cstdint>

namespace Vaskel::Training {

// Every member starts at zero, so a record made in code and filled field by
// field writes no stray bytes.
struct k7LapData {
    std::int32_t Altitude = 0;        // at the lap mark, metres
    std::int32_t Padding = 0;         // no content: written as zero, cleared on reading
    double SplitTime = 0;             // start of the log to the end of this lap, seconds
    double LapTime = 0;               // duration of this lap, seconds
    char Name[512] = {};               // the lap's text, NUL-terminated (at most 511 bytes)
    std::int32_t Distance = 0;        // covered in this lap, metres
    std::int32_t SplitDistance = 0;   // start of the log to the end of this lap, metres
    double Speed = 0;                 // average of this lap, m/s
    double SplitSpeed = 0;            // SplitDistance / SplitTime, m/s
    std::int32_t HR = 0;              // at the lap mark, beats per minute
    std::int32_t AvgHR = 0;           // average of this lap, beats per minute
    std::int32_t Ascent = 0;          // during this lap, metres
    std::int32_t Descent = 0;         // during this lap, metres

    // Called for every record read from a file: a foreign padding value is
    // dropped and a name that fills its whole buffer is cut to 511 bytes.
    void Normalize()
    {
        Padding = 0;
        Name[sizeof(Name) - 1] = '\0';
    }
};

static_assert(sizeof(k7LapData) == 576);
static_assert(offsetof(k7LapData, SplitTime) == 8);
static_assert(offsetof(k7LapData, Name) == 24);
static_assert(offsetof(k7LapData, Distance) == 536);
static_assert(offsetof(k7LapData, Speed) == 544);
static_assert(offsetof(k7LapData, HR) == 560);
static_assert(offsetof(k7LapData, Descent) == 572);

} // namespace Vaskel::Training
