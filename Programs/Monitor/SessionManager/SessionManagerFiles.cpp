// The file side of the session manager: saving a stopped session (the
// session file, the transfer file and the hand-over to the diary), opening
// a saved one for the charts, and reading the older one-file layout.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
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
constexpr int PartlyHandedOverText = 6602;
constexpr int NotAnsweredText = 6603;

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
    std::vector<LogTransferData> handOver;
    bool pathsFit = true;
    for (const auto& [id, collector] : m_athleteLogMap) {
        const std::string logPath = collector->LogPath();
        SessionFilePath record;
        pathsFit = SessionData::MakePath(logPath, record) && pathsFit;
        sessionPaths.push_back(record);
        // Monitoring-only athletes and athletes the diary does not know
        // stay listed in the session, but are not handed over.
        if (collector->IsMonitoringOnly() || collector->ManagerAthleteId() <= 0)
            continue;
        LogTransferData log;
        pathsFit = log.SetPath(logPath) && pathsFit;
        handOver.push_back(log);
    }

    SessionData session(*path);
    session.SessionNameModel().SetText(name.c_str());
    session.LogFilePathsModel().SetValue(sessionPaths);
    if (!pathsFit || !session.Save()) {
        ShowErrorMessage(StringManager::Format(NotWrittenText, *path));
        return SaveSessionResult::NotWritten;
    }

    DebugTrace() << "Send " << handOver.size() << " logs to manager\n";
    if (!handOver.empty()) {
        const SaveSessionResult result = HandOver(name, handOver);
        if (result != SaveSessionResult::Saved)
            return result;   // the session stays for another try
    }
    ClearSession();
    return SaveSessionResult::Saved;
}

SaveSessionResult SessionManagerImp::HandOver(const std::string& name,
                                                              const std::vector<LogTransferData>& logs)
{
    const Diary& diary = m_surroundings.Manager;
    const std::string transferPath = (std::filesystem::path(m_sessionFolder) / TLogTransferFile::FileName).string();
    // The record carries the path whole or not at all.
    if (transferPath.size() > LogTransferPathMax) {
        ShowErrorMessage(StringManager::Format(NotWrittenText, transferPath));
        return SaveSessionResult::NotWritten;
    }
    {
        TLogTransferFile transfer(transferPath);
        transfer.SessionNameModel.SetText(name.c_str());
        transfer.StartTimeModel.SetValue(m_sessionStartTime);
        transfer.DurationModel.SetValue(double(m_sessionTime.GetValue()));
        if (!transfer.Write(logs, diary.CoachId())) {
            ShowErrorMessage(StringManager::Format(NotWrittenText, transferPath));
            return SaveSessionResult::NotWritten;
        }
    }
    // A monitor started without the diary has nobody to hand the logs to;
    // its session is saved all the same.
    if (!diary.Linked())
        return SaveSessionResult::Saved;

    ManagerMessage message;
    message.CoachId = diary.CoachId();
    message.Type = std::int8_t(diary.IsTeamEdition() ? TeamTransferKind : TrainingTransferKind);
    std::memcpy(message.Data, transferPath.data(), transferPath.size());
    const std::optional<long long> answer = diary.Send(message);
    const long long listed = static_cast<long long>(logs.size());
    if (answer && *answer == listed)
        return SaveSessionResult::Saved;
    if (answer)
        ShowErrorMessage(StringManager::Format(PartlyHandedOverText, int(*answer), int(listed)));
    else
        ShowErrorMessage(StringManager::Format(NotAnsweredText));
    return SaveSessionResult::NotHandedOver;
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
