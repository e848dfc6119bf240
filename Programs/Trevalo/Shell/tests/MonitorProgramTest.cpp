// The team monitor as the main form finds, starts and waits for it: a real
// registry stand-in, a real program started as a process, real windows.
#include "Programs/Trevalo/Shell/MonitorProgram.h"

#include "Common/OS/Registry.h"
#include "Common/OS/WindowMessages.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"
#include "Programs/Trevalo/Shell/tests/ShellTestFolder.h"

#include <QAction>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace Vaskel;
using namespace Vaskel::Shell;
namespace fs = std::filesystem;

namespace {

// Each test gets a folder with a small script in place of the monitor and a named pipe. A test
// registers the script's path, lets the code start it, and reads the arguments back with
// StartedWith.
class MonitorProgramTest : public Shell::Testing::MainFormFixture {
protected:
    MonitorProgramTest() : folder(m_temp.Path() / "monitor")
    {
        fs::create_directories(folder);
        // The pipe must exist before the script runs, or the redirection would create a plain file
        // of that name.
        fifo = folder / "started";
        ::mkfifo(fifo.c_str(), 0600);
        // The monitor stand-in tells the test its arguments through the fifo.
        program = folder / "Pulsora";
        // The script prints each argument on a line of its own. The stream is a temporary that
        // closes at the end of this statement, which matters because Linux refuses to run a file
        // still open for writing.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << fifo.string() << "'\n";
        // A newly written file is not executable, and the monitor only counts when it is.
        fs::permissions(program, fs::perms::owner_all);
    }

    static void Register(Os::Registry::Root root, const std::string& path)
    {
        // Uses the same key and value names as the code under test; only the root decides between
        // the user's entry and the machine's.
        Os::Registry(root).WriteString(MonitorRegistryKey, MonitorPathValue, path);
    }

