// The package file itself, without the diary around it. A timed tool, run
// by hand:
//   build/bench/archive_bench batches [count] [MiB]
//       writes `count` batches (default 8) of `MiB` MiB of record files each
//       (default 256, what the export gathers before it zips) into one
//       package, batch after batch as the export does, and reports the
//       time the zipping took and the peak bytes the draft's folder held
//       (sampled every 2 ms), against the records' own bytes;
//   build/bench/archive_bench refusal [entries]
//       makes a package of `entries` empty entries (default 200,000) and
//       times opening it and judging every entry (what an import does
//       before it refuses them all), with the resident set's peak growth
//       and what stays after the reader is gone (goals: 5 s and 100 MB).
// Works under $TMPDIR/trevalix-archive-bench, removed at the end.
#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

#include <unistd.h>

namespace {

using namespace Vaskel;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double StatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) * 1024 / 1e6;
    return 0;
}

// The bytes the files of a folder take on the disk, at their largest while
// it watches.
class FolderPeak {
public:
    explicit FolderPeak(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        m_watcher = std::thread([this] {
            while (m_watching) {
                m_peak = std::max(m_peak.load(), Bytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FolderPeak() { Stop(); }
    std::uint64_t Stop()
    {
        m_watching = false;
        if (m_watcher.joinable())
            m_watcher.join();
        return m_peak;
    }

private:
    std::uint64_t Bytes() const
    {
        std::uint64_t bytes = 0;
        std::error_code error;
        for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
            struct stat status {};
            if (::lstat(it->path().c_str(), &status) == 0)
                bytes += static_cast<std::uint64_t>(status.st_blocks) * 512;
        }
        return bytes;
    }
    std::filesystem::path m_folder;
    std::atomic<bool> m_watching{true};
    std::atomic<std::uint64_t> m_peak{0};
    std::thread m_watcher;
};

// A record file of about `bytes` bytes of samples, as varied as a log's.
void WriteRecord(const std::filesystem::path& file, std::size_t bytes, std::uint32_t& seed)
{
    std::string text = "<MSG><LOG><SAMPLES>\n";
    text.reserve(bytes + 200);
    for (int second = 0; text.size() < bytes; ++second) {
        seed = seed * 1664525u + 1013904223u;
        const unsigned hr = 120 + (seed >> 24) % 60;
        const unsigned speed = 2000 + (seed >> 8) % 1500;
        const unsigned altitude = 100 + (seed >> 16) % 40;
        text += "<S T=\"" + std::to_string(second) + "\" HR=\"" + std::to_string(hr) + "\" SPD=\""
                + std::to_string(speed) + "\" ALT=\"" + std::to_string(altitude) + "\"/>\n";
    }
    text += "</SAMPLES></LOG></MSG>\n";
    std::ofstream(file, std::ios::binary) << text;
}

int Batches(const std::filesystem::path& work, int count, std::uint64_t mib)
{
    const std::filesystem::path records = work / "records";
    const std::filesystem::path drafts = work / "draft";
    std::filesystem::create_directories(records);
    std::filesystem::create_directories(drafts);
    constexpr std::size_t RecordBytes = 4u << 20;
    const std::uint64_t perBatch = std::max<std::uint64_t>(1, (mib << 20) / RecordBytes);
    std::uint32_t seed = 1;
    double zipping = 0;
    std::uint64_t recordBytes = 0;
    FolderPeak peak(drafts);
    {
        Navigator::TPackageWriter writer(drafts / "package.vte.draft");
        int name = 0;
        for (int batch = 0; batch < count; ++batch) {
            for (std::uint64_t i = 0; i < perBatch; ++i) {
                const std::filesystem::path file = records / ("s" + std::to_string(++name) + ".xml");
                WriteRecord(file, RecordBytes, seed);
                recordBytes += std::filesystem::file_size(file);
                writer.Add(file);
            }
            const Clock::time_point start = Clock::now();
            if (batch + 1 < count)
                writer.Zip(writer.TakeBatch());
            else
                writer.Finish(writer.TakeBatch());
            const double took = Seconds(start);
            zipping += took;
            std::printf("batch %d zipped in %.2f s, draft %.1f MB\n", batch + 1, took,
                        std::filesystem::file_size(drafts / "package.vte.draft") / 1e6);
        }
        const std::uint64_t peakBytes = peak.Stop();
        const std::uint64_t packageBytes = std::filesystem::file_size(drafts / "package.vte.draft");
        std::printf("%d batches, %.1f MB of records, package %.1f MB\n", count, recordBytes / 1e6,
                    packageBytes / 1e6);
        std::printf("zipping took %.2f s; the draft's folder held at most %.1f MB (%.2f x the package)\n", zipping,
                    peakBytes / 1e6, static_cast<double>(peakBytes) / static_cast<double>(packageBytes));
        const std::string check = "unzip -tq " + (drafts / "package.vte.draft").string();
        std::printf("%s: ", check.c_str());
        std::fflush(stdout);
        if (std::system(check.c_str()) != 0)
            std::printf("unzip refuses the package\n");
    }
    return 0;
}

int Refusal(const std::filesystem::path& work, std::size_t entries)
{
    const std::filesystem::path records = work / "records";
    const std::filesystem::path package = work / "empty.vte";
    std::filesystem::create_directories(records);
    {
        Navigator::TPackageWriter writer(package);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::filesystem::path file = records / ("s" + std::to_string(i) + ".xml");
            std::ofstream{file};
            writer.Add(file);
        }
        writer.Finish(writer.TakeBatch());
    }
    std::printf("a package of %zu empty entries, %.1f MB\n", entries, std::filesystem::file_size(package) / 1e6);
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double base = StatusMb("VmRSS:");
    const Clock::time_point start = Clock::now();
    std::size_t empty = 0;
    try {
        const Navigator::TPackageReader reader(package);
        for (std::size_t i = 0; i < reader.Count(); ++i)
            empty += reader.Size(i) == 0 ? 1 : 0;
        std::printf("read and judged in %.2f s: %zu entries, %zu empty, room asked %llu bytes\n", Seconds(start),
                    reader.Count(), empty, static_cast<unsigned long long>(Navigator::RoomToImport(reader)));
    } catch (const Navigator::PackageError& error) {
        std::printf("refused in %.2f s: %s\n", Seconds(start), error.what());
    }
    std::printf("resident set: peak growth %.1f MB, %.1f MB held after the reader is gone\n",
                StatusMb("VmHWM:") - base, StatusMb("VmRSS:") - base);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const char* tmp = std::getenv("TMPDIR");
    // A folder of this run's own, made new: nothing there is anyone else's.
    std::string made = std::string(tmp ? tmp : "/tmp") + "/trevalix-archive-bench-XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path work = made;
    int result = 2;
    if (mode == "batches")
        result = Batches(work, argc > 2 ? std::atoi(argv[2]) : 8, argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 256);
    else if (mode == "refusal")
        result = Refusal(work, argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200000);
    else
        std::fprintf(stderr, "usage: %s batches [count] [MiB] | refusal [entries]\n", argv[0]);
    std::filesystem::remove_all(work);
    return result;
}
