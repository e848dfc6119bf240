// Goals: a 24-hour log selected and painted under 300 ms, painted again
// under 50 ms, five such logs compared under 1 s, its axis mode switched
// under 150 ms; the log book of 10,000 logs over ten years filled and
// painted under 200 ms, and of 20,000 logs (a selection in the data tree,
// and on the calendar's dates) timed beside it. The logs are read from
// their files once (the log manager keeps them); drawing and painting are
// measured. Runs on the offscreen platform.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"
#include "Data/TrainingLog.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>

namespace {

using namespace Vaskel;
using namespace Vaskel::Training;

constexpr int kSeconds = 86400;
constexpr int kBeats = 100000;

struct Listener : MAdapterDataChanged {
    void DataChanged() override {}
};

class Loader : public LogManager::Loader {
public:
    explicit Loader(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    TrainingLog* Call(const int& id, LogManager::LoadScope scope) override
    {
        return new TrainingLog(PathOf(id).string(), scope);
    }
    std::filesystem::path PathOf(int id) const { return m_folder / ("Log" + std::to_string(id) + ".dat"); }

private:
    std::filesystem::path m_folder;
};

void StoreDayLog(const Loader& loader, int id)
{
    std::mt19937 random(static_cast<unsigned>(id));
    std::uniform_int_distribution<int> noise(-3, 3);
    TrainingLog log(loader.PathOf(id).string());
    log.GetLogId().SetValue(id);
    log.GetStoreInterval().SetValue(1);
    log.GetStartTime().SetValue(46000.25);
    log.GetDuration().SetValue(kSeconds);
    log.GetMaxHr().SetValue(190);
    log.GetMinHr().SetValue(45);
    std::vector<int> hr(kSeconds), vent(kSeconds), resp(kSeconds), vo2(kSeconds), cadence(kSeconds),
        altitude(kSeconds), temp(kSeconds);
    std::vector<double> speed(kSeconds), energy(kSeconds), epoc(kSeconds), beats(kBeats);
    for (int s = 0; s < kSeconds; ++s) {
        const std::size_t i = std::size_t(s);
        hr[i] = 110 + (s / 90) % 70 + noise(random);
        vent[i] = 40 + (s / 120) % 60;
        resp[i] = 15 + (s / 200) % 25;
        vo2[i] = 20 + (s / 150) % 30;
        cadence[i] = 80 + noise(random);
        altitude[i] = 300 + (s / 300) % 200;
        temp[i] = 18 + (s / 3600) % 8;
        speed[i] = 3 + ((s / 60) % 30) / 10.0;
        energy[i] = 10 + (s / 400) % 8;
        epoc[i] = (s / 500) % 180;
    }
    for (std::size_t b = 0; b < beats.size(); ++b)
        beats[b] = 500 + double(b % 300);
    log.GetHrSamples().SetValue(hr);
    log.GetVentilationSamples().SetValue(vent);
    log.GetRespirationSamples().SetValue(resp);
    log.GetVo2Samples().SetValue(vo2);
    log.GetCadenceSamples().SetValue(cadence);
    log.GetAltitudeSamples().SetValue(altitude);
    log.GetTempSamples().SetValue(temp);
    log.GetSpeedSamples().SetValue(speed);
    log.GetEnergySamples().SetValue(energy);
    log.GetEffortSamples().SetValue(epoc);
    log.GetCorrectedSamples().SetValue(beats);
    log.GetPeakEpoc().SetValue(179);
    log.GetLogPersonalEpocLevel1().SetValue(25);
    log.GetLogPersonalEpocLevel2().SetValue(50);
    log.GetLogPersonalEpocLevel3().SetValue(100);
    log.GetLogPersonalEpocLevel4().SetValue(150);
    log.Save();
}

// Five stored day logs, kept by the log manager for the whole run.
class Fixture {
public:
    Fixture() : m_loader(MakeFolder())
    {
        LogManager::Instance().SetLoader(&m_loader);
        for (int id = 1; id <= 5; ++id) {
            StoreDayLog(m_loader, id);
            m_held.push_back(LogManager::Instance().GetLog(id));
        }
    }
    ~Fixture()
    {
        m_held.clear();
        LogManager::Instance().SetLoader(nullptr);
        std::filesystem::remove_all(m_folder);
    }

private:
    std::filesystem::path MakeFolder()
    {
        m_folder = std::filesystem::temp_directory_path() / ("graphs-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        return m_folder;
    }
    std::filesystem::path m_folder;
    Loader m_loader;
    std::vector<std::shared_ptr<TrainingLog>> m_held;
};

Fixture& Logs()
{
    static Fixture fixture;
    return fixture;
}

void Select(std::vector<int> ids)
{
    SelectedLogsEvent::Instance();
    SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{std::move(ids)}));
}

struct Chart {
    Chart() : adapter(&component, &listener, nullptr)
    {
        component.resize(1200, 800);
        bool* visible = adapter.SeriesVisibility();
        for (int kind = 0; kind < GraphViewAdapter::SeriesKindCount; ++kind)
            visible[kind] = true;
    }
    void Paint() { benchmark::DoNotOptimize(component.toPixmap(1200, 800)); }

