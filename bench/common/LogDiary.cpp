/*
 * Builds a diary of generated logs in a folder on disk, or opens the one an earlier run left
 * there. The constructor decides by a marker file. Without it, Make stores the profile, the
 * activities and a folder, and AddLog adds each log as an Item row, a log file and a Log row. With
 * it, the user and folder ids come from the marker and the activity ids from the database. Both
 * ways end with the same coach selected and the items queried again.
 */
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

constexpr int kActivities = 20;
constexpr const char* kCoachName = "Coach";
// Names the diary of this making: a diary made before the coach's profile,
// the activities and the logs' personal values were written is made again.
constexpr const char* kMarker = "complete-2";

// The coach's profile as the profile editor stores it; the logs are the
// coach's own (a log in a folder of the user's belongs to the user).
TCoachAthleteData CoachProfile()
{
    TCoachAthleteData p;
    p.Type = 0;
    p.Name = kCoachName;
    p.Length = 178;
    p.Weight = 72;
    p.YearOfBirth = 1980;
    p.IsMale = true;
    p.IsSmoking = false;
    p.RestingHR = 48;
    p.MaxHR = 188;
    p.ActivityClass = 7;
    p.MaxMet = 14.5;
    p.VitalCapacity = 5.25;
    p.EpocLevel1 = 25;
    p.EpocLevel2 = 50;
    p.EpocLevel3 = 100;
    p.EpocLevel4 = 150;
    // The zones a tenth of the maximum apart, from half of it.
    p.HRZoneValue1 = 94;
    // Fractions are dropped: 0.6 of 188 is 112.8, stored as 112.
    p.HRZoneValue2 = 112;
    p.HRZoneValue3 = 131;
    p.HRZoneValue4 = 150;
    p.HRZoneValue5 = 169;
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
    // The beats follow from the length: 3,600 seconds give 3600 * 13 / 6 = 7,800 intervals of 440
    // to 479 ms, together about 3,584 seconds.
    explicit Series(int seconds)
    {
        double covered = 0;
        for (int s = 0; s < seconds; ++s) {
            heartRate.push_back(100 + s % 60);
            effort.push_back(1.5 + (s % 90) * 0.05);
            // The speed changes every 30 seconds, in five steps from 3.0 to 3.4 metres a second:
            // at second 65 the step is 2 and the speed 3.2. An hour thus covers 11,520 metres.
            const double metresPerSecond = 3.0 + 0.5 * ((s / 30) % 5) * 0.2;
            // Added before it is stored, so the first distance is 3 metres and not 0, and the last
            // one is the whole distance.
            covered += metresPerSecond;
            speed.push_back(metresPerSecond);
            distance.push_back(covered);
            altitude.push_back(120 + (s / 60) % 25);
            cadence.push_back(84 + s % 7);
        }
        // About 130 beats a minute, each interval in milliseconds.
        for (int b = 0; b < seconds * 13 / 6; ++b)
            beats.push_back(440 + (b % 40));
        // Kept so that AddLog can work out the average of a log without adding up the samples
        // again.
        rateSum = std::accumulate(heartRate.begin(), heartRate.end(), 0LL);
    }
    long long rateSum = 0;
};

} // namespace

// The log count, days, shape and extension matter only when the diary is made. A diary that is
// found keeps the sizes it was made with, so another size needs another root. The root must belong
// to the diary alone, as everything in it is deleted when the marker is absent.
LogDiary::LogDiary(std::filesystem::path root, int logs, int days, const std::function<void(LogDiary&)>& extend,
                   Shape shape)
    : m_root(std::move(root))
{
    const std::filesystem::path marker = m_root / kMarker;
    const bool made = std::filesystem::exists(marker);
    if (!made)
        std::filesystem::remove_all(m_root);
    // After the removal and before the data module opens, which works in this folder.
    std::filesystem::create_directories(DataFolder());
    data = std::make_unique<TTrData>(DataFolder(), std::make_unique<NoPasswords>());
    if (made) {
        // Reads the two ids in the order in which they are written below.
        std::ifstream(marker.string()) >> user >> folder;
        ReadActivities();
    } else {
        Make(logs, days, shape);
        if (extend)
            extend(*this);
        // Written last, after the extension has run, so that a making that was interrupted leaves
        // no marker and is done again from the start.
        std::ofstream(marker.string()) << user << ' ' << folder << '\n';
    }
    data->SetCurrentCoach(user);
    data->ItemTable.Requery();
}

