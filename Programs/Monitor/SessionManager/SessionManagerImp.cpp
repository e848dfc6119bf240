/*
 * Turns start, pause, lap, visibility, stop and discard events into one recording. A start makes a
 * collector for each monitored athlete the lookup finds, ticks then count seconds and pace the
 * backups, and a stop marks a closing lap and saves every log. Collectors stay in a map keyed by
 * athlete id after the stop, so the session can still be discarded. A start resets only the
 * recorded time; ClearSession zeroes counters and laps and empties the map, so it belongs between
 * two sessions.
 */
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"
#include "Programs/Monitor/SessionManager/LogFileName.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace Vaskel::Monitor {

namespace {

constexpr int BackupDelay = 240;   // recorded seconds before a backup cycle
constexpr int EndOfSessionText = 6003;

SwToolkit::time_type LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SwToolkit::time_type t;
    // tm counts years from 1900 and months from 0, so 108 and 2 become 2008 and 3.
    t.year = std::int16_t(local.tm_year + 1900);
    t.month = std::int16_t(local.tm_mon + 1);
    t.day = std::int16_t(local.tm_mday);
    t.hour = std::int16_t(local.tm_hour);
    t.minute = std::int16_t(local.tm_min);
    t.second = std::int16_t(local.tm_sec);
    return t;
}

} // namespace

SessionManagerImp::Surroundings SessionManagerImp::Program()
{
    return Surroundings{
        [](int id, AthleteData& athlete) { return ApplicationManager::Instance().FindAthlete(id, athlete); },
        [] { return ApplicationManager::Instance().SessionFolder(); },
        &LocalNow,
        BeltSource::Program(),
        &HrMonTick::Instance().Model()};
}

// Member order matters: the recorded time takes its clock from m_surroundings and the iterator
// needs the map, so both are declared after what they use.
SessionManagerImp::SessionManagerImp(Surroundings surroundings)
    : m_surroundings(std::move(surroundings)), m_backupSaveIterator(m_athleteLogMap.end())
{
    m_surroundings.Tick->Subscribe(this);
    m_sessionFolder = m_surroundings.SessionFolder();
    // A save cut short last time is settled before any session is read.
    if (!m_sessionFolder.empty())
        SaveRound::Recover(m_sessionFolder);
}

SessionManagerImp::~SessionManagerImp()
{
    // Collectors refer to the session time model: they go first.
    m_athleteLogMap.clear();
    m_surroundings.Tick->Unsubscribe(this);
}

AthleteData SessionManagerImp::DefaultAthlete() const
{
    // Both callers drop the athlete when the lookup fails, so these values reach a collector only
    // in fields a successful lookup leaves alone.
    AthleteData athlete;
    athlete.Name[0] = ' ';
    athlete.HrZone1 = 80;
    athlete.HrZone2 = 100;
    athlete.HrZone3 = 120;
    athlete.HrZone4 = 140;
    athlete.HrZone5 = 160;
    athlete.MonitoringOnly = 1;
    return athlete;
}

std::string SessionManagerImp::MakeAthleteLogPath(const std::string& name, int athleteId)
{
    // Read anew for each log; OnDiscard later compares the logs' folder with the value kept here.
    m_sessionFolder = m_surroundings.SessionFolder();
    return (std::filesystem::path(m_sessionFolder) / LogFileName(name, m_surroundings.LocalNow(), athleteId)).string();
}

void SessionManagerImp::AddCollector(const AthleteData& athlete)
{
    auto collector = std::make_shared<AthleteDataCollector>(athlete, m_sessionStartTime, m_sessionTime, m_recordedTime,
                                                            MakeAthleteLogPath(athlete.Name, athlete.AthleteId),
                                                            m_surroundings.Belts, m_paused);
    // Inserting into a std::map leaves m_backupSaveIterator valid, so an athlete may join in the
    // middle of a backup cycle; one whose id sorts before the iterator waits for the next cycle.
    m_athleteLogMap[athlete.AthleteId] = collector;
    collector->SetActive(true);
    std::vector<int> chart = m_chartAthletes.GetValue();
    chart.push_back(athlete.AthleteId);
    m_chartAthletes.SetValue(chart);
}

void SessionManagerImp::StampSessionStart() { m_sessionStartTime = m_surroundings.LocalNow(); }

void SessionManagerImp::OnStartSession(const StartSessionEvent&)
{
    // A start during a recording never begins a second one: when paused it publishes the resume,
    // which comes back through OnSessionPaused, and otherwise it does nothing.
    if (m_recording.GetValue()) {
        if (m_paused)
            SessionPausedEvent::Publisher().Notify(SessionPausedEvent(SessionPausedData{false}));
        return;
    }
    const std::vector<int> athletes = m_monitoredAthletes;
    StampSessionStart();
    // Those recorded from the start begin at recorded time 0, however long
    // making their logs takes: the clock starts with the recording, once
    // they all are made, as the counted seconds do.
    m_recordedTime.Reset();
    for (int id : athletes) {
        AthleteData athlete = DefaultAthlete();
        // Someone no longer on the lists has nothing to record into.
        if (!m_surroundings.FindAthlete(id, athlete))
            continue;
        AddCollector(athlete);
    }
    m_recordedTime.Start();
    m_recording.SetValue(true);
    m_backupSaveIterator = m_athleteLogMap.begin();
}

