/*
 * The functions share one way of bounding a run: End cuts last down to the series' size, and a
 * first at or beyond that end makes the loops do nothing. Extreme holds the search behind the
 * largest and smallest sample, with the comparison passed in.
 */
#include "Programs/Trevalo/LogDetails/Model/SampleRange.h"

#include <cstdint>

namespace Vaskel::Training {

namespace {

template <class T>
std::size_t End(const std::vector<T>& samples, std::size_t last)
{
    return last < samples.size() ? last : samples.size();
}

// The search starts from the sample at first and replaces it only when another is strictly better,
// so equal samples keep the earlier one. The check on first must come before that read.
template <class T, class Better>
T Extreme(const std::vector<T>& samples, std::size_t first, std::size_t last, Better better)
{
    if (first >= samples.size())
        return T();
    T best = samples[first];
    for (std::size_t i = first + 1, end = End(samples, last); i < end; ++i)
        if (better(samples[i], best))
            best = samples[i];
    return best;
}

} // namespace

int CountSamplesInRange(const std::vector<int>& samples, std::size_t first, std::size_t last, int lower, int upper,
                        bool all)
{
    int count = 0;
    // The lower bound is excluded and the upper included, so adjoining ranges count a sample once:
    // with 100 to 120 and 120 to 140, a sample of 120 falls only in the first.
    for (std::size_t i = first, end = End(samples, last); i < end; ++i)
        if (all || (lower < samples[i] && samples[i] <= upper))
            ++count;
    return count;
}

int MaxIntSample(const std::vector<int>& samples, std::size_t first, std::size_t last)
{
    return Extreme(samples, first, last, [](int a, int b) { return a > b; });
}

int MinIntSample(const std::vector<int>& samples, std::size_t first, std::size_t last)
{
    return Extreme(samples, first, last, [](int a, int b) { return a < b; });
}

double MaxDoubleSample(const std::vector<double>& samples, std::size_t first, std::size_t last)
{
    return Extreme(samples, first, last, [](double a, double b) { return a > b; });
}

int AverageIntSample(const std::vector<int>& samples, std::size_t first, std::size_t last)
{
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (std::size_t i = first, end = End(samples, last); i < end; ++i) {
        sum += samples[i];
        ++count;
    }
    // Integer division drops the fraction: 100, 101 and 101 sum to 302 and give 100.
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

double SumDoubleSamples(const std::vector<double>& samples, std::size_t first, std::size_t last)
{
    double sum = 0.0;
    for (std::size_t i = first, end = End(samples, last); i < end; ++i)
        sum += samples[i];
    return sum;
}

double AverageDoubleSample(const std::vector<double>& samples, std::size_t first, std::size_t last)
{
    const std::size_t end = End(samples, last);
    // Besides avoiding a division by zero, this keeps the unsigned end - first from wrapping when
    // first lies beyond the end.
    if (first >= end)
        return 0.0;
    return SumDoubleSamples(samples, first, end) / static_cast<double>(end - first);
}

} // namespace Vaskel::Training