void LogDiary::Reopen()
{
    // The old object is destroyed first. A plain assignment would build the new one while the old
    // one still had the same folder open.
    data.reset();
    data = std::make_unique<TTrData>(DataFolder(), std::make_unique<NoPasswords>());
    data->SetCurrentCoach(user);
    data->ItemTable.Requery();
}

int LogDiary::AddFolder(int parent, const std::string& name)
{
    data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (?, 4, ?, ?)", {parent, name, user});
    // Must be read before another insert on this connection replaces it.
    return static_cast<int>(data->Cnn.LastInsertRowId());
}

// The Item row comes first because its id names the log file. The Log row comes last and is filled
// from the fields of that file, so that the two agree. The activities must be loaded before the
// call, or the lookup by index throws.
int LogDiary::AddLog(int parent, int i, double start, Shape shape)
{
    data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, 3, ?, ?, ?)",
                      {parent, "Log " + std::to_string(i), user, start});
    const int id = static_cast<int>(data->Cnn.LastInsertRowId());
    // One series for each length is built and then shared by all logs of that length in the
    // process; the duration alone decides its contents.
    static std::map<int, Series> made;
    const Series& series = made.try_emplace(shape.seconds, shape.seconds).first->second;
    const TCoachAthleteData person = CoachProfile();
    Training::TrainingLogFields log(data->LogFileName(id));
    log.LogId.Set() = id;
    log.LogType.Set() = 3;
    log.AthleteId.Set() = user;
    log.AthleteName.Set() = person.Name;
    log.LogName.Set() = "Log " + std::to_string(i);
    // The activities are dealt out in turn: log 45 gets index 5, which is named "Activity number
    // 6".
    log.ActivityId.Set() = activities.at(static_cast<std::size_t>(i % kActivities));
    log.ActivityName.Set() = ActivityName(i % kActivities);
    log.StartTime.Set() = start;
    log.Duration.Set() = shape.seconds;   // what its samples cover, one a second
    // The person's profile when the log was made, as the data module copies
    // it into a new log.
    log.LogNxAge.Set() = SwToolkit::DateTime::Now().Year() - person.YearOfBirth;
    log.LogNxLength.Set() = static_cast<int>(person.Length);
    log.LogNxSmoking.Set() = person.IsSmoking;
    log.LogNxIsMale.Set() = person.IsMale;
    log.LogNxMaxHr.Set() = person.MaxHR;
    log.LogNxActivityClass.Set() = person.ActivityClass;
    log.LogNxMaxMet.Set() = person.MaxMet;
    log.LogNxLungVolume.Set() = person.VitalCapacity;
    log.LogWeight.Set() = person.Weight;
    log.PersonalWeight.Set() = person.Weight;
    // Paired by position with the levels below, so both lists must keep the same order: the second
    // field gets 50.
    Storage::TScalarField<double>* const epocLevels[] = {&log.LogPersonalEpocLevel1, &log.LogPersonalEpocLevel2,
                                                         &log.LogPersonalEpocLevel3, &log.LogPersonalEpocLevel4};
    const int levels[] = {person.EpocLevel1, person.EpocLevel2, person.EpocLevel3, person.EpocLevel4};
    for (int level = 0; level < 4; ++level)
        epocLevels[level]->Set() = levels[level];
    // Paired with the limits in the same way.
    Storage::TScalarField<int>* const zones[] = {&log.LogPersonalHrZone1, &log.LogPersonalHrZone2,
                                                 &log.LogPersonalHrZone3, &log.LogPersonalHrZone4,
                                                 &log.LogPersonalHrZone5};
    const int limits[] = {person.HRZoneValue1, person.HRZoneValue2, person.HRZoneValue3, person.HRZoneValue4,
                          person.HRZoneValue5};
    for (int zone = 0; zone < 5; ++zone)
        zones[zone]->Set() = limits[zone];
    log.LogNxRestHr.Set() = person.RestingHR;
    // The summary is that of its samples: the heart rate up to nine beats
    // higher from log to log, the distance and speeds of the run's series.
    std::vector<int> rates = series.heartRate;
    // Log 27 gets a lift of 7, so its rates run from 107 to 166 where the series has 100 to 159.
    const int lift = i % 10;
    for (int& rate : rates)
        rate += lift;
    // A log of zero seconds has no samples: there would be no lowest or highest to read, and the
    // average would divide by zero.
    if (!rates.empty()) {
        const auto [lowest, highest] = std::minmax_element(rates.begin(), rates.end());
        log.MinHr.Set() = *lowest;
        log.MaxHr.Set() = *highest;
        // The lift raises the sum by itself once a second, so the average follows without another
        // pass. For an hour with a lift of 7 it is 136.5, stored as 136.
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
        // A duration of zero gives a speed of 0 instead of a division by zero.
        log.AvgSpeed.Set() = shape.seconds > 0 ? (5000.0 + i % 20000) / shape.seconds : 0;
    }
    log.PeakEpoc.Set() = i % 90;
    log.LogAnalyzed.Set() = true;
    log.Feeling.Set() = i % 5;
    log.LogNotes.Set() = "Easy run along the river.";
    // Moved, not copied, so the lowest and highest must have been taken before this.
    log.HrSamples.Set() = std::move(rates);
    log.StoreInterval.Set() = 1;
    if (shape.channels != Channels::HeartRate) {
        log.SpeedSamples.Set() = series.speed;
        log.DistanceSamples.Set() = series.distance;
        log.AltitudeSamples.Set() = series.altitude;
        log.CadenceSamples.Set() = series.cadence;
        log.IbiSamples.Set() = series.beats;
    }
    // The further channels borrow series made for others; they give the log its full size, not
    // plausible values.
    if (shape.channels == Channels::All) {
        log.EffortSamples.Set() = series.effort;
        log.VentilationSamples.Set() = series.heartRate;
        log.RespirationSamples.Set() = series.cadence;
        log.Vo2Samples.Set() = series.altitude;
        log.TempSamples.Set() = series.cadence;
        log.EnergySamples.Set() = series.effort;
        log.CorrectedSamples.Set() = series.beats;
    }
    // Set before saving, so that the file holds its own name; the Log row takes the same name
    // below.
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