void SessionManagerImp::OnSessionPaused(const SessionPausedEvent& event)
{
    // Without a recording the flag stays false and the clock is left alone, so a stray pause event
    // cannot make the next session start paused.
    m_paused = m_recording.GetValue() && event.Value().Paused;
    if (m_paused)
        m_recordedTime.Hold();
    else if (m_recording.GetValue())
        m_recordedTime.Resume();
}

// Reads both counters as they stand, so callers zero m_lapTime only afterwards. With laps set at
// 60 s and 90 s, the lap times are 60 and 30 and the session times 60 and 90. The heart rate is
// left to each collector, which puts in its own athlete's.
MonitorLapData SessionManagerImp::MakeLap(const char* text, std::uint32_t color)
{
    ++m_lapCount;
    MonitorLapData lap;
    lap.LapTime = m_lapTime.GetValue();
    lap.SessionTime = m_sessionTime.GetValue();
    lap.LapNumber = m_lapCount;
    if (text)
        std::strncpy(lap.Text, text, sizeof lap.Text - 1);
    lap.Color = color;
    std::vector<MonitorLapData> laps = m_laps.GetValue();
    laps.push_back(lap);
    m_laps.SetValue(laps);
    return lap;
}

void SessionManagerImp::OnSetLap(const SetLapEvent& event)
{
    const MonitorLapData lap = MakeLap(event.Value().Text, std::uint32_t(event.Value().Color));
    for (auto& [id, collector] : m_athleteLogMap)
        collector->AddLap(lap);
    m_lapTime.SetValue(0);
}

void SessionManagerImp::OnStopSession(const StopSessionEvent&)
{
    m_recording.SetValue(false);
    m_paused = false;
    m_recordedTime.Hold();
    const std::string text = StringManager::Format(EndOfSessionText);
    const MonitorLapData lap = MakeLap(text.c_str(), 0);
    for (auto& [id, collector] : m_athleteLogMap) {
        collector->AddLap(lap);
        // Saved after the lap is added, so the file holds the closing lap.
        collector->Save();
    }
    m_lapTime.SetValue(0);
}

void SessionManagerImp::OnTick()
{
    if (!m_recording.GetValue() || m_paused)
        return;
    m_sessionTime.SetValue(m_sessionTime.GetValue() + 1);
    m_lapTime.SetValue(m_lapTime.GetValue() + 1);
    // The counter keeps rising while a cycle runs, which gives each log its own tick. With three
    // logs, saves fall on counted seconds 240, 241 and 242; the last one zeroes the counter, so
    // the next cycle starts at 482.
    if (++m_backupSaveCounter >= BackupDelay)
        SaveBackupStep();
}

// One log per tick, so a tick never writes every log at once.
void SessionManagerImp::SaveBackupStep()
{
    // The counter is not reset here, so after 240 seconds without athletes the first one to join
    // is saved on the next counted tick.
    if (m_athleteLogMap.empty())
        return;
    if (m_backupSaveIterator == m_athleteLogMap.end())
        m_backupSaveIterator = m_athleteLogMap.begin();   // the first collector joined late
    m_backupSaveIterator->second->Save();
    if (++m_backupSaveIterator == m_athleteLogMap.end()) {
        m_backupSaveIterator = m_athleteLogMap.begin();
        m_backupSaveCounter = 0;
    }
}

void SessionManagerImp::OnAthleteVisible(const AthleteVisibleEvent& event)
{
    const int id = event.Value().AthleteId;
    AthleteDataCollector* collector = CollectorOf(id);
    // Hiding keeps the collector in the map, so its log is still backed up, saved at the stop and
    // discarded with the session. Off the monitored list, the athlete is passed over by the next
    // start.
    if (!event.Value().Visible) {
        if (collector)
            collector->SetActive(false);
        if (auto pos = std::find(m_monitoredAthletes.begin(), m_monitoredAthletes.end(), id);
            pos != m_monitoredAthletes.end())
            m_monitoredAthletes.erase(pos);
        return;
    }
    if (collector)
        collector->SetActive(true);
    AthleteData athlete = DefaultAthlete();
    if (!m_surroundings.FindAthlete(id, athlete))
        return;
    if (std::find(m_monitoredAthletes.begin(), m_monitoredAthletes.end(), id) == m_monitoredAthletes.end())
        m_monitoredAthletes.push_back(id);
    if (!collector && m_recording.GetValue())
        AddCollector(athlete);
}

