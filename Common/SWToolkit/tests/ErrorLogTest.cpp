/*
 * Checks the error log: the time stamp, the line a failed VERIFY writes, free trace text, changing
 * and closing the file, and writing from several threads. The log is state shared by the whole
 * process, so the fixture points it at a new file, writes a marker, and the tests judge only the
 * text behind it. What the log does on its very first line can't be repeated within one process,
 * so the last test starts a child for it.
 */
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/OS/tests/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace Vaskel;

namespace {

// Reads in binary mode so that line ends and sizes are the ones in the file. A file that can't be
// opened gives an empty text, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test logs into a file of its own; the log keeps whatever came before
// (moved over by the rename), so tests look only at what follows a marker.
class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders. An earlier process may have had the same id, hence the removal before
        // the folder is created.
        dir = fs::temp_directory_path() / ("errorlog-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "ErrorLog.txt";
        SetErrorLogFile(file.string());
        // Must come after the file name is set; the line about the name change then lies before
        // the marker and stays out of AfterMarker.
        TraceText("marker\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string AfterMarker()
    {
        const std::string all = ReadAll(file);
        // Takes the last marker, so a test can write another one to start afresh. The searched
        // text, from the bracket that closes the stamp to the line end, has nine characters, which
        // is the 9 skipped below.
        const auto at = all.rfind("] marker\n");
        return at == std::string::npos ? all : all.substr(at + 9);
    }

    fs::path dir;
    fs::path file;
};

} // namespace

TEST(LogStamp, ShowsMillisecondsWithThreeDigits)
{
    // The stamp is in seconds with no minutes, so 61999 ms stays 61.999, and the milliseconds are
    // padded with zeros: 2005 ms is 2.005, not 2.5.
    EXPECT_EQ(LogStamp(2005), "[2.005]");
    EXPECT_EQ(LogStamp(0), "[0.000]");
    EXPECT_EQ(LogStamp(61999), "[61.999]");
}

TEST_F(ErrorLogTest, VerifyOfTrueWritesNothingAndOfFalseWritesOneLine)
{
    const int one = 1;
    EXPECT_TRUE(VERIFY(one == 1));
    EXPECT_EQ(AfterMarker(), "");

    // The expected line number is worked out below as __LINE__ - 2, so this call must stay exactly
    // two lines above that statement; a line inserted between them makes the test fail.
    EXPECT_FALSE(VERIFY(one == 2));
    const std::string written = AfterMarker();
    const int line = __LINE__ - 2;
    const std::regex form(R"(\[\d+\.\d{3}\] VERIFY\(one == 2\) failed: file: ErrorLogTest\.cpp, line: (\d+)\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(written, match, form)) << written;
    EXPECT_EQ(std::stoi(match[1]), line);
}

TEST_F(ErrorLogTest, CheckLineNamesOnlyTheFileAfterTheLastSeparator)
{
    // Both kinds of separator are cut whatever the platform, and a path without one is kept whole.
    VerifyFailed("x", "C:\\src\\Common\\Thing.cpp", 7);
    VerifyFailed("y", "/home/dev/tree/Other.cpp", 8);
    VerifyFailed("z", "Plain.cpp", 9);
    const std::string written = AfterMarker();
    EXPECT_NE(written.find("VERIFY(x) failed: file: Thing.cpp, line: 7\n"), std::string::npos);
    EXPECT_NE(written.find("VERIFY(y) failed: file: Other.cpp, line: 8\n"), std::string::npos);
    EXPECT_NE(written.find("VERIFY(z) failed: file: Plain.cpp, line: 9\n"), std::string::npos);
}

TEST_F(ErrorLogTest, TraceWithoutLineEndRunsOnAndLongTraceIsCut)
{
    // No line end is added to the text, so the second call goes on in the same line, but with a
    // stamp of its own.
    TraceText("no end");
    TraceText("next\n");
    std::string written = AfterMarker();
    EXPECT_TRUE(std::regex_match(written, std::regex(R"(\[\d+\.\d{3}\] no end\[\d+\.\d{3}\] next\n)"))) << written;

    // A second marker hides the two short traces, leaving the long one alone to be measured.
    TraceText("marker\n");
    {
        DebugTrace trace;
        trace << std::string(20000, 'a');
    }
    written = AfterMarker();
    // The first blank ends the stamp, so the size without stamp and blank is the length of the
    // text that was kept: 10239 of the 20000 characters.
    const auto blank = written.find(' ');
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(written.size() - blank - 1, 10239u);
}

TEST_F(ErrorLogTest, DebugTraceChainsValues)
{
    {
        // Write returns something that << can continue, and the pieces share one stamp. The inner
        // block ends the object's life before the file is read.
        DebugTrace trace;
        trace.Write("TTrData ctor start ") << 42 << ' ' << "x" << "\n";
    }
    EXPECT_TRUE(std::regex_match(AfterMarker(), std::regex(R"(\[\d+\.\d{3}\] TTrData ctor start 42 x\n)")));
}

TEST_F(ErrorLogTest, RenameAfterLinesCopiesOldContentAndLeavesOldFile)
{
    // Something is logged before the change because the old content is carried over only when
    // there is some; the last test shows a change that writes nothing.
    TraceText("first line\n");
    const std::string before = ReadAll(file);
    const fs::path moved = dir / "Moved.txt";

    SetErrorLogFile(moved.string());
    SetErrorLogFile(moved.string());   // same name: nothing written

    // The new file must be the old content byte for byte, followed by one stamped line about the
    // change. Had the second call with the same name written anything, the tail would hold a
    // second line end.
    const std::string after = ReadAll(moved);
    ASSERT_EQ(after.substr(0, before.size()), before);
    const std::string tail = after.substr(before.size());
    const std::string note = " ErrorLogFile changed '" + file.string() + "' -> '" + moved.string() + "'\n";
    EXPECT_TRUE(tail.size() > note.size() && tail.compare(tail.size() - note.size(), note.size(), note) == 0) << tail;
    EXPECT_EQ(tail.find('\n'), tail.size() - 1) << "exactly one new line";
    EXPECT_EQ(ReadAll(file), before) << "old file left in place";
    EXPECT_EQ(ErrorLogFileName(), moved.string());
}

TEST_F(ErrorLogTest, AClosedLogHoldsNoDescriptorAndGoesOnAfterItsLinesWhenWrittenAgain)
{
    TraceText("before the close\n");
    // Proves that the log keeps its file open between lines; otherwise the zero after the close
    // would say nothing.
    ASSERT_EQ(::Vaskel::Testing::DescriptorsOpenOn(file), 1);
    CloseErrorLogFile();
    EXPECT_EQ(::Vaskel::Testing::DescriptorsOpenOn(file), 0);
    CloseErrorLogFile();   // closing twice is harmless

    TraceText("after the close\n");
    const std::string written = AfterMarker();
    EXPECT_TRUE(std::regex_match(written, std::regex(R"(\[\d+\.\d{3}\] before the close\n\[\d+\.\d{3}\] after the close\n)")))
        << written;
    EXPECT_EQ(ReadAll(file).find("Error Log", 10), std::string::npos) << "no second header";
}

TEST_F(ErrorLogTest, AClosedLogMovedToANewNameTakesItsLinesAlong)
{
    TraceText("kept line\n");
    CloseErrorLogFile();
    const fs::path moved = dir / "Moved.txt";
    // The log is closed at this point, so the old lines must be fetched from the file on disk, and
    // the old file must not stay open afterwards.
    SetErrorLogFile(moved.string());
    const std::string after = ReadAll(moved);
    EXPECT_NE(after.find("] kept line\n"), std::string::npos) << after;
    EXPECT_NE(after.find("ErrorLogFile changed"), std::string::npos) << after;
    EXPECT_EQ(::Vaskel::Testing::DescriptorsOpenOn(file), 0);
}

TEST_F(ErrorLogTest, LinesFromSeveralThreadsNeverInterleave)
{
    constexpr int threads = 4, lines = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value, since the loop variable changes while the
        // threads run.
        workers.emplace_back([t] {
            for (int i = 0; i < lines; ++i) {
                // One object per line: the pieces sent into it must reach the file together, with
                // no text of another thread between them.
                DebugTrace trace;
                trace << "thread " << t << ' ' << std::string(100, char('a' + t)) << "\n";
            }
        });
    }
    for (auto& w : workers)
        w.join();

    std::istringstream written(AfterMarker());
    std::string line;
    int count = 0;
    // The letter must be followed by 99 copies of itself, and it must belong to the thread number
    // in the same line (thread 2 writes c), so a mix of two threads fails either here or in the
    // comparison below.
    const std::regex form(R"(\[\d+\.\d{3}\] thread (\d) ([a-d])\2{99})");
    while (std::getline(written, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, form)) << line;
        EXPECT_EQ(m[2].str()[0], 'a' + std::stoi(m[1]));
        ++count;
    }
    // 4 * 200 = 800 lines; a smaller count means that lines were lost even though the rest look
    // whole.
    EXPECT_EQ(count, threads * lines);
}

