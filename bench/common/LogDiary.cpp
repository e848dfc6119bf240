#include "bench/common/LogDiary.h"

#include "Common/Db/ADOConnection.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Storage/TrainingLogFields.h"
#include "Data/KvPasswordStore.h"

#include <fstream>
#include <map>
#include <vector>

namespace Vaskel::ZkTools::Bench {

namespace {

constexpr int kAthletes = 40;

// Community passwords are not needed by a bench: nothing is kept.
class NoPasswords final : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

// A steady run of `seconds`, one sample a second, and its beats.
struct Series {
    std::vector<int> heartRate, altitude, cadence;
    std::vector<double> speed, distance, effort, beats;
    explicit Series(int seconds)
    {
        double covered = 0;
        for (int s = 0; s < seconds; ++s) {
            heartRate.push_back(100 + s % 60);
            effort.push_back(1.5 + (s % 90) * 0.05);
            const double metresPerSecond = 3.0 + 0.5 * ((s / 30) % 5) * 0.2;
            covered += metresPerSecond;
            speed.push_back(metresPerSecond);
            distance.push_back(covered);
            altitude.push_back(120 + (s / 60) % 25);
            cadence.push_back(84 + s % 7);
        }
        // About 130 beats a minute, each interval in milliseconds.
        for (int b = 0; b < seconds * 13 / 6; ++b)
            beats.push_back(440 + (b % 40));
    }
};

} // namespace

LogDiary::LogDiary(std::filesystem::path root, int logs, int days, const std::function<void(LogDiary&)>& extend,
                   Shape shape)
    : m_root(std::move(root))
{
    const std::filesystem::path marker = m_root / "complete";
    const bool made = std::filesystem::exists(marker);
    if (!made)
        std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(DataFolder());
    data = std::make_unique<TTrData>(DataFolder(), std::make_unique<NoPasswords>());
    if (made) {
        std::ifstream(marker.string()) >> user >> folder;
    } else {
        Make(logs, days, shape);
        if (extend)
            extend(*this);
        std::ofstream(marker.string()) << user << ' ' << folder << '\n';
    }
    data->SetCurrentCoach(user);
    data->ItemTable.Requery();
}

void LogDiary::Reopen()
{
    data.reset();
    data = std::make_unique<TTrData>(DataFolder(), std::make_unique<NoPasswords>());
    data->SetCurrentCoach(user);
    data->ItemTable.Requery();
}

int LogDiary::AddFolder(int parent, const std::string& name)
{
    data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (?, 4, ?, ?)", {parent, name, user});
    return static_cast<int>(data->Cnn.LastInsertRowId());
}

int LogDiary::AddLog(int parent, int i, double start, Shape shape)
{
    data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, 3, ?, ?, ?)",
                      {parent, "Log " + std::to_string(i), user, start});
    const int id = static_cast<int>(data->Cnn.LastInsertRowId());
    static std::map<int, Series> made;
    const Series& series = made.try_emplace(shape.seconds, shape.seconds).first->second;
    Training::TrainingLogFields log(data->LogFileName(id));
    log.LogId.Set() = id;
    log.LogType.Set() = 3;
    log.AthleteId.Set() = i % kAthletes;
    log.AthleteName.Set() = "Athlete " + std::to_string(i % kAthletes);
    log.LogName.Set() = "Log " + std::to_string(i);
    log.ActivityId.Set() = 1 + i % 20;
    log.StartTime.Set() = start;
    log.Duration.Set() = shape.seconds;   // what its samples cover, one a second
    log.Distance.Set() = 5000 + i % 20000;
    log.AvgSpeed.Set() = 3 + (i % 10) * 0.1;
    log.AvgHr.Set() = 120 + i % 50;
    log.MaxHr.Set() = 160 + i % 30;
    log.MinHr.Set() = 60 + i % 20;
    log.PeakEpoc.Set() = i % 90;
    log.LogPersonalEpocLevel1.Set() = 20;
    log.LogPersonalEpocLevel2.Set() = 40;
    log.LogPersonalEpocLevel3.Set() = 60;
    log.LogPersonalEpocLevel4.Set() = 80;
    log.PersonalWeight.Set() = 60 + i % 30;
    log.Feeling.Set() = i % 5;
    log.LogNotes.Set() = "Easy run along the river.";
    log.HrSamples.Set() = series.heartRate;
    log.StoreInterval.Set() = 1;
    if (shape.channels != Channels::HeartRate) {
        log.SpeedSamples.Set() = series.speed;
        log.DistanceSamples.Set() = series.distance;
        log.AltitudeSamples.Set() = series.altitude;
        log.CadenceSamples.Set() = series.cadence;
        log.IbiSamples.Set() = series.beats;
    }
    if (shape.channels == Channels::All) {
        log.EffortSamples.Set() = series.effort;
        log.VentilationSamples.Set() = series.heartRate;
        log.RespirationSamples.Set() = series.cadence;
        log.Vo2Samples.Set() = series.altitude;
        log.TempSamples.Set() = series.cadence;
        log.EnergySamples.Set() = series.effort;
        log.CorrectedSamples.Set() = series.beats;
    }
    log.LogFileName.Set() = data->GetLogName(id);
    log.Save();
    // The Log row as the data module appends it for a stored log.
    data->Cnn.Execute("INSERT INTO Log (ID, ActivityId, AthleteId, Notes, SampleInterval, Duration, Distance,"
                      " AvgSpeed, AvgHR, MaxHR, MinHR, PeakEpoc, LogFeeling, LogPersonalWeight, PersonalEpocLevel1,"
                      " PersonalEpocLevel2, PersonalEpocLevel3, PersonalEpocLevel4, IbiFile)"
                      " VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 20, 40, 60, 80, ?)",
                      {id, log.ActivityId.Get(), log.AthleteId.Get(), log.LogNotes.Get(), log.Duration.Get(),
                       log.Distance.Get(), log.AvgSpeed.Get(), log.AvgHr.Get(), log.MaxHr.Get(), log.MinHr.Get(),
                       log.PeakEpoc.Get(), log.Feeling.Get(), log.PersonalWeight.Get(), log.LogFileName.Get()});
    return id;
}

void LogDiary::Make(int logs, int days, Shape shape)
{
    TCoachAthleteData person;
    person.Type = 0;
    person.Name = "Coach";
    data->SaveCoachAthlete(user, person);
    data->SetCurrentCoach(user);
    const double first = SwToolkit::EncodeDate(2020, 1, 6);
    Db::TTransaction transaction(data->Cnn);
    folder = AddFolder(user, "Logs");
    for (int i = 0; i < logs; ++i)
        AddLog(folder, i, first + (static_cast<double>(i) * days) / logs + 0.25, shape);
    transaction.Commit();
}

} // namespace Vaskel::ZkTools::Bench
