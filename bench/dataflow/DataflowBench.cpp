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

// Writes `total` samples of a noisy sine, `chunk` per execution, waiting
// while its readers lag (as the test source does).
class generatorSource : public jigsawFunction {
public:
    generatorSource(long long total, int chunk) : m_total(total), m_chunk(chunk), m_values(chunk) {}

    int inputsState() override
    {
        const jigsawOutput& out = piece().output(0);
        const int oldest = piece().host().oldestRequest(out.requestSlot());
        const int reach = 3 * piece().host().history(out.requestSlot());
        return oldest >= 0 && out.position() - oldest > m_chunk + reach ? 1 : 0;
    }

    void compute() override
    {
        const int n = static_cast<int>(std::min<long long>(m_chunk, m_total - m_next));
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(m_next + k);
            m_values[static_cast<std::size_t>(k)] = std::sin(t * 0.01) + 0.1 * std::sin(t * 1.7);
        }
        if (n > 0) {
            m_out.overwrite(qVector(m_values.data(), n, qNames::millisecond), n, 0);
            writeOutput(0, m_out);
            m_next += n;
        }
        if (m_next >= m_total)
            finishOutputs();
    }

    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {0, {}, {}};
        return limits;
    }
    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {1, {}, {}};
        return settings;
    }

private:
    long long m_total;
    int m_chunk;
    long long m_next = 0;
    std::vector<double> m_values;
    qVector m_out;
};

class summingSink : public jigsawFunction {
public:
    void compute() override { sum += inputData(0).getRaw(0); }
    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {1, {}, {}};
        return limits;
    }
    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {0, {}, {}};
        return settings;
    }
    double sum = 0;
};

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
        host.addPiece("series", std::make_unique<generatorSource>(samples, 1000));
        host.addOutput("series", "x", 1, 1);
        host.addPiece("mean", std::make_unique<windowMean>());
        host.addInput("mean", "series:x", 2 * k + 1, k, 1);
        host.setInputShape("mean", 0, std::make_unique<flatWindow>());
        host.addOutput("mean", "mean", 1, 1);
        auto sink = std::make_unique<summingSink>();
        summingSink* result = sink.get();
        host.addPiece("sink", std::move(sink));
        host.addInput("sink", "mean", 1, 0, 1);
        host.runToEnd();
        benchmark::DoNotOptimize(result->sum);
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
