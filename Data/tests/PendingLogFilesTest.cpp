// A killed import leaves its note and the log files it named; the data
// module's next start removes those no stored log names, nothing else.
#include "Data/PendingLogFiles.h"

#include "Common/OS/FileReplace.h"
#include "Data/WholeLogFile.h"

#include "Data/tests/TrDataLogsFixture.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;
using Training::TPendingLogFiles;

class PendingLogFilesTest : public Testing::TrDataLogsFixture {
protected:
    fs::path Data() const { return m_folder / "Data"; }

    static void Write(const fs::path& file) { std::ofstream(file, std::ios::binary) << "log"; }

    // Runs `work` in a child process that is then killed, so that nothing
    // of its exit runs (no destructor, no exit handler, no sanitizer's exit
    // report); returns its process id once it is collected (-1 when it did
    // not end so within the bound).
    pid_t EndedProcess(const std::function<void()>& work)
    {
        StopThreads();
        Testing::ChildProcess child = Testing::ChildProcess::Run([&] {
            work();
            ::raise(SIGKILL);
            return 1;
        });
        const pid_t id = child.pid();
        const std::optional<int> status = child.Wait();
        return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL ? id : -1;
    }
};

TEST_F(PendingLogFilesTest, TheNextStartRemovesTheNotedFilesThatNoLogHolds)
{
    const int held = NewStoredLog(NewTestAthlete("Anna"), -1);
    ASSERT_TRUE(fs::exists(LogPath(held)));
    const int orphan = held + 100;
    const pid_t killed = EndedProcess([&] {
        // Never destroyed: the process ends with its note in place.
        auto* note = new TPendingLogFiles(TPendingLogFiles::NoteOfProcess(Data(), ::getpid()), true);
        for (const fs::path& file : {LogPath(held), LogPath(orphan), Data() / "Other.dat"}) {
            note->Note(file);
            Write(file);
        }
    });
    ASSERT_TRUE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), killed)));
    ASSERT_TRUE(fs::exists(LogPath(orphan)));
    // The note of a process that is still running (this one) is left alone:
    // its import may be under way.
    const int running = held + 200;
    std::ofstream(TPendingLogFiles::NoteOfProcess(Data(), ::getpid())) << "Log" << running << ".dat\n";
    Write(LogPath(running));

    Reopen();
    EXPECT_FALSE(fs::exists(LogPath(orphan)));
    EXPECT_FALSE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), killed)));
    EXPECT_TRUE(fs::exists(LogPath(held)));
    EXPECT_TRUE(fs::exists(Data() / "Other.dat"));   // no log file: never removed
    EXPECT_TRUE(fs::exists(LogPath(running)));
    EXPECT_TRUE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), ::getpid())));
    // The stored log is whole.
    EXPECT_NE(m_logs->GetLog(held), nullptr);
}

// A store killed between its halves (the file written and flushed, the
// rows not added) leaves the file under its reserved ID: the next start
// removes it, and the ID is never given to another item.
TEST_F(PendingLogFilesTest, TheNextStartRemovesTheFileOfALogKilledBeforeItsRows)
{
    const int held = NewStoredLog(NewTestAthlete("Anna"), -1);
    int reserved = -1;
    std::string file;
    ValueEvents::ReserveWholeLogEvent reserve(ValueEvents::ReserveWholeLog{&reserved, &file, nullptr});
    ValueEvents::ReserveWholeLogEvent::Publisher().Notify(reserve);
    ASSERT_EQ(reserved, held + 1);
    ASSERT_EQ(file, LogPath(reserved).string());
    const pid_t killed = EndedProcess([&] {
        // As the package import's run: its note names the file before it is written.
        auto* note = new TPendingLogFiles(TPendingLogFiles::NoteOfProcess(Data(), ::getpid()), true);
        note->NoteTemporaries();
        note->Note(file);
        Training::WriteWholeLogFile(file, reserved, [](Training::TrainingLog& log, int) {
            log.GetHrSamples().SetValue(std::vector<int>(100000, 120));
        }).release();
    });
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(fs::exists(LogPath(reserved)));

    Reopen();
    EXPECT_FALSE(fs::exists(LogPath(reserved)));
    EXPECT_FALSE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), killed)));
    EXPECT_TRUE(fs::exists(LogPath(held)));
    for (const auto& entry : fs::directory_iterator(Data()))
        EXPECT_NE(entry.path().filename().string().rfind(".vlf-", 0), 0u) << entry.path();
    LogIn(m_user);
    const int next = NewStoredLog(NewTestAthlete("Bert"), -1);
    EXPECT_GT(next, reserved + 1);   // the athlete, then the log, both after the reserved ID
}

