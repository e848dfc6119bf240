#include "Data/HeartRateGaps.h"

#include "Data/TrainingLog.h"

#include <algorithm>
#include <iterator>

namespace Vaskel::Training {

namespace {

// Pairs of seconds, first and end of each gap in turn.
constexpr const char* GapsEntry = "HRGAPS";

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
    return gaps;
}

void WriteHeartRateGaps(TrainingLog& log, const HeartRateGaps& gaps)
{
    std::vector<int> bounds;
    bounds.reserve(gaps.size() * 2);
    for (const HeartRateGap& gap : gaps) {
        bounds.push_back(gap.first);
        bounds.push_back(gap.end);
    }
    log.GetFields().GetLogFile().SetValue(GapsEntry, bounds);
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

} // namespace Vaskel::Training
