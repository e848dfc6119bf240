/*
 * Works out what a part cut from a log needs of its own: its laps, its gaps and its summary
 * values. Laps and gaps are picked from the source's by the cut times, the gaps being marked
 * against the whole source series before they are cut. The summary is then computed from the
 * samples and gaps that the part itself holds, so both must be in the part before RecomputeSummary
 * runs. It sets the part's fields but does not save them.
 */
#include "LogTools/SplitPartSummary.h"

#include "Analysis/Worker/AnalysisRules.h"
#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Vaskel::Training::Split {

namespace {

// A change smaller than this stays pending against the reference, so that jitter of a metre or two
// adds no climb.
constexpr double StepMetres = 3.0;
constexpr int HighestHeartRate = 300;   // above it a sample is a fault, in no band

// The series must not be empty: the end iterator would be dereferenced. The callers test for that
// first.
template <class T>
T Largest(const std::vector<T>& samples)
{
    return *std::max_element(samples.begin(), samples.end());   // the first of equal ones
}

template <class T>
T Smallest(const std::vector<T>& samples)
{
    return *std::min_element(samples.begin(), samples.end());
}

// Truncated, so 150 and 151 give 150. The sum is 64 bits wide to hold long series, and an empty
// series gives 0.
int IntegerMean(const std::vector<int>& samples)
{
    if (samples.empty())
        return 0;
    const long long sum = std::accumulate(samples.begin(), samples.end(), 0LL);
    return static_cast<int>(sum / static_cast<long long>(samples.size()));
}

double Mean(const std::vector<double>& samples)
{
    return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

// The lower bound is excluded and the upper included, so that bands sharing a limit count no
// sample twice. Each sample stands for one interval of seconds.
int SecondsInBand(const std::vector<int>& heartRates, int low, int high, int interval)
{
    const auto count = std::count_if(heartRates.begin(), heartRates.end(),
                                     [low, high](int hr) { return low < hr && hr <= high; });
    return static_cast<int>(count) * interval;
}

} // namespace

// Relies on laps in time order. A lap exactly at the cut is passed over, and the size is returned
// when no lap follows.
std::size_t FirstLapAfter(const std::vector<k7LapData>& laps, double seconds)
{
    std::size_t i = 0;
    while (i < laps.size() && !(laps[i].SplitTime > seconds))
        ++i;
    return i;
}

// Allows one interval past the cut: with a cut at 100 s and interval 2, a lap at 101 s still
// counts and one at 102 s does not.
std::size_t LapCountBefore(const std::vector<k7LapData>& laps, double seconds, int interval)
{
    // A lone lap gets no such allowance: any time after the cut gives 0.
    if (laps.empty() || (laps.size() == 1 && laps.front().SplitTime > seconds))
        return 0;
    std::size_t count = 0;
    while (count < laps.size() && laps[count].SplitTime < seconds + interval)
        ++count;
    return count;
}

// Moves the split times back by the part's start and derives each lap anew from the copied lap
// before it. Laps at 50, 130 and 200 s, cut from 100 to 250, give splits of 30 and 100 s and lap
// times of 30 and 70 s.
std::vector<k7LapData> LapsInRange(const std::vector<k7LapData>& laps, double from, double to, double offset,
                                   int interval)
{
    const std::size_t first = FirstLapAfter(laps, from);
    const std::size_t count = LapCountBefore(laps, to, interval);
    std::vector<k7LapData> copied;
    double previousTime = 0.0;
    double previousDistance = 0.0;
    for (std::size_t i = first; i < count; ++i) {
        k7LapData lap = laps[i];
        lap.SplitTime -= from;
        lap.SplitDistance = static_cast<std::int32_t>(std::trunc(lap.SplitDistance - offset));
        lap.LapTime = lap.SplitTime - previousTime;
        // Taken between splits already truncated, so that the lap distances add up to the last
        // split distance.
        lap.Distance = static_cast<std::int32_t>(std::trunc(lap.SplitDistance - previousDistance));
        previousTime = lap.SplitTime;
        previousDistance = lap.SplitDistance;
        copied.push_back(lap);
    }
    return copied;
}

// A gap is marked at work when at least one of its samples was counted in the source. This must
// precede the cut, as the mask needs the source's whole series.
HeartRateGaps GapsOfPart(const HeartRateGaps& sourceGaps, std::size_t samples, int interval, int from, int to)
{
    const std::vector<bool> counted = Analysis::AtWorkMask(samples, sourceGaps, interval);
    // The first sample at or after a second.
    const auto sampleAt = [interval](int second) {
        // Rounds up: with interval 2, a gap from 5 to 9 covers samples 3 and 4, at 6 and 8 s. A
        // gap between two samples covers none and keeps its mark.
        return static_cast<std::size_t>((static_cast<long long>(second) + interval - 1) / interval);
    };
    HeartRateGaps marked = sourceGaps;
    if (interval > 0) {
        for (HeartRateGap& gap : marked) {
            const std::size_t end = std::min(samples, sampleAt(gap.end));
            for (std::size_t i = sampleAt(gap.first); i < end && !gap.atWork; ++i)
                gap.atWork = counted[i];
        }
    }
    return GapsWithin(marked, from, to);
}

// Measures from a reference that moves only on a change of 3 m or more. With interval 2, altitudes
// 100, 101, 102, 104 give 4 m of ascent in 6 s, and 104 becomes the reference.
AscentDescent ComputeAscentDescent(const std::vector<int>& altitudes, int interval)
{
    AscentDescent result;
    if (altitudes.empty())
        return result;
    int reference = altitudes.front();
    int up = 0;
    int down = 0;
    double ascentSeconds = 0;
    double descentSeconds = 0;
    for (int altitude : altitudes) {
        const int d = altitude - reference;
        // Crossing to the other side of the reference drops the seconds gathered so far; a sample
        // level with it leaves both counts alone.
        if (d > 0) {
            up += interval;
            down = 0;
        } else if (d < 0) {
            down += interval;
            up = 0;
        }
        if (d <= -StepMetres) {
            descentSeconds += down;
            result.descent += -d;
            reference = altitude;
            up = down = 0;
        } else if (d >= StepMetres) {
            ascentSeconds += up;
            result.ascent += d;
            reference = altitude;
            up = down = 0;
        }
    }
    result.ascentSeconds = static_cast<int>(std::trunc(ascentSeconds));
    result.descentSeconds = static_cast<int>(std::trunc(descentSeconds));
    return result;
}

void RecomputeSummary(TrainingLog& part, int interval)
{
    // A gap's values were drawn, never heard: the summary leaves them out,
    // and a part that heard nothing has no heart rate, EPOC or maximum to
    // show.
    const HeartRateGaps gaps = ReadHeartRateGaps(part);
    auto heardOnly = [&](auto samples) { return HeardSamples(samples, gaps, interval); };
    auto largestHeard = [&](const auto& samples) {
        const auto heard = heardOnly(samples);
        // Zero replaces the old maximum when all samples lie in gaps, whereas a part without the
        // series keeps its field.
        return heard.empty() ? typename decltype(heard)::value_type() : Largest(heard);
    };
    if (const auto effort = part.GetEffortSamples().GetValue(); !effort.empty())
        part.GetPeakEpoc().SetValue(largestHeard(effort));
    // Speed, distance, cadence and altitude are used whole, samples in heart-rate gaps included.
    if (const auto speed = part.GetSpeedSamples().GetValue(); !speed.empty()) {
        part.GetMaxSpeed().SetValue(Largest(speed));
        part.GetAvgSpeed().SetValue(Mean(speed));
    }
    // The difference makes the starting value irrelevant: a series from 5000 to 8000 gives 3000.
    if (const auto distance = part.GetDistanceSamples().GetValue(); !distance.empty())
        part.GetDistance().SetValue(Largest(distance) - Smallest(distance));
    if (const auto cadence = part.GetCadenceSamples().GetValue(); !cadence.empty())
        part.GetAvgCadence().SetValue(IntegerMean(cadence));
    // Tests the full series, not the heard one, so that a part lying wholly in gaps has its
    // heart-rate fields set to 0.
    if (const auto all = part.GetHrSamples().GetValue(); !all.empty()) {
        const std::vector<int> hr = heardOnly(all);
        part.GetMaxHr().SetValue(hr.empty() ? 0 : Largest(hr));
        part.GetAvgHr().SetValue(IntegerMean(hr));
        part.GetMinHr().SetValue(hr.empty() ? 0 : Smallest(hr));
        const int high = part.GetHrHighLimit().GetValue();
        const int low = part.GetHrLowLimit().GetValue();
        // With limits 120 and 150, a rate of 150 is inside and 120 below; 0 and 301 fall in no
        // band.
        part.GetSecondsAbove().SetValue(SecondsInBand(hr, high, HighestHeartRate, interval));
        part.GetSecondInside().SetValue(SecondsInBand(hr, low, high, interval));
        part.GetSecondsBelow().SetValue(SecondsInBand(hr, 0, low, interval));
    }
    if (const auto altitude = part.GetAltitudeSamples().GetValue(); !altitude.empty()) {
        const AscentDescent climbs = ComputeAscentDescent(altitude, interval);
        part.GetAscent().SetValue(climbs.ascent);
        part.GetDescent().SetValue(climbs.descent);
        part.GetAscentSeconds().SetValue(climbs.ascentSeconds);
        part.GetDescentSeconds().SetValue(climbs.descentSeconds);
        part.GetMaxAlt().SetValue(Largest(altitude));
        part.GetMinAlt().SetValue(Smallest(altitude));
    }
    if (const auto ventilation = part.GetVentilationSamples().GetValue(); !ventilation.empty())
        part.GetMaxVentilation().SetValue(largestHeard(ventilation));
    if (const auto vo2 = part.GetVo2Samples().GetValue(); !vo2.empty())
        part.GetMaxOxygenConsumption().SetValue(largestHeard(vo2));
    if (const auto respiration = part.GetRespirationSamples().GetValue(); !respiration.empty())
        part.GetMaxBreathingFrequency().SetValue(largestHeard(respiration));
    if (const auto energy = part.GetEnergySamples().GetValue(); !energy.empty()) {
        // The part's energy as a log's: from the first second it heard to
        // the last, a receiver gap between them or marked at work (its
        // source counted it) as the analysis drew it.
        const double kcal = Analysis::EnergyAtWork(energy, gaps, interval);
        part.GetTotalEnergyConsumption().SetValue(static_cast<int>(std::trunc(kcal)));
    }
}

} // namespace Vaskel::Training::Split
