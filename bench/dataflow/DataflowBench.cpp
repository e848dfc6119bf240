// Series source -> windowed mean with a flat shape -> sink, over up to ten
// million samples generated on the fly. The buffers of the streams must stay
// the same size however long the series: bufferBytes is their total
// capacity at the end of the run, peakRssMB the process's high-water mark.
#include "Analysis/Dataflow/tests/ToyNetwork.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void MovingAverageNetwork(benchmark::State& state)
{
    const long long samples = state.range(0);
    const int k = 25;
    long long bufferBytes = 0;
    for (auto _ : state) {
        burstHost host;
        double sum = 0;
        buildMovingAverage(
            host, samples,
            [](long long i) {
                const double t = static_cast<double>(i);
                return std::sin(t * 0.01) + 0.1 * std::sin(t * 1.7);
            },
            k, 1000, [&sum](double x) { sum += x; });
        host.runToEnd();
        benchmark::DoNotOptimize(sum);
        bufferBytes = 0;
        for (const auto& [name, piece] : host.pieces())
            for (int j = 0; j < piece->outputCount(); ++j)
                if (piece->output(j).buffer())
                    bufferBytes += 8LL * piece->output(j).buffer()->capacity();
    }
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["bufferBytes"] = static_cast<double>(bufferBytes);
    state.counters["peakRssMB"] = peakResidentMegabytes();
}

BENCHMARK(MovingAverageNetwork)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

} // namespace
