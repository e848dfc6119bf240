// A training database with 20,000 logs (Item and Log rows) and their files,
// made once in a temporary folder. Every file carries a day's heart-rate
// series of 86,400 samples (the files are hard links to one, so that the
// folder costs no disk space); reading the headers of 5,000 of them through
// the data module's loader must not read those series, which the peak
// memory shows: 5,000 series would be 1.7 GB, the cache's 120 still 41 MB.
#include "Common/Db/ADOConnection.h"
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Data/TrainingDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

constexpr int LogCount = 20000;
constexpr int Requests = 5000;
constexpr int Samples = 86400;

class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

const std::filesystem::path& DataFolder()
{
    static const std::filesystem::path folder = [] {
        auto data = std::filesystem::temp_directory_path() / ("logs-bench-" + std::to_string(::getpid())) / "Data";
        std::filesystem::remove_all(data.parent_path());
        std::filesystem::create_directories(data);
        Training::CreateTrainingDatabase(data / Training::DatabaseFileName);
        Db::TADOConnection connection;
        connection.SetDatabaseFile(data / Training::DatabaseFileName);
        Db::TTransaction transaction(connection);
        connection.Execute("INSERT INTO Item (ID, Name, Type, OwnerId, ParentId) VALUES (1, 'User', 0, 1, -1)");
        for (int id = 2; id < LogCount + 2; ++id) {
            connection.Execute("INSERT INTO Item (ID, Name, Type, OwnerId, ParentId, Date) VALUES (?, ?, 3, 1, 1, ?)",
                               {id, "Log " + std::to_string(id), 45000.0 + id / 3.0});
            connection.Execute("INSERT INTO Log (ID, AthleteId, Duration) VALUES (?, 1, 86400)", {id});
        }
        transaction.Commit();
        {
            Training::TrainingLog log((data / "template.dat").string());
            log.GetLogName().SetValue("Day");
            log.GetStartTime().SetValue(45000.25);
            log.GetDuration().SetValue(Samples);
            log.GetMaxHr().SetValue(181);
            log.GetHrSamples().SetValue(std::vector<int>(Samples, 120));
            log.Save();
        }
        for (int id = 2; id < LogCount + 2; ++id)
            std::filesystem::create_hard_link(data / "template.dat", data / ("Log" + std::to_string(id) + ".dat"));
        // Removed at exit; the path is kept where static destruction cannot reach it.
        static const auto* root = new std::filesystem::path(data.parent_path());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*root, ignored);
        });
        return data;
    }();
    return folder;
}

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Each run starts with an empty cache, as after a start of the program.
void GetLogHeaders(benchmark::State& state)
{
    const std::filesystem::path& data = DataFolder();
    double checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto logs = std::make_unique<Training::LogManager>();
        auto module = std::make_unique<TTrData>(data, std::make_unique<NoPasswords>(), logs.get());
        state.ResumeTiming();
        for (int n = 0; n < Requests; ++n) {
            std::shared_ptr<Training::TrainingLog> log = logs->GetLog(2 + n * (LogCount / Requests));
            auto lock = log->Lock();
            checksum += log->GetStartTime().GetValue() + log->GetDuration().GetValue() + log->GetMaxHr().GetValue();
            benchmark::DoNotOptimize(log->GetLogName().GetValue());
        }
        state.PauseTiming();
        module.reset();
        logs.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * Requests);
    state.counters["time_per_log"] = benchmark::Counter(static_cast<double>(state.iterations() * Requests),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = PeakKilobytes() / 1024.0;
}
BENCHMARK(GetLogHeaders)->Unit(benchmark::kMillisecond);

} // namespace