// An import killed in the middle of writing a log file leaves its note and
// the half-written temporary file. Killed, its process may still wait to be
// collected by its parent when the diary starts again: it has ended all the
// same, and the next start removes what it left.
TEST_F(PendingLogFilesTest, TheNextStartRemovesWhatAnImportKilledMidWriteLeft)
{
    const int orphan = NewStoredLog(NewTestAthlete("Anna"), -1) + 100;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    StopThreads();
    Testing::ChildProcess import = Testing::ChildProcess::Run([&] {
        ::close(ready[0]);
        // As the import writes: noted first, then replaced through a temporary file.
        auto* note = new TPendingLogFiles(TPendingLogFiles::NoteOfProcess(Data(), ::getpid()), true);
        note->Note(LogPath(orphan));
        Os::ReplaceFileBy(LogPath(orphan), [&](const fs::path& temporary) {
            std::ofstream(temporary, std::ios::binary) << std::string(1u << 20, 'x');
            const char half = 1;
            if (::write(ready[1], &half, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();   // killed here, half way
            return true;
        });
        return 0;
    });
    ASSERT_TRUE(import.started());
    const pid_t child = import.pid();
    ::close(ready[1]);
    pollfd mid{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&mid, 1, 10000), 1);
    ::close(ready[0]);
    // Ended, but not collected yet: it stays a zombie until the end of the test.
    ASSERT_TRUE(import.Kill());
    const std::string temporaryPrefix = ".vlf-" + std::to_string(child) + "-";
    const auto temporaries = [&] {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(Data()))
            count += entry.path().filename().string().starts_with(temporaryPrefix) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(temporaries(), 1);
    ASSERT_TRUE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), child)));

    Reopen();
    EXPECT_EQ(temporaries(), 0);
    EXPECT_FALSE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), child)));
    EXPECT_FALSE(fs::exists(LogPath(orphan)));
}

TEST_F(PendingLogFilesTest, AFinishedNoteLeavesNothing)
{
    {
        TPendingLogFiles note(TPendingLogFiles::NoteOfProcess(Data(), ::getpid()), true);
        note.Note(LogPath(7));
        EXPECT_TRUE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), ::getpid())));
    }
    EXPECT_FALSE(fs::exists(TPendingLogFiles::NoteOfProcess(Data(), ::getpid())));
    // A folder that cannot take the note: the file must not be written.
    TPendingLogFiles nowhere(TPendingLogFiles::NoteOfProcess(m_folder / "missing", ::getpid()));
    EXPECT_THROW(nowhere.Note(m_folder / "missing" / "Log7.dat"), std::runtime_error);
}


// Each change of the diary keeps a note of its own, named after its process
// and the change: the start takes up those of ended processes whatever the
// change, and leaves those of a running one and names of no note.
TEST_F(PendingLogFilesTest, TheNotesOfChangesOfEndedProcessesAreTakenUp)
{
    const int unfinished = NewStoredLog(NewTestAthlete("Anna"), -1) + 100;
    const pid_t ended = EndedProcess([] {});
    ASSERT_GT(ended, 0);
    const std::string endedId = std::to_string(ended);
    const std::string runningId = std::to_string(::getpid());
    const struct {
        std::string note;
        bool takenUp;
    } cases[] = {
        {"Trevalix." + endedId + ".split.pending", true},
        {"Trevalix." + endedId + ".merge12.pending", true},
        {"Trevalix." + runningId + ".split.pending", false},
        {"Trevalix." + endedId + ".Split.pending", false},
        {"Trevalix." + endedId + "..pending", false},
        {"Trevalix." + endedId + ".split.old.pending", false},
        {"Trevalix.x" + endedId + ".split.pending", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        std::ofstream(Data() / c.note) << "unfinished Log" << unfinished << ".dat\n";
        Write(LogPath(unfinished));
        Reopen();
        EXPECT_EQ(fs::exists(LogPath(unfinished)), !c.takenUp);
        EXPECT_EQ(fs::exists(Data() / c.note), !c.takenUp);
        fs::remove(Data() / c.note);
        fs::remove(LogPath(unfinished));
    }
    EXPECT_EQ(TPendingLogFiles::NoteOfChange(Data(), 42, "split"), Data() / "Trevalix.42.split.pending");
}

// An unfinished change's log goes whole, rows and file, even where its rows
// were committed; a line that names no log file of the note's folder is
// never followed.
TEST_F(PendingLogFilesTest, TheLogsOfAnUnfinishedChangeGoWithTheirRows)
{
    const int athlete = NewTestAthlete("Anna");
    const int kept = NewStoredLog(athlete, -1);
    const int undone = NewStoredLog(athlete, -1);
    const fs::path outside = m_folder / ("Log" + std::to_string(kept) + ".dat");
    Write(outside);
    const pid_t killed = EndedProcess([&] {
        auto* note = new TPendingLogFiles(TPendingLogFiles::NoteOfChange(Data(), ::getpid(), "split"));
        note->NoteUnfinished(LogPath(undone));
    });
    ASSERT_GT(killed, 0);
    std::ofstream(TPendingLogFiles::NoteOfChange(Data(), killed, "split"), std::ios::app)
        << "unfinished ../Log" << kept << ".dat\nunfinished Log" << kept << "x.dat\n";

    Reopen();
    EXPECT_FALSE(fs::exists(LogPath(undone)));
    EXPECT_TRUE(Column("Item", undone, "ID").IsNull());
    EXPECT_TRUE(Column("Log", undone, "ID").IsNull());
    EXPECT_TRUE(fs::exists(LogPath(kept)));
    EXPECT_FALSE(Column("Log", kept, "ID").IsNull());
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(TPendingLogFiles::NoteOfChange(Data(), killed, "split")));
}