    ChartComponent component;
    Listener listener;
    GraphViewAdapter adapter;
};

void SelectAndPaintDayLog(benchmark::State& state)
{
    Logs();
    Chart chart;
    for (auto _ : state) {
        Select({1});
        chart.Paint();
    }
}

void RepaintDayLog(benchmark::State& state)
{
    Logs();
    Chart chart;
    Select({1});
    chart.Paint();
    for (auto _ : state)
        chart.Paint();
}

void CompareFiveDayLogs(benchmark::State& state)
{
    Logs();
    Chart chart;
    // The first reading of a log's series is the log file's (measured apart).
    Select({1, 2, 3, 4, 5});
    chart.adapter.RedrawIfNeeded();
    for (auto _ : state) {
        Select({1, 2, 3, 4, 5});
        chart.adapter.RedrawIfNeeded();
        chart.Paint();
    }
}

void SwitchAxisModeOfDayLog(benchmark::State& state)
{
    Logs();
    Chart chart;
    Select({1});
    chart.Paint();
    int mode = 0;
    for (auto _ : state) {
        mode = (mode + 1) % 3;
        chart.adapter.SetAxisMode(static_cast<GraphViewAdapter::AxisMode>(mode), true);
    }
}

// `count` logs spread evenly over `days` days from 2014, four in five with
// the training effect.
std::vector<UpperGridData> LogBookRows(int count, double days)
{
    std::vector<UpperGridData> rows;
    const double first = SwToolkit::EncodeDate(2014, 1, 1);
    for (int i = 0; i < count; ++i) {
        UpperGridData row;
        row.itemType = i % 5 == 0 ? 6 : 3;
        row.itemId = i + 1;
        row.athleteId = 1;
        row.name = "Log " + std::to_string(i);
        row.start = first + i * days / count + 0.3;
        row.duration = 1800 + i % 3600;
        row.distance = 5000 + i % 15000;
        row.peakEpoc = i % 180;
        row.epocLevels = {25, 50, 100, 150};
        rows.push_back(row);
    }
    return rows;
}

// The log book filled from the rows and painted, again and again, in the
// calendar's view (on the date axis) or in the data tree's. Unpainted, the
// chart stands on a page not shown (as when the graph holder shows its
// analysis grid): filled, then its queued work done.
void FillAndPaint(benchmark::State& state, const std::vector<UpperGridData>& rows, bool calendar, bool paint = true)
{
    QWidget page;
    page.resize(1200, 400);
    auto* frame = new ZkTools::TfraLogBook(&page);
    frame->resize(1200, 400);
    ZkTools::LogBookAdapter adapter(frame);
    // The view announced last counts.
    for (bool shown : {!calendar, calendar}) {
        ValueEvents::ChangeMainMenuVisibilityEvent::Instance();
        ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(
            ValueEvents::ChangeMainMenuVisibilityEvent(ValueEvents::ChangeMainMenuVisibility{shown, -1, true}));
    }
    for (auto _ : state) {
        adapter.FillChart(rows);
        if (paint)
            benchmark::DoNotOptimize(frame->ChartLogBook->toPixmap(1200, 400));
        else
            QCoreApplication::processEvents();
    }
}

// 10,000 logs over ten years, on the calendar's date axis.
void FillAndPaintLogBook(benchmark::State& state)
{
    FillAndPaint(state, LogBookRows(10000, 3650), true);
}

// A selection in the data tree of 20,000 logs over three years (Arg 1095)
// or over 60 days (Arg 60), the bars side by side in the logs' order, with
// the log book on its page not shown: the log book's share of each showing
// of such a selection in the program while the analysis grid is shown.
void FillLogBookTree(benchmark::State& state)
{
    FillAndPaint(state, LogBookRows(20000, double(state.range(0))), false, false);
}

// The same, the log book shown and painted.
void FillAndPaintLogBookTree(benchmark::State& state)
{
    FillAndPaint(state, LogBookRows(20000, double(state.range(0))), false);
}

// The same 20,000 logs over three years on the calendar's date axis.
void FillAndPaintLogBookCalendar(benchmark::State& state)
{
    FillAndPaint(state, LogBookRows(20000, 1095), true);
}

BENCHMARK(SelectAndPaintDayLog)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintDayLog)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareFiveDayLogs)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchAxisModeOfDayLog)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndPaintLogBook)->Unit(benchmark::kMillisecond);
BENCHMARK(FillLogBookTree)->Arg(1095)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndPaintLogBookTree)->Arg(1095)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndPaintLogBookCalendar)->Unit(benchmark::kMillisecond);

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
