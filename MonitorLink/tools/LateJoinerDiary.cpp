// late_joiner_diary <new folder>
//
// Makes a diary in a folder of its own (Data/ with the database and logs,
// Session.dat) holding one team-monitor session handed over as the monitor
// hands it: a coach, the athlete "Late Joiner" who was shown 150 s after
// the session's start, whose receiver lost him from 300 s to 350 s, and
// who was recorded up to 602 s with laps at 180, 300, 420, 540 and 602 s.
// His heart beats between 85 and 135 bpm, one cycle every 200 s. The log is
// imported as the diary imports a hand-over and analysed by the analysis
// worker; the tool prints the log's id and summary and ends. Copy the diary
// program beside Data/ to open it.
#include "MonitorLink/MonitorLogImport.h"
#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Analysis/Worker/AnalysisWorkerInstall.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogManager.h"
#include "Data/ManagerFactory.h"
#include "Data/SessionManager.h"
#include "Data/TrData.h"
#include "Data/TrainingLog.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace Vaskel;
namespace fs = std::filesystem;

constexpr int Joined = 150;
constexpr int GapFirst = 300;
constexpr int GapEnd = 350;
constexpr int Seconds = 602;
constexpr unsigned FunctorMessage = 35440;

double RateAt(double seconds)
{
    return 110.0 + 25.0 * std::sin(2.0 * std::numbers::pi * seconds / 200.0);
}

// The monitor's series: the time before he was shown as fillers of 5000 ms,
// his beats, the receiver's silence as fillers, his beats again.
struct MonitorSeries {
    std::vector<double> intervals;
    std::vector<int> samples;   // one a second, -1 where nothing was heard
};

MonitorSeries LateJoinerSeries()
{
    MonitorSeries series;
    series.intervals.assign(Joined / 5, 5000.0);
    double now = Joined;
    auto beatUntil = [&](double end) {
        for (double next = now + 60.0 / RateAt(now); next <= end; next = now + 60.0 / RateAt(now)) {
            series.intervals.push_back((next - now) * 1000.0);
            now = next;
        }
    };
    beatUntil(GapFirst);
    // The first filler bridges from the last beat to the next 5 s step.
    const double bridge = GapFirst + 5.0 - now;
    series.intervals.push_back(bridge * 1000.0);
    now += bridge;
    while (now + 5.0 <= GapEnd) {
        series.intervals.push_back(5000.0);
        now += 5.0;
    }
    beatUntil(Seconds);
    for (int second = 0; second < Seconds; ++second) {
        const bool heard = second >= Joined && (second < GapFirst || second >= GapEnd);
        series.samples.push_back(heard ? static_cast<int>(std::lround(RateAt(second))) : -1);
    }
    return series;
}

Monitor::MonitorLapData Lap(int lapTime, int sessionTime, int number)
{
    Monitor::MonitorLapData lap;
    lap.LapTime = lapTime;
    lap.SessionTime = sessionTime;
    lap.LapNumber = number;
    Monitor::CopyText(lap.Text, "Lap");
    return lap;
}

// The coach (no physiology of his own) or his athlete: a man of 38, the
// values the analysis needs to reckon his EPOC.
int Save(TTrData& data, TCoachAthleteData person)
{
    if (person.Type == 2) {
        person.YearOfBirth = 1988;
        person.Length = 182;
        person.Weight = 78;
        person.MaxHR = 190;
        person.RestingHR = 55;
        person.IsMale = true;
        person.ActivityClass = 7;
    }
    int id = -1;
    data.SaveCoachAthlete(id, person);
    return id;
}

