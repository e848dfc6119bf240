#include "SDK/Dravik.h"

#include "SDK/TrainingDevice.h"
#include "SDK/tests/DeviceLinkTesting.h"
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace Vaskel::Testing;
using Vaskel::Training::Dravik;
using Vaskel::Training::ScopedDravik;

// A file that cannot be opened reads as an empty string, so a log that was never written fails the
// text search instead of raising an error here.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DravikBindingFailureTest : public testing::Test {
protected:
    void SetUp() override
    {
        // In this style the child starts the test program afresh and runs the test from its
        // beginning, SetUp included, up to the EXPECT_EXIT statement.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The death test's child runs this again: it must find the parent's folder.
        if (!std::getenv("SDK_DEATH_TEST_PARENT"))
            setenv("SDK_DEATH_TEST_PARENT", std::to_string(getpid()).c_str(), 1);
        // The child inherits the variable and does not overwrite it: if the parent's process id is
        // 4711, the child also uses dravik-death-4711, whatever its own id is.
        m_folder = std::filesystem::temp_directory_path() /
                   ("dravik-death-" + std::string(std::getenv("SDK_DEATH_TEST_PARENT")));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(DravikBindingFailureTest, AMissingLibraryFileEndsTheProgramAfterItsCheckLine)
{
    const std::filesystem::path log = m_folder / "ErrorLog.txt";
    // The block runs in the child only. The parent checks exit code 3 and matches the pattern
    // against the child's stderr, then reads the log file that the child left behind.
    EXPECT_EXIT(
        {
            Vaskel::SetErrorLogFile(log.string());
            Dravik dravik(m_folder / "libFenwyr.so", 0);
        },
        testing::ExitedWithCode(3), "Assertion failed: m_hDll, file .*Dravik.cpp, line [0-9]+\nAbnormal program termination");
    EXPECT_NE(ReadFile(log).find("VERIFY(m_hDll) failed"), std::string::npos) << ReadFile(log);
}

TEST_F(DravikBindingFailureTest, AMissingExportEndsTheProgramBeforeTheLibraryIsOpened)
{
    const std::filesystem::path log = m_folder / "ErrorLog.txt";
    const std::filesystem::path openMark = m_folder / "opened";
    EXPECT_EXIT(
        {
            Vaskel::SetErrorLogFile(log.string());
            setenv("STANDIN_OPEN_MARK", openMark.c_str(), 1);
            Dravik dravik(BuildPaths::sdkStandinWithoutCloseLog, 0);
        },
        testing::ExitedWithCode(3), "Assertion failed: m_FENWYR_CloseLog, file .*, line [0-9]+\nAbnormal program termination");
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("VERIFY(m_FENWYR_CloseLog) failed"), std::string::npos) << text;
    // Eleven exports bound, the twelfth missing: nothing before it failed, and
    // the library was never opened.
    EXPECT_EQ(text.find("VERIFY(m_FENWYR_Open"), std::string::npos) << text;
    // The two searches below look for text that must be absent, so they would also pass on an
    // empty log; the EXPECT_NE above rules that case out.
    EXPECT_EQ(text.find("Open Dravik"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(openMark));
}

class DravikTest : public testing::Test {
protected:
    // The panel is shared by the whole process and outlives each binding, so without the reset a
    // journal would still hold the calls of the test before.
    void SetUp() override { Panel().reset(); }
};

TEST_F(DravikTest, BindingOpensTheLibraryAndShutDownReleasesItOnce)
{
    ErrorLogWatch log;
    // Held by pointer so that the test can run the destructor at a chosen moment and look at the
    // journal afterwards.
    auto scoped = std::make_unique<ScopedDravik>(BuildPaths::sdkStandin, 0);
    Dravik& dravik = Dravik::instance();
    EXPECT_EQ(&dravik, &scoped->dravik());
    EXPECT_EQ(Panel().journal(), (std::vector<std::string>{"Open 0", "SetNotificationCallback set"}));
    EXPECT_EQ(dravik.getError(), 0);

    dravik.shutDown();
    const std::vector<std::string> afterFirst = Panel().journal();
    // The callback is withdrawn before the close, so the library holds no pointer into the binding
    // when it shuts down.
    EXPECT_EQ(afterFirst, (std::vector<std::string>{"Open 0", "SetNotificationCallback set",
                                                    "SetNotificationCallback null", "Close"}));
    EXPECT_EQ(dravik.getError(), 6);

    // Released: nothing reaches the library any more.
    dravik.shutDown();
    std::string value = "kept";
    EXPECT_EQ(dravik.get(value, "VERSION"), 6);
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(dravik.openDevice("K7").isOpen());
    // An unchanged journal proves that the second shutDown, the read and the open above were all
    // answered without a library call.
    EXPECT_EQ(Panel().journal(), afterFirst);
    scoped.reset();   // the destructor's shutDown is a third one
    EXPECT_EQ(Panel().journal(), afterFirst);
    EXPECT_EQ(log.occurrences("Open Dravik\n"), 1u);
    EXPECT_EQ(log.occurrences("Close Dravik\n"), 1u);
}

struct Heard {
    std::vector<std::pair<int, std::string>> calls;
};
// The listeners are plain functions, so what they hear has to be collected in a global.
Heard g_heard;

void FirstListener(int code, void* context)
{
    g_heard.calls.push_back({code, static_cast<const char*>(context)});
}

void SecondListener(int code, void* context)
{
    // The factor tells the two listeners apart: code 7 is stored as 70 here and as 7 by
    // FirstListener.
    g_heard.calls.push_back({code * 10, static_cast<const char*>(context)});
}

TEST_F(DravikTest, NotificationsReachEveryListenerInRegistrationOrderWithItsContext)
{
    ScopedDravik scoped(BuildPaths::sdkStandin, 0);
    // Static storage keeps the context pointers valid after this test returns, however long the
    // registrations last.
    static const char first[] = "first";
    static const char second[] = "second";
    Dravik::addNotificationCallback(&FirstListener, const_cast<char*>(first));
    Dravik::addNotificationCallback(&SecondListener, const_cast<char*>(second));
    g_heard.calls.clear();
    Panel().notify(7);
    EXPECT_EQ(g_heard.calls, (std::vector<std::pair<int, std::string>>{{7, "first"}, {70, "second"}}));
}

TEST_F(DravikTest, TheLibraryScopeListsReadsAndDescribesOnlyItsOwnNames)
{
    // LOGCOUNT is listed but its descriptor has the scope DEVICE, so the library scope must leave
    // it out; the doubled semicolons add empty pieces, which must not become names.
    Panel().setLibraryProperties({
        {"ALLPROPERTIES", {"SDK;TEXT;R", ";DEVICES;;LOGCOUNT;VERSION;"}},
        {"DEVICES", {"SDK;TEXT;R", "K7;BREVANT"}},
        {"LOGCOUNT", {"DEVICE;INT;R", "3"}},
        {"VERSION", {"SDK;TEXT;R", "2.1.0.7"}},
    });
    ScopedDravik scoped(BuildPaths::sdkStandin, 0);
    Dravik& dravik = scoped.dravik();

    // The old entry must be gone afterwards: the list is replaced, not appended to.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(dravik.getNames(names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"DEVICES", "VERSION"}));
    EXPECT_EQ(dravik.getInfo("DEVICES").type, "TEXT");
    EXPECT_EQ(dravik.getInfo("LOGCOUNT"), Vaskel::Training::PropertyInfo());
    std::string value;
    EXPECT_EQ(dravik.get(value, "VERSION"), 0);
    EXPECT_EQ(value, "2.1.0.7");
    EXPECT_EQ(dravik.get(value, "NOSUCHNAME"), 5);   // the library's error for handle 0
    EXPECT_EQ(value, "2.1.0.7");
}

} // namespace

