// The entry point as a process: the start-up probe (the entry point with
// version 2.3.0.15, message boxes answered into the error log) runs from a
// program folder of its own with a runtime folder of its own.
#include "Programs/Trevalo/Shell/StartUp.h"

#include "Common/OS/IniFile.h"
#include "Common/OS/NamedMutex.h"
#include "Common/OS/Process.h"
#include "Common/OS/RuntimeFolder.h"
#include "Common/OS/WindowMessages.h"
#include "Common/OS/tests/RuntimeFolderFixture.h"
#include "BuildPaths.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vaskel;

namespace {

class StartUpTest : public Os::Testing::RuntimeFolderFixture {
protected:
    StartUpTest() : folder(m_temp.Path() / "program")
    {
        fs::create_directories(folder);
        program = folder / "Trevalix";
        // The program and, beside it, the device library it binds.
        for (const auto& [from, to] : {std::pair<fs::path, fs::path> {BuildPaths::trevalixProbe, program},
                                       {BuildPaths::fenwyrLibrary, folder / "libFenwyr.so"}}) {
            std::error_code error;
            fs::create_hard_link(from, to, error);
            if (error)
                fs::copy_file(from, to);
        }
    }

    int Start(const std::vector<std::string>& arguments = {})
    {
        const pid_t pid = Os::SpawnProcess(program, arguments);
        return pid < 0 ? -100 : Os::WaitForProcess(pid);
    }

    std::string ErrorLog() const { return ReadAll(folder / "ErrorLog.txt"); }
    // The log of a start that found the program running.
    static std::string SecondStartLog() { return ReadAll(Shell::SecondStartLogFile()); }

    static std::string ReadAll(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int MonitorSetting() const { return SwToolkit::TIniFile(folder / "Trevalix.ini").ReadInteger("Settings", "Monitor", 0); }

    // Positions of the texts in the error log, in the order given; false when one is missing or out of order.
    ::testing::AssertionResult LogHoldsInOrder(const std::vector<std::string>& texts, bool second = false) const
    {
        const std::string log = second ? SecondStartLog() : ErrorLog();
        std::size_t at = 0;
        for (const std::string& text : texts) {
            const std::size_t found = log.find(text, at);
            if (found == std::string::npos)
                return ::testing::AssertionFailure() << "'" << text << "' missing or out of order in:\n" << log;
            at = found + text.size();
        }
        return ::testing::AssertionSuccess();
    }

    // Records the messages the window receives.
    std::unique_ptr<Os::TMessageWindow> Window(const std::string& className, std::vector<unsigned>& received)
    {
        return std::make_unique<Os::TMessageWindow>(className, "", [&received](const Os::WindowMessage& message) {
            received.push_back(message.message);
            return Os::LRESULT(0);
        });
    }

    fs::path folder;
    fs::path program;
};

TEST_F(StartUpTest, FirstStartWritesTheStartLineAndMakesTheDatabase)
{
    fs::create_directory(folder / "Data");
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(LogHoldsInOrder({"] ========= Started Trevalo 2.3.0.15 =========\n", "] TTrData ctor start\n",
                                 "] TTrData ctor end\n", "] TfraMain ctor start\n", "] TfraMain ctor end\n",
                                 "] Shown: TfrmZkLogin\n"}));
    EXPECT_EQ(ErrorLog().find("Message:"), std::string::npos) << ErrorLog();
    // The connection manager starts once, and says so once.
    const std::string log = ErrorLog();
    const std::size_t opened = log.find("] Open ConnectionManager\n");
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_EQ(log.find("] Open ConnectionManager\n", opened + 1), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(folder / "Data" / "training.mdb"));
    EXPECT_EQ(MonitorSetting(), 0);
}

TEST_F(StartUpTest, AStartRemovesWhatASaveCutByACrashLeftBehind)
{
    fs::create_directory(folder / "Data");
    // A process that has ended: its pid names a save that can never finish.
    const pid_t ended = Os::SpawnProcess("/bin/true", {});
    ASSERT_GT(ended, 0);
    ASSERT_EQ(Os::WaitForProcess(ended), 0);
    const fs::path stale = folder / "Data" / (".vlf-" + std::to_string(ended) + "-1.tmp");
    const fs::path live = folder / "Data" / (".vlf-" + std::to_string(::getpid()) + "-1.tmp");
    for (const fs::path& file : {stale, live})
        std::ofstream(file) << "half a log";
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));   // this test is still running: its save may go on
}

TEST_F(StartUpTest, OnlyTheExactCommandLineMonitorIsRecorded)
{
    fs::create_directory(folder / "Data");
    struct Case {
        std::vector<std::string> arguments;
        int monitor;
    };
    const Case cases[] = {
        {{"Monitor"}, 1}, {{"monitor"}, 0}, {{" Monitor"}, 0}, {{"Monitor", "now"}, 0}, {{"MONITOR"}, 0}, {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments[0]);
        fs::remove(folder / "Trevalix.ini");
        EXPECT_EQ(Start(c.arguments), 0);
        EXPECT_EQ(MonitorSetting(), c.monitor);
    }
}

