#include "MonitorLink/MonitorLogImport.h"

#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Data/CoachAthleteData.h"
#include "Data/LogEvents.h"
#include "Data/LogManager.h"
#include "Data/PendingLogFiles.h"
#include "Data/MonitorExchange.h"
#include "Data/SessionManager.h"
#include "Data/TrainingLog.h"

#include "Common/Db/ADOConnection.h"
#include "Common/OS/FileReplace.h"
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Monitor {

namespace fs = std::filesystem;

namespace {

// The note with which a stored log remembers the session log it came from.
constexpr const char* SourceEntry = "MONITORSOURCE";
constexpr const char* SessionLogExtension = ".vml";
constexpr const char* NotASessionLog = "The file is not a session log of this monitor.";
// A log longer than this is taken for a damaged one.
constexpr double LongestLogSeconds = 31.0 * 24 * 3600;

// A plain file of this user, not a link: its identity (name, size, time).
std::optional<std::string> OwnPlainFile(const fs::path& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    std::ostringstream identity;
    identity << path.filename().string() << '|' << info.st_size << '|' << info.st_mtim.tv_sec << '.'
             << info.st_mtim.tv_nsec;
    return identity.str();
}

// Whether `inner` lies in `folder` (both canonical).
bool Within(const fs::path& inner, const fs::path& folder)
{
    const fs::path relative = inner.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

std::string LogName(SwToolkit::TDateTime start)
{
    const SwToolkit::time_type parts = SwToolkit::MakeTimeType(start);
    std::tm time{};
    time.tm_year = parts.year - 1900;
    time.tm_mon = parts.month - 1;
    time.tm_mday = parts.day;
    time.tm_hour = parts.hour;
    time.tm_min = parts.minute;
    time.tm_sec = parts.second;
    std::ostringstream text;   // the program's global locale: the user's formats
    text << std::put_time(&time, "%x") << " / " << std::put_time(&time, "%X");
    return text.str();
}

// The athlete's profile as the data module holds it, over the defaults a
// profile starts with.
TCoachAthleteData ProfileOf(int athleteId)
{
    TCoachAthleteData profile;
    profile.Type = 2;
    profile.ID = athleteId;
    profile.ParentId = -1;
    profile.SpeedUnit = 1;
    profile.IsMale = true;
    profile.ActivityClass = 1.0;
    TCoachAthleteData* data = &profile;
    GetCoachAthleteEvent event(GetCoachAthlete{data});
    GetCoachAthleteEvent::Publisher().Notify(event);
    return profile;
}

// The text of the exception being handled.
std::string FailureText()
{
    try {
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown failure";
    }
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

MonitorLogImport::MonitorLogImport(Services services) : m_services(std::move(services))
{
    if (!m_services.Logs)
        m_services.Logs = &Training::LogManager::Instance();
    if (!m_services.Sessions)
        m_services.Sessions = &Training::SessionManager::Instance();
}

bool MonitorLogImport::MayReadTransferFile(const fs::path& path) const
{
    const fs::path monitorFolder = m_services.MonitorFolder ? m_services.MonitorFolder() : fs::path();
    if (monitorFolder.empty() || path.filename() != TLogTransferFile::FileName || !OwnPlainFile(path))
        return false;
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    if (error)
        return false;
    const fs::path folder = fs::canonical(monitorFolder, error);
    return !error && Within(file, folder);
}

MonitorLogImport::Result MonitorLogImport::ImportTransferFile(const std::string& path, int kind)
{
    Result result;
    if (!MayReadTransferFile(path)) {
        DebugTrace() << "MonitorLogImport: transfer file refused: " << path << "\n";
        result.skipped.push_back(path);
        return result;
    }
    result.transferAccepted = true;
    TLogTransferFile transfer(path);
    std::vector<LogTransferData> logs;
    int coachId = 0;
    transfer.Read(logs, coachId);
    result.listed = int(logs.size());
    {
        char name[1024] = {};
        transfer.SessionNameModel.GetText(name, sizeof name);
        result.session = name;
    }
    std::error_code error;
    const fs::path folder = fs::canonical(path, error).parent_path();

    std::optional<Training::TPendingLogFiles> note;
    if (m_services.Connection && !m_services.Connection->DatabaseFile().empty())
        note.emplace(Training::TPendingLogFiles::NoteOfChange(m_services.Connection->DatabaseFile().parent_path(),
                                                              ::getpid(), "handover"),
                     true);
    m_note = note ? &*note : nullptr;
    struct Forget {
        Training::TPendingLogFiles*& note;
        ~Forget() { note = nullptr; }
    } forget{m_note};
    for (const LogTransferData& record : logs) {
        const fs::path log = record.Path();
        LogAnswer answer{"", "", log.string(), ""};
        // Only the monitor's own logs beside the transfer file.
        const fs::path resolved = fs::canonical(log, error);
        if (error || log.extension() != SessionLogExtension || resolved.parent_path() != folder ||
            !OwnPlainFile(log)) {
            result.skipped.push_back(log.string());
            result.answers.push_back({"refused", "path", log.string(), NotASessionLog, log.filename().string()});
            continue;
        }
        int id = 0;
        switch (ImportMonitorLog(log, coachId, kind, id, answer)) {
        case Outcome::Imported:
            result.imported.push_back(id);
            ++result.inDiary;
            answer.state = "imported";
            break;
        case Outcome::AlreadyThere:
            ++result.inDiary;
            answer.state = "indiary";
            break;
        case Outcome::Skipped:
            result.skipped.push_back(log.string());
            answer.state = "refused";
            break;
        case Outcome::Failed:
            result.failed.push_back(log.string());
            answer.state = "failed";
            break;
        }
        result.answers.push_back(std::move(answer));
    }
    if (result.imported.empty())
        return result;

    Training::SessionData session;
    CopyText(session.Name, result.session.c_str());
    session.Start = transfer.StartTimeModel.GetValue();
    session.Duration = transfer.DurationModel.GetValue();
    CopySessionLogIds(session.LogIds, result.imported);
    session.CoachId = coachId;
    m_services.Sessions->AddSession(session);
    return result;
}

bool MonitorLogImport::IsAthleteOfCoach(int athleteId, int coachId, int kind)
{
    if (athleteId <= 0 || coachId <= 0 || !m_services.Connection)
        return false;
    if (kind == TrainingKind && athleteId != coachId)
        return false;
    Db::TADOQuery query(m_services.Connection);
    // The coach is a user of this database, and the athlete is the coach or
    // one of the coach's athletes.
    query.SetSQL("SELECT a.ID FROM Item a INNER JOIN Item c ON c.ID = a.OwnerID"
                 " WHERE a.ID = ? AND a.OwnerID = ? AND a.Type IN (0, 2) AND c.Type = 0");
    query.Parameters().Add(athleteId);
    query.Parameters().Add(coachId);
    query.Open();
    return !query.IsEmpty();
}

bool MonitorLogImport::AthleteExists(int athleteId)
{
    if (athleteId <= 0 || !m_services.Connection)
        return false;
    Db::TADOQuery query(m_services.Connection);
    query.SetSQL("SELECT ID FROM Item WHERE ID = ? AND Type IN (0, 2)");
    query.Parameters().Add(athleteId);
    query.Open();
    return !query.IsEmpty();
}

int MonitorLogImport::FindImported(int athleteId, const std::string& source)
{
    Db::TADOQuery query(m_services.Connection);
    // The analysis may have changed the log's type since it was imported.
    query.SetSQL("SELECT ID FROM Item WHERE Type IN (?, ?) AND ParentID = ?");
    query.Parameters().Add(MonitorLogType);
    query.Parameters().Add(AnalysedMonitorLogType);
    query.Parameters().Add(athleteId);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        const int id = query.FieldByName("ID").AsInteger();
        std::shared_ptr<Training::TrainingLog> log = m_services.Logs->GetLog(id);
        if (!log)
            continue;
        auto lock = log->Lock();
        std::string noted;
        if (log->GetFields().GetLogFile().GetValue(SourceEntry, noted) && noted == source)
            return id;
    }
    return 0;
}

MonitorLogImport::Outcome MonitorLogImport::ImportMonitorLog(const fs::path& path, int coachId, int kind, int& newId,
                                                             LogAnswer& answer)
{
    answer.athlete = path.filename().string();
    const std::optional<std::string> source = OwnPlainFile(path);
    if (!source) {
        answer.reason = "path";
        answer.text = NotASessionLog;
        return Outcome::Skipped;
    }
    AthleteLog monitorLog(path.string());
    char name[1000] = {};
    monitorLog.AthleteNameModel().GetText(name, sizeof name);
    if (name[0] != '\0')
        answer.athlete = name;
    const int athleteId = monitorLog.AthleteIdModel().GetValue();
    if (!IsAthleteOfCoach(athleteId, coachId, kind)) {
        DebugTrace() << "MonitorLogImport: athlete " << athleteId << " is not one of coach " << coachId << "\n";
        // The one reason that applies: the coach can act only on that.
        if (kind == TrainingKind) {
            answer.reason = "athlete";
            answer.text = "The diary takes only the logged-in user's own log.";
        } else if (athleteId > 0 && !AthleteExists(athleteId)) {
            answer.reason = "deleted";
            answer.text = "The athlete is no longer in the diary.";
        } else {
            answer.reason = "athlete";
            answer.text = "The athlete of this log is not one of the coach's athletes in the diary.";
        }
        return Outcome::Skipped;
    }
    if (FindImported(athleteId, *source) > 0)
        return Outcome::AlreadyThere;

    std::vector<MonitorLapData> laps = monitorLog.LapsModel().GetValue();
    std::vector<double> intervals = monitorLog.IbiSamplesModel().GetValue();
    const std::vector<int> monitorSamples = monitorLog.HrSamplesModel().GetValue();
    const SwToolkit::TDateTime start = SwToolkit::MakeDateTime(monitorLog.StartTimeModel().GetValue());
    const int storeInterval = monitorLog.StoreIntervalModel().GetValue();
    const double duration = monitorLog.DurationModel().GetValue();
    const bool analyzed = monitorLog.LogAnalyzedModel().GetValue();
    if (!std::isfinite(duration) || duration < 0 || duration > LongestLogSeconds) {
        DebugTrace() << "MonitorLogImport: damaged duration in " << path.string() << "\n";
        answer.reason = "damaged";
        answer.text = "The log is damaged.";
        return Outcome::Failed;
    }
    // Found on the whole beat series: its first interval is the session's
    // start, from which the beats' times count.
    const Training::HeartRateGaps gaps = GapsOf(monitorSamples, storeInterval, intervals);
    // The monitor opens an athlete's series with the time before the athlete
    // was shown: nothing for one there from the start, fillers for one who
    // joined late. Only the empty placeholder goes; fillers keep the beats
    // at the seconds the monitor heard them.
    if (!intervals.empty() && intervals.front() <= 0)
        intervals.erase(intervals.begin());
    std::size_t steps = 0;
    if (storeInterval >= 1)
        for (double t = 0; t < duration; t += storeInterval)
            ++steps;

    const std::string logName = LogName(start);
    const int ownerId = kind == TrainingKind ? athleteId : coachId;
    const TCoachAthleteData profile = ProfileOf(athleteId);
    int id = -1;
    std::string file;
    bool fileIsOurs = false;   // from here on, what lies at the file's name is this import's
    try {
        Db::TTransaction transaction(*m_services.Connection);
        ValueEvents::InsertMonitorLogEvent item(
            ValueEvents::InsertMonitorLogData{&id, ownerId, MonitorLogType, athleteId, logName, start});
        ValueEvents::InsertMonitorLogEvent::Publisher().Notify(item);
        if (id <= 0)
            throw std::runtime_error("no item for the log");

        std::shared_ptr<Training::TrainingLog> log = m_services.Logs->GetLog(id);
        auto lock = log->Lock();
        file = log->GetFileName();
        // The diary gives a new log an ID whose file name is free; a file
        // there now is someone else's and is neither written nor removed.
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(file, ignored)))
            throw std::runtime_error("the log's file name is taken");
        fileIsOurs = true;
        if (m_note)
            m_note->Note(file);
        log->GetLogId().SetValue(id);
        log->GetAthleteName().SetValue(name);
        log->GetAthleteId().SetValue(athleteId);
        log->GetLogName().SetValue(logName);
        log->GetLogFileName().SetValue("Data/Log" + std::to_string(id) + ".dat");
        log->GetStartTime().SetValue(start);
        log->GetDuration().SetValue(duration);
        log->GetIbiSamples().SetValue(intervals);
        log->GetStoreInterval().SetValue(storeInterval);
        log->GetLogType().SetValue(MonitorLogType);
        log->GetLogAnalyzed().SetValue(analyzed);
        log->GetFeeling().SetValue(2);

        log->GetLogNxAge().SetValue(SwToolkit::MakeTimeType(start).year - profile.YearOfBirth);
        log->GetLogNxLength().SetValue(static_cast<int>(profile.Length));
        log->GetLogWeight().SetValue(double(profile.Weight));
        log->GetLogNxIsMale().SetValue(profile.IsMale);
        log->GetLogNxSmoking().SetValue(profile.IsSmoking);
        log->GetLogNxMaxHr().SetValue(profile.MaxHR);
        log->GetLogPersonalEpocLevel1().SetValue(double(profile.EpocLevel1));
        log->GetLogPersonalEpocLevel2().SetValue(double(profile.EpocLevel2));
        log->GetLogPersonalEpocLevel3().SetValue(double(profile.EpocLevel3));
        log->GetLogPersonalEpocLevel4().SetValue(double(profile.EpocLevel4));
        log->GetPersonalWeight().SetValue(double(profile.Weight));
        log->GetLogNxActivityClass().SetValue(profile.ActivityClass);
        log->GetLogNxMaxMet().SetValue(profile.MaxMet);
        log->GetLogNxLungVolume().SetValue(profile.VitalCapacity);
        log->GetLogPersonalHrZone1().SetValue(profile.HRZoneValue1);
        log->GetLogPersonalHrZone2().SetValue(profile.HRZoneValue2);
        log->GetLogPersonalHrZone3().SetValue(profile.HRZoneValue3);
        log->GetLogPersonalHrZone4().SetValue(profile.HRZoneValue4);
        log->GetRestingHr().SetValue(profile.RestingHR);
        log->GetLogPersonalHrZone5().SetValue(profile.HRZoneValue5);

        for (auto* model : {&log->GetDistance(), &log->GetAvgSpeed(), &log->GetMaxSpeed()})
            model->SetValue(0.0);
        for (auto* model : {&log->GetMinAlt(), &log->GetMaxAlt(), &log->GetAscent(), &log->GetDescent(),
                            &log->GetAscentSeconds(), &log->GetDescentSeconds(), &log->GetMinHr(),
                            &log->GetMaxHr(), &log->GetAvgHr(), &log->GetHrHighLimit(), &log->GetHrLowLimit(),
                            &log->GetSecondsAbove(), &log->GetSecondsBelow(), &log->GetSecondInside()})
            model->SetValue(0);

        std::vector<Training::k7LapData> diaryLaps;
        diaryLaps.reserve(laps.size());
        for (const MonitorLapData& lap : laps)
            diaryLaps.push_back(ConvertLap(lap));
        // A late joiner's first lap runs from the log's start, as its
        // average does: the lap times add up to the log's laps.
        if (!diaryLaps.empty())
            diaryLaps.front().LapTime = diaryLaps.front().SplitTime;
        log->GetLaps().SetValue(diaryLaps);
        log->GetHrSamples().SetValue(std::vector<int>(steps, 0));
        log->GetAltitudeSamples().SetValue(std::vector<int>(steps, 0));
        log->GetDistanceSamples().SetValue(std::vector<double>(steps, 0.0));
        log->GetSpeedSamples().SetValue(std::vector<double>(steps, 0.0));
        log->GetFields().GetLogFile().SetValue(SourceEntry, *source);
        if (!gaps.empty())
            Training::WriteHeartRateGaps(*log, gaps);

        ValueEvents::InsertLogToDBEvent row(ValueEvents::InsertLogToDB{log.get(), false, true, id});
        ValueEvents::InsertLogToDBEvent::Publisher().Notify(row);
        log->GetLogId().SetValue(id);
        if (!log->Save())
            throw std::runtime_error("the log file cannot be written");
        transaction.Commit();
    } catch (...) {
        DebugTrace() << "MonitorLogImport: " << path.string() << " not imported: " << FailureText() << "\n";
        if (id > 0) {
            // The rows are gone; the ID may be given again, so neither the
            // cached log nor the file it wrote may stay.
            m_services.Logs->Discard(id);
            if (fileIsOurs)
                Training::TPendingLogFiles::RemoveOwnFile(file);
        }
        answer.reason = "store";
        answer.text = "The diary could not store the log.";
        return Outcome::Failed;
    }
    if (m_services.Analyze)
        m_services.Analyze(id);
    newId = id;
    return Outcome::Imported;
}

bool MonitorLogImport::WriteAnswer(const Result& result, const std::string& transferPath)
{
    if (!result.transferAccepted)
        return false;
    // A field never holds the separators of the lines and fields.
    auto field = [](std::string text) {
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        return text;
    };
    std::string text;
    for (const LogAnswer& answer : result.answers)
        text += field(answer.state) + '\t' + field(answer.reason) + '\t' + field(answer.path) + '\t' +
                field(answer.text) + '\n';
    const fs::path file = fs::path(transferPath).parent_path() / AnswerFileName;
    const Os::FilePart part{text.data(), text.size()};
    std::string error;
    if (Os::ReplaceFileContent(file.string(), std::span(&part, 1), &error, 0600))
        return true;
    DebugTrace() << "MonitorLogImport: cannot write " << file.string() << ": " << error << "\n";
    return false;
}

std::string MonitorLogImport::Report(const Result& result, const std::string& transferPath)
{
    constexpr int LeftOutText = 9700;
    constexpr int NotTakenText = 9701;
    if (result.skipped.empty() && result.failed.empty())
        return std::string();
    // Each log the diary did not take: whose it is and the one reason why.
    std::vector<std::string> lines;
    for (const LogAnswer& answer : result.answers)
        if (answer.state == "refused" || answer.state == "failed")
            lines.push_back(SwToolkit::FormatResString(NotTakenText, answer.athlete, answer.text));
    // A transfer file that was not read has no answers and no name.
    if (lines.empty())
        lines = result.skipped;
    const std::string session = result.session.empty() ? fs::path(transferPath).filename().string() : result.session;
    return SwToolkit::FormatResString(LeftOutText, session, JoinLines(lines));
}

Training::k7LapData MonitorLogImport::ConvertLap(const MonitorLapData& lap)
{
    Training::k7LapData converted;
    converted.SplitTime = lap.SessionTime;
    converted.LapTime = lap.LapTime;
    const std::string text = FieldText(lap.Text);
    std::memcpy(converted.Name, text.data(), std::min(text.size(), sizeof converted.Name - 1));
    converted.HR = lap.HeartRate;
    return converted;
}

void MonitorLogImport::CopySessionLogIds(std::int32_t (&ids)[Training::SessionData::MaxLogs],
                                         const std::vector<int>& logs)
{
    std::fill(std::begin(ids), std::end(ids), 0);
    const std::size_t count = std::min<std::size_t>(logs.size(), SessionLogLimit);
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = logs[i];
}

int MonitorLogImport::AverageHeartRate(const std::vector<int>& samples, int first, int end)
{
    return AverageHeartRate(samples, first, end, {}, 1);
}

int MonitorLogImport::AverageHeartRate(const std::vector<int>& samples, int first, int end,
                                       const Training::HeartRateGaps& gaps, int interval)
{
    return Training::HeardAverage(samples, first, end, gaps, interval);
}

namespace {

// What a belt's beat series calls a pause, not a beat (ms): the fillers with
// which it bridges a silence are never shorter.
constexpr double PauseMs = 5000;
// How long before the monitor's first second without a value the belt's last
// beat can lie: the monitor holds a rate under 5 s after the beat that gave
// it, heard up to a beat after it, and samples it once a second.
constexpr long long LongestHeldMs = 7000;

// The time of the last beat that a pause follows within [from, to] ms on the
// series' time line; -1 when there is none.
long long LastBeatBeforeAPause(const std::vector<double>& beats, long long from, long long to)
{
    long double time = 0;
    long long last = -1;
    for (std::size_t i = 0; i + 1 < beats.size() && time <= to; ++i) {
        const double beat = beats[i];
        time += beat > 0 && std::isfinite(beat) ? beat : 0.0;
        // The first interval is the session's start, no beat.
        if (i > 0 && beat > 0 && beat < PauseMs && beats[i + 1] >= PauseMs && time >= from && time <= to)
            last = static_cast<long long>(time);
    }
    return last;
}

// Where the first heard beat after a pause begins (the end of the fillers
// that bridge it) within [from, to] ms on the series' time line; -1 when
// there is none.
long long FirstBeatAfterAPause(const std::vector<double>& beats, long long from, long long to)
{
    long double time = 0;
    for (std::size_t i = 0; i + 1 < beats.size() && time <= to; ++i) {
        const double beat = beats[i];
        time += beat > 0 && std::isfinite(beat) ? beat : 0.0;
        const double next = beats[i + 1];
        if (i > 0 && beat >= PauseMs && next > 0 && next < PauseMs && time >= from && time <= to)
            return static_cast<long long>(time);
    }
    return -1;
}

} // namespace

Training::HeartRateGaps MonitorLogImport::GapsOf(const std::vector<int>& monitorSamples, int interval,
                                                 const std::vector<double>& beats)
{
    Training::HeartRateGaps gaps;
    if (interval < 1)
        return gaps;
    constexpr long long Latest = 2147483647;
    for (std::size_t i = 0; i < monitorSamples.size();) {
        if (monitorSamples[i] > 0) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        while (i < monitorSamples.size() && monitorSamples[i] <= 0)
            ++i;
        long long start = static_cast<long long>(first) * interval;
        long long end = std::min(static_cast<long long>(i) * interval, Latest);
        if (start >= end)
            break;
        // The monitor went on showing the last rate for some seconds after
        // the belt's last beat: the gap starts at the second after that beat
        // when the beat series tells it, and never before the last gap ends.
        const long long previous = gaps.empty() ? 0 : gaps.back().end;
        const long long earliest = std::max(start * 1000 - LongestHeldMs, previous * 1000);
        if (const long long beat = LastBeatBeforeAPause(beats, earliest, start * 1000); beat >= 0)
            start = std::clamp(beat / 1000 + 1, previous, start);
        // The monitor shows a rate again only some beats after hearing came
        // back: the gap ends at the second of the first beat after the pause.
        if (const long long back = FirstBeatAfterAPause(beats, start * 1000, end * 1000); back / 1000 > start)
            end = back / 1000;
        gaps.push_back({static_cast<int>(start), static_cast<int>(end)});
    }
    return gaps;
}

void MonitorLogImport::UpdateLapHeartRates(Training::TrainingLog& log)
{
    auto lock = log.Lock();
    // The analysis gives the log its analysed type before it announces it:
    // a monitor log is known by the note of its source as well.
    std::string source;
    if (log.GetLogType().GetValue() != MonitorLogType && !log.GetFields().GetLogFile().GetValue(SourceEntry, source))
        return;
    std::vector<Training::k7LapData> laps = log.GetLaps().GetValue();
    if (laps.empty())
        return;
    const std::vector<int> samples = log.GetHrSamples().GetValue();
    const int interval = std::max(1, log.GetStoreInterval().GetValue());
    // The analysis' beats in a gap were never heard.
    const Training::HeartRateGaps gaps = Training::ReadHeartRateGaps(log);
    int start = 0;
    for (Training::k7LapData& lap : laps) {
        const double seconds = std::trunc(lap.SplitTime - 1.0);
        const int end = std::isfinite(seconds) ? static_cast<int>(std::clamp(seconds, -1.0, 2.0e9)) / interval : 0;
        lap.AvgHR = AverageHeartRate(samples, start, end, gaps, interval);
        start = end;
    }
    log.GetLaps().SetValue(laps);
    if (!log.Save())
        DebugTrace() << "MonitorLogImport: lap heart rates of " << log.GetFileName() << " not saved\n";
}

} // namespace Vaskel::Monitor
