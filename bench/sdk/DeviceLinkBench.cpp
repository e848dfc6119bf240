// Latency of reads of a connected K7 (real libFenwyr.so, simulated watch on a
// pseudo-terminal) while another thread keeps probing for devices, as the
// connection manager does every 2000 ms. With a silent cable port beside the
// watch, every probe waits on that port for its replies; the figure shows how
// long a read of the connected watch waits meanwhile (max_wait_ms).
//
// With the silent port, the reads begin once the first probe waits on it and
// are spread over more than one whole probe (its start, its wait and its
// end); probes_ended counts the probes that ended while the reads ran.
#include "SDK/Dravik.h"
#include "SDK/TrainingDevice.h"

#include "testing/SimulatedDevices/PseudoTerminal.h"
#include "testing/SimulatedDevices/SimulatedK7Family.h"
#include "BuildPaths.h"

#include <benchmark/benchmark.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using Vaskel::Testing::PseudoTerminal;
using Vaskel::Testing::SimulatedK7Family;
using Vaskel::Training::ScopedDravik;
using Vaskel::Training::TrainingDevice;

constexpr auto ReadPeriod = std::chrono::milliseconds(100);

// Until a probe sent its first request on the silent port.
bool ProbeWaitsOn(const PseudoTerminal& silent)
{
    pollfd request{silent.master(), POLLIN, 0};
    return poll(&request, 1, 60000) == 1 && (request.revents & POLLIN) != 0;
}

void ReadWhileProbing(benchmark::State& state)
{
    const bool silentPort = state.range(0) != 0;
    SimulatedK7Family watch(961, SimulatedK7Family::Model::K7, 4711);
    PseudoTerminal silent;   // a cable nobody answers on
    std::string setting = "COM961=" + watch.path() + ",Vaskel USB Serial Port";
    if (silentPort)
        setting += ";COM962=" + silent.slavePath() + ",Vaskel USB Serial Port";
    setenv("TREVALIX_SERIAL_PORTS", setting.c_str(), 1);
    {
        ScopedDravik binding(BuildPaths::fenwyrLibrary, 0);
        TrainingDevice device(binding.dravik(), "K7");
        if (!device.isOpen()) {
            state.SkipWithError("the simulated watch was not found");
            return;
        }
        std::atomic<bool> stop{false};
        std::atomic<int> probes{0};
        std::thread prober([&] {
            while (!stop) {
                TrainingDevice(binding.dravik(), "K7;BREVANT;TOLLAN");
                ++probes;
            }
        });
        if (silentPort && !ProbeWaitsOn(silent))
            state.SkipWithError("no probe reached the silent port");
        const int probesBefore = probes;
        double maxWaitMs = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(device.set("CHECKCONNECTION", "0"));
            const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - start;
            maxWaitMs = std::max(maxWaitMs, waited.count());
            state.PauseTiming();
            std::this_thread::sleep_until(start + ReadPeriod);
            state.ResumeTiming();
        }
        state.counters["max_wait_ms"] = maxWaitMs;
        state.counters["probes_ended"] = probes - probesBefore;
        stop = true;
        prober.join();
    }
    unsetenv("TREVALIX_SERIAL_PORTS");
}

// 64 reads 100 ms apart: 6.4 s, more than one probe of the silent port.
BENCHMARK(ReadWhileProbing)->Arg(0)->Arg(1)->Iterations(64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
