// Full analysis of long recordings through the engine facade. Goal: a
// 24-hour recording under 2 s on one core, with heap use during the run
// that does not grow with the length beyond the result series.
//
// Counters: peakHeapMB, the largest heap in use above the facade's
// starting point, sampled at every progress report of the run (the last
// one while the network still exists) and after it; seriesMB, what the
// series of the data table and the facade's result arrays hold allocated
// after the run; beyondSeriesMB, the difference, which is what the length
// must not drive; maxRssMB, the process's resident peak so far.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "Analysis/Engine/nux.h"

namespace {

// A heart rate wandering between rest and exercise, with breathing
// modulation at 0.2 to 0.4 Hz and beat-to-beat noise.
std::vector<double> recording(double seconds)
{
    std::mt19937 rng(20261213);
    std::normal_distribution<double> noise(0, 8);
    std::vector<double> beats;
    double t = 0;
    while (t < seconds * 1000) {
        const double minutes = t / 60000;
        const double level = 800 - 250 * std::max(0.0, std::sin(2 * std::numbers::pi * minutes / 90));
        const double breathing = 0.25 + 0.1 * std::sin(2 * std::numbers::pi * minutes / 37);
        const double beat = level + 40 * std::sin(2 * std::numbers::pi * breathing * t / 1000) + noise(rng);
        beats.push_back(beat);
        t += beat;
    }
    return beats;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

std::size_t baseline = 0;
std::size_t peak = 0;

void samplePeak(attributes*)
{
    peak = std::max(peak, heapInUse());
}

void analyse(benchmark::State& state)
{
    const std::vector<double> beats = recording(static_cast<double>(state.range(0)) * 3600);
    double peakHeap = 0;
    double series = 0;
    for (auto _ : state) {
        nux engine;
        engine.setAge(35);
        engine.setHeight(180);
        engine.setWeight(75);
        engine.setSex(true);
        engine.setActivityClass(5);
        engine.setIBI(beats.data(), static_cast<int>(beats.size()));
        engine.state().progressCallback = samplePeak;
        baseline = heapInUse();
        peak = baseline;
        engine.analyze();
        samplePeak(nullptr);
        peakHeap = std::max(peakHeap, static_cast<double>(peak - baseline));
        series = 0;
        for (const qVector& s : engine.state().data.series)
            series += static_cast<double>(s.capacity()) * sizeof(double);
        for (std::int32_t n : {engine.hrLength, engine.rrLength, engine.ventilationLength, engine.vo2Length,
                               engine.intensityLength, engine.kcalLength, engine.fatLength, engine.fatigueLength})
            series += static_cast<double>(n) * sizeof(double);
        benchmark::DoNotOptimize(engine.hrData.get());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double megabyte = 1024.0 * 1024.0;
    state.counters["beats"] = static_cast<double>(beats.size());
    state.counters["peakHeapMB"] = peakHeap / megabyte;
    state.counters["seriesMB"] = series / megabyte;
    state.counters["beyondSeriesMB"] = (peakHeap - series) / megabyte;
    state.counters["maxRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

// Hours of recording.
BENCHMARK(analyse)->Arg(2)->Arg(24)->Unit(benchmark::kMillisecond);
