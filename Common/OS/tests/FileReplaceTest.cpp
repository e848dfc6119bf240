#include "Common/OS/FileReplace.h"

#include "Common/OS/IniFile.h"
#include "Common/SWToolkit/tests/TempFolder.h"
#include "FileSizeLimit.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vaskel;
using SwToolkit::Testing::ReadFile;
using SwToolkit::Testing::TempFolder;
using SwToolkit::Testing::WriteFile;
namespace fs = std::filesystem;

namespace {

// The names in the folder other than the ones given.
std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& known)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            names.push_back(name);
    }
    return names;
}

bool Replace(const fs::path& file, const std::string& text, std::string* error = nullptr)
{
    const Os::FilePart part {text.data(), text.size()};
    return Os::ReplaceFileContent(file.string(), std::span(&part, 1), error);
}

class FileReplaceTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path file = folder / "target.dat";
};

TEST_F(FileReplaceTest, ReplacesTheContentAndKeepsThePermissions)
{
    WriteFile(file, "old content");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string first = "first part|", second = "second part";
    const Os::FilePart parts[] = {{first.data(), first.size()}, {nullptr, 0}, {second.data(), second.size()}};
    ASSERT_TRUE(Os::ReplaceFileContent(file.string(), parts));
    EXPECT_EQ(ReadFile(file), "first part|second part");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(Others(folder.Path(), {"target.dat"}).empty());
}

// A write that fails midway (the disk fills: the file may not grow past
// 4 KiB) leaves the old file as it was and no temporary file behind.
TEST_F(FileReplaceTest, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string old(3000, 'o');
    WriteFile(file, old);
    std::string error;
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(Replace(file, std::string(100000, 'n'), &error));
    }
    EXPECT_EQ(error.rfind("write: ", 0), 0u) << error;
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_TRUE(Others(folder.Path(), {"target.dat"}).empty());
}

// A file describing a running process is replaced as whole, unflushed: the
// new content or, when the write fails, the old one, and no temporary file.
TEST_F(FileReplaceTest, RuntimeFileIsReplacedWholeOrNotAtAll)
{
    WriteFile(file, "old description");
    const std::string text = "TfraMain\nTitle\n42\n";
    const Os::FilePart part {text.data(), text.size()};
    ASSERT_TRUE(Os::ReplaceRuntimeFileContent(file.string(), std::span(&part, 1)));
    EXPECT_EQ(ReadFile(file), text);
    const std::string large(100000, 'n');
    const Os::FilePart tooLarge {large.data(), large.size()};
    std::string error;
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(Os::ReplaceRuntimeFileContent(file.string(), std::span(&tooLarge, 1), &error));
    }
    EXPECT_EQ(error.rfind("write: ", 0), 0u) << error;
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_TRUE(Others(folder.Path(), {"target.dat"}).empty());
}

TEST_F(FileReplaceTest, AFolderThatCannotBeWrittenLeavesTheOldFileWhole)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    WriteFile(file, "old");
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(Replace(file, "new", &error));
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(error.rfind("create: ", 0), 0u) << error;
    EXPECT_EQ(ReadFile(file), "old");
}

// The form for content another library writes by path (a database):
// what the writer leaves is put in place; a writer that fails or throws
// leaves the old file whole and no temporary.
TEST_F(FileReplaceTest, WriterByPathReplacesOnlyWhenItSucceeds)
{
    WriteFile(file, "old");
    ASSERT_TRUE(Os::ReplaceFileBy(file, [this](const fs::path& temporary) {
        EXPECT_EQ(temporary.parent_path(), folder.Path());   // beside the target: the rename stays in one file system
        EXPECT_TRUE(fs::exists(temporary));
        EXPECT_EQ(fs::file_size(temporary), 0u);
        WriteFile(temporary, "built");
        return true;
    }));
    EXPECT_EQ(ReadFile(file), "built");

    std::string error;
    EXPECT_FALSE(Os::ReplaceFileBy(
        file,
        [](const fs::path& temporary) {
            WriteFile(temporary, "half");
            return false;
        },
        &error));
    EXPECT_FALSE(error.empty());
    EXPECT_THROW(Os::ReplaceFileBy(file,
                                   [](const fs::path& temporary) -> bool {
                                       WriteFile(temporary, "half");
                                       throw std::runtime_error("disk full");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(file), "built");
    EXPECT_TRUE(Others(folder.Path(), {"target.dat"}).empty());
}

// A save killed in its middle leaves its temporary file; its process may
// still wait to be collected by its parent when the next save looks, and has
// ended all the same. The temporaries of running processes stay.
TEST_F(FileReplaceTest, TemporariesOfAKilledProcessGoBeforeItIsCollected)
{
    using Vaskel::Testing::ChildProcess;
    const auto pause = [] {
        for (;;)
            ::pause();
        return 0;
    };
    ChildProcess killed = ChildProcess::Run(pause);
    ChildProcess running = ChildProcess::Run(pause);
    ASSERT_TRUE(killed.started());
    ASSERT_TRUE(running.started());
    const auto temporary = [](pid_t pid) { return ".vlf-" + std::to_string(pid) + "-1.tmp"; };
    for (pid_t pid : {killed.pid(), running.pid(), ::getpid()})
        WriteFile(folder / temporary(pid), "half a file");
    ASSERT_TRUE(killed.Kill());   // ended, not collected

    EXPECT_EQ(Os::RemoveStaleTemporaries(folder.Path().string()), 1);
    EXPECT_FALSE(fs::exists(folder / temporary(killed.pid())));
    EXPECT_TRUE(fs::exists(folder / temporary(running.pid())));
    EXPECT_TRUE(fs::exists(folder / temporary(::getpid())));
}

// The ini file goes through the same replace: a write the disk cannot take
// fails and the settings stay as they were.
TEST_F(FileReplaceTest, IniFileWriteThatFailsKeepsTheOldSettings)
{
    const fs::path iniName = folder / "Trevalix.ini";
    SwToolkit::TIniFile ini(iniName);
    ASSERT_TRUE(ini.WriteString("Settings", "Remember", "1"));
    const std::string before = ReadFile(iniName);
    {
        FileSizeLimit full(1024);
        EXPECT_FALSE(ini.WriteString("Layout", "Long", std::string(5000, 'x')));
    }
    EXPECT_EQ(ReadFile(iniName), before);
    EXPECT_EQ(ini.ReadString("Settings", "Remember", ""), "1");
    EXPECT_FALSE(ini.ValueExists("Layout", "Long"));
    EXPECT_TRUE(Others(folder.Path(), {"Trevalix.ini"}).empty());
}

} // namespace
