#pragma once
// Where a stored log is cut: sample positions from seconds, beat positions
// from the running sum of the beat intervals, and slices of series that
// never read outside them. Times are seconds from the log's start; sample i
// belongs to i × interval seconds; beat intervals are milliseconds.
// Stateless; any thread.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace Vaskel::Training::Split {

// The sample at a cut: the seconds truncated to whole seconds, divided by
// the interval (integer division). interval >= 1.
int SampleIndexAt(double seconds, int interval);

// The beat position of a cut: k - 1 for the first beat k at which the
// running sum of the intervals passes seconds × 1000. A first beat that
// already ends after the cut gives 0, and a series that ends before the cut
// its size, so that the position always lies inside [0, size].
int BeatIndexAt(const std::vector<double>& beats, double seconds);

// Elements [from, to) of the series, both clamped into [0, size].
template <class T>
std::vector<T> RangeSamples(const std::vector<T>& series, long from, long to)
{
    const long size = static_cast<long>(series.size());
    from = std::clamp(from, 0L, size);
    to = std::clamp(to, from, size);
    return std::vector<T>(series.begin() + from, series.begin() + to);
}

template <class T>
std::vector<T> HeadSamples(const std::vector<T>& series, long count)
{
    return RangeSamples(series, 0, count);
}

template <class T>
std::vector<T> TailSamples(const std::vector<T>& series, long from)
{
    return RangeSamples(series, from, static_cast<long>(series.size()));
}

} // namespace Vaskel::Training::Split