    // The arguments the monitor stand-in was started with; empty when it
    // did not start within a generous bound.
    std::string StartedWith() const
    {
        // Opening a pipe for reading normally blocks until someone writes. With O_NONBLOCK it
        // returns at once, and the waiting is left to poll with its limit.
        const int descriptor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        std::string text;
        pollfd wait {descriptor, POLLIN, 0};
        // Waits up to 20 seconds for each piece. A timeout returns 0 and ends the loop with what
        // has been read so far.
        while (::poll(&wait, 1, 20000) > 0) {
            char buffer[256];
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            // A count of 0 means that the script has closed its end, so the text is complete.
            if (count <= 0)
                break;
            // read adds no terminating zero, so only the bytes counted are appended. Longer texts
            // arrive in several pieces.
            text.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(descriptor);
        return text;
    }

    fs::path folder;
    fs::path fifo;
    fs::path program;
};

TEST_F(MonitorProgramTest, OnlyARegisteredRegularExecutableCounts)
{
    fs::create_directories(folder / "adir");
    std::ofstream(folder / "plain") << "not a program";
    struct Case {
        const char* name;
        std::string user;
        std::string machine;
        bool installed;
    };
    // The fourth case shows the order of search: an entry of the user that leads nowhere does not
    // hide a good one for the machine.
    const Case cases[] = {
        {"nothing registered", "", "", false},
        {"for the user", program.string(), "", true},
        {"for the machine", "", program.string(), true},
        {"user's entry gone, machine's present", (folder / "gone").string(), program.string(), true},
        {"relative path", "monitor/Pulsora", "", false},
        {"a folder", (folder / "adir").string(), "", false},
        {"not executable", (folder / "plain").string(), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both roots are cleared first, so no case finds the entry of the one before.
        for (auto root : {Os::Registry::Root::CurrentUser, Os::Registry::Root::LocalMachine})
            Os::Registry(root).DeleteKey(MonitorRegistryKey);
        // An empty string in the table means no entry at all, not an entry with an empty path.
        if (!c.user.empty())
            Register(Os::Registry::Root::CurrentUser, c.user);
        if (!c.machine.empty())
            Register(Os::Registry::Root::LocalMachine, c.machine);
        EXPECT_EQ(IsMonitorInstalled(), c.installed);
        // Made after the entries are written, so the menu item reflects the registry of this case.
        TfraMain main;
        EXPECT_EQ(main.mnuLaunchMonitor->isVisible(), c.installed);
    }
}

TEST_F(MonitorProgramTest, MonitorIsStartedWithoutAShell)
{
    // A name a shell would act on reaches the program unchanged.
    const fs::path odd = folder / "Pulsora; touch hacked";
    // The copy keeps the executable permission, so it can be started under its odd name.
    fs::copy_file(program, odd);
    Register(Os::Registry::Root::CurrentUser, odd.string());
    ASSERT_TRUE(StartMonitorProgram({"a b", "$(touch hacked)"}));
    // "a b" comes back on one line, so it arrived as a single argument, and the dollar expression
    // is still plain text.
    EXPECT_EQ(StartedWith(), "a b\n$(touch hacked)\n");
    // A shell would create the file in its working directory, so both the monitor's folder and the
    // test's own directory are checked.
    EXPECT_FALSE(fs::exists(folder / "hacked"));
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST_F(MonitorProgramTest, RequestFromTheCommandLineStartsTheMonitorOnceAtTheFirstShow)
{
    Register(Os::Registry::Root::CurrentUser, program.string());
    // The request has to be in the settings before the form is shown, because the first show takes
    // it.
    Ini().WriteInteger("Settings", "Monitor", 1);
    Remember(true, NewUser());
    ShowForm();
    // The manager file lies beside the diary's Data folder.
    EXPECT_EQ(StartedWith(), (Shell::Testing::ShellTestFolder() / MonitorAthletesFile).string() + "\n");
    // Starting the monitor removes the request, which is why it starts only once.
    EXPECT_FALSE(Ini().ValueExists("Settings", "Monitor"));
    // Activation finds no request left.
    form->FormActivate();
    EXPECT_FALSE(Ini().ValueExists("Settings", "Monitor"));
}

TEST_F(MonitorProgramTest, RequestOfASecondStartIsTakenWhenTheWindowBecomesActive)
{
    Register(Os::Registry::Root::CurrentUser, program.string());
    Remember(true, NewUser());
    ShowForm();
    // A second start asked for the monitor while this window stood in the background.
    Ini().WriteInteger("Settings", "Monitor", 1);
    // The request was written after the first show, so only the activation can find it. The
    // handler is called once the window really is active.
    form->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([this] { return form->isActiveWindow(); }));
    form->FormActivate();
    // The manager file lies beside the diary's Data folder.
    EXPECT_EQ(StartedWith(), (Shell::Testing::ShellTestFolder() / MonitorAthletesFile).string() + "\n");
    EXPECT_FALSE(Ini().ValueExists("Settings", "Monitor"));
}

TEST_F(MonitorProgramTest, RequestStaysWhileNoMonitorIsInstalled)
{
    Ini().WriteInteger("Settings", "Monitor", 1);
    Remember(true, NewUser());
    ShowForm();
    form->FormActivate();
    EXPECT_FALSE(form->mnuLaunchMonitor->isVisible());
    // The entry must keep its value through both the first show and an activation, so it is still
    // there once a monitor is installed.
    EXPECT_EQ(Ini().ReadInteger("Settings", "Monitor", 0), 1);
}

TEST_F(MonitorProgramTest, OpenMonitorWindowKeepsTheProgramFromClosing)
{
    // Closing is refused only when the monitor has been announced and its window exists. The test
    // first sets the flag without a window.
    ZkTools::CommonModels::Instance().MonitorAnnounced().SetValue(true);
    form = MakeMainForm();
    // Announced, but its window is gone: closing is allowed without a word.
    EXPECT_TRUE(form->CheckMonitorClosed());
    EXPECT_TRUE(messages.empty());
    // The monitor's window may have either class name, and each one alone must stop the closing.
    for (const char* className : {"TfrmMonitorMain", "TMonitorMainForm"}) {
        SCOPED_TRACE(className);
        messages.clear();
        // The window lives until the end of this pass, so the next class name is tried without the
        // previous window.
        auto monitor = std::make_unique<Os::TMessageWindow>(className, "Vaskel Monitor",
                                                            [](const Os::WindowMessage&) { return Os::LRESULT(0); });
        EXPECT_FALSE(form->CloseForm());
        EXPECT_FALSE(form->Closed());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "|Please, close Vaskel Monitor first|");
    }
    // Now the other way round: a window exists but nothing is announced, so the form closes
    // without a message.
    ZkTools::CommonModels::Instance().MonitorAnnounced().SetValue(false);
    messages.clear();
    auto monitor = std::make_unique<Os::TMessageWindow>("TfrmMonitorMain", "",
                                                        [](const Os::WindowMessage&) { return Os::LRESULT(0); });
    EXPECT_TRUE(form->CloseForm());
    EXPECT_TRUE(messages.empty());
}

} // namespace
