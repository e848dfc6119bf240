#include "Data/HeartRateGaps.h"

#include "Data/TrainingLog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace Vaskel::Training {

namespace {

// Pairs of seconds, first and end of each gap in turn.
constexpr const char* GapsEntry = "HRGAPS";
// The same pairs for the gaps marked at work. Kept apart from the gaps so
// that a reader that knows only those reads the note as it always has.
constexpr const char* AtWorkEntry = "HRGAPSATWORK";

std::vector<int> BoundsOf(const HeartRateGaps& gaps, bool atWorkOnly)
{
    std::vector<int> bounds;
    for (const HeartRateGap& gap : gaps) {
        if (atWorkOnly && !gap.atWork)
            continue;
        bounds.push_back(gap.first);
        bounds.push_back(gap.end);
    }
    return bounds;
}

} // namespace

HeartRateGaps ReadHeartRateGaps(TrainingLog& log)
{
    std::vector<int> bounds;
    if (!log.GetFields().GetLogFile().GetValue(GapsEntry, bounds) || bounds.size() % 2 != 0)
        return {};
    HeartRateGaps gaps;
    for (std::size_t i = 0; i < bounds.size(); i += 2) {
        const HeartRateGap gap{bounds[i], bounds[i + 1]};
        if (gap.first < 0 || gap.end <= gap.first || (!gaps.empty() && gap.first < gaps.back().end))
            return {};
        gaps.push_back(gap);
    }
    std::vector<int> atWork;
    if (log.GetFields().GetLogFile().GetValue(AtWorkEntry, atWork))
        for (std::size_t i = 0; i + 1 < atWork.size(); i += 2)
            for (HeartRateGap& gap : gaps)
                if (gap.first == atWork[i] && gap.end == atWork[i + 1])
                    gap.atWork = true;
    return gaps;
}

void WriteHeartRateGaps(TrainingLog& log, const HeartRateGaps& gaps)
{
    Storage::LogFile& file = log.GetFields().GetLogFile();
    file.SetValue(GapsEntry, BoundsOf(gaps, false));
    // A log none of whose gaps is marked gets no list, unless it had one
    // that the new gaps must not inherit.
    const std::vector<int> atWork = BoundsOf(gaps, true);
    std::vector<int> noted;
    if (!atWork.empty() || file.GetValue(AtWorkEntry, noted))
        file.SetValue(AtWorkEntry, atWork);
}

bool InHeartRateGap(const HeartRateGaps& gaps, std::size_t index, int interval)
{
    if (interval < 1)
        return false;
    // The gaps are in time order and apart (as read back), so the one that
    // could hold the second is the last that starts at or before it: a
    // whole-day curve asks once per sample.
    const long long second = static_cast<long long>(index) * interval;
    const auto after = std::upper_bound(gaps.begin(), gaps.end(), second,
                                        [](long long s, const HeartRateGap& gap) { return s < gap.first; });
    return after != gaps.begin() && second < std::prev(after)->end;
}

int HeardAverage(const std::vector<int>& samples, long long first, long long end, const HeartRateGaps& gaps,
                 int interval)
{
    const long long size = static_cast<long long>(samples.size());
    const auto from = static_cast<std::size_t>(std::clamp<long long>(first, 0, size));
    const auto to = static_cast<std::size_t>(std::clamp<long long>(end, 0, size));
    const std::vector<int> heard = HeardSamples(samples, gaps, interval, from, to);
    const long long sum = std::accumulate(heard.begin(), heard.end(), 0LL);
    return heard.empty() ? 0 : static_cast<int>(sum / static_cast<long long>(heard.size()));
}

HeartRateGaps GapsWithin(const HeartRateGaps& gaps, int from, int to)
{
    HeartRateGaps within;
    for (const HeartRateGap& gap : gaps) {
        const int first = std::max(gap.first, from);
        const int end = std::min(gap.end, to);
        if (first < end)
            within.push_back({first - from, end - from, gap.atWork});
    }
    return within;
}

HeartRateGaps JoinedGaps(HeartRateGaps gaps)
{
    std::erase_if(gaps, [](const HeartRateGap& gap) { return gap.end <= gap.first; });
    std::sort(gaps.begin(), gaps.end(), [](const HeartRateGap& a, const HeartRateGap& b) { return a.first < b.first; });
    HeartRateGaps joined;
    for (const HeartRateGap& gap : gaps) {
        if (!joined.empty() && gap.first <= joined.back().end) {
            joined.back().end = std::max(joined.back().end, gap.end);
            joined.back().atWork = joined.back().atWork && gap.atWork;
        } else
            joined.push_back(gap);
    }
    return joined;
}

HeartRateGaps GapsOfFillers(const std::vector<double>& intervals)
{
    // A series longer than any log ends its gaps at the last second an int holds.
    constexpr double Pause = 5000;
    constexpr long double Latest = 2147483647.0L * 1000;
    HeartRateGaps gaps;
    long double time = 0;
    long double silenceFrom = -1;   // where the current run of fillers began
    auto close = [&](long double to) {
        const long double first = std::ceil(silenceFrom / 1000);
        const long double end = std::floor(std::min(to, Latest) / 1000);
        if (first < end)
            gaps.push_back({static_cast<int>(first), static_cast<int>(end)});
        silenceFrom = -1;
    };
    for (double interval : intervals) {
        const double ms = std::isfinite(interval) && interval > 0 ? interval : 0.0;
        if (ms >= Pause && silenceFrom < 0)
            silenceFrom = time;
        else if (ms > 0 && ms < Pause && silenceFrom >= 0)
            close(time);
        time += ms;
    }
    if (silenceFrom >= 0)
        close(time);
    return gaps;
}

} // namespace Vaskel::Training
