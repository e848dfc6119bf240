// Full analysis of long recordings through the engine facade. Goals: a
// 24-hour recording (about 143,000 beats) in at most half the time of the
// NumPy/SciPy pipeline of the shared baselines, and heap use during the run
// that does not grow with the length beyond the result series (under 8 MB
// at every length).
//
// The beats come from the baseline script (`hrv_scipy.py hours file`),
// which also reports its own analysis time; without Python and SciPy the
// benchmark falls back to a synthetic recording of its own and reports no
// ratio. TREVALIX_SCIPY_BASELINE overrides the script's path.
//
// freshProcesses compares like with like: each side's own analysis time,
// measured inside a fresh process. The script times its analyse() inside a
// fresh interpreter, so its one-time costs (first calls into SciPy) count
// but not the interpreter's start-up or the import of SciPy; the engine is
// timed the same way, in a fresh process of this program
// (`engine_bench --analyse-once beats-file`) timing its beat correction and
// analysis of the same beats (reading the beats file is not timed). The two
// sides alternate for eleven rounds, so that a busy spell of the machine
// falls on both. Counters: sciPyFastest/sciPyMedian and
// engineFastest/engineMedian in seconds, and ratioFastest/ratioMedian, the
// engine's figure over SciPy's (goal: both at most 0.5). Pin the run to one
// core (`taskset -c 5 engine_bench --benchmark_filter=freshProcesses`): the
// children inherit it.

// analyse measures memory in this process (iterations after the first are
// warm, so it gives no ratio). The heap counts what malloc holds and the
// mappings that long recordings' result series share (seriesBlock).
// Counters: peakHeapMB, the largest heap in use above the facade's starting
// point, sampled at every progress report of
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
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Analysis/Dataflow/seriesBlock.h"
#include "Analysis/Engine/artifactCorrection.h"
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

std::string beatsFileName()
{
    return "/tmp/trevalix-engine-bench-" + std::to_string(getpid()) + ".txt";
}

// Runs the baseline for `hours` in a fresh interpreter; its beats are
// written to `beatsFile` and read back (the file is removed unless
// `keepFile`). Empty beats when Python, SciPy or the script is missing.
baselineRun runBaseline(int hours, const std::string& beatsFile = beatsFileName(), bool keepFile = false)
{
    baselineRun run;
    const std::string script = baselineScript();
    if (script.empty() || access(script.c_str(), R_OK) != 0)
        return run;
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
    if (!keepFile)
        std::remove(beatsFile.c_str());
    if (run.seconds <= 0)
        run.beats.clear();
    return run;
}

// Large blocks (the series) are mapped apart from the heap proper, and
// series filled together share mappings of their own.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + seriesBlock::mappedBytes();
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

void describePerson(nux& engine)
{
    engine.setAge(35);
    engine.setHeight(180);
    engine.setWeight(75);
    engine.setSex(true);
    engine.setActivityClass(5);
}

void analyse(benchmark::State& state)
{
    const int hours = static_cast<int>(state.range(0));
    const baselineRun reference = runBaseline(hours);
    const std::vector<double> beats =
        reference.beats.empty() ? syntheticRecording(static_cast<double>(hours) * 3600) : reference.beats;
    double peakHeap = 0;
    double beyond = 0;
    double series = 0;
    for (auto _ : state) {
        nux engine;
        describePerson(engine);
        engine.setIBI(beats.data(), static_cast<int>(beats.size()));
        engine.state().progressCallback = samplePeak;
        baseline = heapInUse();
        baselineSeries = seriesBytes(engine.state().data);
        peak = baseline;
        peakBeyond = 0;
        engine.analyze();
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
}

// The child's side of freshProcesses: reads the beats, times their
// correction and one analysis and prints its seconds. Exit status 1 when the file holds no beats.
int analyseOnce(const char* beatsFile)
{
    std::vector<double> beats;
    std::ifstream file(beatsFile);
    for (double beat = 0; file >> beat;)
        beats.push_back(beat);
    if (beats.empty())
        return 1;
    const auto begin = std::chrono::steady_clock::now();
    // The beats are corrected first, as the SciPy pipeline filters its
    // artifacts inside the time it reports.
    artifactCorrection correction;
    correction.correct(beats.data(), static_cast<std::int32_t>(beats.size()));
    nux engine;
    describePerson(engine);
    engine.setIBI(correction.correctedIntervals.data(), static_cast<int>(correction.correctedIntervals.size()));
    engine.analyze();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    benchmark::DoNotOptimize(engine.hrData.get());
    std::printf("analysis %.6f\n", seconds);
    return 0;
}

// Seconds an analysis took in a fresh process of this program; 0 on failure.
double engineInFreshProcess(const std::string& beatsFile)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 0;
    self[length] = '\0';
    const std::string command = "'" + std::string(self) + "' --analyse-once '" + beatsFile + "'";
    double seconds = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe))
            if (std::strncmp(line, "analysis ", 9) == 0)
                seconds = std::atof(line + 9);
        if (pclose(pipe) != 0)
            seconds = 0;
    }
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void freshProcesses(benchmark::State& state)
{
    const int hours = static_cast<int>(state.range(0));
    constexpr int rounds = 11;
    const std::string beatsFile = beatsFileName();
    std::vector<double> sciPy;
    std::vector<double> engine;
    for (auto _ : state) {
        sciPy.clear();
        engine.clear();
        for (int round = 0; round < rounds; ++round) {
            const baselineRun reference = runBaseline(hours, beatsFile, true);
            if (reference.seconds <= 0) {
                std::remove(beatsFile.c_str());
                state.SkipWithError("the SciPy baseline did not run");
                return;
            }
            const double ours = engineInFreshProcess(beatsFile);
            std::remove(beatsFile.c_str());
            if (ours <= 0) {
                state.SkipWithError("the engine's process failed");
                return;
            }
            sciPy.push_back(reference.seconds);
            engine.push_back(ours);
        }
    }
    const double sciPyFastest = *std::min_element(sciPy.begin(), sciPy.end());
    const double engineFastest = *std::min_element(engine.begin(), engine.end());
    state.counters["sciPyFastest"] = sciPyFastest;
    state.counters["sciPyMedian"] = median(sciPy);
    state.counters["engineFastest"] = engineFastest;
    state.counters["engineMedian"] = median(engine);
    state.counters["ratioFastest"] = engineFastest / sciPyFastest;
    state.counters["ratioMedian"] = median(engine) / median(sciPy);
}

} // namespace

// Hours of recording.
BENCHMARK(analyse)->Arg(2)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(freshProcesses)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--analyse-once") == 0)
        return analyseOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
