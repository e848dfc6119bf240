#include "bench/common/LogDiary.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Storage/TrainingLogFields.h"
#include "Data/KvPasswordStore.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <vector>

namespace Vaskel::ZkTools::Bench {

namespace {

constexpr int kAthletes = 40;
constexpr int kActivities = 20;
// Names the diary of this making: a diary made before athletes, activities
// and personal values were written is made again.
constexpr const char* kMarker = "complete-2";

// The profile of athlete `k`, as the profile editor stores it.
struct Profile {
    int length, weight, yearOfBirth, restingHr, maxHr;
    bool male, smoking;
    double activityClass, maxMet, vitalCapacity;
    int epoc[4];
    int zones[5];
};

Profile ProfileOf(int k)
{
    Profile p{};
    p.length = 160 + k % 35;
    p.weight = 55 + k % 40;
    p.yearOfBirth = 1960 + k % 45;
    p.restingHr = 42 + k % 20;
    p.maxHr = 170 + k % 30;
    p.male = k % 2 == 0;
    p.smoking = k % 10 == 7;
    p.activityClass = 3 + k % 8;
    p.maxMet = 10 + (k % 9) * 0.5;
    p.vitalCapacity = 3.5 + (k % 10) * 0.25;
    for (int level = 0; level < 4; ++level)
        p.epoc[level] = 25 * (1 << level) + k % 5;
    // The zones a tenth of the maximum apart, from half of it.
    for (int zone = 0; zone < 5; ++zone)
        p.zones[zone] = p.maxHr * (5 + zone) / 10;
    return p;
}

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
        rateSum = std::accumulate(heartRate.begin(), heartRate.end(), 0LL);
    }
    long long rateSum = 0;
};

} // namespace

LogDiary::LogDiary(std::filesystem::path root, int logs, int days, const std::function<void(LogDiary&)>& extend,
                   Shape shape)
    : m_root(std::move(root))
{
    const std::filesystem::path marker = m_root / kMarker;
    const bool made = std::filesystem::exists(marker);
    if (!made)
        std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(DataFolder());
    data = std::make_unique<TTrData>(DataFolder(), std::make_unique<NoPasswords>());
    if (made) {
        std::ifstream(marker.string()) >> user >> folder;
        ReadPeople();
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
    const int k = i % kAthletes;
    const Profile person = ProfileOf(k);
    Training::TrainingLogFields log(data->LogFileName(id));
    log.LogId.Set() = id;
    log.LogType.Set() = 3;
    log.AthleteId.Set() = athletes.at(static_cast<std::size_t>(k));
    log.AthleteName.Set() = AthleteName(k);
    log.LogName.Set() = "Log " + std::to_string(i);
    log.ActivityId.Set() = activities.at(static_cast<std::size_t>(i % kActivities));
    log.ActivityName.Set() = ActivityName(i % kActivities);
    log.StartTime.Set() = start;
    log.Duration.Set() = shape.seconds;   // what its samples cover, one a second
    // The athlete's profile when the log was made, as the data module copies
    // it into a new log.
    log.LogNxAge.Set() = SwToolkit::DateTime::Now().Year() - person.yearOfBirth;
    log.LogNxLength.Set() = person.length;
    log.LogNxSmoking.Set() = person.smoking;
    log.LogNxIsMale.Set() = person.male;
    log.LogNxMaxHr.Set() = person.maxHr;
    log.LogNxActivityClass.Set() = person.activityClass;
    log.LogNxMaxMet.Set() = person.maxMet;
    log.LogNxLungVolume.Set() = person.vitalCapacity;
    log.LogWeight.Set() = person.weight;
    log.PersonalWeight.Set() = person.weight;
    Storage::TScalarField<double>* const epocLevels[] = {&log.LogPersonalEpocLevel1, &log.LogPersonalEpocLevel2,
                                                         &log.LogPersonalEpocLevel3, &log.LogPersonalEpocLevel4};
    for (int level = 0; level < 4; ++level)
        epocLevels[level]->Set() = person.epoc[level];
    Storage::TScalarField<int>* const zones[] = {&log.LogPersonalHrZone1, &log.LogPersonalHrZone2,
                                                 &log.LogPersonalHrZone3, &log.LogPersonalHrZone4,
                                                 &log.LogPersonalHrZone5};
    for (int zone = 0; zone < 5; ++zone)
        zones[zone]->Set() = person.zones[zone];
    log.LogNxRestHr.Set() = person.restingHr;
    // The summary is that of its samples: the heart rate up to nine beats
    // higher from log to log, the distance and speeds of the run's series.
    std::vector<int> rates = series.heartRate;
    const int lift = i % 10;
    for (int& rate : rates)
        rate += lift;
    if (!rates.empty()) {
        const auto [lowest, highest] = std::minmax_element(rates.begin(), rates.end());
        log.MinHr.Set() = *lowest;
        log.MaxHr.Set() = *highest;
        log.AvgHr.Set() = static_cast<int>((series.rateSum + static_cast<long long>(lift) * shape.seconds) /
                                           shape.seconds);
    }
    if (shape.channels != Channels::HeartRate && !series.distance.empty()) {
        log.Distance.Set() = series.distance.back();
        log.AvgSpeed.Set() = series.distance.back() / shape.seconds;
        log.MaxSpeed.Set() = *std::max_element(series.speed.begin(), series.speed.end());
    } else {
        // Entered by hand: no series says otherwise.
        log.Distance.Set() = 5000 + i % 20000;
        log.AvgSpeed.Set() = shape.seconds > 0 ? (5000.0 + i % 20000) / shape.seconds : 0;
    }
    log.PeakEpoc.Set() = i % 90;
    log.LogAnalyzed.Set() = true;
    log.Feeling.Set() = i % 5;
    log.LogNotes.Set() = "Easy run along the river.";
    log.HrSamples.Set() = std::move(rates);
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
    // The Log row as the data module appends it for a stored log that was
    // analysed.
    data->Cnn.Execute(
        "INSERT INTO Log (ID, ActivityId, AthleteId, Notes, SampleInterval, Duration, Distance, AvgSpeed, MaxSpeed,"
        " AvgHR, MaxHR, MinHR, PeakEpoc, LogFeeling, LogAge, LogPersonalLength, LogPersonalWeight, LogSmoking,"
        " LogIsMale, LogMaxHR, LogActivityClass, LogMaxMet, LogLungVolume, LogRestingHR, PersonalEpocLevel1,"
        " PersonalEpocLevel2, PersonalEpocLevel3, PersonalEpocLevel4, IbiFile)"
        " VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, log.ActivityId.Get(), log.AthleteId.Get(), log.LogNotes.Get(), log.Duration.Get(), log.Distance.Get(),
         log.AvgSpeed.Get(), log.MaxSpeed.Get(), log.AvgHr.Get(), log.MaxHr.Get(), log.MinHr.Get(),
         log.PeakEpoc.Get(), log.Feeling.Get(), log.LogNxAge.Get(), log.LogNxLength.Get(), log.LogWeight.Get(),
         log.LogNxSmoking.Get(), log.LogNxIsMale.Get(), log.LogNxMaxHr.Get(), log.LogNxActivityClass.Get(),
         log.LogNxMaxMet.Get(), log.LogNxLungVolume.Get(), log.LogNxRestHr.Get(), log.LogPersonalEpocLevel1.Get(),
         log.LogPersonalEpocLevel2.Get(), log.LogPersonalEpocLevel3.Get(), log.LogPersonalEpocLevel4.Get(),
         log.LogFileName.Get()});
    return id;
}

