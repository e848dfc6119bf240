#pragma once
// The worker's small computations on series and summary values, kept apart
// from the thread so that each can be checked on its own.
#include <cstdint>
#include <span>
#include <vector>

namespace Vaskel::Analysis {

// A log can be analysed when none of its corrected intervals reaches 5000 ms
// and their sum, truncated to whole milliseconds after every addition,
// reaches 50000 ms.
bool IsAnalyzable(std::span<const double> correctedIntervals);

// Percent of the corrected intervals that were not flagged as artifacts.
int CorrectionQuality(std::int32_t flaggedCount, std::int32_t correctedCount);

// The training effect of a peak EPOC on the personal EPOC limits of the
// levels 2 to 5, rounded to one decimal.
double TrainingEffectFor(double peakEpoc, const double (&levels)[4]);

struct HeartRateStatistics {
    int Min = 0;
    int Max = 0;
    int Avg = 0;
    int SecondsAbove = 0;
    int SecondsBelow = 0;
    int SecondsInside = 0;
};

// Limits themselves count as inside; every sample stands for storeInterval seconds.
HeartRateStatistics HeartRateStatisticsOf(const std::vector<int>& heartRates, int lowLimit, int highLimit,
                                          int storeInterval);

// True when some sample is not 0.
bool HasAltitude(const std::vector<int>& altitudes);

// Half to even, as the stored summary values are rounded.
double RoundHalfEven(double value, int decimals = 0);

} // namespace Vaskel::Analysis
