// The error file belongs to the process: whatever an earlier test of the
// same program wrote moves along to the next file named. Each test that
// needs the fresh process of a converter run checks inside a process of its
// own, started anew (not forked), so that it passes alone and among others.
#include "Programs/Converter/LogFiles/ConverterErrorFile.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace Vaskel::Converter {
namespace {

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the check in a fresh process of this program; it passes when the
// check answers an empty text, else the text is the failure shown.
void InFreshProcess(const std::function<std::string(const std::filesystem::path&)>& check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string failure;
            {
                TestKit::TempFolder folder;
                failure = check(folder.Path());
            }
            std::fputs(failure.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ConverterErrorFile, NoFailureLeavesAnOldFileAloneTheFirstEmptiesItLaterOnesAppend)
{
    InFreshProcess([](const std::filesystem::path& folder) -> std::string {
        const auto file = folder / "ErrorLog.txt";
        std::ofstream(file) << "lines of an earlier run\n";
        UseConverterErrorFile(folder);
        if (Read(file) != "lines of an earlier run\n")
            return "the old file changed: " + Read(file);
        if (VERIFY(1 + 1 == 3) || VERIFY(false))
            return "a failed check answered true";
        const std::regex lines(R"(\[\d+\.\d{3}\] VERIFY\(1 \+ 1 == 3\) failed: file: \S+, line: \d+\n)"
                               R"(\[\d+\.\d{3}\] VERIFY\(false\) failed: file: \S+, line: \d+\n)");
        return std::regex_match(Read(file), lines) ? std::string() : "unexpected lines: " + Read(file);
    });
}

TEST(ConverterErrorFile, ARunWithoutFailuresMakesNoFile)
{
    InFreshProcess([](const std::filesystem::path& folder) -> std::string {
        UseConverterErrorFile(folder);
        return std::filesystem::exists(folder / "ErrorLog.txt") ? "an error file was made" : "";
    });
}

TEST(ConverterErrorFile, StampsCountSecondsAndMilliseconds)
{
    EXPECT_EQ(LogStamp(65), "[0.065]");
    EXPECT_EQ(LogStamp(61234), "[61.234]");
}

} // namespace
} // namespace Vaskel::Converter
