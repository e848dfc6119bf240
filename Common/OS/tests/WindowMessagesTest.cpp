/*
 * Opens message windows in a runtime folder of the test's own and reaches them from the same
 * thread, from other threads and from child processes. The windows of a test share one handler,
 * which notes each message, keeps copied data and answers with wParam + 1. Messages from elsewhere
 * are handled only when the test calls Dispatch, so a sender that waits for its answer has to run
 * in another thread or process while the test dispatches.
 */
#include "Common/OS/WindowMessages.h"

#include "Common/OS/RuntimeFolder.h"
#include "Common/OS/tests/RuntimeFolderFixture.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vaskel::Os;
using Vaskel::Testing::ChildProcess;

namespace {

// A window that records what it receives and answers sends with wParam + 1.
class WindowMessagesTest : public Vaskel::Os::Testing::RuntimeFolderFixture {
protected:
    // The handler keeps a pointer to the fixture, so a window must not outlive its test. Copied
    // data is stored by value so that it can be checked after the handler has returned.
    std::unique_ptr<TMessageWindow> MakeWindow(const std::string& className, const std::string& title)
    {
        return std::make_unique<TMessageWindow>(className, title, [this](const WindowMessage& message) {
            received.push_back(message.message);
            if (message.data != nullptr)
                records.push_back(*message.data);
            return static_cast<LRESULT>(message.wParam + 1);
        });
    }

    // Dispatches until `count` messages arrived; a generous bound keeps a
    // failing test from hanging.
    void DispatchUntil(TMessageWindow& window, std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The count is that of all windows of the test together, not of this window alone. Polling
        // in steps of 100 ms lets the loop see the deadline even when nothing arrives.
        while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd entry {window.Descriptor(), POLLIN, 0};
            if (::poll(&entry, 1, 100) > 0)
                window.Dispatch();
        }
    }

    // Runs `body` in a child process and returns its exit code (-1 when it
    // did not end within the bound).
    template <class Body>
    static int InChild(Body body)
    {
        // Holds the test's thread until the child ends. The body may therefore post to a window of
        // the test, but a send would wait for an answer that nobody dispatches.
        return ChildProcess::Run(body).ExitCode();
    }

    // Needs no lock: the handler runs on the test's thread, within Dispatch or a send from that
    // same thread.
    std::vector<unsigned> received;
    std::vector<CopyDataRecord> records;
};

TEST_F(WindowMessagesTest, RegisteredMessageIdsAreStableAndInTheRegisteredRange)
{
    const unsigned id = RegisterWindowMessage("Vaskel.Monitor.Started");
    // 0xC000 to 0xFFFF is the range Windows keeps for registered messages.
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("Vaskel.Monitor.Started"), id);
    EXPECT_NE(RegisterWindowMessage("Vaskel.Monitor.Closed"), id);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    // Another process derives the same id.
    EXPECT_EQ(InChild([id] { return RegisterWindowMessage("Vaskel.Monitor.Started") == id ? 0 : 1; }), 0);
}

TEST_F(WindowMessagesTest, WindowsAreFoundByClassAndTitleWhileTheyLive)
{
    auto login = MakeWindow("TfrmZkLogin", "Login");
    auto main = MakeWindow("TfraMain", "Trevalo version 1.0.0");
    EXPECT_NE(login->Handle(), main->Handle());
    EXPECT_EQ(FindWindow("TfrmZkLogin"), login->Handle());
    EXPECT_EQ(FindWindow("tfrmzklogin"), login->Handle());   // class names ignore case, as Windows'
    EXPECT_EQ(FindWindow("TfraMain", std::string("Trevalo version 1.0.0")), main->Handle());
    EXPECT_EQ(FindWindow("TfraMain", std::string("Other")), 0u);
    main->SetTitle("Corvane version 1.0.0");
    EXPECT_EQ(FindWindow("TfraMain", std::string("Corvane version 1.0.0")), main->Handle());
    // Destroying the window is what takes it out of the search.
    login.reset();
    EXPECT_EQ(FindWindow("TfrmZkLogin"), 0u);
    EXPECT_EQ(FindWindow("Nothing"), 0u);
}

