#pragma once
// TOstrelMain: one conversion, without its windows. It holds the whole
// conversion state, the two database wrappers, the step log and the
// progress text, and runs the passes in their fixed order.
//
// A run writes the destination inside one transaction: an error that ends
// the run, or the user's Cancel (asked through the progress view and
// noticed before each record), rolls it back and removes the log files the
// run wrote, so a rerun never meets half of an earlier run. Database errors
// met while the passes run go to the step log only: the closing summary
// says once what came of them (the run stopped, records were skipped).
// Outside the passes they go to the message sink in a wizard run and to the
// step log in a silent run, which never waits for a user.
//
// The passes are virtual so that a test can stand one in. Main thread only;
// not copyable.
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/Model/ConversionState.h"
#include "Programs/Converter/Model/LogDataFields.h"
#include "Programs/Converter/Model/ProgressText.h"
#include "Programs/Converter/Model/StartOptions.h"
#include "Programs/Converter/Model/StepLog.h"

#include "Data/KvPasswordStore.h"
#include "Data/PendingLogFiles.h"

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Converter {

// The unit settings of one profile as the old ini file holds them; `speed`
// is already the destination's speed unit code.
struct OldUnitSettings {
    int oldId = 0;
    int newId = 0;
    int altitude = 1;
    int ascent = 3;
    int pressure = 1;
    int temperature = 1;
    int slope = 0;
    int distance = 1;
    int speed = 1;
    int weight = 1;
};

class TOstrelMain : public TConversionState {
public:
    // The key of the duplicate test of a log: the values about to be written.
    struct IDLog {
        std::string name;       // compared for manual logs (type 5) only
        double duration = 0;
        double date = 0;        // start, days since 1899-12-30
        int activityId = -1;
        int type = 0;
        int athleteId = 0;
        int avgHr = 0;
        double distance = 0;
    };
    // The key of the duplicate test of a plan.
    struct IDPlan {
        double date = 0;
        std::string name;
        int athleteId = 0;
        int coachId = 0;
        double distance = 0;
        double totalDuration = 0;
    };

    // What became of one source user's logs (recorded and manual) in a run.
    struct TLogFigures {
        std::string user;
        int added = 0;     // written to the diary
        int present = 0;   // in the diary before the run: not added again
        int refused = 0;   // not written; the step log says why
    };

    enum class TRunResult {
        Completed,    // the run ended; the process ends with exit code 0
        EndedEarly,   // a silent run found no old database; exit code 0, no step log
        Failed,       // an error ended the run; the destination is as it was, unless a
                      // query of the old database failed: then what the passes before
                      // it wrote stays (Stopped() says why)
        Cancelled,    // the user stopped the run; the destination is as it was
    };
    using MessageSink = std::function<void(const std::string&)>;
    // Named values of one destination row, in column order.
    using Fields = std::vector<std::pair<std::string, Variant>>;
    using StartProgram = std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)>;

    // `programFolder` holds the ini file, the step log and the main program.
    explicit TOstrelMain(std::filesystem::path programFolder);
    virtual ~TOstrelMain();
    TOstrelMain(const TOstrelMain&) = delete;
    TOstrelMain& operator=(const TOstrelMain&) = delete;

    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    void SetBrowse(BrowseForSource browse) { m_browse = std::move(browse); }
    void SetProgressView(IProgressView* view) { m_progress.SetView(view); }
    // How the main program is started at the end (by default detached, by
    // absolute path, without a shell).
    void SetStartProgram(StartProgram start) { m_startProgram = std::move(start); }
    // Where the community-service passwords of new profiles go (by default
    // the desktop's secret store for the destination database).
    void SetKvPasswordStore(std::unique_ptr<Training::IKvPasswordStore> store) { m_kvPasswords = std::move(store); }

    const std::filesystem::path& ProgramFolder() const { return m_programFolder; }
    std::filesystem::path IniFileName() const { return m_programFolder / "Ostrel.ini"; }
    std::filesystem::path StepLogFileName() const { return m_programFolder / "Ostrelrun.log"; }

    TRunResult RunConversion(bool silent);
    void WriteStepLog(const std::string& text);
    void ReleaseData();
    // Some records of the last run were skipped (the step log names them).
    bool PartialRun() const { return m_partial; }
    bool Cancelled() const { return m_cancelled; }
    // Why the last run failed (one sentence), empty when it did not.
    const std::string& Failure() const { return m_failure; }
    // Why the last run's passes stopped at a query of the old database
    // that failed (one sentence), empty when none did.
    const std::string& Stopped() const { return m_stopped; }
    // The closing words of the last run for its window: done or failed, and
    // what the user has to do by hand.
    std::string Summary() const;
    // The last database error, as the user reads it; empty when none.
    const std::string& LastDatabaseError() const { return m_lastDatabaseError; }
    // Profiles whose community password the last run could not store.
    const std::vector<std::string>& UnstoredPasswords() const { return m_unstoredPasswords; }
    // The logs of each source user the last run met, in the order met.
    const std::vector<TLogFigures>& LogFigures() const { return m_logFigures; }
    const TProgressText& Progress() const { return m_progress; }

    TADOData m_sourceDb;
    TADOData m_targetDb;

    // True when the destination held the record before the run (start within
    // half a second, every other field equal); rows the run wrote itself do
    // not count, so two equal records of the old database both arrive. A check that cannot be made is
    // written to the step log and answers true, so nothing is doubled.
    bool IsDuplicateLog(const IDLog& key);
    bool IsDuplicatePlan(const IDPlan& key);

    // Write the sample file of a converted log (LOGTYPE = its Item type) or
    // of a manual log into the file ClaimLogFile made at `path` (nothing of
    // it is read); false when it could not be written.
    bool WriteLogFile(const std::string& path, int logId, bool withSamples, int itemType,
                      const LogDataFields& record);
    bool WriteManualLogFile(const std::string& path, int logId, const LogDataFields& record);

    void ReadOldUnits(OldUnitSettings& units, int oldId, int newId);
    void ReadOldHrZones(UserHRZones& zones, int oldId, int newId);

    virtual int ConvertUsers();
    virtual int ConvertTeams();
    virtual int ConvertAthletes();
    virtual int ConvertFolders();
    virtual int ConvertActivities();
    virtual int ConvertLogs();
    virtual int ConvertManualLogs();
    virtual int ConvertTrainingPrograms();
    virtual int ConvertPlans();

protected:
    // The loop every pass runs around its own row steps: clears the list,
    // queries the source on the shared data set, shows " - Step i/n" and
    // runs the row step once per row (the frame moves to the next row). A
    // row step that throws is written to the step log with the row's ITEMID
    // and skipped; the run is then partial. A cancel and a stop
    // (StopOnUnwrittenFile) go through and end the run. Writes the closing line
    // "   -> succeed:begun/n" on every way out. -1 when the data set cannot
    // be made, or when its query, or one a row step makes of the old
    // database (StopOnFailedQuery), fails: a query that fails is no table
    // without rows, and the passes stop there (Stopped()).
    int RunPass(IdList* list, const std::string& sql, const std::string& stepText,
                const std::function<void()>& rowStep, const std::function<void()>& afterLoop = {});
    // Reads of the current source row.
    int ReadInt(const std::string& column);
    double ReadFloat(const std::string& column);
    bool ReadBool(const std::string& column);
    std::string ReadText(const std::string& column);

    void MarkPartial(const std::string& line);
    // Ends the run like a failure, rolled back, when the user asked it to stop.
    void StopWhenCancelled();
    // The logs passes count each log of the current row for its source user:
    // a log met, one left out (with its line in the step log), or one
    // written (counted once the row is saved; a row that fails is refused).
    void CountLogOf(int oldUserId);
    void LogPresent(const std::string& name, const std::string& oldItemId);
    void LogRefused(const std::string& name, const std::string& oldItemId, const std::string& why);
    void LogAdded() { m_rowAdded = true; }
    // The activity and athlete of a log row (the athlete by I_CUSTOM37 in
    // the team edition), and the new parent of a log: user, team, athlete
    // or folder, the first list that knows it; -1 when none.
    void LookupActivityAndAthlete(int oldActivityId, int userId, LogDataFields& record);
    int LookupLogParent(int oldParentId) const;
    // The training effect of a plan from its text: a whole number; a
    // fraction is cut to its whole part with a step-log line.
    int PlanTrainingEffect(const std::string& text, const std::string& oldItemId);
    // Runs the query on the logs passes' second data set; the row count.
    int QuerySampleSet(const std::string& sql);
    // The collectors of a log's series from the old database.
    void CollectSamples(const std::string& oldItemId, LogDataFields& record);
    void CollectLaps(const std::string& oldItemId, LogDataFields& record);
    void CollectBeatIntervals(const std::string& fileName, const std::string& oldItemId, LogDataFields& record);
    // The five zone limits of an owner: those the run read for a profile it
    // made, else the destination profile's own.
    std::array<int, 5> OwnerZones(int ownerId);
    // Full path of the sample file of a new log beside the destination.
    std::string LogFilePath(int logId) const;
    // Inserts the Item row of a new log under the ID the diary's own rule
    // gives (Data/NewLogId.h): never the ID of a file in the way or of a
    // note of an unfinished write. Throws as InsertRow.
    int InsertLogItem(const Fields& fields);
    // Makes the sample file of a new log, empty, where no file is (never
    // over one, never through a link), and notes it as the run's: only
    // such files does a run that fails remove. A file that came there since
    // the ID was given refuses the row and is left as it is; one that
    // cannot be made ends the run (StopOnUnwrittenFile).
    void ClaimLogFile(const std::filesystem::path& file);
    // The note of the log files this run makes, made where no file is: a
    // name taken (by what the cleanup of an earlier run's note left, or by
    // a run going on) is never written into, and the run ends before it
    // writes anything.
    std::unique_ptr<Training::TPendingLogFiles> MakeRunNote() const;
    int m_sampleSet = -1;   // the logs passes' second data set on the old database
    // Inserts one row on the destination; throws when it cannot be written,
    // which skips the source row (and what would hang under it).
    int InsertRow(const std::string& table, const std::string& keyField, const Fields& fields);
    // A log file about to be written: noted so that a run that is killed
    // leaves none behind.
    void NoteLogFile(const std::filesystem::path& file);
    // A log file that could not be written: every later one would fail as
    // well (a full disk), so the run ends here and is rolled back whole.
    [[noreturn]] void StopOnUnwrittenFile(const std::filesystem::path& file);
    // A query of the old database that failed inside a row step: the row is
    // taken back and the passes stop (RunPass).
    [[noreturn]] void StopOnFailedQuery();
    // A community password to store once the run is committed.
    void PendPassword(int userId, const std::string& name, const std::string& password);

private:
    // choose: the sentence naming the file to choose instead (DatabaseChecks.h).
    void ReportDatabaseError(const std::string& text, std::string (*choose)());
    void RunPasses();
    void WritePairs();
    void WriteLogFigures();
    static std::string FiguresText(const TLogFigures& figures);
    // A database error as the user reads it: without the wrapper's method.
    static std::string UserSentence(const std::string& text);
    void UndoRun();
    void RemoveLeftovers();
    void StorePasswords();

    struct PendingPassword {
        int userId;
        std::string name;
        std::string password;
    };

    std::filesystem::path m_programFolder;
    MessageSink m_messageSink;
    BrowseForSource m_browse;
    StartProgram m_startProgram;
    TProgressText m_progress;
    std::unique_ptr<Training::IKvPasswordStore> m_kvPasswords;
    std::unique_ptr<TStepLog> m_stepLog;
    bool m_silentRun = false;
    bool m_inPasses = false;   // from the source column check to the stored passwords
    bool m_partial = false;
    bool m_cancelled = false;
    std::vector<TLogFigures> m_logFigures;
    int m_rowFigures = -1;   // the entry of the current row's log user, -1 before one is known
    bool m_rowAdded = false;
    // The largest Item and Plan IDs before the run: rows up to them were
    // there before it (outside a run every row counts).
    int m_itemsBefore = std::numeric_limits<int>::max();
    int m_plansBefore = std::numeric_limits<int>::max();
    bool m_stoppable = false;   // from opening the old database to the commit
    std::string m_failure;
    std::string m_stopped;
    std::string m_lastDatabaseError;
    std::unique_ptr<Training::TPendingLogFiles> m_journal;
    std::vector<PendingPassword> m_pendingPasswords;
    std::vector<std::string> m_unstoredPasswords;
};

} // namespace Vaskel::Converter
