// What the user waits for when 20,000 logs are selected in the navigator:
// from the selection (SelectedItems, as the navigator publishes it) through
// the grid controller, which completes every log row from the stored log
// files on disk (real Log<id>.dat files of one hour of heart rate each,
// read through the real log manager and a file loader; 20 activities
// plugged in as the coach's), to the program's log grids filled and
// painted (GridFill.h: the bottom log list, and the analysis grid in daily
// or yearly bands). The first showing
// is timed in a fresh process (run each *First case alone): *First with the
// header store that an earlier run left beside the logs (as for a program
// started again), *FirstNoStore without it (the very first showing, every
// log file read); the second showing is the same selection again in the
// same process. "rows" is the
// part spent completing the rows (the grid controller), the rest is the
// grid's fill and paint; "rows_cpu" is the CPU time of that part, helper
// threads included (steadier than the clock on a shared machine). The log files are written once into the folder
// of LOGGRIDS_BENCH_DIR (default /tmp/loggrids_bench), before any timer,
// and kept for later runs; the page cache is warm, as after a first start.
// Part of loglists_bench; runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (e.g. xcb under Xvfb).
//   loglists_bench --benchmark_filter='^DailyFirst/' 
#include "bench/loglists/GridFill.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Storage/TrainingLogFields.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

using namespace Vaskel;
using namespace Vaskel::ZkTools;

constexpr int kLogs = 20000;
constexpr int kAthletes = 40;
constexpr int kFirstId = 1000;

std::filesystem::path Folder()
{
    const char* given = std::getenv("LOGGRIDS_BENCH_DIR");
    return given && *given ? std::filesystem::path(given) : std::filesystem::path("/tmp/loggrids_bench");
}

// The logs of one spread of days live in a folder of their own.
int g_days = 60;

std::filesystem::path SpreadFolder()
{
    return Folder() / ("days" + std::to_string(g_days));
}

// As the data module makes them: plain text, no path arithmetic.
std::string LogPath(int id)
{
    static std::string folder;
    static int folderDays = -1;
    if (folderDays != g_days) {
        folder = SpreadFolder().string() + "/";
        folderDays = g_days;
    }
    std::string name = folder;
    name += "Log";
    name += std::to_string(id);
    name += ".dat";
    return name;
}

// 20,000 logs of 40 athletes spread evenly over `days` days; written once
// per spread (the marker file says they are complete).
void WriteLogs(int days)
{
    g_days = days;
    const std::filesystem::path marker = SpreadFolder() / "complete";
    if (std::filesystem::exists(marker))
        return;
    std::filesystem::create_directories(SpreadFolder());
    const double first = SwToolkit::EncodeDate(2020, 1, 6);
    std::vector<int> heartRate(3600);
    for (std::size_t i = 0; i < heartRate.size(); ++i)
        heartRate[i] = 100 + static_cast<int>(i % 60);
    for (int i = 0; i < kLogs; ++i) {
        Training::TrainingLogFields log(LogPath(kFirstId + i));
        log.LogId.Set() = kFirstId + i;
        log.LogType.Set() = 3;
        log.AthleteId.Set() = i % kAthletes;
        log.AthleteName.Set() = "Athlete " + std::to_string(i % kAthletes);
        log.LogName.Set() = "Log " + std::to_string(i);
        log.StartTime.Set() = first + (static_cast<double>(i) * days) / kLogs + 0.25;
        log.Duration.Set() = 1800 + i % 3600;
        log.Distance.Set() = 5000 + i % 20000;
        log.AvgSpeed.Set() = 3 + (i % 10) * 0.1;
        log.AvgHr.Set() = 120 + i % 50;
        log.MaxHr.Set() = 160 + i % 30;
        log.MinHr.Set() = 60 + i % 20;
        log.PeakEpoc.Set() = i % 90;
        log.LogPersonalEpocLevel1.Set() = 20;
        log.LogPersonalEpocLevel2.Set() = 40;
        log.LogPersonalEpocLevel3.Set() = 60;
        log.LogPersonalEpocLevel4.Set() = 80;
        log.PersonalWeight.Set() = 60 + i % 30;
        log.Feeling.Set() = i % 5;
        log.LogNotes.Set() = "Easy run along the river.";
        log.HrSamples.Set() = heartRate;
        log.Save();
    }
    std::ofstream(marker.string()) << "complete\n";
}

class FileLoader final : public Training::LogManager::Loader {
public:
    Training::TrainingLog* Call(const int& id, Training::LogManager::LoadScope scope) override
    {
        return new Training::TrainingLog(LogPath(id), scope);
    }
};

