/*
 * Runs a small shell script as a child process and compares what it recorded with the arguments it
 * was given, then checks which programs are started or found at all. The fixture writes the script
 * afresh for each test. Its exit code of 3 lets a test tell a code that was passed on from a plain
 * success.
 */
#include "Common/OS/Process.h"

#include "Common/SWToolkit/tests/TempFolder.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vaskel::Os;

namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes its argument count and arguments, one a line, into the file named by its first argument.
        program = folder / "record";
        std::ofstream(program) << "#!/bin/sh\nout=\"$1\"\nshift\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$out\"\nexit 3\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    Vaskel::SwToolkit::Testing::TempFolder temp;
    // Refers into temp, so temp has to be declared, and thereby built, before it.
    const fs::path& folder = temp.Path();
    fs::path program;
};

TEST_F(ProcessTest, ArgumentsArriveAsTheyAreWithoutAShell)
{
    const fs::path out = folder / "out.txt";
    const pid_t pid = SpawnProcess(program, {out.string(), "a b", "$(touch x)", "; rm -rf /", "*"});
    ASSERT_GT(pid, 0);
    Vaskel::Testing::ChildProcess child(pid);   // killed should it never end
    ASSERT_TRUE(child.WaitUntilEnded());
    EXPECT_EQ(WaitForProcess(child.Release()), 3);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The script shifts its output path away, so five arguments give a count of 4. A shell in
    // between would have run the touch, split at the semicolon or expanded the star.
    EXPECT_EQ(text.str(), "4\na b\n$(touch x)\n; rm -rf /\n*\n");
    EXPECT_FALSE(fs::exists("x"));
}

TEST_F(ProcessTest, OnlyAbsolutePathsAreStarted)
{
    EXPECT_EQ(SpawnProcess("record", {}), -1);
    EXPECT_EQ(SpawnProcess(folder / "missing", {}), -1);
    EXPECT_FALSE(StartDetached("sh", {"-c", "true"}));
}

TEST_F(ProcessTest, FindProgramSearchesTheAbsoluteFoldersOfPath)
{
    const char* saved = std::getenv("PATH");
    // Copied because the setenv below may invalidate what getenv returned.
    const std::string path = saved != nullptr ? saved : "";
    ::setenv("PATH", ("relative::" + folder.string()).c_str(), 1);
    EXPECT_EQ(FindProgram("record"), program);
    EXPECT_EQ(FindProgram("missing"), std::nullopt);
    EXPECT_EQ(FindProgram("../record"), std::nullopt);
    EXPECT_EQ(FindProgram(""), std::nullopt);
    ::setenv("PATH", path.c_str(), 1);
}

} // namespace
