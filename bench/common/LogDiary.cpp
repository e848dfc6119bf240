#include "bench/common/LogDiary.h"

#include "Common/Db/ADOConnection.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Storage/TrainingLogFields.h"
#include "Data/KvPasswordStore.h"

#include <fstream>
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

} // namespace

LogDiary::LogDiary(std::filesystem::path root, int logs, int days, const std::function<void(LogDiary&)>& extend)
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
        Make(logs, days);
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

int LogDiary::AddLog(int parent, int i, double start)
{
    data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, 3, ?, ?, ?)",
                      {parent, "Log " + std::to_string(i), user, start});
    const int id = static_cast<int>(data->Cnn.LastInsertRowId());
    static const std::vector<int> heartRate = [] {
        std::vector<int> samples(3600);
        for (std::size_t s = 0; s < samples.size(); ++s)
            samples[s] = 100 + static_cast<int>(s % 60);
        return samples;
    }();
    Training::TrainingLogFields log(data->LogFileName(id));
    log.LogId.Set() = id;
    log.LogType.Set() = 3;
    log.AthleteId.Set() = i % kAthletes;
    log.AthleteName.Set() = "Athlete " + std::to_string(i % kAthletes);
    log.LogName.Set() = "Log " + std::to_string(i);
    log.ActivityId.Set() = 1 + i % 20;
    log.StartTime.Set() = start;
    log.Duration.Set() = 1800 + i % 3600;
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
    log.HrSamples.Set() = heartRate;
    log.Save();
    return id;
}

void LogDiary::Make(int logs, int days)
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
        AddLog(folder, i, first + (static_cast<double>(i) * days) / logs + 0.25);
    transaction.Commit();
}

} // namespace Vaskel::ZkTools::Bench
