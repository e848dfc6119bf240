// The details frame's samples list for a 24-hour log sampled every second
// (86,400 rows, eleven series). Goal: under 200 ms per iteration.
//
// BM_FromDiskToPixels is what the user waits for: the list already on the
// screen, the log not yet read (a fresh log manager each iteration, its
// file in the page cache); timed from the details' refresh, which reads the
// log from disk, through the list's fill, its first page painted in the
// window and put on the display, and the scroll from the first row to the
// last in 100 steps, each painted on the display before the next (a round
// trip to the window system after each paint, so that the pixels are
// there, not only queued). Run it on the platform the user has: under X,
// QT_QPA_PLATFORM=xcb with DISPLAY set; the offscreen platform otherwise.
//
// BM_FillAndScrollSampleList is the list's part alone: the log read
// before the timer, each step drawn into a pixmap (grab), offscreen.
#include "Data/LogManager.h"
#include "bench/common/DayLog.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"
#include "Programs/Trevalo/LogDetails/SampleCellDelegate.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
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

constexpr int Day = ZkTools::Bench::DaySeconds;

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
    ZkTools::Bench::WriteDayLog(path, 1);
    return path;
}

// The list set up as the frame sets up its list: one line a cell, no row
// numbers, its column widths; shown.
struct SampleList {
    SampleList()
    {
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setWordWrap(false);
        view.setItemDelegate(&delegate);
        view.verticalHeader()->setVisible(false);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
        view.horizontalHeader()->setDefaultSectionSize(110);
        view.setModel(&model);
        view.horizontalHeader()->resizeSection(static_cast<int>(SampleColumn::CalendarTime), 170);
        view.resize(900, 300);
        view.show();
    }

    SampleCellDelegate delegate;   // outlives the view
    SampleListModel model;
    QTableView view;
};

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
        SampleList list;
        QTableView& view = list.view;
        SampleListModel& model = list.model;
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

// Counts the paints of the list's rows.
struct Paints final : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

// Until the viewport has painted once more and the window system has what
// it painted.
void PaintedOnTheDisplay(Paints& paints)
{
    const int before = paints.count;
    for (int round = 0; round < 1000 && paints.count == before; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QGuiApplication::sync();
}

void BM_FromDiskToPixels(benchmark::State& state)
{
    const std::string path = MakeDayLog();
    SampleList list;
    QTableView& view = list.view;
    SampleListModel& model = list.model;
    for (int round = 0; round < 500 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Paints paints;
    view.viewport()->installEventFilter(&paints);
    view.viewport()->repaint();
    QGuiApplication::sync();
    RefreshLogDetailsEvent::Instance();
    for (auto _ : state) {
        LogManager logs;
        FileLoader loader(path);
        logs.SetLoader(&loader);
        TrainingLogDetailsModel details(logs);
        LogDetailsFacade facade(details);
        QElapsedTimer clock;
        clock.start();
        RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{1}));
        model.Fill(facade);
        PaintedOnTheDisplay(paints);
        QScrollBar* bar = view.verticalScrollBar();
        for (int step = 1; step <= 100; ++step) {
            bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * step / 100);
            PaintedOnTheDisplay(paints);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (model.rowCount() != Day)
            state.SkipWithError("the list does not hold the day's samples");
        // The list let go of the details before they go.
        model.Clear();
        bar->setValue(0);
        PaintedOnTheDisplay(paints);
        logs.SetLoader(nullptr);
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_FromDiskToPixels)->UseManualTime()->Unit(benchmark::kMillisecond);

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
