// What the user waits for when a folder of 20,000 logs is selected in the
// training-data tree of a diary: from the tree's selection (the folder
// chosen in TfraLocalData over the data module's Item table, which
// publishes the folder's logs as SelectedItems) through the grid
// controller, which completes every log row from the log files in the
// diary's own Data folder (Log<id>.dat of one hour of heart rate each, read
// through the data module's own log loader and the log manager; 20
// activities plugged in as the coach's), to the program's log grids filled
// and painted (GridFill.h: the bottom log list, and the analysis grid in
// daily or yearly bands). Not timed: opening the diary, the tree's fill
// (its first rows and the rest it reads in steps after its first paint)
// and showing, and the empty grids' first paint, all done before the
// selection as a moment after a login.
//
// The first showing is timed in a fresh process (run each *First case
// alone): *First with the header store that an earlier run left in the
// Data folder (as for a program started again), *FirstNoStore without it
// (the very first showing, every log file read); the *Second cases time
// the same selection made again in the same process. "rows_ms" is the part
// until the grid controller hands its rows to the grids, the rest is the
// grids' fill and paint; "rows_cpu_ms" is the CPU time of that part,
// helper threads included (steadier than the clock on a shared machine).
// "bottom_ms" and "upper_ms" are the two grids' fills (the paint
// follows). "kb_per_log" is what the process's resident memory grew by from before
// the first selection to after the last one, per log: the rows, the grids
// and the log manager's headers the selection left behind. The
// Memory/<logs> cases make one showing of 20,000 or 80,000 logs to read
// that figure (sqlite3 holding the same rows: sqlite_compare.sh).
//
// The diaries are made once in LOGGRIDS_BENCH_DIR (default
// /tmp/loggrids_bench), before any timer, and kept for later runs; the page
// cache is warm, as after a first start. Runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise (xcb under Xvfb).
//   loglists_bench --benchmark_filter='^DailyFirst/'
#include "bench/common/LogDiary.h"
#include "bench/loglists/GridFill.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::ZkTools;

constexpr int kLogs = 20000;

std::filesystem::path Folder()
{
    const char* given = std::getenv("LOGGRIDS_BENCH_DIR");
    return given && *given ? std::filesystem::path(given) : std::filesystem::path("/tmp/loggrids_bench");
}

// CPU time of the whole process (helper threads too), in milliseconds.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Resident memory of the process, in bytes.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The diary of `logs` logs over `days` days in the bench's folder.
Bench::LogDiary OpenDiary(int logs, int days)
{
    return Bench::LogDiary(Folder() / ("diary-" + std::to_string(logs) + "-days" + std::to_string(days)), logs, days);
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
        rows = Training::GridController::Instance().Rows.Value().size();
        m_grids.Fill(Training::GridController::Instance().Rows.Value());
    }

    std::chrono::steady_clock::time_point rowsDone;
    double rowsDoneCpu = 0;
    std::size_t rows = 0;

private:
    Bench::LogGrids& m_grids;
};