void SessionManagerImp::ClearSession()
{
    // m_monitoredAthletes is kept, so the next start covers the athletes still shown.
    ResetTimes();
    m_lapCount = 0;
    m_athleteLogMap.clear();
    // Emptying the map invalidates an iterator to an element; end() makes SaveBackupStep begin
    // anew.
    m_backupSaveIterator = m_athleteLogMap.end();
    m_chartAthletes.SetValue({});
    m_laps.SetValue({});
    m_savedAs.clear();
}

void SessionManagerImp::ResetTimes()
{
    m_backupSaveCounter = 0;
    m_sessionTime.SetValue(0);
    m_recordedTime.Reset();
    m_lapTime.SetValue(0);
}

void SessionManagerImp::OnDiscard(const DiscardSessionEvent& event)
{
    namespace fs = std::filesystem;
    // Collected now, because ClearSession empties the map before the logs are deleted.
    std::vector<std::string> paths;
    for (auto& [id, collector] : m_athleteLogMap)
        paths.push_back(collector->LogPath());
    std::error_code error;
    // The files that name the logs go before the logs: a session saved
    // before the diary refused it, and the transfer file listing them.
    if (!m_savedAs.empty())
        fs::remove(m_savedAs, error);
    const std::string transferPath = TransferPath();
    // A symbolic link is not a regular file here, so it is neither read nor removed. The transfer
    // file goes if it lists at least one of this session's logs; a list of other logs stays.
    if (fs::is_regular_file(fs::symlink_status(transferPath, error))) {
        std::vector<LogTransferData> listed;
        int coach = 0;
        TLogTransferFile(transferPath).Read(listed, coach);
        if (std::any_of(listed.begin(), listed.end(), [&paths](const LogTransferData& log) {
                return std::find(paths.begin(), paths.end(), log.Path()) != paths.end();
            }))
            fs::remove(transferPath, error);
    }
    // Comes after the use of m_savedAs, which it empties, and before the deletions, so no later
    // backup or stop writes a log back.
    ClearSession();
    int deleted = 0;
    const auto folder = fs::weakly_canonical(m_sessionFolder, error);
    for (const auto& path : paths) {
        // Only our own logs: a path that left the sessions folder is kept.
        const auto file = fs::weakly_canonical(path, error);
        // Links are resolved before the comparison: with folder /s, a log /s/a.vml linking to
        // /t/a.vml has the parent /t and is kept. A log already gone is not counted, as remove
        // returns false.
        if (!error && file.parent_path() == folder && fs::remove(file, error))
            ++deleted;
    }
    if (event.Value().Deleted)
        *event.Value().Deleted = deleted;
}

void SessionManagerImp::OnClose(const SaveSessionOnCloseEvent&)
{
    if (!m_recording.GetValue())
        return;
    // The stop comes first, so the closing lap and the final saves are done before the window is
    // asked for.
    StopSessionEvent::Publisher().Notify(StopSessionEvent(StopSessionData{}));
    ShowSaveSessionWindowEvent::Publisher().Notify(ShowSaveSessionWindowEvent(ShowSaveSessionData{}));
}

void SessionManagerImp::OnSelectLog(const SelectLogToPrintEvent& event)
{
    // Compared with the log's monitor id, not with the separate athlete id a log also holds.
    const int id = event.Value().AthleteId;
    LogList selected = m_selectedLogs.GetValue();
    if (event.Value().Selected) {
        for (const auto& log : m_sessionLogs.GetValue())
            if (log && log->MonitorIdModel().GetValue() == id)
                selected.push_back(log);
    } else {
        auto pos = std::find_if(selected.begin(), selected.end(),
                                [id](const auto& log) { return log && log->MonitorIdModel().GetValue() == id; });
        if (pos != selected.end())
            selected.erase(pos);
    }
    m_selectedLogs.SetValue(selected);
}

AthleteDataCollector* SessionManagerImp::CollectorOf(int athleteId)
{
    const auto pos = m_athleteLogMap.find(athleteId);
    return pos == m_athleteLogMap.end() ? nullptr : pos->second.get();
}

ModelToolkit::IValueModel<std::vector<int>>& SessionManagerImp::AthleteHrSamplesOf(int athleteId)
{
    const auto pos = m_athleteLogMap.find(athleteId);
    // A found model is reached through its collector, which ClearSession releases, so do not keep
    // the reference across that call.
    if (!VERIFY(pos != m_athleteLogMap.end()))
        return m_noHrSamples;
    return pos->second->HrSamplesModel();
}

ModelToolkit::ITextModel& SessionManagerImp::AthleteNameOf(int athleteId)
{
    const auto pos = m_athleteLogMap.find(athleteId);
    if (!VERIFY(pos != m_athleteLogMap.end()))
        return m_noName;
    return pos->second->AthleteNameModel();
}

void SessionManagerImp::OnDeleteAthlete(const DeleteAthleteEvent& event)
{
    // An athlete deleted while no session records it has no log here.
    const auto pos = m_athleteLogMap.find(event.Value().AthleteId);
    // The collector stays in the map, so the log remains part of the session.
    if (pos != m_athleteLogMap.end())
        pos->second->OnAthleteDeleted();
}

} // namespace Vaskel::Monitor