namespace {

TEST_F(DravikTest, CallsFromSeveralThreadsReachTheLibraryOneAtATime)
{
    StandIn::Model watch;
    watch.properties = {{"DEVICENAME", {"DEVICE;TEXT;R", "K7"}}};
    watch.logs = {{{"LAPCOUNT", {"LOG;INT;R", "2"}}}};
    Panel().setModel("K7", watch);
    ScopedDravik scoped(BuildPaths::sdkStandin, 0);
    Dravik& dravik = scoped.dravik();
    const FENWYR_HANDLE device = dravik.libOpenDevice("K7");
    ASSERT_NE(device, 0u);

    // Each pass makes four library calls. "K7" and its terminator take 3 bytes, so the 16-byte
    // buffer is large enough.
    auto work = [&dravik, device] {
        for (int i = 0; i < 300; ++i) {
            char buffer[16];
            dravik.libGetPropertySize(device, "DEVICENAME");
            dravik.libGetProperty(device, "DEVICENAME", buffer, sizeof buffer);
            dravik.libCloseLog(dravik.libOpenLog(device, 0));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    dravik.libCloseDevice(device);
    EXPECT_EQ(Panel().overlappingCalls(), 0);
    // The device has handle 1 because reset() restarted the numbering and it was opened first.
    // Four threads with 300 passes each give 1200 entries.
    EXPECT_EQ(Count(Panel().journal(), "OpenLog 1 0"), 1200);
}

} // namespace