TEST_F(StartUpTest, TheEditionFollowsTheStartOptionThenTheIniKey)
{
    fs::create_directory(folder / "Data");
    const std::string training = "Main window: Trevalo version 2.3.0 | Vaskel Trevalo | Team menu hidden\n";
    const std::string coach = "Main window: Corvane version 2.3.0 | Vaskel Corvane | Team menu shown\n";
    struct Case {
        const char* key;   // [Settings] Edition=, or none
        std::vector<std::string> arguments;
        const std::string& shown;
        int monitor;
    };
    const Case cases[] = {
        {nullptr, {}, training, 0},
        {nullptr, {"--edition=coach"}, coach, 0},
        {nullptr, {"--edition=training"}, training, 0},
        {"coach", {}, coach, 0},
        {"Coach", {"--edition=training"}, training, 0},
        {"training", {"--edition=coach"}, coach, 0},
        // The option is not part of the command line the monitor request is read from.
        {"training", {"--edition=coach", "Monitor"}, coach, 1},
        // A value naming no edition is passed over.
        {"team", {"--edition=corvane"}, training, 0},
        {"team", {"--edition=corvane", "--edition=coach"}, coach, 0},
    };
    for (const Case& c : cases) {
        std::string trace = c.key == nullptr ? "(no key)" : c.key;
        for (const std::string& argument : c.arguments)
            trace += " " + argument;
        SCOPED_TRACE(trace);
        fs::remove(folder / "Trevalix.ini");
        if (c.key != nullptr) {
            ASSERT_TRUE(SwToolkit::TIniFile(folder / "Trevalix.ini").WriteString("Settings", "Edition", c.key));
        }
        EXPECT_EQ(Start(c.arguments), 0);
        const std::string log = ErrorLog();
        const std::size_t last = log.rfind("Main window: ");
        ASSERT_NE(last, std::string::npos) << log;
        EXPECT_EQ(log.substr(last, c.shown.size()), c.shown);
        EXPECT_EQ(MonitorSetting(), c.monitor);
    }
}

TEST_F(StartUpTest, MissingDatabaseAndDataFolderEndsTheProgram)
{
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(LogHoldsInOrder({"========= Started Trevalo 2.3.0.15", "Message: The program database file " +
                                                                           (folder / "training.mdb").string() +
                                                                           " is missing. Program will exit now.\n"}));
    EXPECT_EQ(ErrorLog().find("TfraMain ctor"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "Data"));
}

TEST_F(StartUpTest, DatabaseBesideTheProgramIsUsedWhereItIs)
{
    {
        // A database made by an earlier run, moved beside the program.
        fs::create_directory(folder / "Data");
        ASSERT_EQ(Start(), 0);
        fs::rename(folder / "Data" / "training.mdb", folder / "training.mdb");
        fs::remove(folder / "Data");
    }
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(LogHoldsInOrder({"TTrData ctor end", "TfraMain ctor end"}));
    EXPECT_FALSE(fs::exists(folder / "Data" / "training.mdb"));
}

TEST_F(StartUpTest, ReadOnlyDatabaseIsReportedAndLeftAsItIs)
{
    fs::create_directory(folder / "Data");
    ASSERT_EQ(Start(), 0);
    const fs::path database = folder / "Data" / "training.mdb";
    fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(LogHoldsInOrder({"is read-only", "Message: The file " + database.string() + " is read-only."}));
    EXPECT_EQ(fs::status(database).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(StartUpTest, SecondStartBringsTheLoginWindowForward)
{
    Os::TNamedMutex firstInstance("Trevalo");
    std::vector<unsigned> login;
    std::vector<unsigned> main;
    auto loginWindow = Window("TfrmZkLogin", login);
    auto mainWindow = Window("TfraMain", main);
    EXPECT_EQ(Start({"Monitor"}), 0);
    loginWindow->Dispatch();
    mainWindow->Dispatch();
    EXPECT_EQ(login, (std::vector<unsigned> {Os::WM_SHOWWINDOW_COMMAND, Os::WM_SETFOREGROUND}));
    EXPECT_TRUE(main.empty());
    EXPECT_EQ(MonitorSetting(), 1);
    EXPECT_TRUE(LogHoldsInOrder({"========= Started Trevalo 2.3.0.15"}, true));
    EXPECT_EQ(SecondStartLog().find("TfraMain ctor"), std::string::npos);
    EXPECT_EQ(SecondStartLog().find("Message:"), std::string::npos);
}

TEST_F(StartUpTest, SecondStartBringsTheMainWindowForward)
{
    Os::TNamedMutex firstInstance("Trevalo");
    std::vector<unsigned> main;
    auto mainWindow = Window("TfraMain", main);
    EXPECT_EQ(Start(), 0);
    mainWindow->Dispatch();
    EXPECT_EQ(main, (std::vector<unsigned> {Os::WM_SHOWWINDOW_COMMAND, Os::WM_SETFOREGROUND}));
    EXPECT_EQ(MonitorSetting(), 0);
}

TEST_F(StartUpTest, SecondStartWithoutAWindowSaysTheProgramIsBusy)
{
    Os::TNamedMutex firstInstance("Trevalo");
    EXPECT_EQ(Start({"Monitor"}), 0);
    EXPECT_TRUE(LogHoldsInOrder({"Message: Cannot start program because unknown is busy!\n"}, true));
    EXPECT_EQ(MonitorSetting(), 0);
    EXPECT_FALSE(fs::exists(folder / "Data"));
}

// A start made while the running program ends is not handed to it: it
// waits for the end and then starts as the first one.
TEST_F(StartUpTest, AStartDuringAnExitWaitsForItAndStarts)
{
    fs::create_directory(folder / "Data");
    auto ending = std::make_unique<Os::TNamedMutex>("Trevalo");
    ending->MarkClosing();
    std::vector<unsigned> main;
    auto mainWindow = Window("TfraMain", main);   // still there while it ends
    const pid_t start = Os::SpawnProcess(program, {});
    ASSERT_GT(start, 0);
    // The start waits on the lock file (it holds it open while it looks).
    const fs::path lock = Os::RuntimeFolder() / "Trevalo.lock";
    const auto holdsLock = [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(start) + "/fd", error))
            if (fs::read_symlink(entry.path(), error) == fs::weakly_canonical(lock))
                return true;
        return false;
    };
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!holdsLock() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(holdsLock());
    EXPECT_FALSE(fs::exists(folder / "ErrorLog.txt"));
    mainWindow.reset();
    ending.reset();
    EXPECT_EQ(Os::WaitForProcess(start), 0);
    EXPECT_TRUE(LogHoldsInOrder({"] ========= Started Trevalo 2.3.0.15 =========\n", "] Shown: TfrmZkLogin\n"}));
    EXPECT_TRUE(main.empty());
}

