#pragma once
// What makes a split part's laps and summary its own once its series are
// cut: the source laps of its time range measured from the part's start,
// and the summary values recomputed from the part's series. A summary
// value whose series is empty in the part keeps the source log's value.
// Stateless; the caller holds the part log's lock.
#include "Common/Storage/k7LapData.h"
#include "Data/HeartRateGaps.h"

#include <cstddef>
#include <vector>

namespace Vaskel::Training {
class TrainingLog;
}

namespace Vaskel::Training::Split {

// The first lap ending after the time; laps.size() when none does.
std::size_t FirstLapAfter(const std::vector<k7LapData>& laps, double seconds);

// The leading laps ending before the time plus one sample interval, so a
// lap ending just after a cut belongs to both neighbouring parts. A lone
// lap ending after the time counts 0.
std::size_t LapCountBefore(const std::vector<k7LapData>& laps, double seconds, int interval);

// The laps of [from, to) with split times from `from` and cumulative
// distances from `offset` (metres); the first lap's time and distance cover
// only the stretch inside the range.
std::vector<k7LapData> LapsInRange(const std::vector<k7LapData>& laps, double from, double to, double offset,
                                   int interval);

// The source's gaps as a part cut from second `from` up to `to` holds them
// (GapsWithin), each gap whose seconds the source's energy counted marked
// at work: a part whose end lies inside a receiver gap of its source counts
// that gap's energy as the source did, and so does a later analysis of the
// part, which reads the mark from its note. `samples`: how many samples,
// one every `interval` seconds, the source holds.
HeartRateGaps GapsOfPart(const HeartRateGaps& sourceGaps, std::size_t samples, int interval, int from, int to);

struct AscentDescent {
    int ascent = 0;           // metres
    int descent = 0;          // metres
    int ascentSeconds = 0;
    int descentSeconds = 0;
};

// Climbs and drops counted in steps of at least 3 m from the last counted
// point; each step is credited with the seconds spent on its side of that
// point since the altitude was last on the other side.
AscentDescent ComputeAscentDescent(const std::vector<int>& altitudes, int interval);

// Sets the part's summary fields from its own series (interval in seconds).
void RecomputeSummary(TrainingLog& part, int interval);

} // namespace Vaskel::Training::Split
