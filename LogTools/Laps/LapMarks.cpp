#include "LogTools/Laps/LapMarks.h"

#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/VectorRangeModel.h"
#include "LogTools/Laps/AscentDescentCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vaskel::Training {

namespace {

using ModelToolkit::TValueModel;
template <class T>
using ValueAt = BuilderToolkit::VectorRangeValueModel<T>;
template <class T>
using Average = BuilderToolkit::VectorRangeAvgValueModel<T, T>;
using Growth = BuilderToolkit::VectorRangeTotalValueModel<double, double>;

int TruncatedMetres(double metres)
{
    if (!(metres > -2147483648.0 && metres < 2147483648.0))
        return 0;
    return static_cast<int>(metres);
}

// The models of one computation: the range start..end over the log's series.
struct MarkModels {
    explicit MarkModels(const MarkSamples& samples, double start, double end)
        : start(start), end(end), speeds(samples.speed), distances(samples.distance),
          heartRates(samples.heartRate), speedAtMark(&samples.speed, &this->end, samples.interval),
          averageSpeed(&speeds, &zero, &this->end, nullptr, samples.interval),
          lapSpeedSamples(&speeds, &this->start, &this->end, nullptr, samples.interval),
          distance(&distances, &zero, &this->end, nullptr, samples.interval),
          averageHr(&heartRates, &this->start, &this->end, nullptr, samples.interval),
          climb(&samples.altitude, &this->start, &this->end, &ascent, &descent, &ascentTime, &descentTime, &flatTime,
                samples.interval),
          hrAtMark(&samples.heartRate, &this->end, samples.interval),
          altitudeAtMark(&samples.altitude, &this->end, samples.interval), gaps(samples.gaps),
          interval(samples.interval), hasDistance(!samples.distance.empty())
    {
        // The calculator computes at its first change; the average again.
        this->start.SetValue(start);
    }

    // What the models give for the range, into a lap record whose time and
    // distance are already its own.
    void Fill(k7LapData& lap) const
    {
        lap.AvgHR = AverageHr();
        lap.Ascent = ascent.GetValue();
        lap.Descent = descent.GetValue();
        // A heart rate inside a gap was drawn, never heard: none.
        const double at = end.GetValue();
        const bool unheard = interval >= 1 && at >= 0 && at < 2147483647.0 &&
                             InHeartRateGap(gaps, static_cast<std::size_t>(static_cast<long long>(at) / interval),
                                            interval);
        lap.HR = unheard ? 0 : hrAtMark.GetValue();
        lap.Altitude = altitudeAtMark.GetValue();
        lap.Speed = LapSpeed(lap);
        lap.SplitSpeed = averageSpeed.GetValue();
    }

    TValueModel<double> start;
    TValueModel<double> end;
    TValueModel<double> zero{0.0};
    TValueModel<std::vector<double>> speeds;
    TValueModel<std::vector<double>> distances;
    TValueModel<std::vector<int>> heartRates;
    TValueModel<int> ascent;
    TValueModel<int> descent;
    TValueModel<double> ascentTime;
    TValueModel<double> descentTime;
    TValueModel<double> flatTime;
    ValueAt<double> speedAtMark;
    Average<double> averageSpeed;
    Average<double> lapSpeedSamples;
    Growth distance;
    Average<int> averageHr;
    ZkTools::TAscentDescentCalculator climb;
    ValueAt<int> hrAtMark;
    ValueAt<int> altitudeAtMark;
    const HeartRateGaps& gaps;
    int interval;
    bool hasDistance;

private:
    // The lap's average speed, m/s: its distance over its time, as its other
    // figures cover the whole lap (the sample at the mark is one moment of
    // it). A log without a distance series averages its speed samples over
    // the lap instead; a lap of no time has no average and keeps the speed
    // at its mark.
    double LapSpeed(const k7LapData& lap) const
    {
        if (!(lap.LapTime > 0))
            return speedAtMark.GetValue();
        if (hasDistance)
            return lap.Distance / lap.LapTime;
        return lapSpeedSamples.GetValue();
    }

