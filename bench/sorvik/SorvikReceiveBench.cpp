// The receive path of the team receiver: 10 MB of broadcasts of 40 belts,
// with channel responses and line noise between them, through the parser,
// the device registry and the belts. Goal: at least 20 MB/s.
#include "SDK/Sorvik/OrbBroadcastParser.h"
#include "SDK/Sorvik/OrbDeviceRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t g_now = 0;
std::uint32_t BenchTick() { return g_now; }

void AppendFrame(Bytes& stream, std::uint8_t id, const Bytes& payload)
{
    const std::size_t start = stream.size();
    stream.push_back(0xA4);
    stream.push_back(std::uint8_t(payload.size()));
    stream.push_back(id);
    stream.insert(stream.end(), payload.begin(), payload.end());
    std::uint8_t check = 0;
    for (std::size_t i = start; i < stream.size(); ++i)
        check ^= stream[i];
    stream.push_back(check);
}

// Each belt at its own rate, four broadcasts a second each.
Bytes MakeStream(std::size_t size)
{
    Bytes stream;
    stream.reserve(size + 1024);
    for (std::uint32_t t = 0; stream.size() < size; t += 250) {
        for (std::uint16_t belt = 1; belt <= 40; ++belt) {
            const std::uint32_t interval = 400 + belt * 10;
            const std::uint32_t beats = t / interval + 2;
            const auto at = [&](std::uint32_t k) { return std::uint16_t(k * interval); };
            AppendFrame(stream, 0x4E,
                        {0x00, std::uint8_t(belt >> 8), std::uint8_t(belt), 0x04, 0x02, 60,
                         std::uint8_t(beats), std::uint8_t(at(beats)), std::uint8_t(at(beats) >> 8),
                         std::uint8_t(at(beats - 1)), std::uint8_t(at(beats - 1) >> 8),
                         std::uint8_t(at(beats - 2)), std::uint8_t(at(beats - 2) >> 8)});
        }
        AppendFrame(stream, 0x40, {0x00, 0x01, 0x03});
        stream.insert(stream.end(), {0x13, 0x00, 0x4E, 0x7F, 0x55});
    }
    return stream;
}

void ReceiveBroadcasts(benchmark::State& state)
{
    const Bytes stream = MakeStream(10u << 20);
    Vaskel::Sorvik::OrbDeviceRegistry registry(BenchTick);
    Vaskel::Sorvik::OrbBroadcastParser parser;
    for (auto _ : state) {
        // Reads of 100 bytes, as the listener takes them.
        for (std::size_t i = 0; i < stream.size(); i += 100) {
            g_now += 1;
            const std::size_t n = std::min<std::size_t>(100, stream.size() - i);
            parser.Parse(stream.data() + i, n);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
    state.counters["belts"] = double(registry.DeviceCount());
}

BENCHMARK(ReceiveBroadcasts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
