// Correction of whole-day recordings. Goals: a 24-hour series of 100,000
// beats with 2 % artifacts under 50 ms; adversarial series under 1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Analysis/Engine/artifactCorrection.h"

namespace {

constexpr int dayBeats = 100000;

// A slowly wandering heart rate with beat-to-beat noise; 2 % of the beats
// are missed (doubled), split in two, or replaced by an outlier.
std::vector<double> daySeries()
{
    std::mt19937 rng(20261213);
    std::normal_distribution<double> noise(0, 15);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> beats;
    beats.reserve(dayBeats + dayBeats / 50);
    double level = 850;
    while (static_cast<int>(beats.size()) < dayBeats) {
        level = std::clamp(level + noise(rng) * 0.1, 450.0, 1300.0);
        const double beat = level + noise(rng);
        const double pick = unit(rng);
        if (pick < 0.007) {
            beats.push_back(2 * beat);
        } else if (pick < 0.014) {
            beats.push_back(beat * 0.4);
            beats.push_back(beat * 0.6);
        } else if (pick < 0.02) {
            beats.push_back(200 + 2500 * unit(rng));
        } else {
            beats.push_back(beat);
        }
    }
    return beats;
}

std::vector<double> alternating(double first, double second)
{
    std::vector<double> beats(dayBeats);
    for (int i = 0; i < dayBeats; ++i)
        beats[i] = i % 2 ? second : first;
    return beats;
}

void run(benchmark::State& state, const std::vector<double>& beats)
{
    for (auto _ : state) {
        artifactCorrection correction;
        correction.correct(beats.data(), static_cast<std::int32_t>(beats.size()));
        benchmark::DoNotOptimize(correction.correctedIntervals.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(beats.size()));
}

void DayWithTwoPercentArtifacts(benchmark::State& state) { run(state, daySeries()); }
// Every beat fails the bounds against both neighbours.
void AlternatingOutsideTheBounds(benchmark::State& state) { run(state, alternating(600, 1000)); }
// Every normal beat is isolated, so the whole series is one artifact run.
void AlternatingWithTooShort(benchmark::State& state) { run(state, alternating(800, 100)); }
// Falls that only a long gap lets pass: marking cascades along the series.
void SlowlyFallingSteps(benchmark::State& state)
{
    std::vector<double> beats(dayBeats);
    for (int i = 0; i < dayBeats; ++i)
        beats[i] = i % 3 == 2 ? 100 : 1700 - (i % 600) * 2;
    run(state, beats);
}

} // namespace

BENCHMARK(DayWithTwoPercentArtifacts)->Unit(benchmark::kMillisecond);
BENCHMARK(AlternatingOutsideTheBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(AlternatingWithTooShort)->Unit(benchmark::kMillisecond);
BENCHMARK(SlowlyFallingSteps)->Unit(benchmark::kMillisecond);
