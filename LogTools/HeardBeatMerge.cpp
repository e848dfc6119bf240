#include "LogTools/HeardBeatMerge.h"

#include "LogTools/IbiCorrector.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace Vaskel::Training {

namespace {

constexpr long long Never = std::numeric_limits<long long>::max();

// One log's beats on the merged time line.
class Beats {
public:
    Beats(const BeatLog& log, long long offset) : log(log), offset(offset), ends(log.intervals.size() + 1, offset)
    {
        for (std::size_t i = 0; i < log.intervals.size(); ++i)
            ends[i + 1] = ends[i] + std::max(0, log.intervals[i]);
    }

    std::size_t Count() const { return log.intervals.size(); }
    long long Start(std::size_t i) const { return ends[i]; }
    long long End(std::size_t i) const { return ends[i + 1]; }
    int Interval(std::size_t i) const { return log.intervals[i]; }
    long long Last() const { return ends.back(); }

    // The beat that holds time t (its start <= t < its end); Count() when none does.
    std::size_t At(long long t) const
    {
        if (t < ends.front() || t >= ends.back())
            return Count();
        return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), t) - ends.begin()) - 1;
    }

    bool Heard(std::size_t i) const
    {
        const int interval = log.intervals[i];
        return interval > 0 && static_cast<std::uint32_t>(interval) < IbiCorrector<int>::Pause &&
               !Noted(End(i) - 1);
    }

    // Marks every second of the merged time line that the log heard any
    // part of: a heard beat outside its note, and the time after a heard
    // last beat up to the log's end, which its beats tell nothing of (a log
    // of its own never counts it as a gap either).
    void MarkHeard(std::vector<bool>& heard, long long logEnd) const
    {
        for (std::size_t i = 0; i < Count(); ++i)
            if (Heard(i))
                MarkHeard(heard, Start(i), End(i));
        if (HeardUntil(logEnd) > Last())
            MarkHeard(heard, Last(), logEnd);
    }

    // Where the log's hearing ends: at its end after a heard last beat,
    // else where its beats end.
    long long HeardUntil(long long logEnd) const
    {
        return Count() > 0 && Heard(Count() - 1) ? std::max(logEnd, Last()) : Last();
    }

    // The start of the first heard beat that ends after t; Never when none does.
    long long NextHeard(long long t) const
    {
        std::size_t i = t < ends.front() ? 0 : At(t);
        for (; i < Count(); ++i)
            if (Heard(i))
                return std::max(Start(i), t);
        return Never;
    }

private:
    // Marks the seconds that [from, to) reaches into, but for a piece that
    // the log's note covers whole; a piece of a second holds at most two of
    // the log's own seconds, so its two ends tell.
    void MarkHeard(std::vector<bool>& heard, long long from, long long to) const
    {
        for (long long s = std::max(0LL, from / 1000); s * 1000 < to && s < static_cast<long long>(heard.size()); ++s) {
            const long long a = std::max(from, s * 1000);
            const long long b = std::min(to, s * 1000 + 1000);
            if (a < b && (!Noted(a) || !Noted(b - 1)))
                heard[std::size_t(s)] = true;
        }
    }

    bool Noted(long long t) const
    {
        const long long local = t - offset;
        return local >= 0 && InHeartRateGap(log.gaps, static_cast<std::size_t>(local / 1000), 1);
    }

    const BeatLog& log;
    long long offset;
    std::vector<long long> ends;   // ends[i]: where beat i starts, ends[i + 1]: where it ends
};

// Where the second log's start lies on the first's time line, from the
// longest run of beats both recorded (the most time).
long long RunOffset(const BeatLog& first, const BeatLog& second,
                    const std::vector<IbiCorrector<int>::CommonSequence>& runs)
{
    const Beats a(first, 0), b(second, 0);
    long long longest = -1;
    long long offset = 0;
    for (const auto& run : runs) {
        const long long span = a.Start(std::size_t(run.end)) - a.Start(std::size_t(run.start));
        if (span > longest) {
            longest = span;
            offset = a.Start(std::size_t(run.start)) - b.Start(std::size_t(run.start2));
        }
    }
    return offset;
}

// Fillers over a silence from `from` to `to`, as a belt bridges one.
void AppendSilence(std::vector<long long>& beatEnds, long long from, long long to)
{
    long long left = to - from;
    while (left > 10000) {
        from += 5000;
        left -= 5000;
        beatEnds.push_back(from);
    }
    if (left > 0)
        beatEnds.push_back(to);
}

