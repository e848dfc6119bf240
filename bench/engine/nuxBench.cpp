// Full analysis of long recordings through the engine facade. Goals: a
// 24-hour recording (about 143,000 beats) in at most half the time of the
// NumPy/SciPy pipeline of the shared baselines, measured in the same run on
// the same beats, and heap use during the run that does not grow with the
// length beyond the result series (under 8 MB at every length).
//
// The beats come from the baseline script (`hrv_scipy.py hours file`),
// which also reports its own analysis time; without Python and SciPy the
// benchmark falls back to a synthetic recording of its own and reports no
// ratio. TREVALIX_SCIPY_BASELINE overrides the script's path.
//
// Counters: sciPySeconds, the script's analysis time; ratioToSciPy, the mean
// time of one analysis here divided by it; peakHeapMB, the largest heap in
// use above the facade's starting point, sampled at every progress report of
// the run (the last one while the network still exists) and after it;
// seriesMB, what the series of the data table and the facade's result arrays
// hold allocated after the run; beyondSeriesMB, the largest heap in use at a
// progress report beyond what the data table's series held allocated at that
// moment (both above the starting point): the network and its streams, which
// the length must not drive; maxRssMB, the process's resident peak so far.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Analysis/Engine/nux.h"
#include "BuildPaths.h"

namespace {

// A heart rate wandering between rest and exercise, with breathing
// modulation at 0.2 to 0.4 Hz and beat-to-beat noise.
std::vector<double> syntheticRecording(double seconds)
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

struct baselineRun {
    std::vector<double> beats; // milliseconds
    double seconds = 0;        // the script's analysis time; 0 when it did not run
};

std::string baselineScript()
{
    const char* overridden = std::getenv("TREVALIX_SCIPY_BASELINE");
    return overridden && *overridden ? overridden : BuildPaths::scipyBaselineScript;
}

// Runs the baseline for `hours`; its beats are written to a temporary file
// and read back. Empty beats when Python, SciPy or the script is missing.
baselineRun runBaseline(int hours)
{
    baselineRun run;
    const std::string script = baselineScript();
    if (script.empty() || access(script.c_str(), R_OK) != 0)
        return run;
    const std::string beatsFile = "/tmp/trevalix-engine-bench-" + std::to_string(getpid()) + ".txt";
    // Debian's interpreter carries python3-scipy; another one on the path may not.
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command =
        python + " '" + script + "' " + std::to_string(hours) + " '" + beatsFile + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            const std::string text(line);
            const auto at = text.find("analysis ");
            if (at != std::string::npos)
                run.seconds = std::atof(text.c_str() + at + 9);
        }
        if (pclose(pipe) != 0)
            run.seconds = 0;
    }
    std::ifstream file(beatsFile);
    for (double beat = 0; file >> beat;)
        run.beats.push_back(beat);
    std::remove(beatsFile.c_str());
    if (run.seconds <= 0)
        run.beats.clear();
    return run;
}

// Large blocks (the series) are mapped apart from the heap proper.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double seriesBytes(const nuxData& data)
{
    double bytes = 0;
    for (const qVector& s : data.series)
        bytes += static_cast<double>(s.capacity()) * sizeof(double);
    return bytes;
}

std::size_t baseline = 0;
double baselineSeries = 0;
std::size_t peak = 0;
double peakBeyond = 0;

void samplePeak(attributes* state)
{
    const std::size_t heap = heapInUse();
    peak = std::max(peak, heap);
    if (state)
        peakBeyond = std::max(peakBeyond, static_cast<double>(heap) - static_cast<double>(baseline) -
                                              (seriesBytes(state->data) - baselineSeries));
}

void analyse(benchmark::State& state)
{
    const int hours = static_cast<int>(state.range(0));
    baselineRun reference = runBaseline(hours);
    const std::vector<double> beats =
        reference.beats.empty() ? syntheticRecording(static_cast<double>(hours) * 3600) : reference.beats;
    double peakHeap = 0;
    double beyond = 0;
    double series = 0;
    double ourSeconds = 0;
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
        baselineSeries = seriesBytes(engine.state().data);
        peak = baseline;
        peakBeyond = 0;
        const auto begin = std::chrono::steady_clock::now();
        engine.analyze();
        ourSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        samplePeak(nullptr);
        peakHeap = std::max(peakHeap, static_cast<double>(peak - baseline));
        beyond = std::max(beyond, peakBeyond);
        series = seriesBytes(engine.state().data);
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
    state.counters["beyondSeriesMB"] = beyond / megabyte;
    state.counters["maxRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (reference.seconds > 0 && state.iterations() > 0) {
        state.counters["sciPySeconds"] = reference.seconds;
        state.counters["ratioToSciPy"] = ourSeconds / static_cast<double>(state.iterations()) / reference.seconds;
    }
}

} // namespace

// Hours of recording.
BENCHMARK(analyse)->Arg(2)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