// A conversion killed on the way leaves its note and the log files of ids
// the database never kept, which it hands out again: the diary's next start
// removes them, as the converter's next run would. Only regular files the
// run could have made go; a note of a conversion still running stays.
TEST_F(PendingLogFilesTest, TheNextStartRemovesWhatAKilledConversionLeft)
{
    const int held = NewStoredLog(NewTestAthlete("Anna"), -1);
    const int orphans[] = {held + 1, held + 2, held + 300};
    const fs::path outside = m_folder / "Elsewhere.dat";
    Write(outside);
    const int linked = held + 4;
    const int pipe = held + 5;
    const pid_t killed = EndedProcess([&] {
        auto* note = new TPendingLogFiles(TPendingLogFiles::ConverterNote(Data()));
        for (const int id : orphans) {
            note->Note(LogPath(id));
            Write(LogPath(id));
        }
        note->Note(LogPath(held));
        // Names of files the run did not make: a link leading out, a pipe.
        note->Note(LogPath(linked));
        fs::create_symlink(outside, LogPath(linked));
        note->Note(LogPath(pipe));
        ::mkfifo(LogPath(pipe).c_str(), 0600);
    });
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(fs::exists(TPendingLogFiles::ConverterNote(Data())));

    Reopen();
    for (const int id : orphans)
        EXPECT_FALSE(fs::exists(LogPath(id))) << id;
    EXPECT_FALSE(fs::exists(TPendingLogFiles::ConverterNote(Data())));
    EXPECT_TRUE(fs::exists(LogPath(held)));
    EXPECT_NE(m_logs->GetLog(held), nullptr);
    EXPECT_TRUE(fs::is_symlink(LogPath(linked)));
    EXPECT_TRUE(fs::is_regular_file(outside));
    EXPECT_TRUE(fs::is_fifo(LogPath(pipe)));

    // A conversion under way (its note names this running process, alone
    // or after a killed one's) keeps what it wrote; so does one whose note
    // names no process at all.
    const std::string killedLine = ".vlf-" + std::to_string(killed) + "-*.tmp\n";
    for (const std::string& before : {std::string(), killedLine, std::string("-")}) {
        const int writing = held + 400;
        if (before == "-") {
            std::ofstream(TPendingLogFiles::ConverterNote(Data())) << "Log" << writing << ".dat\n";
        } else {
            std::ofstream(TPendingLogFiles::ConverterNote(Data())) << before;
            TPendingLogFiles note(TPendingLogFiles::ConverterNote(Data()));
            note.Note(LogPath(writing));
        }
        Write(LogPath(writing));
        Reopen();
        EXPECT_TRUE(fs::exists(LogPath(writing))) << before;
        EXPECT_TRUE(fs::exists(TPendingLogFiles::ConverterNote(Data()))) << before;
        fs::remove(TPendingLogFiles::ConverterNote(Data()));
        fs::remove(LogPath(writing));
    }
}

