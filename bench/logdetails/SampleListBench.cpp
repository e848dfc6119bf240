// The details frame's samples list for a 24-hour log sampled every second:
// filling the list's model (86,400 rows, eleven series) and scrolling it
// from the first row to the last in 100 steps, drawing each step, on the
// offscreen platform. Goal: under 200 ms per iteration.
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"
#include "Programs/Trevalo/LogDetails/SampleCellDelegate.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Training;

constexpr int Day = 86400;

class FileLoader : public LogManager::Loader {
public:
    explicit FileLoader(std::string path) : m_path(std::move(path)) {}
    TrainingLog* Call(const int&, LogManager::LoadScope scope) override { return new TrainingLog(m_path, scope); }

private:
    std::string m_path;
};

std::string MakeDayLog()
{
    const auto folder = std::filesystem::temp_directory_path() / ("samplelist-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Log1.dat").string();
    TrainingLog log(path);
    log.GetLogId().SetValue(1);
    log.GetStoreInterval().SetValue(1);
    log.GetDuration().SetValue(Day);
    log.GetStartTime().SetValue(45000.25);
    std::vector<int> ints(Day);
    std::vector<double> doubles(Day);
    for (int i = 0; i < Day; ++i) {
        ints[static_cast<std::size_t>(i)] = 100 + i % 80;
        doubles[static_cast<std::size_t>(i)] = 0.5 * (i % 200);
    }
    log.GetHrSamples().SetValue(ints);
    log.GetAltitudeSamples().SetValue(ints);
    log.GetVentilationSamples().SetValue(ints);
    log.GetVo2Samples().SetValue(ints);
    log.GetRespirationSamples().SetValue(ints);
    log.GetCadenceSamples().SetValue(ints);
    log.GetTempSamples().SetValue(ints);
    log.GetEffortSamples().SetValue(doubles);
    log.GetSpeedSamples().SetValue(doubles);
    log.GetDistanceSamples().SetValue(doubles);
    log.GetEnergySamples().SetValue(doubles);
    log.Save();
    return path;
}

void BM_FillAndScrollSampleList(benchmark::State& state)
{
    const std::string path = MakeDayLog();
    LogManager logs;
    FileLoader loader(path);
    logs.SetLoader(&loader);
    {
        TrainingLogDetailsModel details(logs);
        LogDetailsFacade facade(details);
        RefreshLogDetailsEvent::Instance();
        RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{1}));
        // Set up as the frame sets up its list: one line a cell, no row
        // numbers, its column widths.
        SampleCellDelegate delegate;   // outlives the view
        QTableView view;
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setWordWrap(false);
        view.setItemDelegate(&delegate);
        view.verticalHeader()->setVisible(false);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
        view.horizontalHeader()->setDefaultSectionSize(110);
        SampleListModel model;
        view.setModel(&model);
        view.horizontalHeader()->resizeSection(static_cast<int>(SampleColumn::CalendarTime), 170);
        view.resize(900, 300);
        view.show();
        for (auto _ : state) {
            model.Fill(facade);
            QScrollBar* bar = view.verticalScrollBar();
            for (int step = 0; step <= 100; ++step) {
                bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * step / 100);
                benchmark::DoNotOptimize(view.grab());
            }
        }
    }
    logs.SetLoader(nullptr);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_FillAndScrollSampleList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
