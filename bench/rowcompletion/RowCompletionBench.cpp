// A selection of 20,000 logs (a coach's whole diary) reaches the grid
// controller, which completes every row from the stored log: far more logs
// than the log cache keeps, so nearly every row reads its log's file, as on
// a first selection. Each iteration publishes the selection once and the
// controller hands out the completed rows; the figure is the time per
// selection and per row.
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Training;

constexpr int LogCount = 20000;

std::filesystem::path LogPath(const std::filesystem::path& folder, int id)
{
    return folder / ("Log" + std::to_string(id) + ".dat");
}

class FolderLoader : public LogManager::Loader {
public:
    explicit FolderLoader(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    TrainingLog* Call(const int& id, LogManager::LoadScope scope) override
    {
        return new TrainingLog(LogPath(m_folder, id).string(), scope);
    }

private:
    std::filesystem::path m_folder;
};

// Summary logs as a download stores them (no samples: the rows read none).
std::filesystem::path MakeLogs()
{
    const auto folder = std::filesystem::temp_directory_path() / ("rowcompletion-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int id = 1; id <= LogCount; ++id) {
        TrainingLog log(LogPath(folder, id).string());
        log.GetLogId().SetValue(id);
        log.GetLogType().SetValue(3);
        log.GetLogName().SetValue("Run " + std::to_string(id));
        log.GetAthleteName().SetValue("Athlete " + std::to_string(id % 40));
        log.GetAthleteId().SetValue(id % 40);
        log.GetStartTime().SetValue(45000.25 + id * 0.5);
        log.GetDuration().SetValue(1800 + id % 3600);
        log.GetDistance().SetValue(5000 + id % 10000);
        log.GetMaxHr().SetValue(150 + id % 40);
        log.GetAvgHr().SetValue(120 + id % 30);
        log.GetLogNotes().SetValue("Intervals, 6 x 400 m");
        log.Save();
    }
    return folder;
}

void BM_CompleteTwentyThousandRows(benchmark::State& state)
{
    const std::filesystem::path folder = MakeLogs();
    LogManager logs;
    FolderLoader loader(folder);
    logs.SetLoader(&loader);
    {
        GridController controller(logs);
        SelectedItems selection;
        for (int id = 1; id <= LogCount; ++id) {
            UpperGridData row;
            row.itemType = 3;
            row.itemId = id;
            selection.rows.push_back(row);
        }
        SelectedItemsEvent::Instance();
        for (auto _ : state) {
            SelectedItemsEvent::Publisher().Notify(SelectedItemsEvent(selection));
            const std::vector<UpperGridData> rows = controller.Rows.GetValue();
            if (rows.size() != static_cast<std::size_t>(LogCount) || rows.back().name != "Run 20000")
                state.SkipWithError("rows not completed");
            benchmark::DoNotOptimize(rows.data());
        }
        state.counters["rows_per_second"] =
            benchmark::Counter(LogCount, benchmark::Counter::kIsIterationInvariantRate);
    }
    logs.SetLoader(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CompleteTwentyThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
