// Temporary files that a save killed in its middle leaves behind: removed
// when their process is gone, kept while it runs.
#include "Common/Storage/FileReplace.h"

#include "Common/Storage/tests/StorageTestSupport.h"
#include "testing/TestSupport/ChildProcess.h"

#include <unistd.h>

namespace {

using namespace StorageTest;
using Vaskel::Storage::FilePart;
using Vaskel::Storage::ReplaceFileContent;

// The pid of a child that has already ended (-1: none could be started).
pid_t DeadPid()
{
    Vaskel::Testing::ChildProcess child = Vaskel::Testing::ChildProcess::Run([] { return 0; });
    const pid_t pid = child.pid();
    return child.ExitCode() == 0 ? pid : -1;
}

std::string TemporaryOf(pid_t pid)
{
    return ".vlf-" + std::to_string(pid) + "-7.tmp";
}

class FileReplaceTest : public TempFolderTest {};

TEST_F(FileReplaceTest, TheFirstSaveRemovesTemporariesOfDeadProcessesOnly)
{
    const pid_t dead = DeadPid();
    ASSERT_GT(dead, 0);
    const std::string stale = TemporaryOf(dead);
    const std::string parents = TemporaryOf(::getppid());   // a live process's save in progress
    const std::string ours = TemporaryOf(::getpid());
    for (const std::string& name : {stale, parents, ours, std::string(".vlf-notes.tmp"), std::string("Log1.dat")})
        WriteBytes(dir / name, "half a log");

    const std::string content = "new content";
    const FilePart part{content.data(), content.size()};
    ASSERT_TRUE(ReplaceFileContent(Path("Log1.dat"), {&part, 1}));

    EXPECT_FALSE(fs::exists(dir / stale));
    EXPECT_TRUE(fs::exists(dir / parents));
    EXPECT_TRUE(fs::exists(dir / ours));
    EXPECT_TRUE(fs::exists(dir / ".vlf-notes.tmp"));   // not a name of ours
    EXPECT_EQ(ReadBytes(dir / "Log1.dat"), content);
}

TEST_F(FileReplaceTest, RemovingStaleTemporariesCountsWhatItRemoved)
{
    WriteBytes(dir / TemporaryOf(DeadPid()), "x");
    WriteBytes(dir / TemporaryOf(DeadPid()), "y");
    WriteBytes(dir / TemporaryOf(::getppid()), "z");
    EXPECT_EQ(Vaskel::Storage::RemoveStaleTemporaries(dir.string()), 2);
    EXPECT_EQ(Vaskel::Storage::RemoveStaleTemporaries(dir.string()), 0);
    EXPECT_EQ(Vaskel::Storage::RemoveStaleTemporaries((dir / "missing").string()), 0);
}

} // namespace
