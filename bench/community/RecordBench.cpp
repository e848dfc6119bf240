// A 10-hour log at one sample a second (36,000 samples of heart rate,
// altitude, speed and distance) with 50,000 beat intervals, written as a
// service record and read back into a new stored log on a real database.
// Goals: write and read each within 1.5 s, peak memory below 300 MB.
//
// And the largest record within every bound of the reader: every value of
// a sample each second for 57 hours (some 63 MiB), and heart rate alone at
// the sample bound (262,144 samples), each read from its file on disk into
// a stored log. Goal: within 5 s, the peak growing by less than 100 MB.
#include "Community/Xml.h"
#include "Community/XmlDataEvents.h"
#include "Community/XmlImportExport.h"
#include "Data/LogEvents.h"
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "testing/TestSupport/LongLog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

constexpr int Samples = 36000;
constexpr int Beats = 50000;

class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

using Fill = std::function<void(Training::TrainingLogFields&)>;

void FillTenHours(Training::TrainingLogFields& f)
{
    std::vector<int> hr(Samples), alt(Samples);
    std::vector<double> speed(Samples), distance(Samples), beats(Beats);
    for (int i = 0; i < Samples; ++i) {
        hr[static_cast<std::size_t>(i)] = 120 + i % 60;
        alt[static_cast<std::size_t>(i)] = 200 + i % 300;
        speed[static_cast<std::size_t>(i)] = 3.0 + (i % 100) / 97.0;
        distance[static_cast<std::size_t>(i)] = i * 3.3;
    }
    for (int i = 0; i < Beats; ++i)
        beats[static_cast<std::size_t>(i)] = 700 + i % 130;
    f.HrSamples.Set() = std::move(hr);
    f.AltitudeSamples.Set() = std::move(alt);
    f.SpeedSamples.Set() = std::move(speed);
    f.DistanceSamples.Set() = std::move(distance);
    f.IbiSamples.Set() = std::move(beats);
}

// A data module over a fresh database holding the one log the fill makes.
struct Fixture {
    Fixture(const std::string& name, const Fill& fill) : name(name)
    {
        folder = std::filesystem::temp_directory_path() / ("community-bench-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Data");
        module = std::make_unique<TTrData>(folder / "Data", std::make_unique<NoPasswords>(), &logs);
        TCoachAthleteData user;
        user.Type = 0;
        user.Name = "Coach";
        module->SaveCoachAthlete(userId, user);
        module->SetCurrentCoach(userId);
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &logId, 3, userId, "Long", 39500.25,
            [&fill](Training::TrainingLog& log, int id) {
                Training::TrainingLogFields& f = log.GetFields();
                f.LogFileName.Set() = "Log" + std::to_string(id) + ".dat";
                f.StartTime.Set() = 39500.25;
                f.StoreInterval.Set() = 1;
                f.LogType.Set() = 3;
                fill(f);
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
    }
    ~Fixture()
    {
        exchange.reset();
        module.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string name;
    std::filesystem::path folder;
    Training::LogManager logs;
    std::unique_ptr<TTrData> module;
    std::unique_ptr<Community::TXmlImportExport> exchange = std::make_unique<Community::TXmlImportExport>(&logs);
    int userId = -1;
    int logId = -1;
};

// One fixture at a time: the record events reach every data module alive.
Fixture& TheFixture(const std::string& name = "long", const Fill& fill = &FillTenHours)
{
    static std::unique_ptr<Fixture> fixture;
    if (!fixture || fixture->name != name) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(name, fill);
    }
    return *fixture;
}

std::string RecordFile(const Fixture& fixture)
{
    return (fixture.folder / "record.xml").string();
}

bool WriteRecord(Fixture& fixture)
{
    bool written = false;
    Community::XMLDataToLoadEvent request(
        Community::XMLDataToLoad{3, RecordFile(fixture), "", "", "R6005A", fixture.logId, false, false, &written});
    Community::XMLDataToLoadEvent::Publisher().Notify(request);
    return written;
}

void WriteLongLogRecord(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        if (!WriteRecord(fixture))
            state.SkipWithError("not written");
    }
    state.counters["file_MB"] = std::filesystem::file_size(RecordFile(fixture)) / 1e6;
    state.counters["peak_MB"] = PeakKilobytes() / 1024.0;
}
BENCHMARK(WriteLongLogRecord)->Unit(benchmark::kMillisecond);

void ReadLongLogRecord(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        int id = -1;
        Community::XMLDataToSaveEvent request(Community::XMLDataToSave{-1, fixture.userId, fixture.userId, RecordFile(fixture), "", &id});
        Community::XMLDataToSaveEvent::Publisher().Notify(request);
        if (id < 0)
            state.SkipWithError("not stored");
    }
    state.counters["peak_MB"] = PeakKilobytes() / 1024.0;
}
BENCHMARK(ReadLongLogRecord)->Unit(benchmark::kMillisecond);

// The peak's growth during the read alone: the resident peak is reset
// first (a write to clear_refs), so what the setup cost does not count.
long PeakGrowthKilobytes(const std::function<void()>& work)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = PeakKilobytes();
    work();
    return PeakKilobytes() - before;
}

void ReadLargestRecord(benchmark::State& state, Fixture& fixture)
{
    if (!WriteRecord(fixture)) {
        state.SkipWithError("not written");
        return;
    }
    long growth = 0;
    for (auto _ : state) {
        int id = -1;
        growth = std::max(growth, PeakGrowthKilobytes([&] {
            Community::XMLDataToSaveEvent request(
                Community::XMLDataToSave{-1, fixture.userId, fixture.userId, RecordFile(fixture), "", &id});
            Community::XMLDataToSaveEvent::Publisher().Notify(request);
        }));
        if (id < 0)
            state.SkipWithError("not stored");
    }
    state.counters["file_MB"] = std::filesystem::file_size(RecordFile(fixture)) / 1e6;
    state.counters["growth_MB"] = growth / 1024.0;
}

void ReadLargestRecordEveryValue(benchmark::State& state)
{
    ReadLargestRecord(state, TheFixture("every", [](Training::TrainingLogFields& f) {
        TestSupport::FillLongLog(f, 57 * 3600, TestSupport::LongLogChannels::EveryWide);
    }));
}
BENCHMARK(ReadLargestRecordEveryValue)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadLargestRecordHeartRate(benchmark::State& state)
{
    ReadLargestRecord(state, TheFixture("hr", [](Training::TrainingLogFields& f) {
        TestSupport::FillLongLog(f, Community::TXmlLimits().MaxStreamed, TestSupport::LongLogChannels::HeartRate);
    }));
}
BENCHMARK(ReadLargestRecordHeartRate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