TEST(ErrorLogFresh, FirstLineOfARunReplacesTheFileAndWritesTheHeader)
{
    // A fresh log object exists only in a fresh process: run one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process re-runs this body; it finds the parent's folder through the environment.
    if (!std::getenv("ERRORLOG_FRESH_DIR")) {
        // Only the parent gets here. The child inherits the variable, and working out the name
        // again would give it another folder, because its process id differs.
        const fs::path own = fs::temp_directory_path() / ("errorlog-fresh-" + std::to_string(::getpid()));
        ::setenv("ERRORLOG_FRESH_DIR", own.c_str(), 1);
    }
    const fs::path dir = std::getenv("ERRORLOG_FRESH_DIR");
    fs::create_directories(dir);
    const fs::path file = dir / "ErrorLog.txt";
    {
        // The inner block closes the stream, so the old content is on disk before the log opens
        // the file.
        std::ofstream(file) << "content of the previous run\n";
    }
    EXPECT_EXIT(
        {
            SetErrorLogFile(file.string());   // nothing logged yet: nothing written
            TraceText("hello\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string written = ReadAll(file);
    // The whole file has to match, which also proves that the previous run's content is gone. The
    // day of the month may be padded with a blank, hence [ \d]\d.
    const std::regex form(R"(------------------- Error Log [A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4} -------------------\n\[\d+\.\d{3}\] hello\n)");
    EXPECT_TRUE(std::regex_match(written, form)) << written;
    fs::remove_all(dir);
}
