#include "LogTools/MergedHeartRateGaps.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Vaskel::Training {

namespace {

// Where each beat of the series ends, from its start: ends[i] for beats [0, i).
std::vector<std::int64_t> BeatEnds(const std::vector<int>& series)
{
    std::vector<std::int64_t> ends(series.size() + 1, 0);
    for (std::size_t i = 0; i < series.size(); ++i)
        ends[i + 1] = ends[i] + series[i];
    return ends;
}

// Whole seconds of a time of 0 ms or more, cut down or rounded up.
int SecondsOfMs(std::int64_t ms, bool roundUp)
{
    const std::int64_t seconds = roundUp ? (ms + 999) / 1000 : ms / 1000;
    return static_cast<int>(std::min<std::int64_t>(seconds, INT_MAX));
}

} // namespace

HeartRateGaps MergedHeartRateGaps(const IbiCorrector<int>& corrector, const std::vector<int>& base,
                                  const std::vector<int>& source, const HeartRateGaps& baseGaps,
                                  const HeartRateGaps& sourceGaps)
{
    const std::vector<std::int64_t> baseEnds = BeatEnds(base);
    const std::vector<std::int64_t> sourceEnds = BeatEnds(source);
    HeartRateGaps gaps;
    std::int64_t merged = 0;   // where the piece starts on the merged time line, ms
    for (const auto& piece : corrector.GetPieces()) {
        const std::vector<std::int64_t>& ends = piece.fromSource ? sourceEnds : baseEnds;
        const HeartRateGaps& own = piece.fromSource ? sourceGaps : baseGaps;
        const std::int64_t from = ends[piece.first];
        const std::int64_t to = ends[piece.last];
        for (const HeartRateGap& gap : own) {
            const std::int64_t first = std::max<std::int64_t>(std::int64_t(gap.first) * 1000, from);
            const std::int64_t end = std::min<std::int64_t>(std::int64_t(gap.end) * 1000, to);
            if (first < end)
                gaps.push_back({SecondsOfMs(first - from + merged, false), SecondsOfMs(end - from + merged, true)});
        }
        merged += to - from;
    }
    return JoinedGaps(std::move(gaps));
}

} // namespace Vaskel::Training
