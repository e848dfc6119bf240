// A killed import leaves its note and the log files it named; the data
// module's next start removes those no stored log names, nothing else.
#include "Data/LogFileNote.h"

#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;
using Training::TLogFileNote;

class LogFileNoteTest : public Testing::TrDataLogsFixture {
protected:
    fs::path Data() const { return m_folder / "Data"; }

    static void Write(const fs::path& file) { std::ofstream(file, std::ios::binary) << "log"; }

    // Runs `work` in a child process that then ends at once, skipping every
    // destructor, as a kill would; returns its process id.
    static pid_t EndedProcess(const std::function<void()>& work)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            work();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }
};

TEST_F(LogFileNoteTest, TheNextStartRemovesTheNotedFilesThatNoLogHolds)
{
    const int held = NewStoredLog(NewTestAthlete("Anna"), -1);
    ASSERT_TRUE(fs::exists(LogPath(held)));
    const int orphan = held + 100;
    const pid_t killed = EndedProcess([&] {
        // Never destroyed: the process ends with its note in place.
        auto* note = new TLogFileNote(Data());
        for (const fs::path& file : {LogPath(held), LogPath(orphan), Data() / "Other.dat"}) {
            note->Note(file);
            Write(file);
        }
    });
    ASSERT_TRUE(fs::exists(TLogFileNote::FileOf(Data(), killed)));
    ASSERT_TRUE(fs::exists(LogPath(orphan)));
    // The note of a process that is still running (this one) is left alone:
    // its import may be under way.
    const int running = held + 200;
    std::ofstream(TLogFileNote::FileOf(Data(), ::getpid())) << "Log" << running << ".dat\n";
    Write(LogPath(running));

    Reopen();
    EXPECT_FALSE(fs::exists(LogPath(orphan)));
    EXPECT_FALSE(fs::exists(TLogFileNote::FileOf(Data(), killed)));
    EXPECT_TRUE(fs::exists(LogPath(held)));
    EXPECT_TRUE(fs::exists(Data() / "Other.dat"));   // no log file: never removed
    EXPECT_TRUE(fs::exists(LogPath(running)));
    EXPECT_TRUE(fs::exists(TLogFileNote::FileOf(Data(), ::getpid())));
    // The stored log is whole.
    EXPECT_NE(m_logs->GetLog(held), nullptr);
}

TEST_F(LogFileNoteTest, AFinishedNoteLeavesNothing)
{
    {
        TLogFileNote note(Data());
        note.Note(LogPath(7));
        EXPECT_TRUE(fs::exists(TLogFileNote::FileOf(Data(), ::getpid())));
    }
    EXPECT_FALSE(fs::exists(TLogFileNote::FileOf(Data(), ::getpid())));
    // A folder that cannot take the note: the file must not be written.
    TLogFileNote nowhere(m_folder / "missing");
    EXPECT_THROW(nowhere.Note(m_folder / "missing" / "Log7.dat"), std::runtime_error);
}

} // namespace
} // namespace Vaskel
