// The file side of the session manager: saving a stopped session (the
// session file, the transfer file and the hand-over to the diary), opening
// a saved one for the charts, and reading the older one-file layout.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/SessionManager/HandOverAnswer.h"
#include "Programs/Monitor/SessionManager/SessionName.h"
#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Common/Storage/LogFile.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Vaskel::Monitor {

namespace {

constexpr int NameNotUsableText = 6600;
constexpr int NotWrittenText = 6601;
constexpr int PartlyTakenText = 6619;
constexpr int PartlyTakenForGoodText = 6620;
constexpr int AllOfSessionText = 6621;
constexpr int AllHandedOverText = 6622;
constexpr int NotAnsweredText = 6603;
constexpr int NotLinkedText = 6611;
constexpr int NoReasonText = 6613;
constexpr int NothingToHandOverText = 6614;

constexpr int TeamTransferKind = 3;
constexpr int TrainingTransferKind = 2;

} // namespace

SessionManagerImp::Diary SessionManagerImp::Diary::Program()
{
    return Diary{[] { return MonitorMessageHandler::Instance().HasTarget(); },
                 [] { return ApplicationManager::Instance().IsCorvaneModel().GetValue(); },
                 [] { return ApplicationManager::Instance().ManagerCoachIdModel().GetValue(); },
                 [](const ManagerMessage& message) -> std::optional<long long> {
                     return MonitorMessageHandler::Instance().SendForAnswer(message);
                 }};
}

void SessionManagerImp::OnSaveSessionFile(const SaveSessionFileEvent& event)
{
    const SaveSessionResult result = SaveSession(event.Value().Name ? event.Value().Name : "");
    if (event.Value().Result)
        *event.Value().Result = result;
}

SaveSessionResult SessionManagerImp::SaveSession(const std::string& name)
{
    // The window checked the name already; a name reaching here from
    // elsewhere must not write outside the sessions folder either.
    const std::optional<std::string> path = SessionFilePathOf(m_sessionFolder, name);
    if (!path) {
        ShowErrorMessage(StringManager::Format(NameNotUsableText, name));
        return SaveSessionResult::NameRefused;
    }

    std::vector<SessionFilePath> sessionPaths;
    std::vector<int> heldBack;
    Transfer transfer{name, m_sessionStartTime, double(m_sessionTime.GetValue()), {}};
    bool pathsFit = true;
    for (const auto& [id, collector] : m_athleteLogMap) {
        const std::string logPath = collector->LogPath();
        SessionFilePath record;
        pathsFit = SessionData::MakePath(logPath, record) && pathsFit;
        sessionPaths.push_back(record);
        // Monitoring-only athletes and athletes the diary does not know
        // stay listed in the session, but are not handed over; the session
        // remembers the former for every later hand-over of its file.
        if (collector->IsMonitoringOnly())
            heldBack.push_back(id);
        if (collector->IsMonitoringOnly() || collector->ManagerAthleteId() <= 0)
            continue;
        LogTransferData log;
        pathsFit = log.SetPath(logPath) && pathsFit;
        transfer.Logs.push_back(log);
    }

    // The session file and the transfer file replace the previous ones as
    // a set, so neither ever names the logs of another save.
    {
        SaveRound round(m_sessionFolder, m_surroundings.SaveStep);
        const std::string staged = round.Stage(std::filesystem::path(*path).filename().string());
        bool written = pathsFit && !staged.empty();
        if (written) {
            SessionData session(staged);
            session.SessionNameModel().SetText(name.c_str());
            session.LogFilePathsModel().SetValue(sessionPaths);
            session.SetHeldBack(heldBack);
            written = session.Save();
        }
        if (!written) {
            ShowErrorMessage(StringManager::Format(NotWrittenText, *path));
            return SaveSessionResult::NotWritten;
        }
        if (!transfer.Logs.empty() && !StageTransfer(round, transfer))
            return SaveSessionResult::NotWritten;
        if (!round.Commit()) {
            ShowErrorMessage(StringManager::Format(NotWrittenText, *path));
            return SaveSessionResult::NotWritten;
        }
    }
    m_savedAs = *path;

    DebugTrace() << "Send " << transfer.Logs.size() << " logs to manager\n";
    const SaveSessionResult result =
        transfer.Logs.empty() ? SaveSessionResult::Saved : SendHandOver(transfer.Logs, int(sessionPaths.size()));
    if (result == SaveSessionResult::NotHandedOver)
        return result;   // the session stays for another try
    ClearSession();
    return result;
}

std::string SessionManagerImp::TransferPath() const
{
    return (std::filesystem::path(m_sessionFolder) / TLogTransferFile::FileName).string();
}

