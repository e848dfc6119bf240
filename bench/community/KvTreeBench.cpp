// The community tree filled from a list answer of 1,000 items: the answer
// read, judged and every item added to the tree and the stored list. The
// answer comes from a loopback service, so the exchange is measured too.
// Goal: below 100 ms.
#include "Community/KvTree_Training.h"
#include "Community/KvZip.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

// Stands in for the visible tree and keeps only a count, so drawing adds nothing to the measured
// time. Clear sets the count back to 0, which lets the benchmark expect the same total after each
// Refresh.
class CountingTree : public Community::IKvTree {
public:
    void Clear() override { count = 0; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void AddItem(int, int, int, const std::string&, double, int, int) override { ++count; }
    std::vector<Community::KvTreeNode> GetSelection() override { return {}; }
    void CollapseLevel(int) override {}
    int count = 0;
};

class NoProgress : public Community::IKvProgress {
public:
    void ShowProgress(const std::string&) override {}
    void Close() override {}
};

// Builds the list as XML, writes it to ResponseData.xml in the folder and returns the zipped
// bytes. Item 0 gets id 1000 and is unpublished, item 1 gets id 1001 and is published, and so on
// by turns; 0 items give a valid answer with an empty list.
std::string ListAnswer(const std::filesystem::path& folder, int items)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><ERRNUMBER/><ERRDESC>OK</ERRDESC>"
                       "</HEADER><LIST>";
    for (int i = 0; i < items; ++i)
        text += "<ITEM><NAME>Log number " + std::to_string(i) + "</NAME><KvID>" + std::to_string(1000 + i)
            + "</KvID><PUBLISHED>" + (i % 2 ? "1" : "0") + "</PUBLISHED></ITEM>";
    text += "</LIST></VASKEL>";
    std::ofstream(folder / "ResponseData.xml", std::ios::binary) << text;
    return Community::ZipFiles({folder / "ResponseData.xml"}, std::string("tarnobex"));
}

void FillThousandItemList(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvtree-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "work");
    Testing::LoopbackHttpServer server;
    const std::string full = ListAnswer(folder, 1000);
    // Overwrites the ResponseData.xml of the full answer, which is already held as a string by
    // then.
    const std::string empty = ListAnswer(folder, 0);
    server.SetHandler([&](const Testing::LoopbackHttpServer::Request& request) {
        // Only the request naming R6001A gets the 1,000 items; other requests get the empty list,
        // so the items are counted once.
        const bool ownLogs = request.Target.find("R6001A") != std::string::npos;
        return Testing::LoopbackHttpServer::Reply{200, ownLogs ? full : empty, "application/zip"};
    });
    std::ofstream(folder / "bench.ini") << "[Kestrova]\nAddressType=3\nAddress=" << server.Url("/k.asp") << "\n";
    auto tree = std::make_unique<CountingTree>();
    // The handler takes ownership of the tree in the next line, so this plain pointer is valid
    // only while the handler lives.
    CountingTree* counted = tree.get();
    Community::KvTree_Training handler(std::move(tree), std::make_unique<NoProgress>(), folder / "bench.ini", folder / "work");
    for (auto _ : state) {
        handler.Refresh();
        // The lists bring 1,000 items; the other five are entries the handler adds itself.
        if (counted->count != 1005)
            state.SkipWithError("items missing");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(FillThousandItemList)->Unit(benchmark::kMillisecond);

} // namespace
