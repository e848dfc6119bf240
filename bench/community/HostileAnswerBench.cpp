// Hostile answers of the service (the shared hostile fixtures, read as the
// connector reads an answer from a loopback service): each is refused, and
// what it costs until the user is told is measured here, one benchmark a
// fixture. Goal: each within 2 s (their memory is held by the tests).
#include "BuildPaths.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Community/KvConnector.h"
#include "Community/KvMessages.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

void RefuseHostileAnswer(benchmark::State& state, const char* fixture)
{
    std::ifstream stream(std::filesystem::path(BuildPaths::hostileTestData) / fixture, std::ios::binary);
    const std::string answer((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (answer.empty()) {
        state.SkipWithError("the shared hostile fixture is missing");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hostile-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "work");
    Testing::LoopbackHttpServer server;
    server.SetHandler([&](const Testing::LoopbackHttpServer::Request&) {
        return Testing::LoopbackHttpServer::Reply{200, answer, "application/zip"};
    });
    std::ofstream(folder / "bench.ini") << "[Kestrova]\nAddressType=3\nAddress=" << server.Url("/k.asp") << "\n";
    const SwToolkit::MessageHandler previous = SwToolkit::SetMessageHandler([](const std::string&) {});
    Community::TKvConnector connector(folder / "bench.ini", folder / "work");
    for (auto _ : state) {
        Community::SaveRequest(connector.RequestFile(), "R6001A", {"anna", "pw"}, std::nullopt);
        if (connector.Send("R6001A") != -1)
            state.SkipWithError("the hostile answer was taken");
    }
    SwToolkit::SetMessageHandler(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(RefuseHostileAnswer, overlap_bomb, "answer-overlap-bomb-300.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseHostileAnswer, deep_unbalanced, "answer-deep-unbalanced.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseHostileAnswer, zip_leak, "zip-leak.bin")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseHostileAnswer, attribute_flood, "answer-attribute-flood.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseHostileAnswer, latin9_64mib, "answer-latin9-64mib.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseHostileAnswer, million_elements, "answer-1m-elements.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseHostileAnswer, cdata_flood, "answer-cdata-flood.zip")->Unit(benchmark::kMillisecond);

} // namespace
