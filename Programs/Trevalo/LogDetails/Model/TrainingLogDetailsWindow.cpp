// The figures of a chart span: recomputed from the sample series.
#include "Analysis/Worker/AnalysisRules.h"
#include "Programs/Trevalo/LogDetails/Model/SampleRange.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <algorithm>

namespace Vaskel::Training {

namespace {

// A series shorter than the span counts only its own samples; one that has
// no sample at the span's first position gives nothing.
template <class T>
bool HasRun(const std::vector<T>& samples, long first)
{
    return first >= 0 && static_cast<std::size_t>(first) < samples.size();
}

// Positions past a series' end moved back onto it.
void ClampToSeries(long& first, long& last, std::size_t size)
{
    // With 100 samples, positions 120 and 150 become 98 and 99. An empty series gives 0 and -1,
    // and At turns the -1 into 0.
    const long n = static_cast<long>(size);
    if (first >= n)
        first = n - 2 < 0 ? 0 : n - 2;
    if (last >= n)
        last = n - 1;
}

// A negative position cast straight to an unsigned type would become a huge index.
std::size_t At(long position) { return static_cast<std::size_t>(position < 0 ? 0 : position); }

// Where the run of a span's largest and smallest sample ends: an empty span
// stands for its first sample there, as the run figures take it.
std::size_t ExtremesEnd(long first, long last) { return std::max(At(last), At(first) + 1); }

// The rates (kcal a minute) of the span's samples alone, at their places in
// the log's series, the others 0: the log's energy of them is the span's.
std::vector<double> RatesOfSpan(const std::vector<double>& rates, std::size_t first, std::size_t end)
{
    // The result is as long as the log's series, so each rate keeps its time and m_gaps still
    // fits. Rates 5, 6, 7, 8 with first 1 and end 3 give 0, 6, 7, 0.
    std::vector<double> span(rates.size(), 0.0);
    const std::size_t to = std::min(end, rates.size());
    // A span that starts past the series, or is empty, leaves all the rates at 0.
    if (first < to)
        std::copy(rates.begin() + static_cast<std::ptrdiff_t>(first), rates.begin() + static_cast<std::ptrdiff_t>(to),
                  span.begin() + static_cast<std::ptrdiff_t>(first));
    return span;
}

} // namespace

// The high limit is passed before the low one here, while ComputeHrLimitStatistics takes the low
// one first.
void TrainingLogDetailsModel::OnTimeWindow(const TimeWindowEvent& event)
{
    const TimeWindow& window = event.Value();
    ComputeWindowStatistics(window.windowStart, window.windowEnd, window.hrHighLimit, window.hrLowLimit);
}

// Turns the span into sample positions, then recomputes each figure whose series has samples
// there. The order of the blocks matters: ClampToSeries changes first and last in place, so later
// blocks work on the positions it left.
void TrainingLogDetailsModel::ComputeWindowStatistics(double start, double end, double high, double low)
{
    // Without a log, or with an end before the log's start, nothing changes.
    if (!m_log || end < 0)
        return;
    const int interval = m_storeInterval.GetValue();
    if (start < 0)
        start = 0;
    // A start inside the first interval counts as the log's start, 4 s at an interval of 10 s for
    // example. This also lets the whole-log test below succeed.
    if (start < interval)
        start = 0;
    m_windowStart = start;
    // A span that starts after the log's end has no samples, so its figures become 0.
    if (m_windowStart > m_logDuration) {
        ClearWindowStatistics();
        return;
    }
    // An end past the log is cut to its duration, so such a span can still count as the whole log.
    if (end > m_logDuration)
        end = m_logDuration;
    m_windowEnd = end;

    // At an interval of 10 s, a span from 600 to 1200 s gives first 60 and last 119.
    long first = Position(m_windowStart);
    long last = Position(m_windowEnd) - 1;
    // A span shorter than one interval would otherwise end before it starts.
    if (last < first)
        last = first;
    // Counted from the log's start and not from the model's present value, so one span does not
    // shift the next.
    m_windowStartTime.SetValue(m_logStartTime + static_cast<double>(first) * interval / 86400.0);
    m_windowEndTime.SetValue(m_logStartTime + static_cast<double>(last) * interval / 86400.0);

    // The whole log with its own limits needs no recomputing: BindLog brings the stored figures
    // back. It also refreshes the views, hence the return.
    if (start == 0 && end == m_logDuration && high == m_boundHrHighLimit && low == m_boundHrLowLimit) {
        BindLog();
        return;
    }

    // With positions 60 and 119 at 10 s this is 590 s. m_logDuration keeps the log's own length.
    m_duration.SetValue(static_cast<double>(last - first) * interval);

    const std::vector<double>& distances = m_distanceSamples.Samples();
    // The distance series is read as running totals, so the span's distance is the difference of
    // its ends: 2400 m and 5000 m give 2600 m. An end without a sample counts as 0.
    const double startDistance = HasRun(distances, first) ? distances[At(first)] : 0.0;
    const double endDistance = last != 0 && HasRun(distances, last) ? distances[At(last)] : 0.0;
    if (m_hasSpeed.GetValue()) {
        m_distance.SetValue(endDistance - startDistance);
        const std::vector<double>& speeds = m_speedSamples.Samples();
        if (HasRun(speeds, first) && HasRun(speeds, last) && last != 0) {
            m_maxSpeed.SetValue(MaxDoubleSample(speeds, At(first), At(last)));
            m_avgSpeed.SetValue(AverageDoubleSample(speeds, At(first), At(last)));
        }
    }

    const std::vector<int>& heartRates = m_heartRateSamples.Samples();
    if (!heartRates.empty()) {
        ClampToSeries(first, last, heartRates.size());
        // Only what was heard: a span wholly inside a gap has no heart rate (0).
        const std::vector<int> heard = HeardSamples(heartRates, m_gaps, interval, At(first), At(last));
        const std::vector<int> extremes =
            HeardSamples(heartRates, m_gaps, interval, At(first), ExtremesEnd(first, last));
        m_maxHr.SetValue(MaxIntSample(extremes, 0, extremes.size()));
        m_avgHr.SetValue(AverageIntSample(heard, 0, heard.size()));
        m_minHr.SetValue(MinIntSample(extremes, 0, extremes.size()));
        // The limits are cut to whole beats, 150.7 to 150, and the counts below use those whole
        // values.
        m_hrHighLimit.SetValue(static_cast<int>(high));
        m_hrLowLimit.SetValue(static_cast<int>(low));
        // For all but very short spans this sets maximum, average and minimum again from its own
        // positions. Where it returns early, the three values set above stand. Both calls work
        // from m_windowStart and m_windowEnd, which is why those are set first.
        ComputeHrLimitStatistics(m_hrLowLimit.GetValue(), m_hrHighLimit.GetValue());
        ComputeZoneTimes(heartRates, interval);
    }

    const std::vector<double>& efforts = m_effortSamples.Samples();
    // With no effort sample at the span's first position the peak stays as it was.
    if (HasRun(efforts, first)) {
        const std::vector<double> heard = HeardSamples(efforts, m_gaps, interval, At(first), ExtremesEnd(first, last));
        m_peakEpoc.SetValue(MaxDoubleSample(heard, 0, heard.size()));
    }
    // The maxima of what was heard in the span, 0 when nothing was.
    const auto largestHeard = [&](const std::vector<int>& samples) {
        const std::vector<int> heard = HeardSamples(samples, m_gaps, interval, At(first), ExtremesEnd(first, last));
        return MaxIntSample(heard, 0, heard.size());
    };
    if (HasRun(m_ventilationSamples.Samples(), first))
        m_maxVentilation.SetValue(largestHeard(m_ventilationSamples.Samples()));
    if (HasRun(m_vo2Samples.Samples(), first))
        m_maxOxygenConsumption.SetValue(largestHeard(m_vo2Samples.Samples()));
    if (HasRun(m_respirationSamples.Samples(), first))
        m_maxBreathingFrequency.SetValue(largestHeard(m_respirationSamples.Samples()));
    if (const std::vector<double>& rates = m_energySamples.Samples(); !rates.empty()) {
        // The log's energy counts from its first second heard to its last;
        // of that, the span's samples.
        const double kcal = Analysis::EnergyAtWork(RatesOfSpan(rates, At(first), At(last)), m_gaps, interval);
        // The fraction is dropped: 412.9 kcal shows as 412.
        m_totalEnergyConsumption.SetValue(static_cast<int>(kcal));
    }
    // Has to follow the new peak, from which it is worked out.
    if (!efforts.empty())
        m_trainingEffect.SetValue(TrainingEffectFromEpoc(m_peakEpoc.GetValue()));

    const std::vector<int>& altitudes = m_altitudeSamples.Samples();
    if (!altitudes.empty()) {
        // The altitude series may be shorter than the heart-rate series, so the positions are
        // fitted again.
        ClampToSeries(first, last, altitudes.size());
        m_maxAltitude.SetValue(MaxIntSample(altitudes, At(first), At(last)));
        m_minAltitude.SetValue(MinIntSample(altitudes, At(first), At(last)));
        // Takes seconds, not positions, and works out its own positions from them.
        ComputeAscentDescent(m_windowStart, m_windowEnd);
    }

    // Only the models are refreshed for a span; m_refresh is called by BindLog.
    if (m_refreshModels)
        m_refreshModels->RefreshModels();
}

// Splits the heard samples of the window into time below, inside and above the two limits, and
// sets the heart-rate figures from the same samples.
void TrainingLogDetailsModel::ComputeHrLimitStatistics(int low, int high)
{
    const int interval = m_storeInterval.GetValue();
    long first = Position(m_windowStart);
    long last = Position(m_windowEnd);
    const std::vector<int>& samples = m_heartRateSamples.Samples();
    ClampToSeries(first, last, samples.size());
    // A window this short keeps the figures its caller set, and the three times stay unchanged.
    if (last - 1 <= first)
        return;
    const std::vector<int> heard = HeardSamples(samples, m_gaps, interval, At(first), At(last - 1));
    m_maxHr.SetValue(MaxIntSample(heard, 0, heard.size()));
    m_avgHr.SetValue(AverageIntSample(heard, 0, heard.size()));
    m_minHr.SetValue(MinIntSample(heard, 0, heard.size()));
    // Samples in gaps are already left out, so the three times cover the time heard and not the
    // whole span. 12 samples at an interval of 10 s make 120 s.
    const int below = CountSamplesInRange(heard, 0, heard.size(), 0, low, false);
    const int inside = CountSamplesInRange(heard, 0, heard.size(), low, high, false);
    const int above = CountSamplesInRange(heard, 0, heard.size(), high, 300, false);
    m_secondsAbove.SetValue(static_cast<double>(above) * interval);
    m_secondsInside.SetValue(static_cast<double>(inside) * interval);
    m_secondsBelow.SetValue(static_cast<double>(below) * interval);
}

// Counts a climb or descent only once the altitude has moved 3 m from a reference, which then
// moves there; smaller wobbles add nothing. At 10 s, altitudes 100, 101, 102, 104, 104 give 4 m of
// ascent in 30 s, and the reference becomes 104.
void TrainingLogDetailsModel::ComputeAscentDescent(double start, double end)
{
    constexpr double threshold = 3.0;
    const std::vector<int>& altitudes = m_altitudeSamples.Samples();
    const double total = static_cast<double>(static_cast<long>(end - start));
    const int interval = m_storeInterval.GetValue();
    double up = 0, down = 0, ascentSeconds = 0, descentSeconds = 0;
    long ascent = 0, descent = 0;
    if (interval != 0) {
        long i = static_cast<long>(start / interval);
        if (i < 0)
            i = 0;
        long stop = static_cast<long>(end / interval);
        // Keeps the loop's index inside the series when the span runs past its last altitude.
        if (stop > static_cast<long>(altitudes.size()))
            stop = static_cast<long>(altitudes.size());
        // If the start lies past the series, the 0 is not used, because the loop does not run.
        double reference = HasRun(altitudes, i) ? altitudes[At(i)] : 0.0;
        // The sample at stop - 1 is not visited.
        for (; i < stop - 1; ++i) {
            const double diff = altitudes[At(i)] - reference;
            // Time builds up on one side of the reference only: a sample on the other side starts
            // that side's time and clears this one's. A sample equal to the reference leaves both
            // as they are.
            if (diff > 0) {
                up += interval;
                down = 0;
            } else if (diff < 0) {
                down += interval;
                up = 0;
            }
            if (diff <= -threshold) {
                descentSeconds += down;
                // diff is negative here, so subtracting it adds to the descent: from 100 to 96
                // adds 4.
                descent = static_cast<long>(static_cast<double>(descent) - diff);
                reference = altitudes[At(i)];
                up = down = 0;
            } else if (diff >= threshold) {
                ascentSeconds += up;
                ascent = static_cast<long>(static_cast<double>(ascent) + diff);
                reference = altitudes[At(i)];
                up = down = 0;
            }
        }
    }
    m_ascent.SetValue(static_cast<int>(ascent));
    m_descent.SetValue(static_cast<int>(descent));
    m_ascentSeconds.SetValue(static_cast<int>(ascentSeconds));
    m_descentSeconds.SetValue(static_cast<int>(descentSeconds));
    // What is neither climb nor descent is flat, including moves that never reached the threshold:
    // 600 s with 200 up and 150 down leaves 250.
    m_flatSeconds.SetValue(static_cast<int>(total - (ascentSeconds + descentSeconds)));
}

// Only figures are zeroed. The sample series, the gaps and m_logDuration stay, so the next span
// inside the log can be computed from them.
void TrainingLogDetailsModel::ClearWindowStatistics()
{
    m_trainingEffect.SetValue(0);
    m_peakEpoc.SetValue(0);
    m_distance.SetValue(0);
    m_maxSpeed.SetValue(0);
    m_avgSpeed.SetValue(0);
    m_avgCadence.SetValue(0);
    m_maxHr.SetValue(0);
    m_avgHr.SetValue(0);
    m_minHr.SetValue(0);
    m_secondsAbove.SetValue(0);
    m_secondsInside.SetValue(0);
    m_secondsBelow.SetValue(0);
    for (auto& seconds : m_zoneSeconds)
        seconds.SetValue(0);
    m_maxAltitude.SetValue(0);
    m_minAltitude.SetValue(0);
    m_ascent.SetValue(0);
    m_descent.SetValue(0);
    m_ascentSeconds.SetValue(0);
    m_descentSeconds.SetValue(0);
    m_flatSeconds.SetValue(0);
    m_maxVentilation.SetValue(0);
    m_maxOxygenConsumption.SetValue(0);
    m_maxBreathingFrequency.SetValue(0);
    m_totalEnergyConsumption.SetValue(0);
}

} // namespace Vaskel::Training