std::string LogDiary::ActivityName(int k)
{
    return "Activity number " + std::to_string(k + 1);
}

// The order matters: logs refer to the activities and the folder, so these are made first.
void LogDiary::Make(int logs, int days, Shape shape)
{
    TCoachAthleteData person = CoachProfile();
    data->SaveCoachAthlete(user, person);
    data->SetCurrentCoach(user);
    const double first = SwToolkit::EncodeDate(2020, 1, 6);
    // Puts all the inserts below into one transaction instead of one each. The log files are
    // written outside it.
    Db::TTransaction transaction(data->Cnn);
    for (int k = 0; k < kActivities; ++k) {
        data->Cnn.Execute("INSERT INTO Activity (Name, CoachId) VALUES (?, ?)", {ActivityName(k), user});
        activities.push_back(static_cast<int>(data->Cnn.LastInsertRowId()));
    }
    folder = AddFolder(user, "Logs");
    // Spreads the starts evenly and puts them a quarter of a day later. With 1,000 logs over 365
    // days, log 500 starts 182.5 + 0.25 days after the first date. The cast keeps the fraction
    // that whole-number division would lose.
    for (int i = 0; i < logs; ++i)
        AddLog(folder, i, first + (static_cast<double>(i) * days) / logs + 0.25, shape);
    transaction.Commit();
    data->LoadPersonNames();
}

// Sorting by id restores the order in which Make inserted the activities, so that an index again
// matches its name. It appends, so the list must be empty beforehand.
void LogDiary::ReadActivities()
{
    Db::TADOQuery activityRows(&data->Cnn);
    activityRows.SetSQL("SELECT ID FROM Activity WHERE CoachId = ? ORDER BY ID");
    activityRows.Parameters().Add(user);
    for (activityRows.Open(); !activityRows.Eof(); activityRows.Next())
        activities.push_back(activityRows.Fields(0).AsInteger());
}

} // namespace Vaskel::ZkTools::Bench
