#pragma once
// Statistics over a run of consecutive samples of one series of a log: the
// samples at positions first, first + 1, ... last - 1 (the sample at last is
// not part of the run; first == last is an empty run). A last beyond the
// series is taken as its end, so a run never reads past the samples.
// Stateless; any thread.
#include <cstddef>
#include <vector>

namespace Vaskel::Training {

// Samples e with lower < e <= upper (every sample with `all`).
int CountSamplesInRange(const std::vector<int>& samples, std::size_t first, std::size_t last, int lower, int upper,
                        bool all);

// The earliest largest (smallest) sample. On an empty run the sample at
// first, and 0 when the series has none there.
int MaxIntSample(const std::vector<int>& samples, std::size_t first, std::size_t last);
int MinIntSample(const std::vector<int>& samples, std::size_t first, std::size_t last);
double MaxDoubleSample(const std::vector<double>& samples, std::size_t first, std::size_t last);

// The mean, truncated toward zero for integers; 0 for an empty run. Sums are
// 64-bit, so a day of samples cannot overflow.
int AverageIntSample(const std::vector<int>& samples, std::size_t first, std::size_t last);
double AverageDoubleSample(const std::vector<double>& samples, std::size_t first, std::size_t last);

// The sum of every sample of the run.
double SumDoubleSamples(const std::vector<double>& samples, std::size_t first, std::size_t last);

} // namespace Vaskel::Training
