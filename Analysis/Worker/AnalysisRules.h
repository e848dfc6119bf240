#pragma once
// The worker's small computations on series and summary values, kept apart
// from the thread so that each can be checked on its own.
#include "Data/HeartRateGaps.h"

#include <cstddef>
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

// Which of `count` samples, one every `interval` seconds, lie in none of the
// gaps: the seconds in which the log heard a heart rate. Every sample
// without gaps.
std::vector<bool> HeardMask(std::size_t count, const Training::HeartRateGaps& gaps, int interval);

// The largest of the samples heard (a sample beyond the mask counts as not
// heard); 0 when none was.
int HeardMaximum(std::span<const int> samples, const std::vector<bool>& heard);

// The energy (kcal) of the rates (kcal a minute, one sample every `interval`
// seconds) from the first sample heard to the last: nothing before an
// athlete was first heard or after she was last heard counts. Unheard
// samples between them (a receiver that lost the belt for a while, the
// athlete still at work) count as the analysis drew them, an estimate. 0
// when no sample was heard.
double EnergyWhileHeard(std::span<const double> kcalPerMinute, const std::vector<bool>& heard, int interval);

// Which of `count` samples, one every `interval` seconds, a log's energy
// counts: every one from the first at which the athlete is known at work (a
// sample heard, or one in a gap marked at work) to the last, the samples of
// a receiver gap between them included; none before a late join or after a
// leave. Every sample without gaps. The whole log, a chart span of it and a
// part cut from it count their energy by this one rule, so a split's parts
// add up to the whole.
std::vector<bool> AtWorkMask(std::size_t count, const Training::HeartRateGaps& gaps, int interval);

// The energy (kcal) of the rates (kcal a minute, one sample every `interval`
// seconds) that a log with these gaps counts (AtWorkMask); rates set to 0
// outside a span give the span's share of it.
double EnergyAtWork(std::span<const double> kcalPerMinute, const Training::HeartRateGaps& gaps, int interval);

// True when some sample is not 0.
bool HasAltitude(const std::vector<int>& altitudes);

// Half to even, as the stored summary values are rounded.
double RoundHalfEven(double value, int decimals = 0);

} // namespace Vaskel::Analysis
