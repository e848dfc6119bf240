// Goals: 20,000 rows filled into the program's log grids under 200 ms with
// the analysis grid in daily bands, under 100 ms in yearly bands, widths
// included, also on the first fill in a fresh process:
//   loglists_bench --benchmark_filter=DailyBandsFirstFill
// times exactly that one fill (a fresh process per case; the FirstFill
// cases run one iteration; "faults" is the page faults a fill took, most of
// a first fill's cost beyond the work itself). A fill is what a selection
// refills (GridFill.h): the bottom log list, one row per log ("bottom_ms"),
// and the graph holder's analysis grid in the case's bands ("upper_ms"),
// then both painted. sqlite_compare.sh times the sqlite3 command-line shell
// on the same rows for comparison. Runs on the offscreen platform. The same
// grids with their rows read from log files on disk through the grid
// controller: LogGridsFromDiskBench.cpp.
#include "bench/loglists/GridFill.h"

#include "Common/SWToolkit/TDateTime.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace Vaskel::ZkTools;

class Adapter : public BaseGridAdapter {
public:
    using BaseGridAdapter::BaseGridAdapter;
};

constexpr int kRows = 20000;
constexpr int kAthletes = 40;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// 20,000 logs of 40 athletes spread evenly over `days` days.
std::vector<UpperGridData> Rows(int days)
{
    std::vector<UpperGridData> rows;
    rows.reserve(kRows);   // no freed blocks left behind for the fill to reuse
    const double first = Vaskel::SwToolkit::EncodeDate(2020, 1, 6);
    for (int i = 0; i < kRows; ++i) {
        UpperGridData row;
        row.athleteId = i % kAthletes;
        row.athleteName = "Athlete " + std::to_string(row.athleteId);
        row.itemType = 3;
        row.itemId = i;
        row.name = "Log " + std::to_string(i);
        row.start = first + (static_cast<double>(i) * days) / kRows + 0.25;
        row.duration = 1800 + i % 3600;
        row.end = row.start + row.duration / 86400;
        row.distance = 5000 + i % 20000;
        row.avgSpeed = 3 + (i % 10) * 0.1;
        row.avgHr = 120 + i % 50;
        row.maxHr = 160 + i % 30;
        row.minHr = 60 + i % 20;
        row.peakEpoc = i % 90;
        row.epocLevels = {20, 40, 60, 80};
        row.weight = 60 + i % 30;
        row.feeling = i % 5;
        rows.push_back(row);
    }
    return rows;
}

void Fill(benchmark::State& state, PeriodMode mode, int days)
{
    const std::vector<UpperGridData> rows = Rows(days);
    // The grids stand painted, empty, before the user's selection fills them.
    Bench::LogGrids grids(mode);
    const long faultsBefore = MinorFaults();
    double bottomMs = 0;
    double upperMs = 0;
    for (auto _ : state) {
        grids.Fill(rows);
        grids.Paint();
        bottomMs += grids.bottomMs;
        upperMs += grids.upperMs;
    }
    state.counters["bottom_ms"] = benchmark::Counter(bottomMs, benchmark::Counter::kAvgIterations);
    state.counters["upper_ms"] = benchmark::Counter(upperMs, benchmark::Counter::kAvgIterations);
    // Fresh memory the fills touched: on a first fill, a good part of its time.
    state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// The texts of 20,000 rows alone.
void RowTexts(benchmark::State& state)
{
    const std::vector<UpperGridData> rows = Rows(60);
    TfraTreeGrid grid;
    Adapter adapter(grid);
    BaseGridAdapter::InitColumns();
    grid.ResetGrid();
    for (int id = 0; id < 25; ++id)
        adapter.GetColumnInfo(id);
    for (auto _ : state)
        for (const UpperGridData& row : rows) {
            GridBand band;
            adapter.FillRowTexts(band, row);
            benchmark::DoNotOptimize(band);
        }
}

void DailyBands(benchmark::State& state) { Fill(state, pmDaily, 60); }
void YearlyBands(benchmark::State& state) { Fill(state, pmYearly, 3 * 365); }

BENCHMARK(RowTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(DailyBands)->Unit(benchmark::kMillisecond);
BENCHMARK(YearlyBands)->Unit(benchmark::kMillisecond);
// Run each alone in a fresh process to time the first fill.
BENCHMARK(DailyBands)->Name("DailyBandsFirstFill")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(YearlyBands)->Name("YearlyBandsFirstFill")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
