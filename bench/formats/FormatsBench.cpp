// A 10-hour log at one sample a second (36,000 rows of heart rate, altitude,
// speed and distance), 50,000 beat intervals and 100 laps: exported as a
// text log file, imported back into a real database, and exported as CSV.
// Goals: export below 0.5 s, import below 1 s, CSV below 300 ms.
// The CSV goal is for a day's log: ExportCsv24h times a 24-hour log of the
// same kind (86,400 samples, 120,000 beat intervals) shown in the program
// (its series in memory) written to a CSV file on disk; ExportCsv24hFromDisk
// also reads the log whole from its file first, through the log manager
// (the log not cached), as for a log that is not shown.
#include "Data/LogEvents.h"
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Formats/ExportToCVS.h"
#include "Formats/VdfImportExport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

// Times text export, text import and CSV export of two generated logs. A fixture, built on first
// use and shared by the benchmarks, sets up a temporary database with one coach and stores a
// ten-hour and a 24-hour log in it. Storing, text export and text import go through published
// events, while CSV export is called directly on a log obtained from the log manager. New log IDs
// come back through pointers placed in the events, so a subscriber has to finish its work before
// Notify returns.
constexpr int Samples = 36000;
constexpr int Beats = 50000;
constexpr int DaySamples = 86400;
constexpr int DayBeats = 120000;
constexpr int Laps = 100;

// Handed to the data module as its password store: it reports itself unavailable, finds nothing
// and keeps nothing, so no run depends on saved passwords.
class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

struct Fixture {
    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / ("formats-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Data");
        // The module is given the address of logs, which is declared before it and therefore
        // outlives it.
        module = std::make_unique<TTrData>(folder / "Data", std::make_unique<NoPasswords>(), &logs);
        TCoachAthleteData user;
        user.Type = 0;
        user.Name = "Coach";
        // userId goes in as -1 and is used from here on as the current coach and the owner of both
        // logs, so this call must come before those uses.
        module->SaveCoachAthlete(userId, user);
        module->SetCurrentCoach(userId);
        logId = Store(Samples, Beats);
        dayLogId = Store(DaySamples, DayBeats);
    }

    // Publishes an insert whose callback fills in the log's fields, and returns the new ID. The
    // subscriber writes that ID through the pointer to the local variable; if nothing writes it,
    // -1 comes back.
    int Store(int samples, int beatCount)
    {
        int id = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &id, 3, userId, "Long", 39500.25,
            [samples, beatCount](Training::TrainingLog& log, int id) {
                Training::TrainingLogFields& f = log.GetFields();
                f.LogFileName.Set() = "Log" + std::to_string(id) + ".dat";
                f.LogName.Set() = "Long";
                f.StartTime.Set() = 39500.25;
                f.StoreInterval.Set() = 1;
                const auto count = static_cast<std::size_t>(samples);
                std::vector<int> hr(count), alt(count);
                std::vector<double> speed(count), distance(count), beats(static_cast<std::size_t>(beatCount));
                // Repeating ramps: heart rate runs from 120 to 179 and starts over at sample 60,
                // altitude from 200 to 499, speed from 3.0 to about 4.02. Distance only grows, by
                // 3.3 a sample, reaching 118,796.7 at the last of 36,000.
                for (int i = 0; i < samples; ++i) {
                    hr[static_cast<std::size_t>(i)] = 120 + i % 60;
                    alt[static_cast<std::size_t>(i)] = 200 + i % 300;
                    speed[static_cast<std::size_t>(i)] = 3.0 + (i % 100) / 97.0;
                    distance[static_cast<std::size_t>(i)] = i * 3.3;
                }
                for (int i = 0; i < beatCount; ++i)
                    beats[static_cast<std::size_t>(i)] = 700 + i % 130;
                // Split times are cumulative: lap 0 ends at 360, lap 99 at 36,000, the length of
                // the ten-hour log. The day log gets the same laps, so they cover only its first
                // ten hours.
                std::vector<Training::k7LapData> laps(Laps);
                for (int i = 0; i < Laps; ++i) {
                    laps[static_cast<std::size_t>(i)].SplitTime = 360.0 * (i + 1);
                    laps[static_cast<std::size_t>(i)].LapTime = 360.0;
                }
                f.HrSamples.Set() = std::move(hr);
                f.AltitudeSamples.Set() = std::move(alt);
                f.SpeedSamples.Set() = std::move(speed);
                f.DistanceSamples.Set() = std::move(distance);
                f.IbiSamples.Set() = std::move(beats);
                f.Laps.Set() = std::move(laps);
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        return id;
    }
    ~Fixture()
    {
        // Members are destroyed only after this body ends, so the exchange and the module are
        // released by hand before their folder is removed. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        exchange.reset();
        module.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    Training::LogManager logs;
    std::unique_ptr<TTrData> module;
    // This initializer runs before the constructor body, while folder is still empty. The callback
    // reads folder only when it is called and so sees the final path, but the ini path has to be
    // built from the temporary directory itself. The callback ignores its arguments and names
    // long.vdf, the file that ImportTextLog reads.
    std::unique_ptr<Formats::TVdfImportExport> exchange = std::make_unique<Formats::TVdfImportExport>(
        [this](const std::string&, const std::string&, const std::string&, const std::filesystem::path&) {
            return std::optional<std::string>((folder / "long.vdf").string());
        },
        std::filesystem::temp_directory_path() / ("formats-bench-" + std::to_string(::getpid()) + ".ini"), &logs);
    int userId = -1;
    int logId = -1;
    int dayLogId = -1;
};

Fixture& TheFixture()
{
    // Both logs are stored even when a filter picks a single benchmark; the destructor runs at
    // process exit.
    static Fixture fixture;
    return fixture;
}

void ExportTextLog(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        Training::VdfExportDataEvent request(Training::VdfExportData{fixture.logId, "", nullptr, nullptr});
        Training::VdfExportDataEvent::Publisher().Notify(request);
    }
}
BENCHMARK(ExportTextLog)->Unit(benchmark::kMillisecond);

