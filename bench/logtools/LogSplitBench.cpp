// A three-part split of a long stored log, as the graph's split command runs
// it without the question: 36,000 samples in every sample series and 50,000
// beats in both beat series. Goal: within 300 ms. The database and the log
// are made once in a temporary folder; after each split the parts are
// deleted again, outside the timing.
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Data/TrainingDatabase.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Vaskel;

// At the store interval of 2 s set below, 36,000 samples last 72,000 s, as do 50,000 beats
// averaging 1440 ms. Change one count alone and the sample and beat series end at different times.
constexpr int Samples = 36000;
constexpr int Beats = 50000;

// Finds no password and keeps none, so the data module can be built without a real store.
class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

// A sine from base - swing to base + swing; one full wave takes about 1,885 samples, so the series
// holds some 19. For an int T the cast drops the fraction: Wave(140, 30) stays within 110 to 170.
template <class T>
std::vector<T> Wave(T base, T swing)
{
    std::vector<T> series(Samples);
    for (int i = 0; i < Samples; ++i)
        series[i] = static_cast<T>(base + swing * std::sin(i / 300.0));
    return series;
}

struct Diary {
    Diary()
    {
        program = std::filesystem::temp_directory_path() / ("logsplit-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(program);
        std::filesystem::create_directories(program / "Data");
        Training::CreateTrainingDatabase(program / "Data" / Training::DatabaseFileName);
        data = std::make_unique<TTrData>(program / "Data", std::make_unique<NoPasswords>(), &logs);
        TCoachAthleteData user;
        user.Type = 0;
        user.Name = "Coach";
        int userId = -1;
        data->SaveCoachAthlete(userId, user);
        data->SetCurrentCoach(userId);
        Training::TrainingLog* log = data->InstantiateLog(userId, userId, 3, "2009-06-01 08:00:00");
        log->GetLogName().SetValue("Long ride");
        log->GetDuration().SetValue(Samples * 2.0);
        log->GetStoreInterval().SetValue(2);
        log->GetHrSamples().SetValue(Wave(140, 30));
        log->GetEffortSamples().SetValue(Wave(60.0, 50.0));
        log->GetVentilationSamples().SetValue(Wave(80, 40));
        log->GetRespirationSamples().SetValue(Wave(30, 10));
        log->GetVo2Samples().SetValue(Wave(40, 20));
        log->GetTempSamples().SetValue(Wave(20, 5));
        log->GetEnergySamples().SetValue(Wave(12.0, 4.0));
        log->GetAltitudeSamples().SetValue(Wave(500, 200));
        std::vector<double> distance(Samples);
        for (int i = 0; i < Samples; ++i)
            distance[i] = 7.5 * i;
        log->GetDistanceSamples().SetValue(distance);
        log->GetSpeedSamples().SetValue(Wave(7.5, 2.0));
        log->GetCadenceSamples().SetValue(Wave(85, 10));
        std::vector<double> beats(Beats);
        for (int i = 0; i < Beats; ++i)
            beats[i] = 1440.0 + 100.0 * std::sin(i * 0.3);   // 50,000 beats over the 20 hours
        log->GetIbiSamples().SetValue(beats);
        log->GetCorrectedSamples().SetValue(beats);
        data->CommitLog(log);
        // Read after the commit; ShowSource and the name of the log's file both depend on this id.
        source = log->GetLogId().GetValue();
        details = std::make_unique<Training::TrainingLogDetailsModel>(logs);
    }
    // details goes first, then data, then the folder they worked in. The error_code form of
    // remove_all does not throw on a failed removal; an exception leaving a destructor would end
    // the program.
    ~Diary()
    {
        details.reset();
        data.reset();
        std::error_code ignored;
        std::filesystem::remove_all(program, ignored);
    }

    void ShowSource()
    {
        Training::RefreshLogDetailsEvent::Publisher().Notify(
            Training::RefreshLogDetailsEvent(Training::RefreshLogDetails{source}));
    }

    std::filesystem::path program;
    // Declared before data and details, which are both built on it: members are destroyed in
    // reverse order, so it outlives them.
    Training::LogManager logs;
    std::unique_ptr<TTrData> data;
    std::unique_ptr<Training::TrainingLogDetailsModel> details;
    int source = 0;
};

void BM_SplitInThree(benchmark::State& state)
{
    Diary diary;
    state.counters["file_MB"] =
        std::filesystem::file_size(diary.program / "Data" / ("Log" + std::to_string(diary.source) + ".dat")) / 1e6;
    const std::string folder = diary.program.string() + "/";
    for (auto _ : state) {
        state.PauseTiming();
        diary.ShowSource();
        state.ResumeTiming();
        // The cuts at 24,000 and 48,000 s divide the 72,000 s into three equal parts of 12,000
        // samples each. The constructor does the splitting, so building the object is the work
        // timed.
        Training::LogSplitManager split(24000, 48000, folder, false,
                                        {diary.details.get(), &diary.logs, diary.data.get(), nullptr});
        state.PauseTiming();
        if (!split.Succeeded())
            state.SkipWithError("the split failed");
        // Without this the diary would grow by three logs a run. SkipWithError does not leave the
        // loop, so this runs after a failed split too.
        for (int id : split.GetNewLogIds())
            diary.data->DeleteLog(id);
        // split is destroyed at the end of the body, after the timer resumes, so its destructor
        // counts in the time.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitInThree)->Unit(benchmark::kMillisecond);

} // namespace
