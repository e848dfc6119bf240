// A saved session of 42 athletes x 4 h (one heart rate a second, 604,800
// points in all) with 20 laps each, written once as athlete logs in a
// temporary folder:
// - OpenSession: the logs read from their files and shown in the session
//   chart, lines, marks, rows and lap list, and the chart drawn once;
//   goal under 1 s;
// - RedrawSession: the opened chart drawn again; goal under 100 ms;
// - maxRssMB (counter of OpenSession): the process' peak memory; goal
//   under 150 MB.
#include "Programs/Monitor/Charts/SessionChartForm.h"
#include "MonitorLink/Files/AthleteLog.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
namespace Model = Vaskel::ModelToolkit;

constexpr int kAthletes = 42;
constexpr int kSeconds = 4 * 3600;
constexpr int kLaps = 20;

const QTemporaryDir& SessionFolder()
{
    static QTemporaryDir folder;
    static bool written = false;
    if (!written) {
        for (int athlete = 1; athlete <= kAthletes; ++athlete) {
            AthleteLog log(folder.filePath(QString::number(athlete) + ".vml").toStdString());
            log.MonitorIdModel().SetValue(athlete);
            log.AthleteNameModel().SetText(("Athlete " + std::to_string(athlete)).c_str());
            log.StoreIntervalModel().SetValue(1);
            std::vector<int> samples(kSeconds);
            // A heart rate that rises and falls over minutes with a beat or
            // two of noise, and now and then a second without one.
            for (int i = 0; i < kSeconds; ++i)
                samples[std::size_t(i)] = i % 997 == 500 ? -1
                                                         : int(125 + 35 * std::sin((i + athlete * 60) / 240.0) +
                                                               (i * 7919 + athlete) % 5 - 2);
            log.HrSamplesModel().SetValue(samples);
            std::vector<MonitorLapData> laps(kLaps);
            for (int lap = 0; lap < kLaps; ++lap) {
                laps[std::size_t(lap)].LapNumber = lap + 1;
                laps[std::size_t(lap)].SessionTime = (lap + 1) * kSeconds / kLaps;
                laps[std::size_t(lap)].LapTime = kSeconds / kLaps;
                laps[std::size_t(lap)].HeartRate = 150;
                laps[std::size_t(lap)].Color = 0x0000FF;
                CopyText(laps[std::size_t(lap)].Text, "Lap");
            }
            log.LapsModel().SetValue(laps);
            log.Save();
        }
        written = true;
    }
    return folder;
}

ChartLogList OpenLogs()
{
    ChartLogList logs;
    for (int athlete = 1; athlete <= kAthletes; ++athlete)
        logs.push_back(std::make_shared<AthleteLog>(SessionFolder().filePath(QString::number(athlete) + ".vml").toStdString()));
    return logs;
}

struct OpenedSession {
    OpenedSession() : logs(OpenLogs()), selected(logs.GetValue())
    {
        chart = std::make_unique<TfrmChart>(SessionChartModels{&logs, &name, &selected, [] { return true; }});
        chart->show();
        chart->Chart1->replot(QCustomPlot::rpImmediateRefresh);
    }
    Model::TValueModel<ChartLogList> logs;
    Model::TValueModel<ChartLogList> selected;
    Model::TTextModel name{"Sessions/Bench.log"};
    std::unique_ptr<TfrmChart> chart;
};

double MaxRssMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void OpenSession(benchmark::State& state)
{
    SessionFolder();
    for (auto _ : state) {
        OpenedSession session;
        benchmark::DoNotOptimize(session.chart.get());
        state.PauseTiming();
        session.chart.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = double(kAthletes) * kSeconds;
    state.counters["maxRssMB"] = MaxRssMB();
}

void RedrawSession(benchmark::State& state)
{
    OpenedSession session;
    for (auto _ : state)
        session.chart->Chart1->replot(QCustomPlot::rpImmediateRefresh);
}

BENCHMARK(OpenSession)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RedrawSession)->Unit(benchmark::kMillisecond);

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
