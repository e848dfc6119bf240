#include "Programs/Trevalo/Shell/MainForm.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/OS/WindowMessages.h"
#include "Common/OS/tests/RuntimeFolderFixture.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Shell/VersionInfo.h"
#include "Programs/Trevalo/Shell/tests/ShellTestFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Vaskel::Shell;

namespace {

class MainFormTest : public Vaskel::Os::Testing::RuntimeFolderFixture {
protected:
    MainFormTest()
    {
        Testing::ShellTestFolder();
        VersionInfo::SetProgram(VersionInfo("2.3.0.15"));
        form = std::make_unique<TfraMain>();
    }
    ~MainFormTest() override
    {
        form.reset();
        // The form closed the main thread's queue; the next test gets it open.
        Vaskel::Os::MainThreadQueue::Instance().Open();
        VersionInfo::SetProgram(VersionInfo());
    }

    std::unique_ptr<TfraMain> form;
};

TEST_F(MainFormTest, TrainingEditionCaptionAndHiddenTeamMenu)
{
    EXPECT_EQ(form->windowTitle().toStdString(), "Trevalo version 2.3.0");
    EXPECT_FALSE(form->mnuTeam->menuAction()->isVisible());
    EXPECT_FALSE(form->mnuLaunchMonitor->isVisible());
    EXPECT_TRUE(form->FirstShowPending());
}

TEST_F(MainFormTest, ThreeDockingAreasWithTheirSplitters)
{
    for (QWidget* panel : {form->panLogbook, form->panDevice, form->panWWW, form->panMain, form->panBottom})
        EXPECT_NE(panel, nullptr);
    EXPECT_EQ(form->splitUpper->Align(), alTop);
    EXPECT_EQ(form->splitLower->Align(), alTop);
    EXPECT_EQ(form->VaskelSplitter1->Align(), alTop);
    EXPECT_EQ(form->LeftVerticalSplitter->Align(), alLeft);
    EXPECT_TRUE(form->panLeft->isAncestorOf(form->panWWW));
    EXPECT_TRUE(form->panRight->isAncestorOf(form->panBottom));
}

TEST_F(MainFormTest, ProgressShowsInTheStatusBarWithTheHourglass)
{
    form->Notify(3);
    EXPECT_EQ(form->statusPanel0->text(), "Loading logs...3");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form->Notify(4);
    form->Notify(0);
    EXPECT_EQ(form->statusPanel0->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFormTest, WorkOfOtherThreadsRunsOnTheMainThreadUntilTheFormIsGone)
{
    struct Count : Vaskel::SwToolkit::FunctorAbs {
        explicit Count(int& runs) : m_runs(runs) {}
        void Execute() override { ++m_runs; }
        int& m_runs;
    };
    int runs = 0;
    std::thread([&runs] { Vaskel::Os::FunctorMgr::Instance().PostFunctor(new Count(runs)); }).join();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Vaskel::Os::FunctorMgr::Instance().ExecutePosted(), 1u);
    EXPECT_EQ(runs, 1);
    std::thread([&runs] { Vaskel::Os::FunctorMgr::Instance().PostFunctor(new Count(runs)); }).join();
    form.reset();   // what is still queued is dropped with the form
    EXPECT_EQ(Vaskel::Os::FunctorMgr::Instance().ExecutePosted(), 0u);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFormTest, SecondStartFindsTheWindowAndBringsItForward)
{
    const Vaskel::Os::HWND window = Vaskel::Os::FindWindow("TfraMain");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window, form->WindowHandle());
    EXPECT_EQ(Vaskel::Os::FindWindow("TfraMain", std::string("Trevalo version 2.3.0")), window);
    form->showMinimized();
    ASSERT_TRUE(Vaskel::Os::RestoreAndBringToFront(window));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (form->isMinimized() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, CloseBeforeTheFirstShowStillTearsDown)
{
    EXPECT_TRUE(form->CloseForm());
    form->show();
    EXPECT_FALSE(form->FirstShowPending());
    EXPECT_TRUE(form->CloseForm());
    EXPECT_FALSE(form->isVisible());
}

} // namespace