bool SessionManagerImp::StageTransfer(SaveRound& round, const Transfer& transfer)
{
    const std::string transferPath = TransferPath();
    // The record carries the path whole or not at all.
    const std::string staged = round.Stage(TLogTransferFile::FileName);
    bool written = transferPath.size() <= LogTransferPathMax && !staged.empty();
    if (written) {
        TLogTransferFile file(staged);
        file.SessionNameModel.SetText(transfer.Name.c_str());
        file.StartTimeModel.SetValue(transfer.Start);
        file.DurationModel.SetValue(transfer.Duration);
        written = file.Write(transfer.Logs, m_surroundings.Manager.CoachId());
    }
    if (!written)
        ShowErrorMessage(StringManager::Format(NotWrittenText, transferPath));
    return written;
}

SaveSessionResult SessionManagerImp::SendHandOver(const std::vector<LogTransferData>& logs, int sessionLogs)
{
    const Diary& diary = m_surroundings.Manager;
    // A monitor started without the diary has nobody to hand the logs to;
    // its session is saved all the same, and the coach is told.
    if (!diary.Linked()) {
        ShowErrorMessage(StringManager::Format(NotLinkedText));
        return SaveSessionResult::NotLinked;
    }
    const std::string transferPath = TransferPath();
    HandOverAnswer::Remove(m_sessionFolder);
    ManagerMessage message;
    message.CoachId = diary.CoachId();
    message.Type = std::int8_t(diary.IsTeamEdition() ? TeamTransferKind : TrainingTransferKind);
    std::memcpy(message.Data, transferPath.data(), transferPath.size());
    const std::optional<long long> answer = diary.Send(message);
    const std::vector<HandOverAnswerLine> lines = HandOverAnswer::Read(m_sessionFolder);
    HandOverAnswer::Remove(m_sessionFolder);
    const HandOverCount count = HandOverCount::Of(lines, answer);
    const int listed = int(logs.size());
    if (answer && *answer == listed) {
        // How many are new to the diary, and of how many the session holds.
        if (listed < sessionLogs)
            ShowErrorMessage(StringManager::Format(AllHandedOverText, listed, count.New, count.AlreadyThere,
                                                   sessionLogs - listed));
        else
            ShowErrorMessage(StringManager::Format(AllOfSessionText, listed, count.New, count.AlreadyThere));
        return SaveSessionResult::Saved;
    }

    // Which logs the diary left, and why, as far as it said.
    std::string refused;
    bool retryMayHelp = !answer;
    for (const LogTransferData& log : logs) {
        const std::string path = log.Path();
        const auto said = std::find_if(lines.begin(), lines.end(),
                                       [&path](const HandOverAnswerLine& line) { return line.Path == path; });
        if (said != lines.end() && said->Taken())
            continue;
        const std::string why = said == lines.end() ? StringManager::Text(NoReasonText)
                                : said->Text.empty() ? said->State + " (" + said->Reason + ")"
                                                     : said->Text;
        retryMayHelp = retryMayHelp || said == lines.end() || said->MayTakeLater();
        // Whose it is, and where the kept recording lies, for the coach who wants it.
        refused += "\n" + AthleteNameOfLog(path) + ": " + why + "\n    " + path;
        if (said != lines.end() && said->AthleteLeftDiary())
            ForgetAthleteOf(path);
    }
    if (!answer) {
        ShowErrorMessage(StringManager::Format(NotAnsweredText, refused));
        return SaveSessionResult::NotHandedOver;
    }
    ShowErrorMessage(StringManager::Format(retryMayHelp ? PartlyTakenText : PartlyTakenForGoodText, count.Taken(),
                                           listed, count.New, count.AlreadyThere, refused));
    // Nothing a second try could change: the session ends as saved.
    return retryMayHelp ? SaveSessionResult::NotHandedOver : SaveSessionResult::Saved;
}

std::string SessionManagerImp::AthleteNameOfLog(const std::string& logPath)
{
    char name[256] = {};
    AthleteLog(logPath).AthleteNameModel().GetText(name, sizeof name);
    return name[0] != '\0' ? std::string(name) : std::filesystem::path(logPath).stem().string();
}

void SessionManagerImp::OnKeepSession(const KeepSessionEvent&)
{
    // Only a saved session: its files name every log that stays.
    if (m_savedAs.empty() || m_recording.GetValue())
        return;
    ClearSession();
}

void SessionManagerImp::OnHandOverSessionFile(const HandOverSessionFileEvent& event)
{
    const SaveSessionResult result =
        HandOverSessionFile(event.Value().Path ? *event.Value().Path : std::string());
    if (event.Value().Result)
        *event.Value().Result = result;
}

