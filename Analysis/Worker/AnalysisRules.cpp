/*
 * Stateless computations on beat intervals, heart rates, EPOC peaks and energy rates. For energy,
 * the gaps of a log become a mask with one flag per sample, and EnergyWhileHeard drops the
 * unflagged samples at both ends and integrates what lies between. EnergyAtWork chains the two
 * steps, so AtWorkMask alone decides which samples it counts.
 */
#include "Analysis/Worker/AnalysisRules.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <iterator>
#include <optional>

namespace Vaskel::Analysis {

bool IsAnalyzable(std::span<const double> correctedIntervals)
{
    unsigned sum = 0;
    for (double interval : correctedIntervals) {
        if (interval >= 5000.0)
            return false;
        // The fraction is lost at every step: 101 intervals of 495.9 give 49995 and are refused,
        // though their exact sum is 50085.9.
        sum = static_cast<unsigned>(sum + interval);
    }
    return sum > 49999;
}

int CorrectionQuality(std::int32_t flaggedCount, std::int32_t correctedCount)
{
    if (correctedCount <= 0)
        return 0;
    // The cast truncates, so the added 0.005 rounds to the nearest percent: 1 flagged of 3 gives
    // 67.17, hence 67.
    return static_cast<int>((1.0 - static_cast<double>(flaggedCount) / correctedCount + 0.005) * 100.0);
}

double RoundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // nearbyint follows the rounding mode, which is to-nearest-even by default.
    return std::nearbyint(value * scale) / scale;
}

double TrainingEffectFor(double peakEpoc, const double (&levels)[4])
{
    const double limits[5] = {0.0, levels[0], levels[1], levels[2], levels[3]};
    int i = 0;
    // Stops at the first limit above the peak; a peak equal to a limit moves past it. The divisor
    // below is therefore positive even when levels coincide. With levels 20, 40, 80, 160 a peak of
    // 10 stops at i = 1 and gives 10 / 20 + 1 = 1.5.
    while (i < 5 && !(peakEpoc < limits[i]))
        ++i;
    if (i == 5)
        return 5.0;
    if (i == 0)   // a negative peak; the callers clamp it first
        return 1.0;
    return RoundHalfEven((peakEpoc - limits[i - 1]) / (limits[i] - limits[i - 1]) + i, 1);
}

HeartRateStatistics HeartRateStatisticsOf(const std::vector<int>& heartRates, int lowLimit, int highLimit,
                                          int storeInterval)
{
    HeartRateStatistics statistics;
    if (heartRates.empty())
        return statistics;
    // Starting from the default 0 would pin the minimum of positive rates at 0.
    statistics.Min = statistics.Max = heartRates.front();
    long long sum = 0;
    for (int rate : heartRates) {
        statistics.Min = std::min(statistics.Min, rate);
        statistics.Max = std::max(statistics.Max, rate);
        sum += rate;
        if (rate < lowLimit)
            statistics.SecondsBelow += storeInterval;
        else if (rate > highLimit)
            statistics.SecondsAbove += storeInterval;
        else
            statistics.SecondsInside += storeInterval;
    }
    statistics.Avg = static_cast<int>(sum / static_cast<long long>(heartRates.size()));
    return statistics;
}

std::vector<bool> HeardMask(std::size_t count, const Training::HeartRateGaps& gaps, int interval)
{
    std::vector<bool> heard(count);
    for (std::size_t i = 0; i < count; ++i)
        heard[i] = !Training::InHeartRateGap(gaps, i, interval);
    return heard;
}

int HeardMaximum(std::span<const int> samples, const std::vector<bool>& heard)
{
    std::optional<int> maximum;
    for (std::size_t i = 0; i < samples.size() && i < heard.size(); ++i)
        if (heard[i])
            maximum = std::max(maximum.value_or(samples[i]), samples[i]);
    return maximum.value_or(0);
}

double EnergyWhileHeard(std::span<const double> kcalPerMinute, const std::vector<bool>& heard, int interval)
{
    const std::size_t count = std::min(kcalPerMinute.size(), heard.size());
    std::size_t first = 0;
    while (first < count && !heard[first])
        ++first;
    std::size_t end = count;
    // With nothing heard, first equals count, so this loop does not run and the sum stays 0.
    while (end > first && !heard[end - 1])
        --end;
    double sum = 0;
    for (std::size_t i = first; i < end; ++i)
        sum += kcalPerMinute[i];
    return sum * interval / 60.0;
}

std::vector<bool> AtWorkMask(std::size_t count, const Training::HeartRateGaps& gaps, int interval)
{
    Training::HeartRateGaps atWork;
    std::copy_if(gaps.begin(), gaps.end(), std::back_inserter(atWork),
                 [](const Training::HeartRateGap& gap) { return gap.atWork; });
    std::optional<std::size_t> first;
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A sample that also lies in a gap marked at work still counts.
        if (Training::InHeartRateGap(gaps, i, interval) && !Training::InHeartRateGap(atWork, i, interval))
            continue;
        first = first.value_or(i);
        end = i + 1;
    }
    std::vector<bool> counted(count, false);
    // Fills skipped samples between the ends too: with gaps 0-10 and 20-25 s and 5 s samples,
    // sample 4 is skipped above but set here.
    if (first)
        std::fill(counted.begin() + static_cast<std::ptrdiff_t>(*first), counted.begin() + static_cast<std::ptrdiff_t>(end),
                  true);
    return counted;
}

double EnergyAtWork(std::span<const double> kcalPerMinute, const Training::HeartRateGaps& gaps, int interval)
{
    return EnergyWhileHeard(kcalPerMinute, AtWorkMask(kcalPerMinute.size(), gaps, interval), interval);
}

bool HasAltitude(const std::vector<int>& altitudes)
{
    return std::any_of(altitudes.begin(), altitudes.end(), [](int altitude) { return altitude != 0; });
}

} // namespace Vaskel::Analysis
