// A window registered through the real window-message layer, in a runtime
// folder of the test's own.
#include "Common/Ui/WindowRegistration.h"

#include "Common/OS/tests/RuntimeFolderFixture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace Vaskel;

namespace {

class WindowRegistrationTest : public Os::Testing::RuntimeFolderFixture {
protected:
    // Runs the event loop until the condition holds or a generous bound passes.
    static bool ProcessEventsUntil(const std::function<bool()>& condition)
    {
        // The bound makes a condition that never holds fail the test instead of hanging it. The
        // steady clock keeps a change of the system time from moving the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return condition();
    }
};

TEST_F(WindowRegistrationTest, OtherProgramsFindTheWindowByClassAndTitle)
{
    QWidget window;
    window.setWindowTitle("Login");
    // Made with new and not deleted here: the registration goes with the window it is given, as
    // WindowGoneWithItsOwner checks.
    auto* registration = new Ui::TWindowRegistration(&window, "TfrmZkLogin");
    // FindWindow gives 0 when it finds nothing, so a handle of 0 would let the comparisons below
    // pass without any window registered.
    ASSERT_NE(registration->Handle(), 0u);
    EXPECT_EQ(Os::FindWindow("TfrmZkLogin"), registration->Handle());
    EXPECT_EQ(Os::FindWindow("TfrmZkLogin", std::string("Login")), registration->Handle());

    registration->SetTitle("Kirjaudu");
    // The old title must stop matching: a new title replaces it and is not a second name for the
    // window.
    EXPECT_EQ(Os::FindWindow("TfrmZkLogin", std::string("Login")), 0u);
    EXPECT_EQ(Os::FindWindow("TfrmZkLogin", std::string("Kirjaudu")), registration->Handle());
}

TEST_F(WindowRegistrationTest, RestoreRequestBringsAMinimizedWindowBack)
{
    QWidget window;
    auto* registration = new Ui::TWindowRegistration(&window, "TfraMain");
    window.showMinimized();
    ASSERT_TRUE(Os::RestoreAndBringToFront(registration->Handle()));
    // The request is taken up by the event loop, which has to run before the window can come back.
    EXPECT_TRUE(ProcessEventsUntil([&window] { return !window.isMinimized(); }));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowRegistrationTest, OtherMessagesReachTheHandler)
{
    QWidget window;
    std::vector<unsigned> received;
    auto* registration = new Ui::TWindowRegistration(&window, "TfraMain", [&received](const Os::WindowMessage& message) {
        received.push_back(message.message);
        return Os::LRESULT(7);
    });
    // The number is given at run time, so the test compares with this value and not with a
    // constant.
    const unsigned message = Os::RegisterWindowMessage("VaskelTestMessage");
    ASSERT_TRUE(Os::PostMessage(registration->Handle(), message, 1, 2));
    EXPECT_TRUE(ProcessEventsUntil([&received] { return !received.empty(); }));
    // Comparing the whole list also shows that the handler ran just once and saw no other message.
    EXPECT_EQ(received, std::vector<unsigned> {message});
}

TEST_F(WindowRegistrationTest, WindowGoneWithItsOwner)
{
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto window = std::make_unique<QWidget>();
    new Ui::TWindowRegistration(window.get(), "TfraMain");
    ASSERT_NE(Os::FindWindow("TfraMain"), 0u);
    window.reset();
    EXPECT_EQ(Os::FindWindow("TfraMain"), 0u);
}

TEST_F(WindowRegistrationTest, RuntimeFolderOpenToOthersLeavesTheWindowUnknown)
{
    const std::filesystem::path shared = m_temp.Path() / "vaskel";
    std::filesystem::create_directories(shared);
    // Opens the folder to group and others as well. It is a step of its own because the process's
    // umask can take rights away when a folder is created, and it must come before the
    // registration that meets the folder.
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    QWidget window;
    auto* registration = new Ui::TWindowRegistration(&window, "TfraMain");
    EXPECT_EQ(registration->Handle(), 0u);
    // A registration without a window still has to accept calls; this one must neither crash nor
    // make the window known.
    registration->SetTitle("still harmless");
    EXPECT_EQ(Os::FindWindow("TfraMain"), 0u);
}

} // namespace
