// 100 logs of 3,600 heart-rate samples (an hour at 1 s) of ten athletes: the
// session report's numbers, chart rows and pie (logs in the log cache, and
// read from their files), and the report page written as a PDF file.
// Goals: the model under 300 ms, the PDF under 2 s.
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Formats/SessionReportModel.h"
#include "Programs/Trevalo/Reports/MultiLogReport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <filesystem>
#include <random>

namespace {

using namespace Vaskel;
using namespace Vaskel::Training;

constexpr int Logs = 100;
constexpr int Samples = 3600;

// Turns a log id into a TrainingLog built from that log's file, passing the requested scope on.
// The fixture saves its logs through the same PathOf, so writing and loading agree on names: id 7
// is Log7.dat in the folder.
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

class HrData : public IGetUserHrData {
public:
    int GetUserHrData(int, std::vector<int>& zones) override
    {
        // The five values are appended, so whatever the caller's vector already holds stays in
        // front of them; every user gets the same answer.
        zones.insert(zones.end(), {110, 130, 150, 165, 180});
        return 195;
    }
};

struct Fixture {
    Fixture() : folder(std::filesystem::temp_directory_path() / ("reports-bench-" + std::to_string(::getpid()))),
                loader(folder)
    {
        std::filesystem::create_directories(folder);
        // The fixed seed repeats the same random sequence in each run, which keeps the figures of
        // different runs comparable.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> hr(60, 200);
        for (int id = 1; id <= Logs; ++id) {
            TrainingLog log(loader.PathOf(id).string());
            log.GetLogId().SetValue(id);
            log.GetStoreInterval().SetValue(1);
            log.GetStartTime().SetValue(40000 + id * 0.01);
            log.GetDuration().SetValue(Samples);
            log.GetTrainingEffect().SetValue(2.5);
            std::vector<int> samples(Samples);
            for (int& sample : samples)
                sample = hr(random);
            log.GetHrSamples().SetValue(samples);
            log.Save();
            ids.push_back(id);
            // ids, athletes and names are filled in step, so one index means one log in all three.
            // Ids 1 to 100 give athletes 0 to 9 with ten logs each; id 10, for example, belongs to
            // athlete 0.
            athletes.push_back(id % 10);
            names.push_back("Athlete " + std::to_string(id % 10));
        }
        LogManager::Instance().SetLoader(&loader);
    }
    // The log manager holds a pointer to this fixture's loader, so it is cleared here before the
    // member is destroyed.
    ~Fixture()
    {
        for (int id : ids)
            LogManager::Instance().Discard(id);
        LogManager::Instance().SetLoader(nullptr);
        std::filesystem::remove_all(folder);
    }
    void DropFromCache()
    {
        for (int id : ids)
            LogManager::Instance().Discard(id);
    }

    // Must stay declared before loader: members are initialised in this order, and loader is
    // constructed from folder.
    std::filesystem::path folder;
    Loader loader;
    HrData hr;
    std::vector<int> ids, athletes;
    std::vector<std::string> names;
};

Fixture& Shared()
{
    // Built on the first call and shared by the benchmarks. They call it ahead of their timing
    // loops, so writing the 100 files is not timed.
    static Fixture fixture;
    return fixture;
}

void ReportModelCachedLogs(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        Reports::TSessionReportModel model;
        model.userHrData = &f.hr;
        model.CreateReport(f.ids, f.athletes, f.names);
        benchmark::DoNotOptimize(model.pie);
    }
}

void ReportModelFromFiles(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Without the drop, later iterations could find the logs loaded by the one before; the
        // pause keeps the drop itself out of the figure.
        state.PauseTiming();
        f.DropFromCache();
        state.ResumeTiming();
        Reports::TSessionReportModel model;
        model.userHrData = &f.hr;
        model.CreateReport(f.ids, f.athletes, f.names);
        benchmark::DoNotOptimize(model.pie);
    }
}

void ReportToPdf(benchmark::State& state)
{
    Fixture& f = Shared();
    // Lies in the fixture's folder, so it is removed along with the logs.
    const std::string pdf = (f.folder / "report.pdf").string();
    for (auto _ : state) {
        Reports::TfrmMultiLogReport form;
        form.userHrData = &f.hr;
        form.CreateReport(f.ids, f.athletes, f.names);
        if (!form.ExportPdf(pdf))
            state.SkipWithError("the PDF could not be written");
    }
}

BENCHMARK(ReportModelCachedLogs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportModelFromFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is constructed, which picks the platform plugin; a value
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
