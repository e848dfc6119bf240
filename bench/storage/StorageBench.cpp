// A 24-hour log: 86,400 one-second samples in 8 series, 100,000 beat
// intervals and 50 laps. Goals: save within 1.5 times and a full load
// within 1.2 times plain I/O of the same bytes; opening for the header
// values under 1 ms.
//
// What each side of the full load includes:
// - BM_FullLoad: a training log's fields made, the file opened and
//   described (size, identity), its header and text part read and parsed,
//   every series read into rooms of its own, every field read, everything
//   freed and the file closed.
// - BM_ScatteredReadUninitialised, the yardstick the goal is set against:
//   the same number of bytes read from the start of a file that stays open
//   through the run, with one scattered read into ten uninitialised rooms
//   that are then freed.
// - BM_ScatteredReadUninitialisedOpenClose: the same, the file opened,
//   described and closed each time, as any load must.
// - BM_ScatteredReadPlaced(OpenClose): the two above with rooms placed as
//   the engine places its series; the floor of the copy itself.
#include "Common/Storage/Series.h"
#include "Common/Storage/TrainingLogFields.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

using namespace Vaskel::Storage;
using namespace Vaskel::Training;

namespace {

constexpr int Samples = 86400;
constexpr int Beats = 100000;
constexpr int LapCount = 50;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("bench-storage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        Vaskel::SetErrorLogFile((path / "ErrorLog.txt").string());
        return path;
    }();
    return folder;
}

std::string DayLog() { return (Folder() / "Log1.dat").string(); }

void Fill(TrainingLogFields& log)
{
    log.LogId.Set() = 1;
    log.AthleteName.Set() = "Bench Athlete";
    log.StartTime.Set() = 46368.25;
    log.Duration.Set() = 86400;
    log.StoreInterval.Set() = 1;
    std::vector<int> ints(Samples);
    std::iota(ints.begin(), ints.end(), 60);
    std::vector<double> doubles(Samples);
    std::iota(doubles.begin(), doubles.end(), 0.5);
    for (TVectorField<int>* field : {&log.HrSamples, &log.VentilationSamples, &log.AltitudeSamples, &log.TempSamples})
        field->Set() = ints;
    for (TVectorField<double>* field : {&log.EffortSamples, &log.EnergySamples, &log.DistanceSamples, &log.SpeedSamples})
        field->Set() = doubles;
    log.IbiSamples.Set() = std::vector<double>(Beats, 857.0);
    log.Laps.Set() = std::vector<k7LapData>(LapCount);
}

void WriteDayLog()
{
    std::filesystem::remove(DayLog());
    TrainingLogFields log(DayLog());
    Fill(log);
    log.Save();
}

void ReadEverything(TrainingLogFields&& log)
{
    benchmark::DoNotOptimize(log.LogId.Get());
    for (TVectorField<int>* field : {&log.HrSamples, &log.VentilationSamples, &log.AltitudeSamples, &log.TempSamples})
        benchmark::DoNotOptimize(field->Get().data());
    for (TVectorField<double>* field :
         {&log.EffortSamples, &log.EnergySamples, &log.DistanceSamples, &log.SpeedSamples, &log.IbiSamples})
        benchmark::DoNotOptimize(field->Get().data());
    benchmark::DoNotOptimize(log.Laps.Get().data());
}

std::size_t DayLogBytes()
{
    return static_cast<std::size_t>(std::filesystem::file_size(DayLog()));
}

void BM_Save(benchmark::State& state)
{
    const std::string path = (Folder() / "Save.dat").string();
    TrainingLogFields log(path);
    Fill(log);
    log.Save();
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        log.LogId.Set() = 1;   // one change: the whole file is rewritten
        if (!log.Save())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

// Every field read, series included: the file is read whole at once.
void BM_FullLoad(benchmark::State& state)
{
    WriteDayLog();
    for (auto _ : state)
        ReadEverything(TrainingLogFields(DayLog(), LogFile::LoadScope::Whole));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(DayLogBytes()));
}

