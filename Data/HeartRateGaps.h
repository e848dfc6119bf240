#pragma once
// Heart-rate gaps: the stretches of a log in which the device that recorded
// it heard no heart rate, such as a team-monitor session whose receiver lost
// the belts for a while. The beat-interval series bridges such a stretch
// with filler intervals, and the analysis draws invented beats over it, so
// the log keeps where the stretches lie: the curve breaks there and lap
// averages leave them out.
//
// The gaps are a note in the log's file beside its fields (a log without the
// note has none). The caller holds the log's lock (TrainingLog::Lock).
#include <cstddef>
#include <limits>
#include <vector>

namespace Vaskel::Training {

class TrainingLog;

// Whole seconds from the log's start: `first` is in the gap, `end` is not.
// A gap not marked `atWork` is judged by where it lies: between seconds the
// log heard, a receiver that lost the belt while the athlete went on; before
// the first or after the last, a late join or a leave. A gap marked
// `atWork` was a receiver's loss whatever it borders: a part cut from a
// longer log inside such a gap hears the athlete on one side of it or on
// neither, yet she was at work through it.
struct HeartRateGap {
    int first = 0;
    int end = 0;
    bool atWork = false;
    bool operator==(const HeartRateGap&) const = default;
};
using HeartRateGaps = std::vector<HeartRateGap>;

// The gaps the log notes, in time order; none when it notes none or the
// note is damaged (an odd count, a stretch that ends before it starts).
// A gap is marked at work when the note's list of such gaps names its very
// bounds; a name that matches no gap is passed over.
HeartRateGaps ReadHeartRateGaps(TrainingLog& log);
// Notes the gaps and which of them are marked at work in the log, in place
// of those it noted; written with the log's next save.
void WriteHeartRateGaps(TrainingLog& log, const HeartRateGaps& gaps);
// Whether sample `index` of a series sampled every `interval` seconds lies
// in one of the gaps (never for an interval below 1). The gaps are in time
// order and apart, as ReadHeartRateGaps gives them.
bool InHeartRateGap(const HeartRateGaps& gaps, std::size_t index, int interval);

// The whole-number average (cut toward zero) of the samples [first, end),
// indices limited to the samples, one every `interval` seconds, that lie in
// none of the gaps: what was heard of a lap. 0 when none does.
int HeardAverage(const std::vector<int>& samples, long long first, long long end, const HeartRateGaps& gaps,
                 int interval);

// The samples at positions first, first + 1, ... end - 1 (as far as the
// series goes), one every `interval` seconds from the log's start, that lie
// in none of the gaps: what a span of a log counts.
template <class Series>
Series HeardSamples(const Series& samples, const HeartRateGaps& gaps, int interval, std::size_t first,
                    std::size_t end)
{
    Series heard;
    for (std::size_t i = first; i < end && i < samples.size(); ++i)
        if (!InHeartRateGap(gaps, i, interval))
            heard.push_back(samples[i]);
    return heard;
}

// The samples, one every `interval` seconds, that lie in none of the gaps:
// what a log's summary counts. All of them without gaps.
template <class Series>
Series HeardSamples(const Series& samples, const HeartRateGaps& gaps, int interval)
{
    if (gaps.empty())
        return samples;
    return HeardSamples(samples, gaps, interval, 0, samples.size());
}

// Samples to draw, with not a number, which breaks a curve, where the device
// heard no heart rate (the analysis' values there are made up).
template <class T>
std::vector<double> BrokenAtGaps(const std::vector<T>& samples, const HeartRateGaps& gaps, int interval)
{
    std::vector<double> curve(samples.begin(), samples.end());
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (InHeartRateGap(gaps, i, interval))
            curve[i] = std::numeric_limits<double>::quiet_NaN();
    return curve;
}

// The gaps as a log cut from second `from` up to, not including, second `to`
// holds them, counted from its own start: a gap across a cut is cut there
// (keeping its mark), a gap outside the range is left out. Gaps in time
// order; none when `to` <= `from`.
HeartRateGaps GapsWithin(const HeartRateGaps& gaps, int from, int to);
// The gaps in time order with those that overlap or touch joined into one,
// marked at work only when all its parts were; empty stretches are left out.
HeartRateGaps JoinedGaps(HeartRateGaps gaps);

// The gaps that a beat-interval series itself tells, for a log that came
// without a note: the intervals of 5000 ms or more are fillers over a
// silence, as everywhere in the diary, and a gap is each whole second that
// a run of fillers spans (the first interval begins at the log's start; an
// interval that is not a positive number counts as none). Its ends are
// within a second of the heard beats around it; in time order.
HeartRateGaps GapsOfFillers(const std::vector<double>& intervals);

} // namespace Vaskel::Training
