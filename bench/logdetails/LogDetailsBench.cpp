// A 24-hour log sampled every second (heart rate, effort, ventilation,
// oxygen uptake, respiration, energy, altitude, distance, speed) is shown in
// the details model; each iteration publishes 100 time-window events with
// moving spans and limit lines, as dragging on the chart does. Goal: under
// 5 ms per event, i.e. under 500 ms per iteration. A second bench shows the
// log when it is not cached yet: the file is read and every series bound.
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
    const auto folder = std::filesystem::temp_directory_path() / ("logdetails-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Log1.dat").string();
    TrainingLog log(path);
    log.GetLogId().SetValue(1);
    log.GetStoreInterval().SetValue(1);
    log.GetDuration().SetValue(Day);
    log.GetStartTime().SetValue(45000.25);
    log.GetHrHighLimit().SetValue(160);
    log.GetHrLowLimit().SetValue(120);
    std::vector<int> rates(Day), altitudes(Day), small(Day);
    std::vector<double> efforts(Day), distances(Day), speeds(Day), energy(Day);
    for (int i = 0; i < Day; ++i) {
        const auto k = static_cast<std::size_t>(i);
        rates[k] = 110 + static_cast<int>(50 * std::sin(i / 600.0));
        altitudes[k] = 200 + static_cast<int>(40 * std::sin(i / 900.0));
        small[k] = 20 + i % 30;
        efforts[k] = 80.0 * i / Day;
        speeds[k] = 3.0 + std::sin(i / 300.0);
        distances[k] = 3.0 * i;
        energy[k] = 10.0;
    }
    log.GetHrSamples().SetValue(rates);
    log.GetAltitudeSamples().SetValue(altitudes);
    log.GetVentilationSamples().SetValue(small);
    log.GetVo2Samples().SetValue(small);
    log.GetRespirationSamples().SetValue(small);
    log.GetEffortSamples().SetValue(efforts);
    log.GetSpeedSamples().SetValue(speeds);
    log.GetDistanceSamples().SetValue(distances);
    log.GetEnergySamples().SetValue(energy);
    log.Save();
    return path;
}

// The day log behind a log manager of its own; the folder goes with it.
class DayLogManager {
public:
    DayLogManager() : m_path(MakeDayLog()), m_loader(m_path) { logs.SetLoader(&m_loader); }
    ~DayLogManager()
    {
        logs.SetLoader(nullptr);
        std::filesystem::remove_all(std::filesystem::path(m_path).parent_path());
    }
    DayLogManager(const DayLogManager&) = delete;
    DayLogManager& operator=(const DayLogManager&) = delete;

    LogManager logs;

private:
    std::string m_path;
    FileLoader m_loader;
};

// Shows the day log in every details model, as choosing it in the diary does.
void ShowDayLog()
{
    RefreshLogDetails refresh{1};
    RefreshLogDetailsEvent::Instance();
    RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(refresh));
}

void BM_TimeWindowEvents(benchmark::State& state)
{
    DayLogManager day;
    TrainingLogDetailsModel model(day.logs);
    ShowDayLog();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Spans from a few minutes to nearly the whole day.
            TimeWindow window{Day - 300.0 * i, 120.0 * i, 150.0 + i % 7, 110.0};
            TimeWindowEvent::Publisher().Notify(TimeWindowEvent(window));
        }
        benchmark::DoNotOptimize(model.m_avgHr.GetValue());
    }
    state.counters["ms_per_event"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimeWindowEvents)->Unit(benchmark::kMillisecond);

void BM_ShowUncachedLog(benchmark::State& state)
{
    DayLogManager day;
    TrainingLogDetailsModel model(day.logs);
    for (auto _ : state) {
        // Dropped from the cache, so that showing it reads the file again.
        day.logs.Discard(1);
        ShowDayLog();
        benchmark::DoNotOptimize(model.m_avgHr.GetValue());
    }
}
BENCHMARK(BM_ShowUncachedLog)->Unit(benchmark::kMillisecond);

} // namespace