SaveSessionResult SessionManagerImp::HandOverSessionFile(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::optional<std::string> own =
        SessionFilePathOf(m_sessionFolder, file.stem().string());
    if (!own || fs::path(*own) != file || !fs::is_regular_file(file)) {
        ShowErrorMessage(StringManager::Format(NotWrittenText, path));
        return SaveSessionResult::NotWritten;
    }
    std::vector<SessionFilePath> listed;
    std::optional<std::vector<int>> heldBack;
    {
        SessionData session(path);
        listed = session.LogFilePathsModel().GetValue();
        heldBack = session.HeldBack();
    }
    Transfer transfer{file.stem().string(), {}, 0, {}};
    for (const SessionFilePath& record : listed) {
        const std::string logPath = SessionData::PathOf(record);
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(logPath, error)))
            continue;
        AthleteLog log(logPath);
        // As at the save: only the diary's athletes the monitor still has,
        // and not those the session kept for monitoring only (a session
        // saved before sessions remembered them goes by today's choice).
        const int monitorId = log.MonitorIdModel().GetValue();
        AthleteData athlete = DefaultAthlete();
        if (log.AthleteIdModel().GetValue() <= 0 || !m_surroundings.FindAthlete(monitorId, athlete))
            continue;
        const bool keptBack = heldBack ? std::find(heldBack->begin(), heldBack->end(), monitorId) != heldBack->end()
                                       : athlete.MonitoringOnly != 0;
        if (keptBack)
            continue;
        if (transfer.Logs.empty())
            transfer.Start = log.StartTimeModel().GetValue();
        transfer.Duration = std::max(transfer.Duration, log.DurationModel().GetValue());
        LogTransferData data;
        if (data.SetPath(logPath))
            transfer.Logs.push_back(data);
    }
    if (transfer.Logs.empty()) {
        ShowErrorMessage(StringManager::Format(NothingToHandOverText));
        return SaveSessionResult::Saved;
    }
    {
        SaveRound round(m_sessionFolder, m_surroundings.SaveStep);
        if (!StageTransfer(round, transfer))
            return SaveSessionResult::NotWritten;
        if (!round.Commit()) {
            ShowErrorMessage(StringManager::Format(NotWrittenText, TransferPath()));
            return SaveSessionResult::NotWritten;
        }
    }
    DebugTrace() << "Send " << transfer.Logs.size() << " logs to manager\n";
    return SendHandOver(transfer.Logs, int(listed.size()));
}

// The diary no longer has the log's athlete: the monitor drops the athlete
// from its lists, and the recording, kept where it lies, is not handed over
// again.
void SessionManagerImp::ForgetAthleteOf(const std::string& logPath)
{
    const int monitorId = AthleteLog(logPath).MonitorIdModel().GetValue();
    if (monitorId > 0)
        PublishEvent(AthleteLeftDiaryData{monitorId});
}

void SessionManagerImp::OnOpenSessionFile(const OpenSessionFileEvent& event)
{
    const std::string path = event.Value().Path ? event.Value().Path : "";
    std::vector<SessionFilePath> listed;
    {
        SessionData session(path);
        listed = session.LogFilePathsModel().GetValue();
    }
    m_sessionName.SetText(path.c_str());
    LogList logs;
    for (const SessionFilePath& record : listed)
        logs.push_back(std::make_shared<AthleteLog>(SessionData::PathOf(record)));
    m_sessionLogs.SetValue(logs);
    m_selectedLogs.SetValue(logs);
    if (listed.empty())
        ReadOldSessionFile(path);
    OpenSessionChartEvent::Publisher().Notify(OpenSessionChartEvent(OpenChartData{}));
}

namespace {

// One more than the largest athlete index that has any entry of its own.
int AthletesPresent(const Storage::LogFile& file)
{
    int present = 0;
    for (const auto& entry : file.Entries()) {
        const std::string& key = entry.key;
        const std::size_t blank = key.find(' ');
        if (blank == std::string::npos)
            continue;
        const std::string name = key.substr(blank + 1);
        for (const char* prefix : {"ATHLETE", "DEVICEID", "SAMPLES"}) {
            const std::size_t length = std::strlen(prefix);
            if (name.size() <= length || name.compare(0, length, prefix) != 0)
                continue;
            const std::string digits = name.substr(length);
            if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            present = std::max(present, std::stoi(digits) + 1);
        }
    }
    return present;
}

} // namespace

void SessionManagerImp::ReadOldSessionFile(const std::string& path)
{
    Storage::LogFile file(path);
    file.Load();
    int count = 0;
    if (!file.GetValue("LogCount", count))
        return;
    // A damaged count must not make up athletes the file does not hold.
    count = std::min(count, AthletesPresent(file));
    int storeInterval = 2;
    file.GetValue("SAMPLERATE", storeInterval);
    LogList logs;
    for (int i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        std::string name;
        int deviceId = 0;
        std::vector<int> samples;
        file.GetValue("ATHLETE" + index, name);
        file.GetValue("DEVICEID" + index, deviceId);
        file.GetValue("SAMPLES" + index, samples);
        // No file behind it: the log is only shown, never read from or
        // written to the working folder.
        auto log = std::make_shared<AthleteLog>(std::string());
        log->AthleteNameModel().SetText(name.c_str());
        log->DeviceIdModel().SetValue(deviceId);
        log->HrSamplesModel().SetValue(samples);
        log->MonitorIdModel().SetValue(i + 1);
        log->StoreIntervalModel().SetValue(storeInterval);
        logs.push_back(log);
    }
    m_sessionLogs.SetValue(logs);
}

} // namespace Vaskel::Monitor
