// Each test runs in a process of its own (ctest), so the process's error
// log is fresh in each.
#include "Programs/Converter/LogFiles/ConverterErrorFile.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <gtest/gtest.h>

#include <fstream>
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

TEST(ConverterErrorFile, NoFailureLeavesAnOldFileAloneTheFirstEmptiesItLaterOnesAppend)
{
    TestKit::TempFolder folder;
    const auto file = folder / "ErrorLog.txt";
    std::ofstream(file) << "lines of an earlier run\n";
    UseConverterErrorFile(folder.Path());
    EXPECT_EQ(Read(file), "lines of an earlier run\n");

    EXPECT_FALSE(VERIFY(1 + 1 == 3));
    EXPECT_FALSE(VERIFY(false));
    const std::regex lines(R"(\[\d+\.\d{3}\] VERIFY\(1 \+ 1 == 3\) failed: file: \S+, line: \d+\n)"
                           R"(\[\d+\.\d{3}\] VERIFY\(false\) failed: file: \S+, line: \d+\n)");
    EXPECT_TRUE(std::regex_match(Read(file), lines)) << Read(file);
}

TEST(ConverterErrorFile, ARunWithoutFailuresMakesNoFile)
{
    TestKit::TempFolder folder;
    UseConverterErrorFile(folder.Path());
    EXPECT_FALSE(std::filesystem::exists(folder / "ErrorLog.txt"));
}

TEST(ConverterErrorFile, StampsCountSecondsAndMilliseconds)
{
    EXPECT_EQ(LogStamp(65), "[0.065]");
    EXPECT_EQ(LogStamp(61234), "[61.234]");
}

} // namespace
} // namespace Vaskel::Converter