void ImportTextLog(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    // Exports once outside the timing, so that this benchmark has its input even when
    // ExportTextLog is filtered out.
    Training::VdfExportDataEvent request(Training::VdfExportData{fixture.logId, "", nullptr, nullptr});
    Training::VdfExportDataEvent::Publisher().Notify(request);
    for (auto _ : state) {
        // Starts at -1 in every iteration, so an earlier success cannot hide an import that set no
        // ID.
        int id = -1;
        Formats::VDFDataToSaveEvent import(
            Formats::VDFDataToSave{fixture.userId, fixture.userId, (fixture.folder / "long.vdf").string(), &id, {}});
        Formats::VDFDataToSaveEvent::Publisher().Notify(import);
        if (id < 0)
            state.SkipWithError("not imported");
    }
}
BENCHMARK(ImportTextLog)->Unit(benchmark::kMillisecond);

void ExportCsv(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    std::shared_ptr<Training::TrainingLog> log = fixture.logs.GetLog(fixture.logId);
    for (auto _ : state)
        if (!SwToolkit::TExportToCVS::Instance().Export(fixture.folder / "long.csv", *log))
            state.SkipWithError("not written");
}
BENCHMARK(ExportCsv)->Unit(benchmark::kMillisecond);

void ExportCsv24h(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    std::shared_ptr<Training::TrainingLog> log = fixture.logs.GetLog(fixture.dayLogId);
    // Loaded ahead of the loop, so that no iteration pays for reading the series.
    log->LoadSeries();
    for (auto _ : state)
        if (!SwToolkit::TExportToCVS::Instance().Export(fixture.folder / "day.csv", *log))
            state.SkipWithError("not written");
}
BENCHMARK(ExportCsv24h)->Unit(benchmark::kMillisecond);

void ExportCsv24hFromDisk(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        // A log read from its file: the manager's copy goes first.
        state.PauseTiming();
        // Static, so the numbers go on rising over iterations and over repeated calls of this
        // function: 900000 to 900129, then from 900130. A repeated ID could still be cached and
        // would push nothing out.
        static int other = 900000;   // IDs not cached yet push it out
        // The count has to exceed the number of logs the manager keeps, or the day log stays
        // cached and no file is read.
        for (int i = 0; i < 130; ++i)
            fixture.logs.GetLog(other++);
        state.ResumeTiming();
        // Declared inside the loop, so this reference is gone before the next iteration pushes the
        // log out. Releasing the log falls within the timed part.
        std::shared_ptr<Training::TrainingLog> log =
            fixture.logs.GetLog(fixture.dayLogId, Training::LogManager::LoadScope::Whole);
        if (!SwToolkit::TExportToCVS::Instance().Export(fixture.folder / "day.csv", *log))
            state.SkipWithError("not written");
    }
}
BENCHMARK(ExportCsv24hFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