int SecondsUp(long long ms)
{
    return static_cast<int>(std::clamp<long long>((ms + 999) / 1000, 0, INT_MAX));
}

int NearestSecond(long long ms)
{
    return static_cast<int>(std::clamp<long long>((ms + 500) / 1000, 0, INT_MAX));
}

// Where a log ends on the merged time line: its duration from its start;
// where its beats end when it holds none.
long long LogEnd(const Beats& beats, const BeatLog& log)
{
    return log.durationSeconds > 0 ? beats.Start(0) + static_cast<long long>(log.durationSeconds) * 1000
                                   : beats.Last();
}

} // namespace

MergedBeats MergeHeardBeats(const BeatLog& first, const BeatLog& second, int stepSeconds)
{
    MergedBeats merged;
    const IbiCorrector<int> runs(first.intervals, 0, second.intervals);
    if (runs.GetSequences().empty()) {
        merged.intervals = first.intervals;
        merged.gaps = first.gaps;
        merged.durationSeconds = first.durationSeconds;
        return merged;
    }
    merged.matched = true;
    merged.identical = first.intervals == second.intervals;
    merged.offsetMs = RunOffset(first, second, runs.GetSequences());
    // A second log that began first moves the merged start back by whole
    // steps, so that the first log's samples stay on their own count.
    const long long step = std::max(1, stepSeconds) * 1000LL;
    const long long lead = merged.offsetMs < 0 ? (-merged.offsetMs + step - 1) / step * step : 0;
    merged.leadSeconds = static_cast<int>(std::min<long long>(lead / 1000, INT_MAX));

    const Beats a(first, lead);
    const Beats b(second, merged.offsetMs + lead);
    const Beats* logs[2] = {&b, &a};   // the second log's beats win where both heard
    const long long end = std::max(a.Last(), b.Last());

    std::vector<long long> beatEnds;
    long long now = 0;
    while (now < end) {
        const Beats* from = nullptr;
        std::size_t beat = 0;
        for (const Beats* log : logs) {
            beat = log->At(now);
            if (beat < log->Count() && log->Heard(beat)) {
                from = log;
                break;
            }
        }
        if (!from) {
            const long long next = std::min({a.NextHeard(now), b.NextHeard(now), end});
            // A moment shorter than a filler joins the beat after it, which
            // then reads as a slow beat rather than as two; so does the time
            // before the first beat, which on its own would read as a beat
            // of its own, as fast as that time is short.
            if (next - now >= IbiCorrector<int>::Pause || next == end)
                AppendSilence(beatEnds, now, next);
            now = next;
            continue;
        }
        long long to = from->End(beat);
        // Taken from the middle of a beat (at a change of logs), a short
        // piece would read as a beat far too fast: it joins the next beat.
        if (from->Start(beat) < now && (to - now) * 2 < from->Interval(beat) && beat + 1 < from->Count() &&
            from->Heard(beat + 1))
            to = from->End(beat + 1);
        beatEnds.push_back(to);
        now = to;
    }

    long long previous = 0;
    merged.intervals.reserve(beatEnds.size());
    for (long long time : beatEnds) {
        merged.intervals.push_back(static_cast<int>(time - previous));
        previous = time;
    }
    merged.changed = merged.intervals != first.intervals;

    // The merge ends where the later log ended; a second of it is a gap
    // where neither log heard any part of it.
    const long long firstEnd = LogEnd(a, first);
    const long long secondEnd = LogEnd(b, second);
    merged.durationSeconds = NearestSecond(std::max(firstEnd, secondEnd));
    // Second by second as far as the beats go; past them (a duration far
    // beyond the beats is no reason for that many seconds) hearing goes on
    // to the end of a log whose last beat was heard.
    const int beatSeconds = std::min(merged.durationSeconds, SecondsUp(end));
    std::vector<bool> heard(std::size_t(beatSeconds), false);
    a.MarkHeard(heard, firstEnd);
    b.MarkHeard(heard, secondEnd);
    auto unheard = [&](int from, int to) {
        if (from >= to)
            return;
        if (!merged.gaps.empty() && merged.gaps.back().end == from)
            merged.gaps.back().end = to;
        else
            merged.gaps.push_back({from, to});
    };
    for (int s = 0; s < beatSeconds; ++s)
        if (!heard[std::size_t(s)])
            unheard(s, s + 1);
    const long long heardUntil = std::max(a.HeardUntil(firstEnd), b.HeardUntil(secondEnd));
    unheard(std::clamp(SecondsUp(heardUntil), beatSeconds, merged.durationSeconds), merged.durationSeconds);
    return merged;
}

} // namespace Vaskel::Training