TCoachAthleteData Person(int type, const std::string& name, int parentId)
{
    TCoachAthleteData person;
    person.Type = type;
    person.Name = name;
    person.ParentId = parentId;
    return person;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <new folder>\n", argv[0]);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    std::error_code error;
    if (!fs::create_directory(folder, error)) {
        std::fprintf(stderr, "%s: %s must be a folder that does not exist yet\n", argv[0], folder.c_str());
        return 2;
    }
    Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), FunctorMessage);
    fs::create_directories(folder / "Data");
    ModelToolkit::TPluggableValueModel<bool> editionFlag;
    auto factory = std::make_unique<CCoachFactory>(folder / "Data", editionFlag);
    TTrData* data = factory->GetDataModule();
    const int coach = Save(*data, Person(0, "Coach", -1));
    data->SetCurrentCoach(coach);
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(coach);
    const int athlete = Save(*data, Person(2, "Late Joiner", coach));
    data->SetCurrentCoach(coach);
    Training::SessionManager sessions(folder / "Session.dat");
    sessions.SetCoach(coach);
    Analysis::InstallAnalysisWorker(*data);

    const fs::path monitor = folder / "monitor";
    const fs::path sessionFolder = monitor / "Coach" / "Sessions";
    fs::create_directories(sessionFolder);
    const MonitorSeries series = LateJoinerSeries();
    const fs::path logPath = sessionFolder / "Late_Joiner_1.vml";
    {
        Monitor::AthleteLog log(logPath.string());
        log.AthleteIdModel().SetValue(athlete);
        log.AthleteNameModel().SetText("Late Joiner");
        log.StartTimeModel().SetValue(SwToolkit::time_type{2026, 12, 14, 18, 0, 0, 0});
        log.DurationModel().SetValue(double(Seconds));
        log.StoreIntervalModel().SetValue(1);
        log.HrSamplesModel().SetValue(series.samples);
        log.IbiSamplesModel().SetValue(series.intervals);
        log.LapsModel().SetValue(
            {Lap(180, 180, 1), Lap(120, 300, 2), Lap(120, 420, 3), Lap(120, 540, 4), Lap(62, 602, 5)});
        if (!log.Save()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], logPath.c_str());
            return 1;
        }
    }
    const fs::path transfer = sessionFolder / "Monitor_Logs.dat";
    {
        Monitor::TLogTransferFile file(transfer.string());
        file.SessionNameModel.SetText("Late joiner");
        Monitor::LogTransferData record;
        if (!record.SetPath(logPath.string()) || !file.Write({record}, coach)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], transfer.c_str());
            return 1;
        }
    }
    Monitor::MonitorLogImport::Services services;
    services.Connection = &data->Cnn;
    services.Logs = &data->Logs();
    services.Sessions = &sessions;
    services.Analyze = [](int id) { TthrAnalyze::Instance().AnalyzeLog(id); };
    services.MonitorFolder = [monitor] { return monitor; };
    Monitor::MonitorLogImport import(services);
    const auto result = import.ImportTransferFile(transfer.string(), Monitor::MonitorLogImport::TeamKind);
    if (result.imported.size() != 1) {
        std::fprintf(stderr, "%s: the log was not imported\n", argv[0]);
        return 1;
    }
    const int id = result.imported.front();
    std::shared_ptr<Training::TrainingLog> log = data->Logs().GetLog(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        {
            auto lock = log->Lock();
            if (log->GetLogAnalyzed().GetValue())
                break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "%s: the log was not analysed\n", argv[0]);
            return 1;
        }
        Os::MainThreadQueue::Instance().WaitForMessage(std::chrono::milliseconds(200));
        Os::FunctorMgr::Instance().ExecutePosted();
    }
    // The hand-over's last steps (the summary into the database) run posted.
    Os::FunctorMgr::Instance().ExecutePosted();
    Analysis::UninstallAnalysisWorker(*data);
    // What the diary's receiver does when the worker announces the log.
    Monitor::MonitorLogImport::UpdateLapHeartRates(*log);
    {
        auto lock = log->Lock();
        std::cout << "log " << id << " duration " << log->GetDuration().GetValue() << " beats "
                  << log->GetIbiSamples().GetValue().size() << " max " << log->GetMaxHr().GetValue() << " avg "
                  << log->GetAvgHr().GetValue() << " min " << log->GetMinHr().GetValue() << " gaps";
        for (const auto& gap : Training::ReadHeartRateGaps(*log))
            std::cout << " " << gap.first << "-" << gap.end;
        std::cout << " laps";
        for (const auto& lap : log->GetLaps().GetValue())
            std::cout << " " << lap.SplitTime << "/" << lap.LapTime << "/" << lap.AvgHR;
        std::cout << "\n";
        const auto hr = log->GetHrSamples().GetValue();
        std::cout << "hr samples " << hr.size() << ":";
        for (std::size_t i = 0; i < hr.size(); i += 10)
            std::cout << " " << i << "=" << hr[i];
        std::cout << std::endl;
    }
    log.reset();
    factory.reset();
    return 0;
}