// The same when the log is opened for its header and each series is read
// when first asked for.
void BM_FullLoadSeriesBySeries(benchmark::State& state)
{
    WriteDayLog();
    for (auto _ : state)
        ReadEverything(TrainingLogFields(DayLog()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(DayLogBytes()));
}

// The diary's way: the log opened for its header first, then every series
// read together when the log is shown.
void BM_FullLoadAfterHeader(benchmark::State& state)
{
    WriteDayLog();
    for (auto _ : state) {
        TrainingLogFields log(DayLog());
        benchmark::DoNotOptimize(log.StartTime.Get());
        log.GetLogFile().LoadVectors();
        ReadEverything(std::move(log));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(DayLogBytes()));
}

void BM_HeaderOnlyOpen(benchmark::State& state)
{
    WriteDayLog();
    for (auto _ : state) {
        TrainingLogFields log(DayLog());
        benchmark::DoNotOptimize(log.StartTime.Get());
        benchmark::DoNotOptimize(log.AthleteName.Get().size());
    }
}

// Plain I/O of the same number of bytes, as the yardstick.
void BM_PlainFwrite(benchmark::State& state)
{
    WriteDayLog();
    const std::vector<char> bytes(DayLogBytes(), 'x');
    const std::string path = (Folder() / "plain.dat").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The same with what a save that can never lose the old file must add:
// a flush to the disk and a rename.
void BM_PlainFwriteFsyncRename(benchmark::State& state)
{
    WriteDayLog();
    const std::vector<char> bytes(DayLogBytes(), 'x');
    const std::string temporary = (Folder() / "plain.tmp").string();
    const std::string path = (Folder() / "plain.dat").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        ::fsync(::fileno(file));
        std::fclose(file);
        std::rename(temporary.c_str(), path.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_PlainFread(benchmark::State& state)
{
    WriteDayLog();
    const std::size_t size = DayLogBytes();
    for (auto _ : state) {
        std::vector<char> bytes(size);
        std::FILE* file = std::fopen(DayLog().c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The floor of a whole load: the same bytes read with one scattered read
// into ten rooms left uninitialised, and beside it what a zero fill before
// the read would cost (rooms that are plain std::vectors), and rooms placed
// in memory as their bytes lie in the file's pages, as the engine's series
// are (see Series.h): the kernel copies into those fastest.
enum class Rooms { ZeroFilled, Uninitialised, Placed };

template <Rooms Kind, bool OpenEachTime = false>
void BM_ScatteredRead(benchmark::State& state)
{
    WriteDayLog();
    constexpr std::size_t parts = 10;
    const std::size_t count = DayLogBytes() / parts / sizeof(int);
    int fd = OpenEachTime ? -1 : ::open(DayLog().c_str(), O_RDONLY | O_CLOEXEC);
    for (auto _ : state) {
        if constexpr (OpenEachTime) {
            fd = ::open(DayLog().c_str(), O_RDONLY | O_CLOEXEC);
            struct stat info;
            benchmark::DoNotOptimize(::fstat(fd, &info));
        }
        std::vector<std::shared_ptr<void>> rooms;
        std::vector<iovec> iov;
        for (std::size_t k = 0; k < parts; ++k) {
            if constexpr (Kind == Rooms::ZeroFilled) {
                auto room = std::make_shared<std::vector<int>>(count);
                iov.push_back(iovec{room->data(), count * sizeof(int)});
                rooms.push_back(std::move(room));
            } else if constexpr (Kind == Rooms::Uninitialised) {
                std::shared_ptr<int[]> room(new int[count]);
                iov.push_back(iovec{room.get(), count * sizeof(int)});
                rooms.push_back(std::move(room));
            } else {
                const auto position = static_cast<std::int64_t>(k * count * sizeof(int));
                auto room = std::make_shared<Series<int>>(count, DefaultInitAllocator<int>(position));
                iov.push_back(iovec{room->data(), count * sizeof(int)});
                rooms.push_back(std::move(room));
            }
        }
        benchmark::DoNotOptimize(::preadv(fd, iov.data(), static_cast<int>(iov.size()), 0));
        benchmark::DoNotOptimize(rooms.data());
        if constexpr (OpenEachTime)
            ::close(fd);
    }
    if constexpr (!OpenEachTime)
        ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(parts * count * sizeof(int)));
}

} // namespace

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFwriteFsyncRename)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoadSeriesBySeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoadAfterHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderOnlyOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatteredRead<Rooms::ZeroFilled>)->Name("BM_ScatteredReadZeroFilled")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRead<Rooms::Uninitialised>)->Name("BM_ScatteredReadUninitialised")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRead<Rooms::Uninitialised, true>)
    ->Name("BM_ScatteredReadUninitialisedOpenClose")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRead<Rooms::Placed>)->Name("BM_ScatteredReadPlaced")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRead<Rooms::Placed, true>)
    ->Name("BM_ScatteredReadPlacedOpenClose")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // glibc hands freed blocks of a few hundred KB back to the kernel after
    // each iteration, and touching fresh pages again costs several
    // microseconds a page in a virtual machine: that would time the page
    // faults, not the storage engine. A long-running program keeps its heap;
    // so does this run, unless STORAGE_BENCH_COLD_HEAP is set.
    if (!std::getenv("STORAGE_BENCH_COLD_HEAP")) {
        ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
