/*
 * Converts an old database into the diary's database. RunConversion opens and checks both, runs
 * the passes inside one transaction on the destination, then commits and stores the passwords; a
 * stop or an error makes UndoRun take back rows and files instead. RunPass walks one query of the
 * old database and gives each row its own inner transaction, so a bad row is skipped without
 * losing the others. Exceptions tell how far a problem reaches: the row, the remaining passes or
 * the whole run. The outcome is kept in m_cancelled, m_failure, m_stopped and the log figures,
 * from which Summary builds the closing text.
 */
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Common/OS/Process.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/IniFile.h"
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/LogValues.h"
#include "Programs/Converter/Model/Pairing.h"
#include "Programs/Converter/Database/DatabaseChecks.h"
#include "Programs/Converter/Database/SourceColumns.h"

#include <algorithm>
#include <cmath>

namespace Vaskel::Converter {

namespace {
// Thrown where a run notices that its user asked it to stop.
struct TRunCancelled : std::runtime_error {
    TRunCancelled() : std::runtime_error("cancelled by the user") {}
};
// Thrown where a run meets what every later row would meet too (a log
// file that cannot be written: the disk is full): the run ends there.
struct TRunStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown where a query of the old database failed inside a row step.
struct TQueryFailed : std::runtime_error {
    TQueryFailed() : std::runtime_error("a query of the old database failed") {}
};
} // namespace

// The callbacks given to both databases capture this, so the object must stay at its address while
// the databases can still call them.
TOstrelMain::TOstrelMain(std::filesystem::path programFolder)
    : m_sourceDb(TADOData::TAccess::ReadOnlyCopy,
                 [this](const std::string& text) { ReportDatabaseError(text, ChooseOldDatabase); })
    , m_targetDb(TADOData::TAccess::InPlace,
                 [this](const std::string& text) { ReportDatabaseError(text, ChooseDestination); })
    , m_programFolder(std::move(programFolder))
    , m_startProgram([](const std::filesystem::path& program, const std::vector<std::string>& arguments) {
        return Os::StartDetached(program, arguments);
    })
{
    // Reading an old Jet file takes a while: the window shows the table
    // and stays alive meanwhile.
    m_sourceDb.SetLoadProgress([this](const std::string& table, int done, int count) {
        // The table index counts from 0 and is shown from 1: done 0 of 8 reads "1/8". A call with
        // an empty table name only keeps the window alive.
        if (!table.empty())
            m_progress.Set(" - Reading " + table + " " + std::to_string(done + 1) + "/" + std::to_string(count));
        m_progress.KeepAlive();
        // The loader's child is ended on the way out.
        if (m_stoppable)
            StopWhenCancelled();
    });
}

TOstrelMain::~TOstrelMain() = default;

std::string TOstrelMain::UserSentence(const std::string& text)
{
    // "TADOData::Method: text" or "TADOData::Method:\ntext": the user reads the text.
    std::string sentence = text;
    // "TADOData::OpenDataBase: not found" becomes "not found". The search for the colon starts at
    // 10, just past the prefix, as the prefix has colons of its own. If nothing is left after the
    // cut, the whole text is returned.
    if (sentence.rfind("TADOData::", 0) == 0) {
        const auto colon = sentence.find(':', 10);
        sentence = colon == std::string::npos ? std::string() : sentence.substr(colon + 1);
        const auto start = sentence.find_first_not_of(" \n\r\t");
        sentence = start == std::string::npos ? std::string() : sentence.substr(start);
    }
    return sentence.empty() ? text : sentence;
}

void TOstrelMain::ReportDatabaseError(const std::string& text, std::string (*choose)())
{
    // The sentence without the wrapper's "TADOData::Method: " in front, for
    // the closing summary.
    m_lastDatabaseError = UserSentence(text);
    // A file that does not open at all (missing, empty, text, damaged):
    // the user reads which file to choose instead.
    if (text.rfind("TADOData::OpenDataBase", 0) == 0)
        m_lastDatabaseError = WithChoice(m_lastDatabaseError, choose);
    if (m_silentRun || m_inPasses)
        WriteStepLog(text + "\n");
    // Inside the passes the summary tells what came of an error (the run
    // stopped, or the records it skipped), once: the wrapper's lines stay in
    // the step log. A stop the user asked for is not an error to show; the
    // user reads sentences, not the wrapper's method names.
    if (!m_silentRun && !m_inPasses && !m_cancelled && m_messageSink) {
        // Only this copy gets a capital letter; m_lastDatabaseError keeps its case because Summary
        // puts it after "The conversion failed: ".
        std::string shown = m_lastDatabaseError;
        if (!shown.empty() && shown.front() >= 'a' && shown.front() <= 'z')
            shown.front() = static_cast<char>(shown.front() - 'a' + 'A');
        m_messageSink(shown);
    }
}

void TOstrelMain::WriteStepLog(const std::string& text)
{
    if (m_stepLog)
        m_stepLog->Write(text);
}

void TOstrelMain::MarkPartial(const std::string& line)
{
    // Makes Summary tell the user that records were skipped and point to the step log for their
    // names.
    m_partial = true;
    WriteStepLog(line);
}

void TOstrelMain::StopWhenCancelled()
{
    // Once seen, the request is remembered in m_cancelled, so later calls throw without asking the
    // view again, and Summary knows how the run ended.
    if (m_cancelled || m_progress.CancelAsked()) {
        m_cancelled = true;
        throw TRunCancelled();
    }
}

TOstrelMain::TRunResult TOstrelMain::RunConversion(bool silent)
{
    // The outcome of an earlier run is cleared first, so that Summary speaks of this run alone.
    m_silentRun = silent;
    m_partial = false;
    m_cancelled = false;
    m_failure.clear();
    m_stopped.clear();
    m_lastDatabaseError.clear();
    m_pendingPasswords.clear();
    m_unstoredPasswords.clear();
    m_logFigures.clear();
    m_progress.Set(SwToolkit::LoadResString(Texts::StartingUp));
    // Set may hold the text back if the last repaint was under 50 ms ago; Flush shows it before
    // the slow opening begins.
    m_progress.Flush();
    SwToolkit::TIniFile ini(IniFileName());

    if (silent) {
        m_targetDatabase = (m_programFolder / "Data").string();
        const int program = ini.ReadInteger(UpdateSection, "PROGRAM", 1);
        const std::string location = ini.ReadString(UpdateSection, "LOCATION", m_programFolder.string());
        const auto source = ResolveSilentSource(program, location, m_browse);
        // No database has been opened by this run and no step log exists yet, so there is nothing
        // to undo.
        if (!source)
            return TRunResult::EndedEarly;
        m_edition = source->edition;
        m_sourcePath = source->source.string();
        const auto data = FindNoCase(m_programFolder, "Data");
        const std::filesystem::path dataFolder = data ? *data : m_programFolder / "Data";
        // A file spelled differently, such as "Training.MDB", is taken as it lies on disk. If none
        // is there, the plain path is kept so that the check further down can name it as missing.
        const auto training = FindNoCase(dataFolder, "training.mdb");
        m_targetDatabase = (training ? *training : dataFolder / "training.mdb").string();
    } else {
        m_edition = m_isTraining ? 1 : 2;
        m_sourceDb.CloseDataBase();
        m_targetDb.CloseDataBase();
        m_targetDatabase = m_targetPath;
    }
    m_oldIniPath = FindOldIni(m_sourcePath);
    const std::string password = DatabasePassword(ini);

    // A store that is already set stays in use.
    if (!m_kvPasswords)
        m_kvPasswords = Training::MakeSecretServiceStore(m_targetDatabase);
    m_stepLog = std::make_unique<TStepLog>(StepLogFileName());
    // A run that cannot start writes one FAILED line and changes nothing.
    auto fail = [this](const std::string& line, const std::string& sentence) {
        WriteStepLog("FAILED: " + line + "\n");
        m_failure = sentence;
    };
    try {
        m_stepLog->WriteStamped("start");
        std::error_code error;
        m_stoppable = true;   // until the commit a stop asked for rolls back
        const bool sourceOpened = m_sourceDb.OpenDataBase(m_sourcePath, password);
        // Checked before sourceOpened is looked at, so that a stop asked for during the load ends
        // as cancelled even if the open returned false.
        StopWhenCancelled();
        // Each check runs only when those before it have passed. The first that fails sets
        // m_failure, and control goes on to the closing steps below without a transaction having
        // begun.
        if (!sourceOpened) {
            fail("Open source db", m_lastDatabaseError.empty() ? "The old database could not be opened"
                                                               : m_lastDatabaseError);
        } else if (const std::string problem = OldDatabaseProblem(m_sourceDb, m_sourcePath); !problem.empty()) {
            fail(problem, problem);
        } else if (!std::filesystem::exists(m_targetDatabase, error)) {
            fail(MissingDestination(m_targetDatabase), MissingDestination(m_targetDatabase));
        } else if (!m_targetDb.OpenDataBase(m_targetDatabase, password)) {
            fail("Open target db", m_lastDatabaseError.empty() ? "The diary's database could not be opened"
                                                               : m_lastDatabaseError);
        } else if (const std::string wrong = DestinationProblem(m_targetDb, m_targetDatabase); !wrong.empty()) {
            fail(wrong, wrong);
        } else {
            m_inPasses = true;
            StopWhenCancelled();
            CheckSourceColumns(m_sourceDb);
            // Files of an earlier unfinished run are dealt with before this run makes its own
            // note.
            RemoveLeftovers();
            // A silent run pairs what the destination holds already, as the
            // wizard would, so that a second run adds nothing.
            if (silent && m_profilePairs.empty())
                PairLikeTheWizard(*this, m_sourceDb, m_targetDb);
            m_writtenLogFiles.clear();
            m_journal = MakeRunNote();
            // The outer transaction spans all passes, and the row transactions of RunPass nest
            // inside it. Until it is committed, a rollback takes back every row of the run.
            if (!m_targetDb.BeginTrans())
                throw std::runtime_error("the destination cannot be written");
            // The highest IDs before the run, 0 for an empty table. They go back to the largest
            // int once the passes are over, here or in UndoRun, so the marks hold only while rows
            // are being added.
            m_itemsBefore = m_targetDb.QueryInteger("SELECT IFNULL(MAX(ID), 0) FROM Item", {});
            m_plansBefore = m_targetDb.QueryInteger("SELECT IFNULL(MAX(ID), 0) FROM Plan", {});
            WritePairs();
            // Returns normally too when a pass ended at a failed query: m_stopped is then set, and
            // the rows written so far go on to the commit.
            RunPasses();
            WriteLogFigures();
            // The last point where a stop can undo the run. With m_stoppable off, the load
            // callback cannot throw either, so the commit and what follows run through.
            StopWhenCancelled();
            m_stoppable = false;
            m_itemsBefore = m_plansBefore = std::numeric_limits<int>::max();
            if (!m_targetDb.CommitTrans())
                throw std::runtime_error("the destination could not be saved");
            // Discarded only after the commit: a run that dies earlier leaves its note behind, and
            // RemoveLeftovers can work from it next time.
            m_journal->Discard();
            m_journal.reset();
            StorePasswords();
            m_inPasses = false;
        }
        m_stoppable = false;
        m_targetDb.CloseDataBase();
        m_sourceDb.CloseDataBase();
        m_stepLog->WriteStamped("end");
        ReleaseData();
        m_stepLog.reset();
    } catch (const TRunCancelled&) {
        // This handler has to stand before the one for std::exception, which would otherwise catch
        // the stop and report it as a failure.
        m_inPasses = false;
        m_stoppable = false;
        UndoRun();
        WriteStepLog("CANCELLED: stopped by the user; nothing was written to the diary\n");
        m_stepLog.reset();
        return TRunResult::Cancelled;
    } catch (const std::exception& error) {
        m_inPasses = false;
        m_stoppable = false;
        // Also reached when a log file could not be written or the commit failed: all rows and
        // files of the run are taken back, unlike after a failed query, which RunPass handles
        // itself.
        UndoRun();
        WriteStepLog(std::string("ERROR:") + error.what() + "\n");
        m_stepLog.reset();
        m_failure = error.what();
    }
    // Passes stopped at a query that failed: what they wrote before it is
    // kept (a second run skips it), but the run did not do its work.
    if (!m_failure.empty() || !m_stopped.empty())
        return TRunResult::Failed;

    // Only a completed run gets here. With [UPDATE] RUN=1 the program is started from the
    // converter's folder; if it is not there, the run still counts as completed.
    if (ini.ReadInteger(UpdateSection, "RUN", 0) == 1) {
        const auto program = FindNoCase(m_programFolder, "Trevalix");
        std::error_code error;
        if (program && std::filesystem::is_regular_file(*program, error))
            m_startProgram(std::filesystem::absolute(*program), {});
    }
    return TRunResult::Completed;
}

std::string TOstrelMain::Summary() const
{
    // The order matters: a cancelled or failed run left no rows behind, so both texts can say that
    // the diary is unchanged. A run with m_stopped set did commit, and goes on to list its
    // figures.
    if (m_cancelled)
        return "The conversion was cancelled. The diary's database was left as it was.";
    if (!m_failure.empty()) {
        // Error texts may or may not end with a full stop; this avoids a double one.
        const bool stop = m_failure.back() == '.';
        return "The conversion failed: " + m_failure + (stop ? " " : ". ") + "The diary's database was left as it was.";
    }
    std::string text = "The conversion is complete.";
    if (!m_stopped.empty()) {
        const bool stop = m_stopped.back() == '.';
        text = "The conversion stopped: " + m_stopped + (stop ? " " : ". ") +
               "What it converted before that was kept in the diary; once the old database is mended, a second "
               "conversion adds the rest.";
    }
    int added = 0;
    for (const TLogFigures& figures : m_logFigures)
        added += figures.added;
    if (added == 0)
        text += " It added no log to the diary.";
    for (const TLogFigures& figures : m_logFigures)
        text += "\n" + FiguresText(figures) + ".";
    // After a list of figures the remark starts a new line; without one it follows the first
    // sentence after a blank.
    if (m_partial)
        text += std::string(m_logFigures.empty() ? " " : "\n") + "Some records were skipped: " + StepLogFileName().filename().string() + " names them.";
    for (const std::string& name : m_unstoredPasswords)
        text += "\nThe community password of " + name + " could not be stored: enter it again in the diary.";
    return text;
}

std::string TOstrelMain::FiguresText(const TLogFigures& figures)
{
    // One log added, three present and none refused reads "1 log added, 3 already in the diary, 0
    // refused" after the user's name.
    const auto logs = [](int n) { return std::to_string(n) + (n == 1 ? " log" : " logs"); };
    return figures.user + ": " + logs(figures.added) + " added, " + std::to_string(figures.present) +
           " already in the diary, " + std::to_string(figures.refused) + " refused";
}

void TOstrelMain::WriteLogFigures()
{
    // Written before the last check for a stop, so these lines may be followed by the CANCELLED
    // line; they then count logs that were rolled back.
    for (const TLogFigures& figures : m_logFigures)
        WriteStepLog("   " + FiguresText(figures) + "\n");
}

void TOstrelMain::WritePairs()
{
    // Which source profile joins which diary profile, so that a log left
    // out as already there can be traced to the profile it was found in.
    const auto nameOf = [](TADOData& db, const char* sql, int id) {
        const std::vector<Candidate> found = QueryCandidates(db, sql, {id});
        // An id without a row still gets its line, with an empty name: '' (12).
        return "'" + (found.empty() ? std::string() : found.front().name) + "' (" + std::to_string(id) + ")";
    };
    for (const auto& [source, target] : m_profilePairs)
        WriteStepLog("   the old profile " + nameOf(m_sourceDb, "SELECT NAME, ITEMID FROM ITEMS WHERE ITEMID=?", source) +
                     " joins the diary's profile " + nameOf(m_targetDb, "SELECT Name, ID FROM Item WHERE ID=?", target) +
                     ": its logs already in the diary are not added again\n");
}

void TOstrelMain::CountLogOf(int oldUserId)
{
    std::string user;
    if (const IDs* known = m_userIds.Last(oldUserId); known && !known->name.empty())
        user = known->name;
    else
        user = "The user " + std::to_string(oldUserId) + " of the old database";
    // Figures are kept by name, so users of the same name share one line in the summary.
    const auto figures = std::find_if(m_logFigures.begin(), m_logFigures.end(),
                                      [&](const TLogFigures& f) { return f.user == user; });
    // An index is kept rather than a pointer, as push_back may move the entries. When no entry
    // matches, the distance to the end is already the index of the one added next: with two
    // entries it is 2.
    m_rowFigures = static_cast<int>(figures - m_logFigures.begin());
    if (figures == m_logFigures.end())
        m_logFigures.push_back({user});
}

void TOstrelMain::LogPresent(const std::string& name, const std::string& oldItemId)
{
    // The index is -1 until CountLogOf has run for this row; the log then gets its line but no
    // figure.
    if (m_rowFigures >= 0)
        ++m_logFigures[static_cast<std::size_t>(m_rowFigures)].present;
    WriteStepLog("   log '" + name + "' (ITEMID " + oldItemId + ") is in the diary already: not added again\n");
}

void TOstrelMain::LogRefused(const std::string& name, const std::string& oldItemId, const std::string& why)
{
    // Counts the refusal itself, so a row step should return normally afterwards: an exception
    // would make RunPass count the same log a second time. Unlike a skipped row, this does not set
    // m_partial.
    if (m_rowFigures >= 0)
        ++m_logFigures[static_cast<std::size_t>(m_rowFigures)].refused;
    WriteStepLog("   log '" + name + "' (ITEMID " + oldItemId + ") refused: " + why + "\n");
}

void TOstrelMain::RemoveLeftovers()
{
    // The note is looked for in the folder of the destination database, so that database must be
    // open and m_targetDatabase set before this is called.
    const std::filesystem::path note =
        Training::TPendingLogFiles::ConverterNote(std::filesystem::path(m_targetDatabase).parent_path());
    const int removed = Training::TPendingLogFiles::RemoveUnheld(note, [this](int id) {
        // A log the destination holds keeps its file; so does one that cannot be told.
        return m_targetDb.QueryInteger("SELECT count(*) FROM Item WHERE ID = ?", {id}) != 0;
    });
    if (removed > 0)
        WriteStepLog("   " + std::to_string(removed) + " files of an unfinished earlier run removed\n");
}

void TOstrelMain::StopOnUnwrittenFile(const std::filesystem::path& file)
{
    std::string why = "the file " + file.filename().string() + " could not be written in " +
                      file.parent_path().string();
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(file.parent_path(), error);
    // The free space is given in whole megabytes, rounded down: 5,500,000 bytes read "5 MB". It is
    // left out when the system cannot tell it.
    if (!error)
        why += " (" + std::to_string(space.available / (1024 * 1024)) + " MB free there)";
    // RunPass passes this exception on instead of skipping the row, so RunConversion undoes the
    // whole run.
    throw TRunStopped(why + "; the conversion stopped at it");
}

void TOstrelMain::StopOnFailedQuery()
{
    // Meant for use inside a row step, where RunPass rolls back the current row and ends the
    // passes while earlier rows are kept. Thrown elsewhere in a pass, it would reach RunConversion
    // and undo everything.
    throw TQueryFailed();
}

void TOstrelMain::NoteLogFile(const std::filesystem::path& file)
{
    // The note lies beside the log files: when it cannot grow, no log can.
    try {
        if (m_journal)
            m_journal->Note(file);
    } catch (const std::runtime_error& error) {
        // Turned into TRunStopped because RunPass would take a plain runtime_error for one bad row
        // and go on to the next.
        throw TRunStopped(std::string(error.what()) + "; the conversion stopped at the log file " +
                          file.filename().string());
    }
}

void TOstrelMain::PendPassword(int userId, const std::string& name, const std::string& password)
{
    // An empty password is not queued, so it can never be reported as one that could not be
    // stored.
    if (!password.empty())
        m_pendingPasswords.push_back({userId, name, password});
}

void TOstrelMain::StorePasswords()
{
    // Stored only now that the rows are committed: a run rolled back leaves
    // no password behind.
    for (const PendingPassword& pending : m_pendingPasswords) {
        // Without a Coach row for this ID there is nobody to store the password for, and nothing
        // is reported.
        if (m_targetDb.QueryInteger("SELECT count(*) FROM Coach WHERE ID = ?", {pending.userId}) <= 0)
            continue;
        // A missing store, an unavailable one and a failed Store all lead to the same end: the
        // user is named in the step log and in Summary. The run itself stays completed, as its
        // rows are already committed.
        if (m_kvPasswords && m_kvPasswords->Available() && m_kvPasswords->Store(pending.userId, pending.password))
            continue;
        m_unstoredPasswords.push_back(pending.name);
        WriteStepLog("   The community password of " + pending.name +
                     " could not be stored (no secret service): enter it again in the diary\n");
    }
    m_pendingPasswords.clear();
}

// Brings the destination back to its state before the run. It may be called at any stage: without
// an open transaction, written files or a note, those steps do nothing.
void TOstrelMain::UndoRun()
{
    m_pendingPasswords.clear();
    m_itemsBefore = m_plansBefore = std::numeric_limits<int>::max();
    if (m_targetDb.Connected() && m_targetDb.Connection().InTransaction()) {
        // More than one level may be open, so it rolls back until none is left. A rollback that
        // fails ends the loop, which would otherwise never finish.
        while (m_targetDb.Connection().InTransaction())
            if (!m_targetDb.RollbackTrans())
                break;
    }
    // Only the files the run made: whatever else lies in the folder stays.
    for (const auto& file : m_writtenLogFiles)
        Training::TPendingLogFiles::RemoveOwnFile(file);
    m_writtenLogFiles.clear();
    // The note goes after the files it names, so an interruption before this point still leaves a
    // trace of them.
    if (m_journal)
        m_journal->Discard();
    m_journal.reset();
    m_targetDb.CloseDataBase();
    m_sourceDb.CloseDataBase();
}

void TOstrelMain::RunPasses()
{
    struct Pass {
        const char* line;
        int (TOstrelMain::*run)();
    };
    // The passes run in the order of this table; the bracketed numbers are only text for the step
    // log.
    static const Pass passes[] = {
        {"[1.] Read users and coaches", &TOstrelMain::ConvertUsers},
        {"[2.] Read Teams", &TOstrelMain::ConvertTeams},
        {"[3.] Read athletes", &TOstrelMain::ConvertAthletes},
        {"[5.] Read folders", &TOstrelMain::ConvertFolders},
        {"[6.] Read activities", &TOstrelMain::ConvertActivities},
        {"[7.] Read logs", &TOstrelMain::ConvertLogs},
        {"[8.] Read manual logs", &TOstrelMain::ConvertManualLogs},
        {"[9.] Read Training-programs", &TOstrelMain::ConvertTrainingPrograms},
        {"[10.] Read plans", &TOstrelMain::ConvertPlans},
    };
    for (const Pass& pass : passes) {
        StopWhenCancelled();
        m_stepLog->WriteStamped(pass.line);
        // RunPass returns -1 after a failed query of the old database; the remaining passes are
        // then not started.
        if ((this->*pass.run)() == -1)
            break;
    }
}

void TOstrelMain::ReleaseData()
{
    if (m_sourceSet != -1)
        m_sourceDb.KillDataSet(m_sourceSet);
    if (m_targetSet != -1)
        m_targetDb.KillDataSet(m_targetSet);
    // -1 stands for no data set, so the next RunPass creates one instead of refreshing a released
    // one.
    m_sourceSet = -1;
    m_targetSet = -1;
    m_userIds.clear();
    m_teamIds.clear();
    m_athleteIds.clear();
    m_folderIds.clear();
    m_activityIds.clear();
    m_programIds.clear();
    m_userZones.clear();
}

// Runs sql on the old database and calls rowStep once for each record, which reads the current
// record through ReadInt, ReadText and the like. Returns 0 when all rows were visited, even if
// some were skipped, and -1 when a query failed. afterLoop may be empty and runs only after a full
// loop, outside any row transaction.
int TOstrelMain::RunPass(IdList* list, const std::string& sql, const std::string& stepText,
                         const std::function<void()>& rowStep, const std::function<void()>& afterLoop)
{
    if (list)
        list->clear();
    m_sql = sql;
    // One data set serves all passes; after the first, only its query changes.
    if (m_sourceSet == -1)
        m_sourceSet = m_sourceDb.CreateDataSet(m_sql);
    else
        m_sourceDb.RefreshDataSet2(m_sourceSet, m_sql);

    int begun = 0;
    int count = 0;
    // The destructor writes the closing line on every way out, exceptions included. It holds
    // references, so it sees the final numbers. A stop at the third of twelve rows gives
    // "succeed:3/12": rows are counted when begun, and skipped ones count too.
    struct ClosingLine {
        TOstrelMain& main;
        const int& begun;
        const int& count;
        ~ClosingLine()
        {
            main.WriteStepLog("   -> succeed:" + std::to_string(begun) + "/" + std::to_string(count) + "\n");
        }
    } closing{*this, begun, count};

    // The passes stop at a query that failed: its rows were not read.
    const auto stopPasses = [this](bool queried) {
        m_stopped = m_lastDatabaseError.empty() ? std::string("a query of the old database failed")
                                                : m_lastDatabaseError;
        WriteStepLog(queried ? "FAILED: Read source dataset: " + m_stopped + "\n" : "FAILED: Create source dataset\n");
        return -1;
    };
    if (m_sourceSet == -1)
        return stopPasses(false);
    m_sourceDb.OpenDataSet(m_sourceSet);
    count = m_sourceDb.GetDataSetRecordCount(m_sourceSet);
    if (count < 0) {
        // A negative count means the query failed; it is set to 0 so that the closing line reads
        // "0/0".
        count = 0;
        return stopPasses(true);
    }
    m_sourceDb.FirstDataSetRecord(m_sourceSet);
    for (int i = 0; i < count; ++i) {
        ++begun;
        m_progress.SetStep(stepText, i + 1, count);
        StopWhenCancelled();
        // A row is written whole or not at all.
        const bool savepoint = m_targetDb.Connected() && m_targetDb.BeginTrans();
        // Reset for each row, so that a row whose step does not call CountLogOf cannot change the
        // figures of the user before it.
        m_rowFigures = -1;
        m_rowAdded = false;
        try {
            rowStep();
            // A failed commit throws into the last handler below, which rolls the row back and
            // counts it as refused. That is why a log is counted as added only after this line.
            if (savepoint && !m_targetDb.CommitTrans())
                throw std::runtime_error("the row could not be saved");
            if (m_rowFigures >= 0 && m_rowAdded)
                ++m_logFigures[static_cast<std::size_t>(m_rowFigures)].added;
        } catch (const TRunCancelled&) {
            if (savepoint)
                m_targetDb.RollbackTrans();
            // Rethrown, so that it reaches RunConversion and the whole run is undone, not just
            // this row.
            throw;
        } catch (const TRunStopped&) {
            if (savepoint)
                m_targetDb.RollbackTrans();
            throw;
        } catch (const TQueryFailed&) {
            if (savepoint)
                m_targetDb.RollbackTrans();
            // Only this row is lost; the rows before it stay in the outer transaction, which
            // RunConversion still commits.
            return stopPasses(true);
        } catch (const std::exception& error) {
            if (savepoint)
                m_targetDb.RollbackTrans();
            if (m_rowFigures >= 0)
                ++m_logFigures[static_cast<std::size_t>(m_rowFigures)].refused;
            // ReadText reads the current record, so the line has to be written before the data set
            // moves on.
            MarkPartial("   ITEMID " + ReadText("ITEMID") + " skipped: " + error.what() + "\n");
        }
        m_sourceDb.NextDataSetRecord(m_sourceSet);
    }
    // The last step text may have come too soon after a repaint; this makes sure that it is shown.
    m_progress.Flush();
    if (afterLoop)
        afterLoop();
    return 0;
}

int TOstrelMain::ReadInt(const std::string& column)
{
    return RoundedInt(m_sourceDb.ReadField(m_sourceSet, column));
}

double TOstrelMain::ReadFloat(const std::string& column)
{
    return RealOf(m_sourceDb.ReadField(m_sourceSet, column));
}

bool TOstrelMain::ReadBool(const std::string& column)
{
    // Jet stores a true Yes/No field as -1, so the test is for anything but 0.
    return ReadInt(column) != 0;
}

std::string TOstrelMain::ReadText(const std::string& column)
{
    return m_sourceDb.ReadFieldText(m_sourceSet, column);
}

int TOstrelMain::InsertRow(const std::string& table, const std::string& keyField, const Fields& fields)
{
    m_targetDb.AddRecord();
    for (const auto& [name, value] : fields)
        m_targetDb.AddField(name, value);
    const int id = m_targetDb.InsertRecords(table, keyField, true);
    // Throwing here spares the row steps a check of the result: RunPass rolls back what the row
    // has written so far and skips it.
    if (id == -1)
        throw std::runtime_error("the " + table + " row could not be written");
    return id;
}


} // namespace Vaskel::Converter
