// A killed import leaves its note and the log files it named; the data
// module's next start removes those no stored log names, nothing else.
#include "Data/PendingLogFiles.h"

#include "Common/OS/FileReplace.h"

#include "Data/tests/TrDataLogsFixture.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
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
    // report on the threads it inherited); returns its process id once it
    // is collected (-1 when it did not end so within the bound).
    static pid_t EndedProcess(const std::function<void()>& work)
    {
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

// An import killed in the middle of writing a log file leaves its note and
// the half-written temporary file. Killed, its process may still wait to be
// collected by its parent when the diary starts again: it has ended all the
// same, and the next start removes what it left.
TEST_F(PendingLogFilesTest, TheNextStartRemovesWhatAnImportKilledMidWriteLeft)
{
    const int orphan = NewStoredLog(NewTestAthlete("Anna"), -1) + 100;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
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

} // namespace
} // namespace Vaskel
