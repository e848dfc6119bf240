/*
 * Moves a log's start back in place by reading each stored value, changing it and setting it
 * again. Start time and duration shift by the full seconds, the sample series by whole samples,
 * and the laps last, since a log without laps returns there. Nothing records that a shift was
 * made, so a second call adds its time again.
 */
#include "LogTools/EarlierStart.h"

#include "Data/TrainingLog.h"

#include <vector>

namespace Vaskel::Training {

namespace {

// `count` samples in front of the series; `repeatFirst` for a level that was
// there before it was measured. An empty series has no time axis to move.
template <class T>
void PutInFront(ModelToolkit::IValue<std::vector<T>>& series, std::size_t count, bool repeatFirst)
{
    std::vector<T> samples = series.GetValue();
    if (samples.empty() || count == 0)
        return;
    // The conditional yields a copy of the first sample, so the insert cannot disturb the value it
    // repeats.
    samples.insert(samples.begin(), count, repeatFirst ? samples.front() : T {});
    series.SetValue(samples);
}

} // namespace

void StartEarlier(TrainingLog& log, int seconds)
{
    if (seconds <= 0)
        return;
    // The start time counts in days: 43200 seconds move it back by 0.5.
    log.GetStartTime().SetValue(log.GetStartTime().GetValue() - seconds / 86400.0);
    log.GetDuration().SetValue(log.GetDuration().GetValue() + seconds);

    const int interval = log.GetStoreInterval().GetValue();
    // Integer division: 12 seconds at an interval of 5 give 2 samples, while start and duration
    // still move by 12.
    const std::size_t count = interval > 0 ? static_cast<std::size_t>(seconds / interval) : 0;
    PutInFront(log.GetHrSamples(), count, false);
    PutInFront(log.GetEffortSamples(), count, false);
    PutInFront(log.GetVentilationSamples(), count, false);
    PutInFront(log.GetRespirationSamples(), count, false);
    PutInFront(log.GetVo2Samples(), count, false);
    PutInFront(log.GetTempSamples(), count, true);
    PutInFront(log.GetEnergySamples(), count, false);
    PutInFront(log.GetAltitudeSamples(), count, true);
    PutInFront(log.GetDistanceSamples(), count, false);
    PutInFront(log.GetSpeedSamples(), count, false);
    PutInFront(log.GetCadenceSamples(), count, false);

    std::vector<k7LapData> laps = log.GetLaps().GetValue();
    if (laps.empty())
        return;
    for (k7LapData& lap : laps) {
        // Split times run from the log's start, so each lap's shifts: with 60 added, 300 and 600
        // become 360 and 660.
        lap.SplitTime += seconds;
        lap.SplitSpeed = lap.SplitTime > 0 ? lap.SplitDistance / lap.SplitTime : 0;
    }
    k7LapData& first = laps.front();
    first.LapTime += seconds;
    first.Speed = first.LapTime > 0 ? first.Distance / first.LapTime : 0;
    log.GetLaps().SetValue(laps);
}

} // namespace Vaskel::Training
