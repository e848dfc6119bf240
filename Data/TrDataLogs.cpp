// The data module: making stored logs (Item row, Log row, file), rewriting
// their rows, reading them through the log-access interfaces, and the files
// of deleted logs.
#include "Common/Db/ADOQuery.h"
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/NewLogId.h"
#include "Data/PendingLogFiles.h"
#include "Data/TrData.h"
#include "Data/TruncatedValue.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include <unistd.h>

namespace Vaskel {

using Training::TrainingLog;
using Training::TrainingLogFields;

namespace {

// One ID ties a log's Item row, Log row and data file together, and the code keeps the three in
// step through transactions, notes on disk and removal of files after commit. A new log gets a
// free ID and its Item row first, then AppendLogRow adds the Log row and, where asked, saves the
// file. Until FinishNewLog runs, a note kept in m_unfinishedLogs lets the next start undo a
// half-made log. InstantiateLog comes before CommitLog, with m_instantiated keeping the log alive
// between them. Deleted rows queue their IDs in m_deletedLogs, and the files go once no
// transaction is open.
const int FileNotRemovedText = 30305;   // "The file of a deleted log could not be removed: %s"

// Heart rates of 300 or more are no measurement.
int HeartRate(int value)
{
    // 299 is kept as it is, while 300 becomes 0.
    return value >= 300 ? 0 : value;
}

using Training::Truncated;

// The columns both log-row writers set alike, in the table's order.
void SetCommonLogColumns(Db::TDataSet& table, TrainingLogFields& log, bool rewrite)
{
    auto set = [&table](const char* name, const Db::Variant& value) { table.FieldByName(name).SetValue(value); };
    // The columns in this block are left untouched when the log has not been analyzed, so a
    // rewrite keeps whatever values the row already had.
    if (log.LogAnalyzed.Get()) {
        set("PeakEpoc", log.PeakEpoc.Get());
        set("TrainingEffect", log.TrainingEffect.Get());
        set("MinHR", HeartRate(log.MinHr.Get()));
        set("MaxHR", HeartRate(log.MaxHr.Get()));
        set("AvgHR", HeartRate(log.AvgHr.Get()));
        set("TotalEnergyConsumption", log.TotalEnergyConsumption.Get());
        set("MaxVentilation", log.MaxVentilation.Get());
        set("MaxOxygenConsumption", log.MaxOxygenConsumption.Get());
        set("MaxBreathingFrequency", log.MaxBreathingFrequency.Get());
        set("AvgSpeed", log.AvgSpeed.Get());
        set("MaxSpeed", log.MaxSpeed.Get());
    }
    // A new row takes the activity whatever its value. A rewrite changes the ID and the name
    // together, and only for a positive ID, so a log without an activity does not wipe out the one
    // stored in the row.
    int activity = log.ActivityId.Get();
    if (!rewrite) {
        set("ActivityId", activity);
    } else if (activity > 0) {
        set("ActivityId", activity);
        set("ActivityName", log.ActivityName.Get());
    }
    set("AthleteId", log.AthleteId.Get());
    // Intervals of 100 or more are stored as 2: 10 stays 10, 100 becomes 2. Only the column is
    // changed, the log's own field keeps its value.
    int interval = log.StoreInterval.Get();
    set("SampleInterval", interval >= 100 ? 2 : interval);
    set("MinAltitude", log.MinAlt.Get());
    set("MaxAltitude", log.MaxAlt.Get());
    set("Duration", log.Duration.Get());
    set("Distance", log.Distance.Get());
    set("AscentSeconds", log.AscentSeconds.Get());
    set("DescentSeconds", log.DescentSeconds.Get());
    set("LogHRLimitHigh", log.HrHighLimit.Get());
    set("LogHRLimitLow", log.HrLowLimit.Get());
    set("HRAboveTime", log.SecondsAbove.Get());
    set("HRBelowTime", log.SecondsBelow.Get());
    set("HRInTime", log.SecondInside.Get());
    set("TotalAscending", log.Ascent.Get());
    set("TotalDescending", log.Descent.Get());
    // The column takes feelings up to 9; 10 and above are stored as 0.
    int feeling = log.Feeling.Get();
    set("LogFeeling", feeling >= 10 ? 0 : feeling);
    set("LogAge", log.LogNxAge.Get());
    set("LogPersonalLength", log.LogNxLength.Get());
    set("LogPersonalWeight", log.LogWeight.Get());
    set("LogSmoking", log.LogNxSmoking.Get());
    set("LogIsMale", log.LogNxIsMale.Get());
    set("LogMaxHR", rewrite ? log.MaxHr.Get() : log.LogNxMaxHr.Get());
    set("LogActivityClass", log.LogNxActivityClass.Get());
    set("LogMaxMet", log.LogNxMaxMet.Get());
    set("LogBreathingFrequency", log.LogNxBreathingFrequence.Get());
    set("LogLungVolume", log.LogNxLungVolume.Get());
    set("LogMaxVentilation", log.LogNxMaxVentilation.Get());
    set("LogRestingHR", rewrite ? log.RestingHr.Get() : log.LogNxRestHr.Get());
    set("PersonalEpocLevel1", log.LogPersonalEpocLevel1.Get());
    set("PersonalEpocLevel2", log.LogPersonalEpocLevel2.Get());
    set("PersonalEpocLevel3", log.LogPersonalEpocLevel3.Get());
    set("PersonalEpocLevel4", log.LogPersonalEpocLevel4.Get());
    // Only a rewrite fills these two; a newly appended row gets no notes or weight from here.
    if (rewrite) {
        set("Notes", log.LogNotes.Get());
        set("LogWeight", Truncated(log.PersonalWeight.Get()));
    }
}

} // namespace

std::filesystem::path TTrData::LogFilePath(int logId) const
{
    // The ID alone decides the name: 17 gives Log17.dat in the data folder. LogFileName and
    // GetLogName build the same pattern on their own, so a change to it has to be made in all
    // three.
    return m_dataFolder / ("Log" + std::to_string(logId) + ".dat");
}

std::string TTrData::LogFileName(const int& logId)
{
    std::string name = m_dataFolder.native();
    // The slash is added only when the folder does not end in one, and an empty folder gives the
    // bare file name instead of a path from the root.
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += "Log";
    name += std::to_string(logId);
    name += ".dat";
    return name;
}

// Runs on any thread, under the log manager's lock: touches no dataset.
TrainingLog* TTrData::LoadTrainingLog(const int& logId, Training::LogManager::LoadScope scope)
{
    // The object is made with plain new, so whoever calls this must take ownership of it.
    return new TrainingLog(LogFilePath(logId).string(), scope);
}

std::shared_ptr<TrainingLog> TTrData::GetLog(int logId)
{
    std::shared_ptr<TrainingLog> log = m_logs->GetLog(logId);
    // Turning a null log into an exception here lets the callers in this module use the result
    // without a check of their own.
    if (!log)
        throw Db::EDatabaseError("the diary's database is not open");
    return log;
}

int TTrData::InsertItemRow(int type, const std::string& name, int parentId, SwToolkit::TDateTime date)
{
    // With -1 the new item becomes a sibling of the current one. The parent has to be read before
    // the append, which moves the table to the new row.
    if (parentId == -1)
        parentId = ItemTable.FieldByName("ParentId").AsInteger();
    Db::TDisabledControls items(ItemTable), logs(LogTable), athletes(AthleteTable);
    // The shown name ends before the first ".dat": "Log17.dat" becomes "Log17". Without that text
    // find returns npos and the whole name is kept.
    std::string shown = name.substr(0, name.find(".dat"));
    Db::AppendRecord(ItemTable, [&] {
        ItemTable.FieldByName("Type").SetValue(type);
        ItemTable.FieldByName("Name").SetValue(shown);
        ItemTable.FieldByName("ParentId").SetValue(parentId);
        ItemTable.FieldByName("OwnerId").SetValue(m_currentUser);
        ItemTable.FieldByName("Date").SetValue(date);
    });
    return ItemTable.FieldByName("ID").AsInteger();
}

// Adds the Log row for an existing Item row, with the log locked throughout. With storeId the
// log's file is saved while the row is being filled, so a failed save throws before the row is
// complete. The callers that must undo the Item row as well hold a transaction around this call.
void TTrData::AppendLogRow(TrainingLog* log, bool select, bool storeId, int itemId)
{
    auto lock = log->Lock();
    TrainingLogFields& fields = log->GetFields();
    {
        Db::TDisabledControls items(ItemTable), logs(LogTable), athletes(AthleteTable);
        // With -1 the log belongs to the item the table currently stands on, so a caller relying
        // on this must not move ItemTable beforehand.
        if (itemId == -1)
            itemId = ItemTable.FieldByName("ID").AsInteger();
        Db::AppendRecord(LogTable, [&] {
            // The row always takes its item's ID, never an ID a foreign file carries.
            LogTable.FieldByName("ID").SetValue(itemId);
            SetCommonLogColumns(LogTable, fields, false);
            if (storeId) {
                // The ID goes into the log before the save, so that the file carries the same ID
                // as its rows.
                fields.LogId.Set() = itemId;
                if (!log->Save())
                    throw Db::EDatabaseError("the log's file cannot be written");
            }
            LogTable.FieldByName("IbiFile").SetValue(fields.LogFileName.Get());
        });
    }
    if (select) {
        ValueEvents::SelectItemFromTreeEvent event(ValueEvents::SelectItemFromTree{itemId});
        ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(event);
    }
}

// Writes the log's present values over its Item and Log rows, both in one transaction so that they
// cannot disagree. Nothing is written if either row is missing. The filter is switched off so that
// Locate also finds an item the current view hides, and the bookmark is declared after the filter
// switch, so it is released first.
void TTrData::StoreLogSummary(int logId)
{
    Db::TDisabledControls items(ItemTable), logs(LogTable);
    Db::TFilterSwitch unfiltered(ItemTable);
    Db::TBookmarkReturn back(ItemTable);
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    if (!ItemTable.Locate("ID", logId) || !LogTable.Locate("ID", logId))
        return;
    auto lock = log->Lock();
    TrainingLogFields& fields = log->GetFields();
    Db::TTransaction transaction(Cnn);
    Db::EditRecord(ItemTable, [&] {
        ItemTable.FieldByName("Name").SetValue(fields.LogName.Get());
        ItemTable.FieldByName("Date").SetValue(fields.StartTime.Get());
        ItemTable.FieldByName("Type").SetValue(fields.LogType.Get());
    });
    Db::EditRecord(LogTable, [&] { SetCommonLogColumns(LogTable, fields, true); });
    transaction.Commit();
}

// Makes a new unfinished log for an athlete and returns a pointer that stays valid because
// m_instantiated shares ownership of the log until CommitLog. The Item row and its note exist on
// return; the Log row is made only by CommitLog.
TrainingLog* TTrData::InstantiateLog(int athleteId, int parentId, int logType, const std::string& startTime)
{
    SwToolkit::DateTime moment;
    moment.Parse(startTime, true);
    const std::int64_t ticks = moment.Ticks();
    // The time of day is taken from the ticks by remainder and division: for 14:05:30 the
    // remainder of the day holds 14 whole hours, that of the hour 5 minutes and that of the minute
    // 30 seconds. Fractions of a second are dropped.
    SwToolkit::TDateTime start = SwToolkit::EncodeDate(moment.Year(), moment.Month(), moment.Day()) +
                                 SwToolkit::EncodeTime(static_cast<int>(ticks % SwToolkit::TicksPerDay / SwToolkit::TicksPerHour),
                                                       static_cast<int>(ticks % SwToolkit::TicksPerHour / SwToolkit::TicksPerMinute),
                                                       static_cast<int>(ticks % SwToolkit::TicksPerMinute / SwToolkit::TicksPerSecond),
                                                       0);
    const int id = BeginNewLog(logType, moment.Format("%c"), parentId, start);
    std::shared_ptr<TrainingLog> log;
    try {
        // The Item row is already stored at this point, so a log that cannot be had takes its item
        // away again before the error goes on.
        log = GetLog(id);
    } catch (...) {
        DeleteLog(id);
        throw;
    }
    m_instantiated[log.get()] = {log, id};
    auto lock = log->Lock();
    log->GetLogId().SetValue(id);

    Db::TBlockRead blockRead(ItemTable);
    // The athlete's figures are copied into the log, so it keeps the values of this moment when
    // the person's data change later. If the athlete is not found these fields stay as they were,
    // and the log is still returned.
    if (ItemTable.Locate("ID", athleteId)) {
        TCoachAthleteData person;
        person.Type = 2;
        person.ID = athleteId;
        GetCoachAthlete(person);
        log->GetAthleteName().SetValue(person.Name);
        log->GetAthleteId().SetValue(person.ID);
        // The age is a difference of calendar years: a person born in 1980 counts as 44 throughout
        // 2024, before the birthday too.
        log->GetLogNxAge().SetValue(SwToolkit::DateTime::Now().Year() - person.YearOfBirth);
        log->GetLogNxLength().SetValue(Truncated(person.Length));
        log->GetLogNxSmoking().SetValue(person.IsSmoking);
        log->GetLogNxIsMale().SetValue(person.IsMale);
        log->GetLogNxMaxHr().SetValue(person.MaxHR);
        log->GetFeeling().SetValue(2);
        log->GetLogNxActivityClass().SetValue(person.ActivityClass);
        log->GetLogNxMaxMet().SetValue(person.MaxMet);
        log->GetLogNxLungVolume().SetValue(person.VitalCapacity);
        log->GetLogWeight().SetValue(person.Weight);
        log->GetPersonalWeight().SetValue(person.Weight);
        log->GetLogPersonalEpocLevel1().SetValue(person.EpocLevel1);
        log->GetLogPersonalEpocLevel2().SetValue(person.EpocLevel2);
        log->GetLogPersonalEpocLevel3().SetValue(person.EpocLevel3);
        log->GetLogPersonalEpocLevel4().SetValue(person.EpocLevel4);
        log->GetLogPersonalHrZone1().SetValue(person.HRZoneValue1);
        log->GetLogPersonalHrZone2().SetValue(person.HRZoneValue2);
        log->GetLogPersonalHrZone3().SetValue(person.HRZoneValue3);
        log->GetLogPersonalHrZone4().SetValue(person.HRZoneValue4);
        log->GetLogPersonalHrZone5().SetValue(person.HRZoneValue5);
        log->GetLogNxRestHr().SetValue(person.RestingHR);
    }
    // The search for the athlete moved the table, so it is put back on the new item.
    ItemTable.Locate("ID", id);
    return log.get();
}

bool TTrData::CommitLog(TrainingLog* log)
{
    // This reference keeps the log alive to the end of the method. Erasing the map entry could
    // otherwise drop the last owner while the raw pointer is still in use.
    std::shared_ptr<TrainingLog> held;
    int itemId = -1;
    if (auto found = m_instantiated.find(log); found != m_instantiated.end()) {
        held = found->second.first;
        itemId = found->second.second;
        m_instantiated.erase(found);
    }
    // A log that did not come from InstantiateLog has itemId -1 here and is attached to the
    // current item. As storeId is true, the log's own ID is set to the item's, which is why it can
    // be read back below.
    AppendLogRow(log, false, true, itemId);
    int logId = 0;
    {
        // The lock is held only for this read, so this method no longer holds it when the analysis
        // is started and the selection is announced.
        auto lock = log->Lock();
        logId = log->GetLogId().GetValue();
    }
    // Item row, Log row and file are there: the log is the diary's.
    FinishNewLog(logId);
    if (m_analyzer)
        m_analyzer->AnalyzeLog(logId);
    else
        TraceText(("TTrData::CommitLog: no analysis worker for log " + std::to_string(logId) + "\n").c_str());
    ValueEvents::SelectItemFromTreeEvent event(ValueEvents::SelectItemFromTree{logId});
    ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(event);
    return true;
}

void TTrData::GetIbiVector(int logId, std::vector<int>& intervals)
{
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    auto lock = log->Lock();
    const auto& samples = log->GetFields().IbiSamples.Get();
    // Clearing first means a vector used before ends up with this log's intervals only. The lock
    // lasts through the loop because samples may refer to the log's own data.
    intervals.clear();
    intervals.reserve(samples.size());
    for (double interval : samples)
        intervals.push_back(Truncated(interval));
}

int TTrData::GetLogDuration(int logId)
{
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    auto lock = log->Lock();
    return Truncated(log->GetDuration().GetValue());
}

std::string TTrData::GetLogName(int logId)
{
    // Built from the ID alone, without loading the log; GetFriedlyLogName loads it to get the name
    // shown to the user.
    return "Log" + std::to_string(logId) + ".dat";
}

std::string TTrData::GetFriedlyLogName(int logId)
{
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    auto lock = log->Lock();
    return log->GetLogName().GetValue();
}

SwToolkit::time_type TTrData::GetLogStartTime(int logId)
{
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    auto lock = log->Lock();
    return SwToolkit::MakeTimeType(log->GetStartTime().GetValue());
}

void TTrData::GetHrDataVector(int logId, std::vector<int>& heartRates)
{
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    auto lock = log->Lock();
    heartRates = std::vector<int>(log->GetFields().HrSamples.Get());
}

void TTrData::GetLogData(int logId, LogFields& out)
{
    std::shared_ptr<TrainingLog> log = GetLog(logId);
    auto lock = log->Lock();
    // The fields are copied under a single lock, so they all belong to the same state of the log.
    // The beat and heart rate series are not among them; GetIbiVector and GetHrDataVector give
    // those.
    TrainingLogFields& f = log->GetFields();
    out.LogName = f.LogName.Get();
    out.ActivityId = f.ActivityId.Get();
    out.ActivityName = f.ActivityName.Get();
    out.StartTime = f.StartTime.Get();
    out.Duration = f.Duration.Get();
    out.Distance = f.Distance.Get();
    out.MaxSpeed = f.MaxSpeed.Get();
    out.AvgSpeed = f.AvgSpeed.Get();
    out.AvgCadence = f.AvgCadence.Get();
    out.HrHighLimit = f.HrHighLimit.Get();
    out.HrLowLimit = f.HrLowLimit.Get();
    out.SecondsAbove = f.SecondsAbove.Get();
    out.SecondsBelow = f.SecondsBelow.Get();
    out.SecondInside = f.SecondInside.Get();
    out.MaxHr = f.MaxHr.Get();
    out.AvgHr = f.AvgHr.Get();
    out.MinHr = f.MinHr.Get();
    out.PeakEpoc = f.PeakEpoc.Get();
    out.PercentOfMaxIntensity = f.PercentOfMaxIntensity.Get();
    out.TrainingEffect = f.TrainingEffect.Get();
    out.MaxVentilation = f.MaxVentilation.Get();
    out.MaxOxygenConsumption = f.MaxOxygenConsumption.Get();
    out.MaxBreathingFrequency = f.MaxBreathingFrequency.Get();
    out.TotalEnergyConsumption = f.TotalEnergyConsumption.Get();
    out.TotalFatConsumption = f.TotalFatConsumption.Get();
    out.CarpixId = f.CarpixId.Get();
    out.LogNotes = f.LogNotes.Get();
    out.MaxAlt = f.MaxAlt.Get();
    out.MinAlt = f.MinAlt.Get();
    out.MinTemp = f.MinTemp.Get();
    out.MaxTemp = f.MaxTemp.Get();
    out.Ascent = f.Ascent.Get();
    out.Descent = f.Descent.Get();
    out.AscentSeconds = f.AscentSeconds.Get();
    out.DescentSeconds = f.DescentSeconds.Get();
    out.Feeling = f.Feeling.Get();
    out.RestingHr = f.RestingHr.Get();
    out.LogWeight = f.LogWeight.Get();
    out.LogNxAge = f.LogNxAge.Get();
    out.LogNxLength = f.LogNxLength.Get();
    out.LogNxSmoking = f.LogNxSmoking.Get();
    out.LogNxIsMale = f.LogNxIsMale.Get();
    out.LogNxMaxHr = f.LogNxMaxHr.Get();
    out.LogNxActivityClass = f.LogNxActivityClass.Get();
    out.LogNxMaxMet = f.LogNxMaxMet.Get();
    out.LogNxBreathingFrequence = f.LogNxBreathingFrequence.Get();
    out.LogNxLungVolume = f.LogNxLungVolume.Get();
    out.LogNxMaxVentilation = f.LogNxMaxVentilation.Get();
    out.LogNxRestHr = f.LogNxRestHr.Get();
    out.LogFileName = f.LogFileName.Get();
    out.LogType = f.LogType.Get();
    out.LogAnalyzed = f.LogAnalyzed.Get();
    out.StoreInterval = f.StoreInterval.Get();
    out.HasInvalidIntervals = f.HasInvalidIntervals.Get();
    out.MinAltTime = f.MinAltTime.Get();
    out.MaxAltTime = f.MaxAltTime.Get();
}

void TTrData::DeleteLog(int itemId)
{
    if (!ItemTable.Active() || !ItemTable.Locate("ID", itemId))
        return;
    {
        // The block ends the transaction before RemoveDeletedLogFiles is called, which does
        // nothing while one is open. If the caller has its own transaction, the files wait for a
        // later call.
        Db::TTransaction transaction(Cnn);
        ItemTable.Delete();
        transaction.Commit();
    }
    // A log that never got its Log row (a download that could not be stored)
    // is not among the deleted rows, but its cached copy must not write.
    m_logs->Discard(itemId);
    RemoveDeletedLogFiles();
    // An unfinished log deleted is a change undone: its file goes even
    // when no Log row names it yet (a download that failed between its file
    // and its row), and nothing of it is left for the next start. Inside a
    // transaction of the caller's, which may yet be rolled back, both stay.
    if (!Cnn.InTransaction() && m_unfinishedLogs.count(itemId) != 0) {
        Training::TPendingLogFiles::RemoveOwnFile(LogFilePath(itemId));
        FinishNewLog(itemId);
    }
}

void TTrData::LogTableBeforeDelete(Db::TDataSet& dataSet)
{
    // The file goes only once the row's deletion is committed; it is noted
    // first, so that a kill in between leaves it to the next start.
    if (dataSet.IsEmpty())
        return;
    const int id = dataSet.FieldByName("ID").AsInteger();
    try {
        // One note serves all deletions until RemoveDeletedLogFiles has dealt with them and
        // discards it.
        if (!m_deletionNote)
            m_deletionNote = std::make_unique<Training::TPendingLogFiles>(
                Training::TPendingLogFiles::NoteOfChange(m_dataFolder, ::getpid(), "deletion"));
        m_deletionNote->Note(LogFilePath(id));
    } catch (const std::exception& error) {
        // A full disk must not keep the user from deleting logs to make
        // room: only a kill in the next moment would leave the file.
        TraceText(("TTrData: deletion of log " + std::to_string(id) + " not noted: " + error.what() + "\n").c_str());
    }
    // The ID is queued even when noting failed, so the file is still removed in the normal course.
    m_deletedLogs.push_back(id);
}

void TTrData::RemoveDeletedLogFiles()
{
    // Inside a transaction the queue is left as it is, since a rollback could bring the rows back.
    if (Cnn.InTransaction() || m_deletedLogs.empty())
        return;
    std::vector<int> deleted;
    // The queue is emptied before the loop, so a call arriving while a message is shown does not
    // go over the same IDs again.
    deleted.swap(m_deletedLogs);
    bool allGone = true;
    for (int id : deleted) {
        // A deletion that failed or was rolled back keeps its file.
        if (!Cnn.Connected() || !LogTable.Lookup("ID", id, "ID").IsNull())
            continue;
        // A cached copy with unsaved changes would write the file again.
        m_logs->Discard(id);
        std::filesystem::path file = LogFilePath(id);
        std::error_code error;
        // The test for existence comes first because remove also returns false for a file that was
        // never there, which would be reported as a failure.
        if (std::filesystem::exists(file, error) && !std::filesystem::remove(file, error)) {
            allGone = false;
            SwToolkit::ShowMessage(SwToolkit::FormatResString(FileNotRemovedText, error.message().c_str()));
        }
    }
    // A file that could not be removed stays noted: the next start tries again.
    if (allGone && m_deletionNote) {
        m_deletionNote->Discard();
        m_deletionNote.reset();
    }
}

void TTrData::OnDeleteLogFile(const ValueEvents::DeleteLogFileEvent& event)
{
    // The file is that of the Log table's current row, as the event names no log. Errors go into
    // the error code, so a failure is reported as false and not thrown.
    std::filesystem::path file = LogFilePath(LogTable.FieldByName("ID").AsInteger());
    std::error_code error;
    bool deleted = std::filesystem::exists(file, error) && std::filesystem::remove(file, error);
    if (event.Value().Deleted)
        *event.Value().Deleted = deleted;
}

void TTrData::OnSaveManualLog(const ValueEvents::SaveManualLogEvent& event)
{
    if (event.Value().LogId)
        StoreLogSummary(*event.Value().LogId);
}

void TTrData::OnInsertLogToDB(const ValueEvents::InsertLogToDBEvent& event)
{
    if (event.Value().Log)
        AppendLogRow(event.Value().Log, event.Value().Select, event.Value().StoreId, event.Value().ItemId);
}

void TTrData::OnInsertIntoItemTable(const ValueEvents::InsertIntoItemTableEvent& event)
{
    const auto& record = event.Value();
    // A note supplied by the caller takes precedence and stays with the caller, who must settle
    // it. Unfinished without a note keeps one in m_unfinishedLogs until LogStoreFinished.
    // Otherwise the item is made with no note at all.
    const int id = record.Note         ? InsertUnfinishedLogItem(record.Type, record.Name, record.ParentId, record.Date, *record.Note)
                   : record.Unfinished ? BeginNewLog(record.Type, record.Name, record.ParentId, record.Date)
                                       : InsertLogItem(record.Type, record.Name, record.ParentId, record.Date);
    if (record.NewId)
        *record.NewId = id;
}

void TTrData::OnLogStoreFinished(const ValueEvents::LogStoreFinishedEvent& event)
{
    FinishNewLog(event.Value().LogId);
}

int TTrData::FreeLogId()
{
    return Training::TNewLogId::Free(Cnn, m_dataFolder);
}

void TTrData::SetItemSequence(int sequence)
{
    Training::TNewLogId::SetItemSequence(Cnn, sequence);
}

int TTrData::InsertLogItem(int type, const std::string& name, int parentId, SwToolkit::TDateTime date)
{
    // Finding the ID, moving the sequence and adding the row form one unit. For a free ID of 42
    // the sequence is set to 41 and the table then gives 42; any other result throws before the
    // commit, which undoes the change to the sequence as well.
    Db::TTransaction transaction(Cnn);
    const int id = FreeLogId();
    // The table gives the next ID above its sequence.
    SetItemSequence(id - 1);
    if (InsertItemRow(type, name, parentId, date) != id)
        throw Db::EDatabaseError("the log's item did not take its free ID");
    transaction.Commit();
    return id;
}

int TTrData::InsertUnfinishedLogItem(int type, const std::string& name, int parentId, SwToolkit::TDateTime date,
                                     Training::TPendingLogFiles& note)
{
    // This transaction encloses the one in InsertLogItem, so if the note cannot be written the row
    // goes too, and no unfinished item stays without its note.
    Db::TTransaction transaction(Cnn);
    const int id = InsertLogItem(type, name, parentId, date);
    note.NoteUnfinished(LogFilePath(id));
    transaction.Commit();
    return id;
}

int TTrData::BeginNewLog(int type, const std::string& name, int parentId, SwToolkit::TDateTime date)
{
    // The counter gives each note of this process its own name (newlog1, newlog2), and the process
    // ID keeps it apart from those of other running processes.
    static unsigned count = 0;
    auto note = std::make_unique<Training::TPendingLogFiles>(
        Training::TPendingLogFiles::NoteOfChange(m_dataFolder, ::getpid(), "newlog" + std::to_string(++count)));
    try {
        const int id = InsertUnfinishedLogItem(type, name, parentId, date, *note);
        m_unfinishedLogs[id] = std::move(note);
        return id;
    } catch (...) {
        // No row was made: nothing for the note to undo.
        note->Discard();
        throw;
    }
}

void TTrData::FinishNewLog(int id)
{
    // An ID without a note is simply passed over, so finishing a log twice, or one that never was
    // unfinished, does nothing.
    if (auto unfinished = m_unfinishedLogs.find(id); unfinished != m_unfinishedLogs.end()) {
        unfinished->second->Discard();
        m_unfinishedLogs.erase(unfinished);
    }
}

void TTrData::AbandonNewLog(int id)
{
    // The order matters: a cached copy with unsaved changes could write the file again, so it is
    // dropped before the file is removed. The note goes last, so a kill in between still leaves
    // the rest to the next start.
    m_logs->Discard(id);
    Training::TPendingLogFiles::RemoveOwnFile(LogFilePath(id));
    FinishNewLog(id);
}

void TTrData::OnGetItemPlace(const ValueEvents::GetItemPlaceEvent& event)
{
    const auto& record = event.Value();
    // A query of its own leaves the Item table's current row alone. For an unknown item the
    // caller's variables keep the values they had.
    Db::TADOQuery query(&Cnn);
    query.SetSQL("SELECT ParentId, Type FROM Item WHERE ID = ?");
    query.Parameters().Add(record.ItemId);
    query.Open();
    if (query.IsEmpty())
        return;
    if (record.ParentId)
        *record.ParentId = query.Fields(0).AsInteger();
    if (record.Type)
        *record.Type = query.Fields(1).AsInteger();
}

void TTrData::OnInsertWholeLog(const ValueEvents::InsertWholeLogEvent& event)
{
    const auto& record = event.Value();
    // Set before any work, so a store that throws leaves -1 with the caller and not an old ID.
    if (record.NewId)
        *record.NewId = -1;
    int id = -1;
    try {
        Db::TTransaction transaction(Cnn);
        id = BeginNewLog(record.Type, record.Name, record.ParentId, record.Date);
        std::shared_ptr<TrainingLog> log = GetLog(id);
        {
            // Fill runs under the lock, which is released before AppendLogRow takes it for itself.
            auto lock = log->Lock();
            if (record.Fill)
                record.Fill(*log, id);
        }
        // The file is saved inside the transaction, so a failed save rolls back both rows.
        AppendLogRow(log.get(), false, true, id);
        transaction.Commit();
    } catch (...) {
        // The rows are rolled back; the ID may be given again.
        if (id != -1)
            AbandonNewLog(id);
        throw;
    }
    FinishNewLog(id);
    // The series came whole from outside: an import of many long logs must
    // not leave them in memory. A view that shows the log reads them again.
    m_logs->Unload(id);
    if (record.NewId)
        *record.NewId = id;
    if (record.Select) {
        ValueEvents::SelectItemFromTreeEvent selected(ValueEvents::SelectItemFromTree{id});
        ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(selected);
    }
}

void TTrData::OnReserveWholeLog(const ValueEvents::ReserveWholeLogEvent& event)
{
    const auto& record = event.Value();
    *record.NewId = -1;
    int id = -1;
    {
        // The next ID the Item table would give, taken out of its sequence
        // for good: committed, so that neither another item nor a later run
        // (after a rolled-back or killed store) is ever given it.
        Db::TTransaction transaction(Cnn);
        // The sequence is set to the ID itself and not to one below it as in InsertLogItem: after
        // 42 is reserved, the next item gets 43 or higher although no row 42 exists yet.
        id = FreeLogId();
        SetItemSequence(id);
        transaction.Commit();
    }
    const std::filesystem::path file = LogFilePath(id);
    // The file is noted before the caller learns its path, so it cannot be written without a note
    // that names it.
    if (record.Note)
        record.Note->Note(file);
    if (record.File)
        *record.File = file.string();
    *record.NewId = id;
}

// Adds the rows for a file already written under an ID from OnReserveWholeLog. Rows and sequence
// change in one transaction, and on failure the file is removed too.
void TTrData::OnInsertWrittenLog(const ValueEvents::InsertWrittenLogEvent& event)
{
    const auto& record = event.Value();
    try {
        Db::TTransaction transaction(Cnn);
        // The table gives IDs above its sequence and its rows: the sequence
        // is set just below the reserved ID for this one row, and put back.
        Db::TADOQuery query(&Cnn);
        // Coalesce turns a missing sequence entry or an empty Item table into 0, so both numbers
        // can be compared.
        query.SetSQL("SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'Item'), 0),"
                     " coalesce((SELECT max(ID) FROM Item), 0)");
        query.Open();
        const int sequence = query.Fields(0).AsInteger();
        const int highest = query.Fields(1).AsInteger();
        query.Close();
        // The table gives only IDs above its highest row, so once a higher item exists the
        // reserved one can no longer be obtained.
        if (highest >= record.Id)
            throw Db::EDatabaseError("an item was made after the log's ID was reserved");
        Cnn.Execute("UPDATE sqlite_sequence SET seq = ? WHERE name = 'Item'", {record.Id - 1});
        const int id = InsertItemRow(record.Type, record.Name, record.ParentId, record.Date);
        if (id != record.Id)
            throw Db::EDatabaseError("the log's item did not take its reserved ID");
        // With 42 reserved and the sequence since grown to 45, it is lowered to 41, the row takes
        // 42, and the larger of 45 and 42 goes back. IDs reserved meanwhile are thus not given
        // again.
        Cnn.Execute("UPDATE sqlite_sequence SET seq = ? WHERE name = 'Item'", {std::max(sequence, id)});
        // With storeId false only the row is added; the file is already complete and is not saved
        // again.
        AppendLogRow(record.Log, false, false, id);
        transaction.Commit();
    } catch (...) {
        // The rows are rolled back: the file written for them goes too.
        m_logs->Discard(record.Id);
        std::error_code ignored;
        // A failed removal is ignored, so the caller gets the error that stopped the store.
        std::filesystem::remove(LogFilePath(record.Id), ignored);
        throw;
    }
    if (record.Select) {
        ValueEvents::SelectItemFromTreeEvent selected(ValueEvents::SelectItemFromTree{record.Id});
        ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(selected);
    }
}

} // namespace Vaskel
