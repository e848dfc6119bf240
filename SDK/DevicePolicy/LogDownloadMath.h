#pragma once
// The arithmetic that turns the raw values of a downloaded log into the
// fields of a stored training log: log type, day numbers, seconds, the
// speed, distance and energy-rate series, heart-rate gap bridging and laps.
// Pure functions of their arguments (buildLaps also writes one debug-trace
// line per lap); any thread.
#include "Common/SWToolkit/DateTime.h"
#include "Common/Storage/k7LapData.h"

#include <span>
#include <string>
#include <vector>

namespace Vaskel::Training::LogDownload {

// The Item type and LOGTYPE of a log read from a device of this model.
int logTypeOfModel(int deviceModel);

// The text a lap of this kind carries ("" for an unknown kind).
const char* lapText(int kind);

// Days since 1899-12-30 00:00, the fraction being the time of day; before
// that date the whole part counts back to the day and the time of day is
// taken away (1899-12-29 06:00 is -1.25).
double dayNumber(SwToolkit::DateTime moment);

// Seconds with fraction, and whole seconds truncated toward zero.
double seconds(SwToolkit::TimeSpan span);
int wholeSeconds(SwToolkit::TimeSpan span);

// In place: each inner element becomes the mean of the window that starts
// w/2 places before it, computed left to right so that a window already sees
// the elements replaced before it; the w/2 elements at each edge copy their
// nearest computed neighbour. A list shorter than w/2 + 1, or w < 1, is left
// alone.
void movingAverage(std::vector<double>& values, int window);
// As movingAverage, but each window's mean leaves out its smallest and
// largest value. Nothing happens for w < 3.
void trimmedMean(std::vector<double>& values, int window);

// Speeds and whole-metre cumulative distance from the distance covered in
// each sample interval; only for a nonzero interval and a non-empty list.
struct SpeedSeries {
    std::vector<double> speeds;       // smoothed, metres per second
    double maxSpeed = 0;              // never below 0
    std::vector<double> cumulative;   // whole metres since the start
};
SpeedSeries deriveSpeeds(std::span<const double> distances, int storeInterval);

// Energy per minute from running energy totals; only for a nonzero interval
// and a non-empty list.
std::vector<double> energyRates(std::span<const double> totals, int storeInterval);

// In place: samples of 0 or 255 are no measurement. A gap of at most 60
// seconds carries the last measured value before it (0 at the start); of a
// longer gap the leading samples become 0 until what is left spans 60
// seconds or less, which is then bridged the same way.
void bridgeHeartRateGaps(std::span<int> heartRates, int storeInterval);

// The lap lists of a log as read; an element a list lacks counts as 0.
struct LapLists {
    int count = 0;
    std::vector<SwToolkit::TimeSpan> times;
    std::vector<int> types;
    std::vector<int> ascents;
    std::vector<int> descents;
    std::vector<int> averageHeartRates;
    std::vector<double> averageSpeeds;
    std::vector<int> heartRates;
    std::vector<int> altitudes;
    std::vector<int> distances;
};
// One record per lap with running time, distance and average speed; writes
// the trace line "lapspeed=<speed>" for each.
std::vector<k7LapData> buildLaps(const LapLists& laps);

} // namespace Vaskel::Training::LogDownload