class FileNames final : public Training::LogManager::FileNames {
public:
    std::string Call(const int& id) override { return LogPath(id); }
};

std::string StorePath()
{
    return (SpreadFolder() / "LogHeaders.cache").string();
}

// CPU time of the whole process (helper threads too), in milliseconds: on a
// shared machine a steadier measure of the work than the time on the clock.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The grids' part: the controller's rows into the program's log grids, as
// their adapters' redraws take them.
class GridView final : public Training::GridRefresh {
public:
    explicit GridView(Bench::LogGrids& grids) : m_grids(grids) {}

    void Redraw() override
    {
        rowsDone = std::chrono::steady_clock::now();
        rowsDoneCpu = ProcessCpuMs();
        m_grids.Fill(Training::GridController::Instance().Rows.Value());
    }

    std::chrono::steady_clock::time_point rowsDone;
    double rowsDoneCpu = 0;

private:
    Bench::LogGrids& m_grids;
};

// One showing: the selection published, the grids painted.
double Show(Bench::LogGrids& grids, GridView& view, double& rowsMs, double& rowsCpuMs)
{
    Training::SelectedItems selection;
    selection.rows.resize(kLogs);
    for (int i = 0; i < kLogs; ++i) {
        selection.rows[std::size_t(i)].itemType = 3;
        selection.rows[std::size_t(i)].itemId = kFirstId + i;
        selection.rows[std::size_t(i)].name = "Log " + std::to_string(i);
    }
    const double startCpu = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    // Handed over as the navigator hands its rows over, without a copy.
    Training::SelectedItemsEvent::Publisher().Notify(Training::SelectedItemsEvent(std::move(selection)));
    grids.Paint();
    const auto end = std::chrono::steady_clock::now();
    rowsMs = std::chrono::duration<double, std::milli>(view.rowsDone - start).count();
    rowsCpuMs = view.rowsDoneCpu - startCpu;
    return std::chrono::duration<double>(end - start).count();
}

enum class Store { Kept, None };

void Showing(benchmark::State& state, PeriodMode mode, int days, bool second, Store store = Store::Kept)
{
    WriteLogs(days);
    if (store == Store::None)
        std::filesystem::remove(StorePath());
    FileLoader loader;
    FileNames names;
    Training::LogManager::Instance().SetLoader(&loader);
    Training::LogManager::Instance().SetFileNames(&names, StorePath());
    Bench::LogGrids grids(mode);
    GridView view(grids);
    // The coach's activities, as the activity models plug them in.
    Training::ActivityChoiceList activityList;
    for (int id = 1; id <= 20; ++id)
        activityList.emplace_back(id, "Activity number " + std::to_string(id));
    ModelToolkit::TValueModel<Training::ActivityChoiceList> activities(activityList);
    Training::ActivityChoices().SetModel(&activities, false);
    Training::GridController::Instance().AddGrid(&view);
    double rowsMs = 0;
    double rowsCpuMs = 0;
    if (second)
        Show(grids, view, rowsMs, rowsCpuMs);
    double rowsTotal = 0;
    double rowsCpuTotal = 0;
    for (auto _ : state) {
        state.SetIterationTime(Show(grids, view, rowsMs, rowsCpuMs));
        rowsTotal += rowsMs;
        rowsCpuTotal += rowsCpuMs;
    }
    state.counters["rows_ms"] = benchmark::Counter(rowsTotal, benchmark::Counter::kAvgIterations);
    state.counters["rows_cpu_ms"] = benchmark::Counter(rowsCpuTotal, benchmark::Counter::kAvgIterations);
    Training::GridController::Instance().RemoveGrid(&view);
    Training::ActivityChoices().SetModel(nullptr, false);
    Training::LogManager::Instance().SetFileNames(nullptr);
    Training::LogManager::Instance().SetLoader(nullptr);
}

void DailyFirst(benchmark::State& state) { Showing(state, pmDaily, 60, false); }
void YearlyFirst(benchmark::State& state) { Showing(state, pmYearly, 3 * 365, false); }
void DailySecond(benchmark::State& state) { Showing(state, pmDaily, 60, true); }
void DailyFirstNoStore(benchmark::State& state) { Showing(state, pmDaily, 60, false, Store::None); }
void YearlyFirstNoStore(benchmark::State& state) { Showing(state, pmYearly, 3 * 365, false, Store::None); }
void YearlySecond(benchmark::State& state) { Showing(state, pmYearly, 3 * 365, true); }

BENCHMARK(DailyFirst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YearlyFirst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyFirstNoStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YearlyFirstNoStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailySecond)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YearlySecond)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
