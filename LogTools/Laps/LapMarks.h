#pragma once
// Lap marks of a stored log: a new mark's lap record, computed from the
// log's samples at a time the user types, inserted in time order with the
// lap after it recomputed; and a lap's text as the file stores it.
//
// A mark covers the time from the mark before it (or the log's start) to
// its own time: its average heart rate (over the seconds outside the log's
// heart-rate gaps, 0 when it has none), ascent, descent and speed (its
// distance over its time) cover that time; its heart rate (none inside a
// gap) and altitude are the samples at the mark; its cumulative distance
// and cumulative average speed run from the log's start. A value
// that the samples cannot give (a series that ends before the mark, a zero
// sample) is taken over from the record before it in the computation, 0 for
// the new mark. Samples lie `interval` seconds apart; with an interval of 0
// the log has no time axis and only the mark's time and text are set.
// Plain functions; any thread, on data of its own.
#include "Common/Storage/k7LapData.h"
#include "Data/HeartRateGaps.h"

#include <string>
#include <vector>

namespace Vaskel::Training {

// Copies of the log's series that a mark reads.
struct MarkSamples {
    std::vector<int> heartRate;
    std::vector<int> altitude;
    std::vector<double> speed;
    std::vector<double> distance;   // cumulative metres
    int interval = 0;               // seconds between two samples
    double duration = 0;            // the log's duration, seconds
    HeartRateGaps gaps;             // where the device heard no heart rate
};

// Inserts a mark at `time` (seconds from the log's start) with the notes as
// its text, after every lap that ends at or before that time, and
// recomputes the lap that follows it. False, changing nothing, when the time
// is not before the log's end.
bool AddMark(std::vector<k7LapData>& laps, double time, const std::string& notes, const MarkSamples& samples);

// Lap k's heart rates, altitude, ascent, descent and speeds over the time
// from the lap before it (or the log's start) to its end, by the rule a new
// mark gives the lap after it: after a mark before it was removed, the lap
// is what it was before that mark was added. A series the log lacks leaves
// its values as they were.
void RecomputeLap(std::vector<k7LapData>& laps, std::size_t k, const MarkSamples& samples);

// The lap's text := `text`, cut to the 511 bytes that fit before the
// terminator without splitting a UTF-8 character; the rest of the field is
// zero.
void SetLapText(k7LapData& lap, const std::string& text);

} // namespace Vaskel::Training
