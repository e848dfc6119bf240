// A mark added to a log of 36,000 samples (ten hours at 1 s) with 20 laps,
// between two laps so that the following lap is recomputed too. Goal:
// 10 ms a mark.
#include "LogTools/Laps/LapMarks.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Vaskel::Training;

void AddMarkToALongLog(benchmark::State& state)
{
    MarkSamples samples;
    const int count = 36000;
    for (int i = 0; i < count; ++i) {
        samples.heartRate.push_back(100 + i % 80);
        samples.altitude.push_back(300 + (i / 10) % 200);
        samples.speed.push_back(2.0 + (i % 7) * 0.3);
        samples.distance.push_back(3.0 * i);
    }
    samples.interval = 1;
    samples.duration = count;
    std::vector<k7LapData> laps(20);
    for (int i = 0; i < 20; ++i) {
        laps[static_cast<std::size_t>(i)].SplitTime = (i + 1) * 1800.0;
        laps[static_cast<std::size_t>(i)].LapTime = 1800.0;
    }
    for (auto _ : state) {
        std::vector<k7LapData> copy = laps;
        benchmark::DoNotOptimize(AddMark(copy, 18900.5, "mark", samples));
    }
}
BENCHMARK(AddMarkToALongLog)->Unit(benchmark::kMillisecond);

} // namespace
