// The receiver window served by the Qt event loop: a monitor's running
// message posted from outside reaches the program-wide flag.
#include "Programs/Trevalo/MonitorLink/MonitorLinkAssembly.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "MonitorLink/Files/MonitorProtocol.h"

#include "Common/SWToolkit/tests/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Vaskel;

TEST(MonitorLinkAssemblyTest, TheEventLoopServesTheReceiverWindow)
{
    // The folder has to be in the environment before the assembly makes its window.
    SwToolkit::Testing::TempFolder folder;
    ::setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    auto& running = ZkTools::CommonModels::Instance().MonitorAnnounced();
    // The flag belongs to a program-wide singleton, so it is cleared before the test and again at
    // its end.
    running.SetValue(false);
    const bool team = ZkTools::CommonModels::Instance().EditionFlag().GetValue();

    Trevalo::TMonitorLinkAssembly link(nullptr, folder.Path(), nullptr);
    ASSERT_NE(link.Receiver(), nullptr);
    EXPECT_FALSE(link.IsMonitorInstalled());
    const Os::HWND window = Os::FindWindow(Monitor::ManagerReceiverClass);
    ASSERT_EQ(window, link.Receiver()->GetHandle());
    // The message name depends on the edition, so it is taken from the same flag the assembly
    // reads.
    ASSERT_TRUE(Os::PostMessage(window, Os::RegisterWindowMessage(Monitor::EditionOf(team).runningMessage), 0, 1));

    QElapsedTimer timer;
    timer.start();
    // The posted message is handled when Qt's loop runs; after 20 s a lost message fails the test
    // instead of hanging it.
    while (!running.GetValue() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(running.GetValue());
    running.SetValue(false);
}

} // namespace