// The training-data tree of the diary, shown and painted as after a login
// with the logged-in user's first report made.
class DiaryTree {
public:
    explicit DiaryTree(Bench::LogDiary& diary) : m_diary(diary)
    {
        SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(diary.user);
        m_window.resize(300, 700);
        m_tree = new Navigator::TfraLocalData(&m_window, *diary.data);
        m_window.show();
        for (int round = 0; round < 500 && !(m_window.windowHandle() && m_window.windowHandle()->isExposed()); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_tree->FocusFirstNode();
        m_tree->Tree()->NotifySelection();
        QCoreApplication::processEvents();
        // A large diary's tree reads the rows it does not show first in
        // steps after the window's first paint: read by the time the user
        // chooses a folder, as in the program a moment after the login.
        m_tree->Tree()->CompleteFill();
        QCoreApplication::processEvents();
    }

    // The folder chosen, as a click on it chooses it.
    void SelectFolder()
    {
        m_tree->Tree()->SelectById(m_diary.folder);
        m_tree->Tree()->NotifySelection();
    }

private:
    Bench::LogDiary& m_diary;
    QWidget m_window;
    Navigator::TfraLocalData* m_tree = nullptr;
};

// One showing: the folder chosen in the tree, the grids painted.
double Show(DiaryTree& tree, Bench::LogGrids& grids, GridView& view, double& rowsMs, double& rowsCpuMs)
{
    const double startCpu = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    tree.SelectFolder();
    grids.Paint();
    const auto end = std::chrono::steady_clock::now();
    rowsMs = std::chrono::duration<double, std::milli>(view.rowsDone - start).count();
    rowsCpuMs = view.rowsDoneCpu - startCpu;
    return std::chrono::duration<double>(end - start).count();
}

enum class Store { Kept, None };

void Showing(benchmark::State& state, PeriodMode mode, int logs, int days, bool second, Store store = Store::Kept)
{
    // The diary's data module uses the log manager to its end: made first,
    // it goes after it.
    Training::LogManager::Instance();
    Bench::LogDiary diary = OpenDiary(logs, days);
    if (store == Store::None) {
        // Dropped and made again by the data module: as in a diary whose
        // store was never written.
        Training::LogManager::Instance().SetFileNames(nullptr);
        std::filesystem::remove(diary.HeaderStore());
        diary.Reopen();
    }
    DiaryTree tree(diary);
    Bench::LogGrids grids(mode);
    GridView view(grids);
    // The coach's activities, as the activity models plug them in.
    Training::ActivityChoiceList activityList;
    for (int id = 1; id <= 20; ++id)
        activityList.emplace_back(id, "Activity number " + std::to_string(id));
    ModelToolkit::TValueModel<Training::ActivityChoiceList> activities(activityList);
    Training::ActivityChoices().SetModel(&activities, false);
    Training::GridController::Instance().AddGrid(&view);
    const double residentBefore = ResidentBytes();
    double rowsMs = 0;
    double rowsCpuMs = 0;
    if (second)
        Show(tree, grids, view, rowsMs, rowsCpuMs);
    double rowsTotal = 0;
    double rowsCpuTotal = 0;
    double bottomTotal = 0;
    double upperTotal = 0;
    for (auto _ : state) {
        state.SetIterationTime(Show(tree, grids, view, rowsMs, rowsCpuMs));
        rowsTotal += rowsMs;
        rowsCpuTotal += rowsCpuMs;
        bottomTotal += grids.bottomMs;
        upperTotal += grids.upperMs;
    }
    state.counters["rows_ms"] = benchmark::Counter(rowsTotal, benchmark::Counter::kAvgIterations);
    state.counters["rows_cpu_ms"] = benchmark::Counter(rowsCpuTotal, benchmark::Counter::kAvgIterations);
    state.counters["bottom_ms"] = benchmark::Counter(bottomTotal, benchmark::Counter::kAvgIterations);
    state.counters["upper_ms"] = benchmark::Counter(upperTotal, benchmark::Counter::kAvgIterations);
    state.counters["kb_per_log"] = (ResidentBytes() - residentBefore) / 1024.0 / logs;
    if (view.rows != static_cast<std::size_t>(logs))
        state.SkipWithError("the folder's logs did not all reach the grids");
    Training::GridController::Instance().RemoveGrid(&view);
    Training::ActivityChoices().SetModel(nullptr, false);
}

void DailyFirst(benchmark::State& state) { Showing(state, pmDaily, kLogs, 60, false); }
void YearlyFirst(benchmark::State& state) { Showing(state, pmYearly, kLogs, 3 * 365, false); }
void DailySecond(benchmark::State& state) { Showing(state, pmDaily, kLogs, 60, true); }
void DailyFirstNoStore(benchmark::State& state) { Showing(state, pmDaily, kLogs, 60, false, Store::None); }
void YearlyFirstNoStore(benchmark::State& state) { Showing(state, pmYearly, kLogs, 3 * 365, false, Store::None); }
void YearlySecond(benchmark::State& state) { Showing(state, pmYearly, kLogs, 3 * 365, true); }
void Memory(benchmark::State& state)
{
    Showing(state, pmYearly, static_cast<int>(state.range(0)), 3 * 365, false);
}

BENCHMARK(DailyFirst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YearlyFirst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyFirstNoStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YearlyFirstNoStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailySecond)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YearlySecond)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Memory)->Arg(20000)->Arg(80000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