TEST_F(WindowMessagesTest, PostsOfAnotherProcessArriveInOrder)
{
    auto window = MakeWindow("TfraMain", "Main");
    // The child has ended before anything is dispatched, so its posts must wait at the window
    // until then.
    const int code = InChild([] {
        const HWND target = FindWindow("TfraMain");
        return target != 0 && PostMessage(target, 0x8001, 1, 2) && RestoreAndBringToFront(target) ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    DispatchUntil(*window, 3);
    // One post and the two messages of RestoreAndBringToFront, first show, then foreground, make
    // the three waited for.
    EXPECT_EQ(received, (std::vector<unsigned> {0x8001, WM_SHOWWINDOW_COMMAND, WM_SETFOREGROUND}));
}

TEST_F(WindowMessagesTest, SendWaitsForTheAnswerOfTheWindowsThread)
{
    auto window = MakeWindow("TfraMain", "Main");
    const HWND handle = window->Handle();
    // Sent from another thread because the send returns only after this thread has dispatched; 41
    // + 1 gives the 42 below.
    auto answer = std::async(std::launch::async, [handle] { return SendMessage(handle, 0x8002, 41, 0); });
    DispatchUntil(*window, 1);
    EXPECT_EQ(answer.get(), std::optional<LRESULT>(42));
    // The window's own thread is answered at once, without the socket.
    EXPECT_EQ(SendMessage(handle, 0x8002, 9, 0), std::optional<LRESULT>(10));
}

TEST_F(WindowMessagesTest, CopiedDataOfAnotherProcessIsAnswered)
{
    auto window = MakeWindow("TTrainingWinMessageReceiver", "");
    ASSERT_EQ(FindWindow("TTrainingWinMessageReceiver"), window->Handle());
    // Not InChild, which would wait for the exit code while the child waits for its answer. Here
    // the test dispatches in between.
    ChildProcess child = ChildProcess::Run([] {
        CopyDataRecord record {7, std::vector<std::uint8_t>(168, 0xAB)};
        // A zero byte in front shows that the data is carried by its length and not cut like text.
        record.bytes[0] = 0;
        const auto result = SendCopyData(FindWindow("TTrainingWinMessageReceiver"), 0x1234, record,
                                         std::chrono::seconds(8));   // within the child's bound
        // The exit code tells the outcomes apart: 0 for the right answer, 3 for a wrong one, 1 for
        // none.
        return result == std::optional<LRESULT>(0x1235) ? 0 : (result ? 3 : 1);
    });
    ASSERT_TRUE(child.started());
    DispatchUntil(*window, 1);
    EXPECT_EQ(child.ExitCode(), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(received, std::vector<unsigned> {WM_COPYDATA});
    EXPECT_EQ(records[0].number, 7u);
    ASSERT_EQ(records[0].bytes.size(), 168u);
    EXPECT_EQ(records[0].bytes[0], 0);
    EXPECT_EQ(records[0].bytes[167], 0xAB);
}

TEST_F(WindowMessagesTest, SendToAWindowThatDoesNotAnswerTimesOut)
{
    auto window = MakeWindow("Busy", "");
    const HWND handle = window->Handle();
    // Another thread sends while this thread never dispatches.
    auto answer = std::async(std::launch::async, [handle] {
        return SendMessage(handle, 0x8003, 0, 0, std::chrono::milliseconds(50));
    });
    // Waiting here keeps this thread from dispatching, so only the 50 ms bound can end the send.
    EXPECT_EQ(answer.get(), std::nullopt);
}

TEST_F(WindowMessagesTest, GoneWindowsAreNotReached)
{
    auto window = MakeWindow("Gone", "");
    const HWND handle = window->Handle();
    window.reset();
    EXPECT_FALSE(PostMessage(handle, 0x8004, 0, 0));
    EXPECT_EQ(SendMessage(handle, 0x8004, 0, 0), std::nullopt);
    // 0 is what FindWindow gives when it finds nothing, so it must be refused as a target too.
    EXPECT_FALSE(PostMessage(0, 0x8004, 0, 0));
}

// Left by processes that no longer run: one collected, one killed that its
// parent has not collected yet.
TEST_F(WindowMessagesTest, WindowFilesOfAnEndedProcessAreIgnored)
{
    const fs::path folder = RuntimeFolder();
    ChildProcess collected = ChildProcess::Run([] { return 0; });
    // Noted before ExitCode collects the child.
    const pid_t collectedId = collected.pid();
    ASSERT_EQ(collected.ExitCode(), 0);
    ChildProcess killed = ChildProcess::Run([] {
        for (;;)
            ::pause();
        return 0;
    });
    // A killed child that is not yet collected still holds its id. A check that only asks whether
    // the id exists would take it for running.
    ASSERT_TRUE(killed.Kill());
    // Written by hand in the form of a window's file: class, title and process id, one a line.
    std::ofstream(folder / "0badf00d.win") << "TfraMain\nMain\n" << collectedId << "\n";
    std::ofstream(folder / "0badf00e.win") << "TfraMain\nOther\n" << killed.pid() << "\n";
    EXPECT_EQ(FindWindow("TfraMain"), 0u);
    // The search removes such files and does not merely skip them.
    EXPECT_FALSE(fs::exists(folder / "0badf00d.win"));
    EXPECT_FALSE(fs::exists(folder / "0badf00e.win"));
}

TEST_F(WindowMessagesTest, AnotherUserReachesNoWindow)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    auto window = MakeWindow("TfraMain", "Main");
    const HWND handle = window->Handle();
    const int code = InChild([handle] {
        // The group goes first, since after setuid the process may no longer change it. Code 2
        // keeps a failed switch apart from a window that was reached, which gives 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 2;
        return PostMessage(handle, 0x8005, 0, 0) || FindWindow("TfraMain") != 0 ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    // Nothing may have arrived at the window either, whatever the sender was told.
    EXPECT_EQ(window->Dispatch(), 0u);
}

TEST_F(WindowMessagesTest, RecordsAboveTheLimitAreNotSent)
{
    auto window = MakeWindow("Big", "");
    const HWND handle = window->Handle();
    // One byte more than the limit allows.
    CopyDataRecord record {1, std::vector<std::uint8_t>(MaxCopyDataSize + 1)};
    // Sent from another thread, because a send from the window's own thread would not go through
    // the socket.
    auto answer = std::async(std::launch::async, [handle, &record] { return SendCopyData(handle, 0, record); });
    EXPECT_EQ(answer.get(), std::nullopt);
    EXPECT_EQ(window->Dispatch(), 0u);
}

} // namespace

namespace {

TEST_F(WindowMessagesTest, APostToAClassReachesEveryWindowOfThatClassOnly)
{
    auto first = MakeWindow("TMonitorHandler", "one");
    auto second = MakeWindow("TMonitorHandler", "two");
    auto other = MakeWindow("TfraMain", "main");
    const unsigned added = RegisterWindowMessage("Vaskel.Test.AthleteAdded");
    EXPECT_EQ(PostMessageToClass("TMonitorHandler", added, 5, 1234), 2u);
    DispatchUntil(*first, 1);
    // The first window's message is already among those received, so waiting for the second one
    // means waiting for a total of 2.
    DispatchUntil(*second, 2);
    EXPECT_EQ(received, (std::vector<unsigned>{added, added}));
    // The window of the other class has nothing to dispatch.
    EXPECT_EQ(other->Dispatch(), 0u);
    EXPECT_EQ(PostMessageToClass("TNoSuchClass", added, 0, 0), 0u);
    EXPECT_TRUE(WindowHasClass(first->Handle(), "TMonitorHandler"));
    EXPECT_FALSE(WindowHasClass(other->Handle(), "TMonitorHandler"));
    EXPECT_FALSE(WindowHasClass(0x7FFFFFF0u, "TMonitorHandler"));
}

} // namespace
