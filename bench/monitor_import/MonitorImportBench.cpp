// 42 athlete session logs of two hours (7,200 heart rates, about 10,000
// beat intervals and a few laps each) listed in one transfer file and
// imported into a fresh database and Data folder. Goal: under 3 s.
#include "MonitorLink/MonitorLogImport.h"
#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Data/LogManager.h"
#include "Data/SessionManager.h"
#include "Data/TrData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace Vaskel;
namespace fs = std::filesystem;

// Times one ImportTransferFile call per iteration against a data set built for it alone. Fixture
// creates the database, writes the logs and the transfer file naming them while the timer is
// paused; the benchmark then lends its connection, log manager and session manager to the importer
// as plain pointers. The fixture must therefore outlive the importer, and it is replaced each time
// so that no iteration meets the records of the one before.
constexpr int Athletes = 42;
constexpr int Seconds = 7200;
constexpr int Beats = 10000;

// A store that holds nothing: lookups come back empty and saving reports false, so the data module
// has its required store without touching a real one.
class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

// A fresh database with a coach and 42 athletes, and the monitor's session
// folder with their logs and the transfer file.
struct Fixture {
    explicit Fixture(int run)
    {
        // The process id keeps two running benches apart, and the run number keeps the iterations
        // of one bench apart.
        folder = fs::temp_directory_path() / ("monitor-import-bench-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(run));
        // Process ids come round again, so a folder left by a run that ended before its destructor
        // is cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        fs::create_directories(Sessions());
        module = std::make_unique<TTrData>(folder / "Data", std::make_unique<NoPasswords>(), &logs);
        TCoachAthleteData coach;
        coach.Type = 0;
        coach.Name = "Coach";
        // coachId goes in as -1; what it holds after this call becomes the current coach, each
        // athlete's parent and the id given to the transfer file, so the coach is saved before all
        // of them.
        module->SaveCoachAthlete(coachId, coach);
        module->SetCurrentCoach(coachId);
        std::vector<Monitor::LogTransferData> listed;
        for (int a = 0; a < Athletes; ++a) {
            TCoachAthleteData athlete;
            athlete.Type = 2;
            athlete.Name = "Athlete " + std::to_string(a);
            athlete.ParentId = coachId;
            int id = -1;
            module->SaveCoachAthlete(id, athlete);
            listed.emplace_back();
            // WriteLog saves the file before it returns the path, so each listed path already has
            // its log on disk, carrying the id the athlete got just above.
            listed.back().SetPath(WriteLog(a, id).string());
        }
        Monitor::TLogTransferFile transfer((Sessions() / "Monitor_Logs.dat").string());
        transfer.SessionNameModel.SetText("Bench");
        transfer.Write(listed, coachId);
        sessions = std::make_unique<Training::SessionManager>(folder / "Session.dat");
    }
    ~Fixture()
    {
        // Both objects were opened on files in the folder, so they go before it is removed.
        sessions.reset();
        module.reset();
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path Sessions() const { return folder / "monitor" / "Coach" / "Sessions"; }
    fs::path WriteLog(int index, int athleteId) const
    {
        const fs::path path = Sessions() / ("Athlete" + std::to_string(index) + ".vml");
        Monitor::AthleteLog log(path.string());
        log.AthleteIdModel().SetValue(athleteId);
        log.AthleteNameModel().SetText("Athlete");
        log.StartTimeModel().SetValue(SwToolkit::time_type{2008, 2, 14, 9, 30, 0, 0});
        log.DurationModel().SetValue(double(Seconds));
        log.StoreIntervalModel().SetValue(1);
        std::vector<int> hr(Seconds);
        // A sawtooth from 100 to 179: second 79 gives 179 and second 80 starts again at 100.
        for (int i = 0; i < Seconds; ++i)
            hr[std::size_t(i)] = 100 + i % 80;
        std::vector<double> beats(Beats);
        for (int i = 0; i < Beats; ++i)
            beats[std::size_t(i)] = 600 + i % 300;
        std::vector<Monitor::MonitorLapData> laps(4);
        // Four equal laps of 1800 that end at 1800, 3600, 5400 and 7200, so the last one closes
        // with the session.
        for (int i = 0; i < 4; ++i) {
            laps[std::size_t(i)].LapTime = Seconds / 4;
            laps[std::size_t(i)].SessionTime = (i + 1) * Seconds / 4;
            laps[std::size_t(i)].LapNumber = i + 1;
        }
        log.HrSamplesModel().SetValue(hr);
        log.IbiSamplesModel().SetValue(beats);
        log.LapsModel().SetValue(laps);
        log.Save();
        return path;
    }

    fs::path folder;
    // Declared before module, which is given its address: members are destroyed in reverse order,
    // so the log manager outlives the module.
    Training::LogManager logs;
    std::unique_ptr<TTrData> module;
    std::unique_ptr<Training::SessionManager> sessions;
    int coachId = -1;
};

void BM_ImportSession(benchmark::State& state)
{
    int run = 0;
    std::unique_ptr<Fixture> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before the next line, because make_unique would otherwise build the new fixture
        // while the old one still existed. Doing it here also keeps the removal of the old folder
        // out of the measured time.
        fixture.reset();
        fixture = std::make_unique<Fixture>(++run);
        Monitor::MonitorLogImport::Services services;
        services.Connection = &fixture->module->Cnn;
        services.Logs = &fixture->logs;
        services.Sessions = fixture->sessions.get();
        // An empty callback, so no analysis of the imported logs is counted in the result.
        services.Analyze = [](int) {};
        const fs::path monitor = fixture->folder / "monitor";
        services.MonitorFolder = [monitor] { return monitor; };
        Monitor::MonitorLogImport import(services);
        const std::string transfer = (fixture->Sessions() / "Monitor_Logs.dat").string();
        state.ResumeTiming();
        const auto result = import.ImportTransferFile(transfer, Monitor::MonitorLogImport::TeamKind);
        benchmark::DoNotOptimize(result.inDiary);
        // A partial import would look fast, so a count other than 42 marks the run as failed
        // instead of giving a time.
        if (result.inDiary != Athletes)
            state.SkipWithError("not every log was imported");
    }
    fixture.reset();
}
BENCHMARK(BM_ImportSession)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
