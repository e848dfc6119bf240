// Reading device memory through the memory protocol over a pseudo-terminal,
// with the simulated watch sending at the pace of a 115,200 baud line: how
// close the transfer comes to the time the bytes need on the wire.
#include "PropertyLibrary/CspProtocol.h"

#include "Common/Communication/Serial/CommPort.h"
#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <benchmark/benchmark.h>

namespace {

using Vaskel::Communication::CommPort;
using Vaskel::Fenwyr::CspProtocol;

void ReadMemory(benchmark::State& state)
{
    const auto total = static_cast<std::uint32_t>(state.range(0));
    constexpr int Baud = 115200;
    Vaskel::Testing::SimulatedWatch watch(990, "Vaskel USB Serial Port",
                                          std::vector<std::uint8_t>(0x10000 + total, 0x5A));
    watch.setBaudPacing(Baud);
    CommPort port;
    port.configurate(Baud, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
    if (!port.open(990)) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    CspProtocol protocol(port);
    protocol.readChunk = 196;
    std::vector<unsigned char> buffer(total);
    for (auto _ : state) {
        if (!protocol.readFrom(buffer.data(), 0x10000, total))
            state.SkipWithError("read failed");
    }
    // On the wire per chunk: the request (5 address bytes, 4 of framing) and
    // the reply (the chunk, 5 skipped bytes, 4 of framing); ten bits a byte.
    const std::uint64_t chunks = (total + 195) / 196;
    const std::uint64_t wireBytes = total + chunks * (9 + 9);
    state.counters["wire_seconds"] = double(wireBytes) * 10.0 / Baud;
    state.counters["bytes"] = double(total);
}

BENCHMARK(ReadMemory)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
