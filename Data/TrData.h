#pragma once
// The main program's data module: the connection to the training database
// and the datasets over its tables, the current user and its owner filter,
// and the operations that read and write people, teams, folders, activities
// and personal values. Other parts of the program reach it through the value
// events it answers, through its interfaces, or by reading and positioning
// its public datasets.
//
// Writes run in one transaction each; a failure rolls the transaction back,
// restores the datasets (controls, filter, position) and passes the error on.
// A person or item that is not the current user's is neither read nor
// written. Main thread only; one instance per process; not copyable.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/Db/DataSource.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/AnalysisStore.h"
#include "Data/CalendarItems.h"
#include "Data/CoachAthleteData.h"
#include "Data/KvPasswordStore.h"
#include "Data/LogEvents.h"
#include "Data/LogInterfaces.h"
#include "Data/LogManager.h"
#include "Data/MonitorExchange.h"
#include "Data/PendingLogFiles.h"
#include "Data/PersonalData.h"
#include "Data/ProgramExchange.h"
#include "Data/UpperGridData.h"
#include "Data/ValueEvents.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel {

class TTrData : public ICreateLog,
                public IGetIbiVector,
                public IGetLogDuration,
                public IGetLogName,
                public IGetLogStartTime,
                public IGetHrDataVector,
                public IDeleteLog,
                public IGetFriedlyLogName,
                public IGetLogData,
                public Training::IInstantiateLog,
                public Training::ISynchronizeUserData,
                public IGetUserHrData,
                public Training::IAnalysisStore {
public:
    // dataFolder: the absolute Data folder beside the program; its
    // "training.mdb" is created with every table when it does not exist.
    // Without a store the desktop secret store keeps community passwords.
    // A database that cannot be opened is traced; the datasets stay closed.
    // Logs are loaded through the log manager given (the process-wide one
    // when none), which must outlive the module; its Log<id>.dat files lie
    // in dataFolder.
    explicit TTrData(const std::filesystem::path& dataFolder,
                     std::unique_ptr<Training::IKvPasswordStore> kvPasswords = nullptr,
                     Training::LogManager* logs = nullptr);
    ~TTrData() override;
    TTrData(const TTrData&) = delete;
    TTrData& operator=(const TTrData&) = delete;

    Db::TADOConnection Cnn;
    Db::TADOTable ItemTable{&Cnn, "Item"};
    Db::TADOTable AthleteTable{&Cnn, "Athlete"};
    Db::TADOTable CoachTable{&Cnn, "Coach"};
    Db::TADOTable ActivityTable{&Cnn, "Activity"};
    Db::TADOTable LogTable{&Cnn, "Log"};
    Db::TADOTable PlanTemplateTable{&Cnn, "PlanTemplate"};
    Db::TADOTable PlanTable{&Cnn, "Plan"};
    Db::TDataSource ItemSource{&ItemTable};
    Db::TDataSource AthleteSource{&AthleteTable};
    Db::TDataSource CoachSource{&CoachTable};
    Db::TDataSource ActivitySource{&ActivityTable};
    Db::TDataSource LogSource{&LogTable};
    Db::TDataSource PlanTemplateSource{&PlanTemplateTable};
    Db::TDataSource PlanSource{&PlanTable};
    Db::TADOQuery ItemQuery{&Cnn};
    Db::TADOQuery PlanQuery{&Cnn};
    Db::TADOQuery PlanTemplateQuery{&Cnn};
    Db::TADODataSet CommonDataSet{&Cnn};

    // The current user: owner of new teams and folders and key of the owner
    // filter of ItemTable; -1 while nobody is logged in.
    void SetCurrentCoach(int userId);
    int CurrentCoachId() const { return m_currentUser; }

    // People. A read of a person the current user may not see leaves the
    // record as it is; a save of one throws Db::EDatabaseError.
    void GetCoachAthlete(TCoachAthleteData& data);
    void SaveCoachAthlete(int& id, TCoachAthleteData& data);
    void ApplyUserUnits(const TCoachAthleteData& data);
    void LoadPersonNames();
    bool CheckCoachPassword(int userId, const std::string& password);
    void GetUserName(int id, std::string& name);
    void GetCoachDetails(int& id, std::string& name);
    void GetKvUserSettings(std::string& userName, std::string& password);
    void SetKvUserSettings(const std::string& userName, const std::string& password);
    const std::map<int, std::string>& PersonNames() const { return m_personNames; }

    // Teams, folders and activities.
    bool CreateTeam(const std::string& name);
    void GetTeams(std::vector<ValueEvents::TeamData>& teams);
    // The new folder's ID, or -1 (the failure is shown).
    int CreateFolder(int parentId, const std::string& name, int ownerId);
    void GetActivities(std::vector<ValueEvents::ActivityData>& activities);
    void CreateActivity(const std::string& name, int coachId);
    void DeleteActivity(int id);
    void RenameActivity(int id, const std::string& name);
    void GetLogActivity(int logId, int& activityId, std::string& name);

    // Personal values.
    void SynchronizeUserData(DevicePersonalData& data) override;
    int GetUserHrData(int athleteId, std::vector<int>& zones) override;
    // The analysis engine's derivation of a person's vital capacity (and
    // other derived values) and EPOC levels; the program plugs them in.
    using PersonCalculation = std::function<void(TCoachAthleteData&)>;
    void SetPersonCalculations(PersonCalculation personalParameters, PersonCalculation epocLevels);

    // Training programs and their template plans. The new item's ID, or -1
    // (the failure is shown and the transaction rolled back).
    int AddTrainingProgram(int parentId);
    int AddTrainingPlan(int parentId, int programId);
    int CountProgramPlans(int programId);

    // Placing template plans on the calendar as Plan rows. Scheduling
    // answers 1; an unknown template throws Db::EDatabaseError before any
    // row of it is written. A failing row is shown and skipped (-1).
    struct PlanDataStruct {
        int ID;
        std::string Name;
        int Day;
    };
    int ScheduleProgram(int programId, double startDate, int teamId, int athleteId, int weeks);
    int SchedulePlan(int templateId, const std::string& name, double date, int teamId, int athleteId);
    int CreateOneCalendarPlan(int templateId, const std::string& name, double date, int athleteId, int programId);
    std::vector<int> GetTeamAthleteIds(int teamId);
    std::vector<int> GetOwnAthleteIds();
    // Rounded to whole numbers; all 0 and found false without an Athlete row.
    std::array<int, 4> GetAthleteEpocLevels(int athleteId, bool* found = nullptr);

    // Programs for and from the community service.
    void GetTPs(int programId, const TPDataFields*& answer);
    void CreateTP(int& programId, const TPDataFields& program);

    // Rows of the log grids for template plans (templates true) or placed plans.
    void GetPlans(const std::vector<int>& ids, std::vector<UpperGridData>& rows, bool templates);

    // The calendar's contents, set into Calendar::CommonModels.
    void QueryCalendarItems(const std::vector<int>& athleteIds, const std::vector<int>& activityIds);
    void GetTeamItems();
    void GetActivityItems();
    std::vector<int> calendarAthleteIds;    // the last calendar filter; empty: no restriction
    std::vector<int> calendarActivityIds;

    // What the analysis worker reads and writes (TrDataAnalysis.cpp), its
    // port. Each reads by key through its own statement; none moves a
    // dataset the views show, except where said.
    using RecentLog = IAnalysisStore::RecentLog;
    using TrainingHistory = IAnalysisStore::TrainingHistory;
    using AthleteAnalysisFlags = IAnalysisStore::AthleteAnalysisFlags;
    // In one query over the Log index by athlete.
    std::optional<TrainingHistory> GetTrainingHistory(int athleteId, SwToolkit::TDateTime start) override;
    static const char* const TrainingHistorySql;
    std::optional<AthleteAnalysisFlags> GetAthleteAnalysisFlags(int athleteId) override;
    // (the stored values compared as whole numbers), all in one post. Leaves
    // AthleteTable on the row it stood on.
    bool RaiseAthleteMaxima(int logId, int maxHr, int maxRespirationRate, int maxVentilation) override;
    // Sets the Type of the log's Item row as ItemTable shows it (its filter
    // applies). Leaves ItemTable where it stood.
    bool SetLogItemType(int logId, int type) override;
    // The logs of ItemTable (in its filter) whose type waits for analysis,
    // oldest first. Leaves ItemTable where it stood.
    std::vector<int> WaitingLogIds() override;
    // The manager the module loads its logs through.
    Training::LogManager& Logs() const { return *m_logs; }
    // Whether the current user may read or write the person or item.
    bool MayAccess(int id) override;

    // Stored logs (TrDataLogs.cpp, TrDataMerge.cpp): their Item and Log rows and files.
    // The analysis worker's queue; not owned. Without one, new logs are not queued.
    void SetLogAnalyzer(Training::IAnalyzeLog* analyzer) { m_analyzer = analyzer; }
    int InsertItemRow(int type, const std::string& name, int parentId, SwToolkit::TDateTime date);
    // itemId -1: the Item row ItemTable stands on.
    void AppendLogRow(Training::TrainingLog* log, bool select, bool storeId, int itemId = -1);
    void StoreLogSummary(int logId) override;
    Training::TrainingLog* LoadTrainingLog(const int& logId, Training::LogManager::LoadScope scope);
    std::filesystem::path LogFilePath(int logId) const;
    // The same as text, made without path arithmetic (the grids ask for
    // thousands at once).
    std::string LogFileName(const int& logId);
    Training::TrainingLog* InstantiateLog(int athleteId, int parentId, int logType, const std::string& startTime) override;
    bool CommitLog(Training::TrainingLog* log) override;
    void GetIbiVector(int logId, std::vector<int>& intervals) override;
    int GetLogDuration(int logId) override;
    std::string GetLogName(int logId) override;
    std::string GetFriedlyLogName(int logId) override;
    SwToolkit::time_type GetLogStartTime(int logId) override;
    void GetHrDataVector(int logId, std::vector<int>& heartRates) override;
    void DeleteLog(int itemId) override;
    void GetLogData(int logId, LogFields& fields) override;
    int CreateLog(int sourceLogId, const std::vector<int>& correctedIntervals) override;

    // The item tree (TrDataItems.cpp).
    int IsAnyParent(int itemId, int wantedType);
    void DeleteItemFromCalendar(int itemId, int calendarType);
    void OnChangeItemParent(const ValueEvents::ChangeItemParentEvent& event);
    void ItemTableAfterScroll(Db::TDataSet& dataSet);
    void ItemTableBeforeDelete(Db::TDataSet& dataSet);
    void LogTableBeforeDelete(Db::TDataSet& dataSet);
    // Removes the files of deleted Log rows once their deletion is committed
    // (a deletion made in a transaction of the caller's calls it after the commit).
    void RemoveDeletedLogFiles();

    // The team monitor's exchange (TrDataMonitor.cpp).
    void SendCoachAthletes(int coachId);
    void SendUserAthletes(int userId);
    void SendCoachList();

private:
    using SaveTeamEvent = ValueEvents::SaveTeamEvent;
    void OnSaveTeam(const SaveTeamEvent& event);
    void OnGetActivities(const ValueEvents::GetActivitiesEvent& event);
    void OnCreateActivity(const ValueEvents::CreateActivityEvent& event);
    void OnDeleteActivity(const ValueEvents::DeleteActivityEvent& event);
    void OnGetKvUserSettings(const ValueEvents::GetKvUserSettingsEvent& event);
    void OnSetKvUserSettings(const ValueEvents::SetKvUserSettingsEvent& event);
    void OnGetTeams(const ValueEvents::GetTeamsEvent& event);
    void OnGetCoachDetails(const ValueEvents::GetCoachDetailsEvent& event);
    void OnGetLogActivity(const ValueEvents::GetLogActivityEvent& event);
    void OnGetUserName(const ValueEvents::GetUserNameEvent& event);
    void OnGetCoachAthlete(const GetCoachAthleteEvent& event);
    void OnSaveCoachAthlete(const SaveCoachAthleteEvent& event);
    void OnRenameActivityName(const ValueEvents::RenameActivityNameEvent& event);
    void OnGetTPs(const ValueEvents::GetTPsEvent& event);
    void OnCreateTP(const ValueEvents::CreateTPEvent& event);
    void OnLoadCalendarContent(const ValueEvents::LoadCalendarContentEvent& event);

    void OnSaveManualLog(const ValueEvents::SaveManualLogEvent& event);
    void OnDeleteLogFile(const ValueEvents::DeleteLogFileEvent& event);
    void OnInsertLogToDB(const ValueEvents::InsertLogToDBEvent& event);
    void OnInsertIntoItemTable(const ValueEvents::InsertIntoItemTableEvent& event);
    void OnGetItemPlace(const ValueEvents::GetItemPlaceEvent& event);
    void OnInsertWholeLog(const ValueEvents::InsertWholeLogEvent& event);
    void OnReserveWholeLog(const ValueEvents::ReserveWholeLogEvent& event);
    void OnInsertWrittenLog(const ValueEvents::InsertWrittenLogEvent& event);
    void OnCreateMonitorFileData(const ValueEvents::CreateMonitorFileDataEvent& event);
    void OnInsertMonitorLogData(const ValueEvents::InsertMonitorLogEvent& event);
    void OnLogStoreFinished(const ValueEvents::LogStoreFinishedEvent& event);
    std::shared_ptr<Training::TrainingLog> GetLog(int logId);

    // The ID of the next new log by the rule every road that makes one
    // follows, the converter's too (TNewLogId: past IDs whose log file name
    // is taken and IDs a note of unfinished writes names). Throws when a
    // thousand in a row are taken.
    int FreeLogId();
    void SetItemSequence(int sequence);
    // Every new log's Item row: under FreeLogId's ID, in one transaction
    // (inside the caller's, when one is open). Returns the ID.
    int InsertLogItem(int type, const std::string& name, int parentId, SwToolkit::TDateTime date);
    // A new log's Item row under a free ID and its line in `note` as
    // unfinished (NoteUnfinished), in one transaction (inside the caller's,
    // when one is open). Returns the ID.
    int InsertUnfinishedLogItem(int type, const std::string& name, int parentId, SwToolkit::TDateTime date,
                                Training::TPendingLogFiles& note);
    // The first step of the roads that make a new log with its file (the
    // download's InstantiateLog, InsertWholeLog, the hand-entered log's
    // InsertIntoItemTable with Unfinished): the Item row, noted as
    // unfinished in a note of its own. Until FinishNewLog the log is not the
    // diary's: a kill leaves it to the next start, which deletes its rows
    // and then its file (and the temporaries of its writes).
    int BeginNewLog(int type, const std::string& name, int parentId, SwToolkit::TDateTime date);
    // The log's rows and file are whole: its note goes. Nothing for an ID
    // that has no unfinished note.
    void FinishNewLog(int id);
    // A new log whose rows were rolled back: its cached copy, its file and
    // its note go (its ID may be given again in this run, so the note must
    // not outlive it).
    void AbandonNewLog(int id);
    // Whether newParentId is the item itself or lies below it.
    bool IsInSubtree(int itemId, int newParentId);

    // Locates the person in ItemTable, AthleteTable and (for a user)
    // CoachTable; false when a row is missing.
    bool LocatePerson(int id, bool user);
    void ReadPerson(TCoachAthleteData& data);
    void WritePerson(bool isNew, int id, int parent, int owner, TCoachAthleteData& data);
    // Where a new athlete is filed when asked to go at `item`: beside the
    // athlete the item is or lies below (never under an athlete), else in
    // the nearest user, team or folder from the item up; the owner when
    // there is none.
    int AthletePlace(int item, int owner);
    void StoreDeviceValues(const DevicePersonalData& data);
    // The activity row of the current user, located in ActivityTable.
    bool LocateOwnActivity(int id);
    // HRZoneValue1..5 of the person's Athlete row; throws without one.
    std::array<int, 5> AthleteZoneLimits(int personId);

    template <class Record>
    using Proxy = SwToolkit::TValueEventObserverProxy<TTrData, SwToolkit::TValueEvent<Record>>;

    int m_currentUser = -1;
    std::map<int, std::string> m_personNames;   // users and athletes by ID
    std::unique_ptr<Training::IKvPasswordStore> m_kvPasswords;
    PersonCalculation m_calcPersonalParameters;
    PersonCalculation m_calcEpocLevels;
    std::filesystem::path m_dataFolder;
    Training::LogManager* m_logs;                 // not owned
    Training::IAnalyzeLog* m_analyzer = nullptr;  // not owned
    // Logs made by InstantiateLog and not committed yet, with their item IDs:
    // held here so that the cache cannot drop them in between.
    std::map<Training::TrainingLog*, std::pair<std::shared_ptr<Training::TrainingLog>, int>> m_instantiated;
    // Log rows deleted, whose files go once the deletion is committed.
    std::vector<int> m_deletedLogs;
    // The note of the deletion under way: each file is noted before its row
    // is deleted, the note discarded once the files are gone.
    std::unique_ptr<Training::TPendingLogFiles> m_deletionNote;
    // New logs not finished yet (BeginNewLog; merged and hand-entered logs
    // until LogStoreFinished), each with the note that undoes it at the next start
    // should this run end first.
    std::map<int, std::unique_ptr<Training::TPendingLogFiles>> m_unfinishedLogs;
    SwToolkit::TMemberFunction2<TTrData, Training::TrainingLog*, const int&, Training::LogManager::LoadScope> m_logLoader{
        this, &TTrData::LoadTrainingLog};
    SwToolkit::TMemberFunction1<TTrData, std::string, const int&> m_logFileNames{this, &TTrData::LogFileName};
    TPDataFields m_tpData;   // the answer of the last GetTPs

    // Subscriptions, in the order the events are answered.
    Proxy<ValueEvents::SaveTeam> m_saveTeam{this, &TTrData::OnSaveTeam};
    Proxy<ValueEvents::GetActivities> m_getActivities{this, &TTrData::OnGetActivities};
    Proxy<ValueEvents::CreateActivity> m_createActivity{this, &TTrData::OnCreateActivity};
    Proxy<ValueEvents::DeleteActivity> m_deleteActivity{this, &TTrData::OnDeleteActivity};
    Proxy<ValueEvents::GetKvUserSettings> m_getKvUserSettings{this, &TTrData::OnGetKvUserSettings};
    Proxy<ValueEvents::SetKvUserSettings> m_setKvUserSettings{this, &TTrData::OnSetKvUserSettings};
    Proxy<ValueEvents::GetTeams> m_getTeams{this, &TTrData::OnGetTeams};
    Proxy<ValueEvents::GetCoachDetails> m_getCoachDetails{this, &TTrData::OnGetCoachDetails};
    Proxy<ValueEvents::GetLogActivity> m_getLogActivity{this, &TTrData::OnGetLogActivity};
    Proxy<ValueEvents::GetUserNameA> m_getUserName{this, &TTrData::OnGetUserName};
    Proxy<::Vaskel::GetCoachAthlete> m_getCoachAthlete{this, &TTrData::OnGetCoachAthlete};
    Proxy<::Vaskel::SaveCoachAthlete> m_saveCoachAthlete{this, &TTrData::OnSaveCoachAthlete};
    Proxy<ValueEvents::RenameActivityName> m_renameActivityName{this, &TTrData::OnRenameActivityName};
    Proxy<ValueEvents::GetTPs> m_getTPs{this, &TTrData::OnGetTPs};
    Proxy<ValueEvents::CreateTP> m_createTP{this, &TTrData::OnCreateTP};
    Proxy<ValueEvents::LoadCalendarContent> m_loadCalendarContent{this, &TTrData::OnLoadCalendarContent};
    Proxy<ValueEvents::SaveManualLog> m_saveManualLog{this, &TTrData::OnSaveManualLog};
    Proxy<ValueEvents::DeleteLogFile> m_deleteLogFile{this, &TTrData::OnDeleteLogFile};
    Proxy<ValueEvents::InsertLogToDB> m_insertLogToDB{this, &TTrData::OnInsertLogToDB};
    Proxy<ValueEvents::InsertIntoItemTable> m_insertIntoItemTable{this, &TTrData::OnInsertIntoItemTable};
    Proxy<ValueEvents::GetItemPlace> m_getItemPlace{this, &TTrData::OnGetItemPlace};
    Proxy<ValueEvents::InsertWholeLog> m_insertWholeLog{this, &TTrData::OnInsertWholeLog};
    Proxy<ValueEvents::ReserveWholeLog> m_reserveWholeLog{this, &TTrData::OnReserveWholeLog};
    Proxy<ValueEvents::InsertWrittenLog> m_insertWrittenLog{this, &TTrData::OnInsertWrittenLog};
    Proxy<ValueEvents::ChangeItemParent> m_changeItemParent{this, &TTrData::OnChangeItemParent};
    Proxy<ValueEvents::CreateMonitorFileData> m_createMonitorFileData{this, &TTrData::OnCreateMonitorFileData};
    Proxy<ValueEvents::InsertMonitorLogData> m_insertMonitorLogData{this, &TTrData::OnInsertMonitorLogData};
    Proxy<ValueEvents::LogStoreFinished> m_logStoreFinished{this, &TTrData::OnLogStoreFinished};
};

} // namespace Vaskel
