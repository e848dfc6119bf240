/*
 * Checks the log's line format and its two ways of moving a full file aside, and the millisecond
 * difference computed by TKoiraTimer. The log tests prepare files of an exact size, let a TLog
 * live for one short block, and inspect the folder after its destructor has run, because part of
 * the work happens there.
 */
#include "Programs/Converter/Database/TKoiraTimer.h"
#include "Programs/Converter/Database/TLog.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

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

// Opening the stream truncates, so the file ends up with exactly this many bytes whatever it held
// before, and it is closed again when the statement ends.
void Fill(const std::filesystem::path& file, std::size_t bytes)
{
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
}

TEST(TLog, FirstLineIsStampBlankTextCrLf)
{
    TestKit::TempFolder folder;
    const auto file = folder / "Ostrel.log";
    { TLog log(file, "TADOData::AddField Records->Count <= 0"); }
    EXPECT_TRUE(std::regex_match(Read(file), std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d TADOData::AddField Records->Count <= 0\r\n)")))
        << Read(file);
}

TEST(TLog, ALineOverTheLimitMovesTheFileToTheFirstFreeNumber)
{
    // "dd.mm.yyyy hh:nn:ss " is 20 bytes, the text 38 and CR LF 2: 60 bytes a line.
    const std::string text(38, 'a');
    struct Case {
        std::vector<const char*> present;
        const char* expected;
    };
    // The last case has a gap: with only number 2 present, number 1 is taken. The search is for
    // the first free number, not the highest plus one.
    const Case cases[] = {
        {{}, "X_0001.log"},
        {{"X_0001.log", "X_0002.log"}, "X_0003.log"},
        {{"X_0002.log"}, "X_0001.log"},
    };
    for (const Case& c : cases) {
        TestKit::TempFolder folder;
        for (const char* name : c.present)
            Fill(folder / name, 1);
        // 511990 + 60 = 512050 bytes, over the limit of 512000. The moved file has all 512050, so
        // the line is written whole before the move and is never split.
        Fill(folder / "X.log", 511990);
        { TLog log(folder / "X.log", text); }
        ASSERT_TRUE(std::filesystem::exists(folder / c.expected)) << c.expected;
        EXPECT_EQ(std::filesystem::file_size(folder / c.expected), 512050u);
        // The destructor begins a new, empty file under the old name.
        EXPECT_EQ(std::filesystem::file_size(folder / "X.log"), 0u);
    }
}

TEST(TLog, ExactlyTheLimitStaysAndClosingMovesAnOversizeFileToOld)
{
    TestKit::TempFolder folder;
    // 511940 + 60 = 512000, exactly the limit, which must not trigger a move.
    Fill(folder / "X.log", 511940);
    { TLog log(folder / "X.log", std::string(38, 'a')); }
    EXPECT_EQ(std::filesystem::file_size(folder / "X.log"), 512000u);
    EXPECT_FALSE(std::filesystem::exists(folder / "X_0001.log"));

    // Grown beyond the limit by another writer: the close keeps one previous file.
    {
        TLog log(folder / "X.log", "a");
        log.MaxFileKiloBytes = 1;
        Fill(folder / "X.log.old", 3);
        // Overwrites the log's own line too, so the close finds 1025 bytes, just over the lowered
        // limit. The 3-byte .old file from before must give way.
        Fill(folder / "X.log", 1025);
    }
    EXPECT_EQ(std::filesystem::file_size(folder / "X.log.old"), 1025u);
}

TEST(TKoiraTimer, MillisecondsBetweenDateTimes)
{
    const double day = 1.0;
    const double ms = 1.0 / 86400000.0;
    EXPECT_EQ(TKoiraTimer::AnnaEro(40000 + day + 10 * ms, 40000), 86400010);
    EXPECT_EQ(TKoiraTimer::AnnaEro(40000.5 + 1500 * ms, 40000.5), 1500);
    EXPECT_EQ(TKoiraTimer::AnnaEro(40000, 40000), 0);
    // A start later than the end gives -1, not minus a day's milliseconds, so callers must not add
    // up results without checking.
    EXPECT_EQ(TKoiraTimer::AnnaEro(40000, 40001), -1);
}

} // namespace
} // namespace Vaskel::Converter