TEST_F(StartUpTest, OnlyAnEndingHolderIsWaitedFor)
{
    Os::TNamedMutex running("Trevalo");
    Os::TNamedMutex start("Trevalo");
    ASSERT_TRUE(start.AlreadyExists());
    // Running on: handed over at once, whatever the bound.
    EXPECT_FALSE(Shell::WaitForEndingInstance(start, std::chrono::hours(1)));
    // Ending but not gone within the bound: handed over too.
    running.MarkClosing();
    EXPECT_TRUE(start.HolderClosing());
    EXPECT_FALSE(Shell::WaitForEndingInstance(start, std::chrono::milliseconds(0)));
    EXPECT_TRUE(start.AlreadyExists());
}

// The running program keeps writing its log at its own offset: a second
// start neither empties nor writes it, so nothing the first wrote is lost
// and no hole of zero bytes appears.
TEST_F(StartUpTest, SecondStartLeavesTheRunningProgramsLogWhole)
{
    Os::TNamedMutex firstInstance("Trevalo");
    const std::string running = "------------------- Error Log -------------------\n[0.001] first line\n";
    std::ofstream(folder / "ErrorLog.txt", std::ios::binary) << running;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(ErrorLog(), running);
    EXPECT_TRUE(LogHoldsInOrder({"========= Started Trevalo 2.3.0.15"}, true));
}

// The program's own wait window serves the community exchanges: its text is
// seen while a service that never answers is asked, and its Cancel ends the
// exchange long before the exchange's deadline.
TEST_F(StartUpTest, TheWaitWindowShowsAServiceExchangeAndItsCancelEndsIt)
{
    ::Vaskel::Testing::LoopbackHttpServer server;
    server.SetHandler([](const ::Vaskel::Testing::LoopbackHttpServer::Request&) {
        ::Vaskel::Testing::LoopbackHttpServer::Reply stall(200, "never whole");
        stall.StallAfter = 0;
        return stall;
    });
    fs::create_directory(folder / "Data");
    std::ofstream(folder / "Trevalix.ini")
        << "[Kestrova]\nAddressType=3\nAddress=" << server.Url("/k.asp") << "\nExchangeTimeout=60\n";
    ASSERT_EQ(setenv("TREVALIX_PROBE_SERVICE", "1", 1), 0);
    const auto started = std::chrono::steady_clock::now();
    const int exitCode = Start();
    const auto took = std::chrono::steady_clock::now() - started;
    unsetenv("TREVALIX_PROBE_SERVICE");

    EXPECT_EQ(exitCode, 0);
    // The Cancel may come before the request reaches the service.
    EXPECT_LE(server.Requests().size(), 1u);
    EXPECT_TRUE(LogHoldsInOrder({"Main window: ", "Wait window: Getting list of logs", "Exchange over; wait window closed"}));
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST(CommandLineTest, ArgumentsJoinWithSingleBlanks)
{
    char name[] = "Trevalix";
    char first[] = "Monitor";
    char second[] = "now";
    char* argv[] = {name, first, second, nullptr};
    EXPECT_EQ(Shell::CommandLine(1, argv), "");
    EXPECT_EQ(Shell::CommandLine(2, argv), "Monitor");
    EXPECT_EQ(Shell::CommandLine(3, argv), "Monitor now");
    EXPECT_TRUE(Shell::IsMonitorRequest("Monitor"));
    EXPECT_FALSE(Shell::IsMonitorRequest("Monitor now"));
}

} // namespace