// A note that is no file a run wrote is neither read through nor waited on.
TEST_F(PendingLogFilesTest, ANoteThatIsAPipeOrALinkIsLeftAlone)
{
    const int orphan = NewStoredLog(NewTestAthlete("Anna"), -1) + 100;
    const pid_t ended = EndedProcess([] {});
    ASSERT_GT(ended, 0);
    const fs::path realNote = m_folder / "note.txt";
    std::ofstream(realNote) << ".vlf-" << ended << "-*.tmp\nLog" << orphan << ".dat\n";
    const fs::path diaryNote = TPendingLogFiles::NoteOfProcess(Data(), ended);
    const fs::path converterNote = TPendingLogFiles::ConverterNote(Data());
    for (const bool pipe : {true, false}) {
        Write(LogPath(orphan));
        for (const fs::path& note : {diaryNote, converterNote}) {
            if (pipe)
                ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
            else
                fs::create_symlink(realNote, note);
        }
        // In a child with a bound: a read that waits on the pipe fails the
        // test instead of holding it. The child ends killed, as the others.
        const pid_t cleaned = EndedProcess([&] {
            if (TPendingLogFiles::CleanUp(Data(), [](int) { return false; }) != 0)
                ::_exit(1);
        });
        EXPECT_GT(cleaned, 0) << (pipe ? "pipe" : "link");
        EXPECT_TRUE(fs::exists(LogPath(orphan))) << (pipe ? "pipe" : "link");
        for (const fs::path& note : {diaryNote, converterNote}) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(note))) << note;
            fs::remove(note);
        }
    }
    EXPECT_TRUE(fs::is_regular_file(realNote));
}

// A save that no note covers (a log or the header cache written again, the
// database built beside its place) killed in its middle leaves its
// temporary file, and SQLite's journal beside a database's. The next start
// removes those of ended writers, judged as notes are: a process given the
// writer's id later does not keep them, the writer itself running does.
// Only the exact names a save makes, as regular files: nothing else goes.
TEST_F(PendingLogFilesTest, TheNextStartRemovesTheTemporariesOfEndedWritersOnly)
{
    const pid_t ended = EndedProcess([] {});
    ASSERT_GT(ended, 0);
    Testing::ChildProcess running = Testing::ChildProcess::Run([] {
        for (;;)
            ::pause();
        return 0;
    });
    ASSERT_TRUE(running.started());
    const std::string e = std::to_string(ended);
    const std::string r = std::to_string(running.pid());
    const std::vector<std::string> gone{
        ".vlf-" + e + "-1.tmp",         ".vlf-" + e + "-1073741825.tmp", ".vlf-" + e + "-2.tmp-journal",
        ".vlf-" + e + "-2.tmp-wal",     ".vlf-" + e + "-2.tmp-shm",
        // The running process has the id of a writer that changed it before
        // that process started: the writer has ended.
        ".vlf-" + r + "-9.tmp",
    };
    const std::vector<std::string> kept{
        ".vlf-" + r + "-1.tmp", ".vlf-" + r + "-1.tmp-journal",   // the running writer's
        ".vlf-0" + e + "-1.tmp", ".vlf-+" + e + "-1.tmp",  ".vlf- " + e + "-1.tmp", ".vlf-" + e + "-01.tmp",
        ".vlf-" + e + "--1.tmp", ".vlf-" + e + "-.tmp",    ".vlf-" + e + ".tmp",    ".vlf-" + e + "-1.tmp.bak",
        "x.vlf-" + e + "-1.tmp", ".vlf-" + e + "-1.tmp-journal-wal", ".VLF-" + e + "-1.tmp",
        ".vlf-" + e + "-1.TMP",  ".vlf-" + e + "-1-2.tmp", "Log7.dat.tmp",
    };
    for (const std::vector<std::string>* names : {&gone, &kept})
        for (const std::string& name : *names)
            Write(Data() / name);
    // Changed an hour before the running process started.
    const timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Data() / gone.back()).c_str(), longAgo, 0), 0);
    // Names a save makes, but no file a save made: a link (to a file and to
    // nothing) and a folder.
    const fs::path target = m_folder / "target.dat";
    Write(target);
    fs::create_symlink(target, Data() / (".vlf-" + e + "-3.tmp"));
    fs::create_symlink(m_folder / "none", Data() / (".vlf-" + e + "-4.tmp"));
    fs::create_directory(Data() / (".vlf-" + e + "-5.tmp"));

    Reopen();
    for (const std::string& name : gone)
        EXPECT_FALSE(fs::exists(fs::symlink_status(Data() / name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::is_regular_file(Data() / name)) << name;
    EXPECT_TRUE(fs::is_symlink(Data() / (".vlf-" + e + "-3.tmp")));
    EXPECT_TRUE(fs::is_symlink(Data() / (".vlf-" + e + "-4.tmp")));
    EXPECT_TRUE(fs::is_directory(Data() / (".vlf-" + e + "-5.tmp")));
    EXPECT_TRUE(fs::is_regular_file(target));
}

} // namespace
} // namespace Vaskel