std::string LogDiary::AthleteName(int k)
{
    return "Athlete " + std::to_string(k);
}

std::string LogDiary::ActivityName(int k)
{
    return "Activity number " + std::to_string(k + 1);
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
    for (int k = 0; k < kActivities; ++k) {
        data->Cnn.Execute("INSERT INTO Activity (Name, CoachId) VALUES (?, ?)", {ActivityName(k), user});
        activities.push_back(static_cast<int>(data->Cnn.LastInsertRowId()));
    }
    // The athletes the logs belong to, each with a profile.
    for (int k = 0; k < kAthletes; ++k) {
        const Profile p = ProfileOf(k);
        data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (?, 2, ?, ?)",
                          {user, AthleteName(k), user});
        const int id = static_cast<int>(data->Cnn.LastInsertRowId());
        data->Cnn.Execute(
            "INSERT INTO Athlete (ID, Length, Weight, YearOfBirth, IsMale, IsSmoking, RestingHR, MaxHR, MaxMet,"
            " VitalCapacity, ActivityClass, EpocLevel1, EpocLevel2, EpocLevel3, EpocLevel4, HRZoneValue1,"
            " HRZoneValue2, HRZoneValue3, HRZoneValue4, HRZoneValue5)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, p.length, p.weight, p.yearOfBirth, p.male, p.smoking, p.restingHr, p.maxHr, p.maxMet,
             p.vitalCapacity, p.activityClass, p.epoc[0], p.epoc[1], p.epoc[2], p.epoc[3], p.zones[0], p.zones[1],
             p.zones[2], p.zones[3], p.zones[4]});
        athletes.push_back(id);
    }
    folder = AddFolder(user, "Logs");
    for (int i = 0; i < logs; ++i)
        AddLog(folder, i, first + (static_cast<double>(i) * days) / logs + 0.25, shape);
    transaction.Commit();
    data->LoadPersonNames();
}

void LogDiary::ReadPeople()
{
    Db::TADOQuery query(&data->Cnn);
    query.SetSQL("SELECT ID FROM Item WHERE Type = 2 AND OwnerId = ? ORDER BY ID");
    query.Parameters().Add(user);
    for (query.Open(); !query.Eof(); query.Next())
        athletes.push_back(query.Fields(0).AsInteger());
    Db::TADOQuery activityRows(&data->Cnn);
    activityRows.SetSQL("SELECT ID FROM Activity WHERE CoachId = ? ORDER BY ID");
    activityRows.Parameters().Add(user);
    for (activityRows.Open(); !activityRows.Eof(); activityRows.Next())
        activities.push_back(activityRows.Fields(0).AsInteger());
}

} // namespace Vaskel::ZkTools::Bench