    // The average model's, over the same samples less those in a gap: the
    // analysis made them up from beats nobody heard. Where the model takes
    // no samples, its value stands.
    int AverageHr() const
    {
        const int average = averageHr.GetValue();
        const std::vector<int>& series = heartRates.GetValue();
        if (gaps.empty() || interval < 1 || series.size() < 2)
            return average;
        const double from = std::min(start.GetValue(), end.GetValue());
        const double to = std::max(start.GetValue(), end.GetValue());
        int lo = 0, hi = 0;
        if (!(from < to) || !BuilderToolkit::Detail::RoundPosition(from, lo) ||
            !BuilderToolkit::Detail::RoundPosition(to, hi))
            return average;
        const int first = BuilderToolkit::Detail::ElementIndex(lo, interval);
        const int last = BuilderToolkit::Detail::ElementIndex(static_cast<long long>(hi) - 1, interval);
        const int size = static_cast<int>(std::min<std::size_t>(series.size(), 2147483647));
        if (first < 0 || last < 0 || first >= size || last >= size || !(first < last))
            return average;
        return HeardAverage(series, first, last, gaps, interval);
    }
};

// The lap's values over the time from `from` to its end, by the models
// (which keep what they held where the samples give nothing).
void RefillLap(MarkModels& models, k7LapData& lap, double from, const MarkSamples& samples)
{
    models.start.SetValue(from);
    // A final lap that ends with the log takes its values two samples
    // before the end.
    models.end.SetValue(lap.SplitTime >= samples.duration ? lap.SplitTime - 2.0 * samples.interval : lap.SplitTime);
    models.Fill(lap);
}

} // namespace

void RecomputeLap(std::vector<k7LapData>& laps, std::size_t k, const MarkSamples& samples)
{
    if (k >= laps.size())
        return;
    k7LapData& lap = laps[k];
    const double from = k > 0 ? laps[k - 1].SplitTime : 0.0;
    // A series the log lacks gives nothing: its values stay as they were.
    MarkModels models(samples, from, lap.SplitTime);
    k7LapData computed = lap;
    RefillLap(models, computed, from, samples);
    if (!samples.heartRate.empty()) {
        lap.AvgHR = computed.AvgHR;
        lap.HR = computed.HR;
    }
    if (!samples.altitude.empty()) {
        lap.Ascent = computed.Ascent;
        lap.Descent = computed.Descent;
        lap.Altitude = computed.Altitude;
    }
    if (!samples.speed.empty() || !samples.distance.empty())
        lap.Speed = computed.Speed;
    if (!samples.speed.empty())
        lap.SplitSpeed = computed.SplitSpeed;
}

bool AddMark(std::vector<k7LapData>& laps, double time, const std::string& notes, const MarkSamples& samples)
{
    if (!(time < samples.duration))
        return false;
    std::vector<k7LapData> result = laps;
    std::size_t insertAt = 0;
    double previousTime = 0;
    int previousDistance = 0;
    while (insertAt < result.size() && !(result[insertAt].SplitTime > time)) {
        previousTime = result[insertAt].SplitTime;
        previousDistance = result[insertAt].SplitDistance;
        ++insertAt;
    }

    k7LapData mark;
    mark.SplitTime = time;
    mark.LapTime = time - previousTime;
    SetLapText(mark, notes);
    MarkModels models(samples, previousTime, time);
    // A distance series that ends before the mark (or none) gives no
    // distance: the mark then adds none instead of going back.
    mark.SplitDistance = std::max(TruncatedMetres(models.distance.GetValue()), previousDistance);
    mark.Distance = mark.SplitDistance - previousDistance;
    models.Fill(mark);

    if (insertAt < result.size()) {
        k7LapData& next = result[insertAt];
        next.LapTime = next.SplitTime - time;
        next.Distance = next.SplitDistance - mark.SplitDistance;
        RefillLap(models, next, time, samples);
    }
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(insertAt), mark);
    laps.swap(result);
    return true;
}

void SetLapText(k7LapData& lap, const std::string& text)
{
    std::size_t length = std::min(text.size(), sizeof lap.Name - 1);
    // Back to the first byte of a character that would be cut.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memset(lap.Name, 0, sizeof lap.Name);
    std::memcpy(lap.Name, text.data(), length);
}

} // namespace Vaskel::Training
