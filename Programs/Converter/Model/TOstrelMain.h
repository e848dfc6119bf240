#pragma once
// TOstrelMain: one conversion, without its windows. It holds the whole
// conversion state, the two database wrappers, the step log and the
// progress text, and runs the passes in their fixed order.
//
// A run writes the destination inside one transaction: an error that ends
// the run rolls it back and removes the log files the run wrote, so a rerun
// never meets half of an earlier run. Database errors go to the message sink
// in a wizard run and to the step log in a silent run, which never waits
// for a user.
//
// The passes are virtual so that a test can stand one in. Main thread only;
// not copyable.
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/Model/ConversionState.h"
#include "Programs/Converter/Model/ProgressText.h"
#include "Programs/Converter/Model/StartOptions.h"
#include "Programs/Converter/Model/StepLog.h"

#include "Data/KvPasswordStore.h"

#include <filesystem>
#include <functional>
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
    enum class TRunResult {
        Completed,    // the run ended; the process ends with exit code 0
        EndedEarly,   // a silent run found no old database; exit code 0, no step log
        Failed,       // an error ended the run; the destination is as it was
    };
    using MessageSink = std::function<void(const std::string&)>;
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
    bool PartialRun() const { return m_partial; }
    const TProgressText& Progress() const { return m_progress; }

    TADOData m_sourceDb;
    TADOData m_targetDb;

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
    // and skipped; the run is then partial. Writes the closing line
    // "   -> succeed:begun/n" on every way out. -1 when the data set cannot
    // be made.
    int RunPass(IdList* list, const std::string& sql, const std::string& stepText,
                const std::function<void()>& rowStep, const std::function<void()>& afterLoop = {});
    // Reads of the current source row.
    int ReadInt(const std::string& column);
    double ReadFloat(const std::string& column);
    bool ReadBool(const std::string& column);
    std::string ReadText(const std::string& column);

    void MarkPartial(const std::string& line);
    // Inserts one row on the destination; throws when it cannot be written,
    // which skips the source row (and what would hang under it).
    int InsertRow(const std::string& table, const std::string& keyField,
                  const std::vector<std::pair<std::string, Variant>>& fields);

private:
    void ReportDatabaseError(const std::string& text);
    void RunPasses();
    void UndoRun();

    std::filesystem::path m_programFolder;
    MessageSink m_messageSink;
    BrowseForSource m_browse;
    StartProgram m_startProgram;
    TProgressText m_progress;
    std::unique_ptr<Training::IKvPasswordStore> m_kvPasswords;
    std::unique_ptr<TStepLog> m_stepLog;
    bool m_silentRun = false;
    bool m_partial = false;
};

} // namespace Vaskel::Converter
