/*
 * Checks how the main window reacts to what happens around it: progress reports, work posted by
 * other threads, view and selection changes, hiding and closing. Much of it is driven by
 * publishing the ValueEvents that other parts send and then reading the form's widgets. The form
 * and its frames are complete before a test's body starts, apart from the communicator test, which
 * makes the form itself to compare before and after. Tests that show the window store a remembered
 * user first, so that the login needs no answer.
 */
#include "Programs/Trevalo/Shell/MainForm.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/WindowMessages.h"
#include "Common/Ui/BaseFrame.h"
#include "Data/CoachAthleteHandler.h"
#include "LogTools/LogCommunicator.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// The form made here has not been shown, so a test begins with the first show still pending.
class MainFormTest : public Shell::Testing::MainFormFixture {
protected:
    // The frames come once the login shows; these tests reach them without a
    // login, so they are made at once.
    MainFormTest()
    {
        form = MakeMainForm();
        form->CompleteFrames();
    }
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
    // Qt stacks override cursors: if the second count pushed another one, a single restore at 0
    // would still leave the hourglass up.
    form->Notify(4);
    form->Notify(0);
    EXPECT_EQ(form->statusPanel0->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFormTest, ProgressMessagesOfOtherParts)
{
    struct Case {
        ValueEvents::ShowProgressMessage message;
        const char* shown;
    };
    // The first field picks the caption, 1 having one and 2 none; the second is the percentage,
    // appended only when it is not 0; the third, when false, empties the panel whatever the others
    // say. So {2, 40, true} gives only the bracketed figure with its leading space.
    const Case cases[] = {
        {{1, 0, true}, "Searching for device..."},
        {{1, 40, true}, "Searching for device... (40%)"},
        {{2, 40, true}, " (40%)"},
        {{1, 40, false}, ""},
        {{2, 0, true}, ""},
    };
    for (const Case& c : cases) {
        // Without a known text in place, a message that changed nothing would pass in the cases
        // that expect an empty panel.
        form->statusPanel0->setText("before");
        ValueEvents::ShowProgressMessageEvent event(c.message);
        ValueEvents::ShowProgressMessageEvent::Publisher().Notify(event);
        EXPECT_EQ(form->statusPanel0->text().toStdString(), c.shown);
    }
}

TEST_F(MainFormTest, WorkOfOtherThreadsRunsOnTheMainThreadUntilTheFormIsGone)
{
    struct Count : SwToolkit::FunctorAbs {
        explicit Count(int& runs) : m_runs(runs) {}
        void Execute() override { ++m_runs; }
        int& m_runs;
    };
    int runs = 0;
    // The join makes sure the post is done before the count is read; 0 runs then shows that the
    // posting thread did not execute the functor itself. ExecutePosted, called here on the main
    // thread, runs it and returns how many it ran.
    std::thread([&runs] { Os::FunctorMgr::Instance().PostFunctor(new Count(runs)); }).join();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Os::FunctorMgr::Instance().ExecutePosted(), 1u);
    EXPECT_EQ(runs, 1);
    std::thread([&runs] { Os::FunctorMgr::Instance().PostFunctor(new Count(runs)); }).join();
    form.reset();   // what is still queued is dropped with the form
    EXPECT_EQ(Os::FunctorMgr::Instance().ExecutePosted(), 0u);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFormTest, SecondStartFindsTheWindowAndBringsItForward)
{
    const Os::HWND window = Os::FindWindow("TfraMain");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window, form->WindowHandle());
    EXPECT_EQ(Os::FindWindow("TfraMain", std::string("Trevalo version 2.3.0")), window);
    // Set before the window is shown, since its first show brings the login, which lets a
    // remembered user in without a dialog.
    Remember(true, NewUser());
    form->showMinimized();
    ASSERT_TRUE(Os::RestoreAndBringToFront(window));
    EXPECT_TRUE(ProcessEventsUntil([this] { return !form->isMinimized(); }));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, CloseBeforeTheFirstShowStillWritesTheLayout)
{
    EXPECT_TRUE(form->CloseForm());
    EXPECT_TRUE(form->Closed());
    EXPECT_TRUE(Ini().SectionExists("Layout" + std::to_string(Data().CurrentCoachId())));
}

// A responder that plays the data tree's part: it answers the selection request.
// An item of the user's, straight into the Item table the data tree follows.
int TreeItem(int user, int type)
{
    // Returns the new row's id, read straight after the insert because it is the connection's last
    // one. The requery makes ItemTable pick up a row that was written past it.
    TTrData& data = *TrainingFactory().GetDataModule();
    data.Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (?, ?, 'Item', ?)", {user, type, user});
    const int id = static_cast<int>(data.Cnn.LastInsertRowId());
    data.ItemTable.Requery();
    return id;
}

TEST_F(MainFormTest, MenusFollowTheViewAndTheTreeSelection)
{
    const int user = NewUser();
    Data().SetCurrentCoach(user);
    const int athlete = TreeItem(user, 2);
    const int log = TreeItem(user, 10);
    form->fraLocalData->Tree()->SelectById(athlete);
    ValueEvents::ChangeMainMenuVisibilityEvent view(ValueEvents::ChangeMainMenuVisibility {false, -1, true});
    ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(view);
    // WantsEnabled tells what the menu logic asks for, isEnabled how the action itself ended up;
    // the delete command is checked for both.
    EXPECT_TRUE(form->WantsEnabled(form->mnuDeleteAthlete));
    EXPECT_TRUE(form->WantsEnabled(form->mnuTeamManagement));
    EXPECT_FALSE(form->WantsEnabled(form->mnuCreateTeam));
    // The team commands are part of the program.
    EXPECT_TRUE(form->mnuDeleteAthlete->isEnabled());

    // The calendar view disables the whole Actions menu. Going back to the tree, here by the menu
    // command instead of an event, has to enable it again.
    ValueEvents::SwitchTreeCalendarEvent calendar(ValueEvents::SwitchTreeCalendar {0});
    ValueEvents::SwitchTreeCalendarEvent::Publisher().Notify(calendar);
    EXPECT_TRUE(form->VwCalendarView->isChecked());
    EXPECT_FALSE(form->mnuActions->menuAction()->isEnabled());
    form->VwTreeView->trigger();
    EXPECT_TRUE(form->VwTreeView->isChecked());
    EXPECT_TRUE(form->mnuActions->menuAction()->isEnabled());

    ValueEvents::SplitNotPossisbleEvent split(ValueEvents::SplitNotPossisble {});
    form->fraLocalData->Tree()->SelectById(log);
    // The selection is now a log, so the same view event is published again to have the split
    // command wanted; the split event then withdraws it with the selection unchanged.
    ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(view);
    EXPECT_TRUE(form->WantsEnabled(form->mnuSplitlog));
    ValueEvents::SplitNotPossisbleEvent::Publisher().Notify(split);
    EXPECT_FALSE(form->WantsEnabled(form->mnuSplitlog));

    ValueEvents::OnItemChangeEvent item(ValueEvents::OnItemChange {10, 1, 7});
    ValueEvents::OnItemChangeEvent::Publisher().Notify(item);
    EXPECT_TRUE(form->WantsEnabled(form->flPrint));
}

TEST_F(MainFormTest, MergeLogsOpensTheWizardOverTheDataTree)
{
    const int user = NewUser();
    Data().SetCurrentCoach(user);
    const int log = TreeItem(user, 3);
    form->fraLocalData->Tree()->SelectById(log);
    ASSERT_TRUE(form->mnuMergeLogs->isEnabled());
    std::string shown;
    QWidget* owner = nullptr;
    bool focusedLogPicked = false;
    // The hook writes to this test's locals by reference, so it is put back before they go out of
    // scope. Their starting values fail the checks below if no wizard opens.
    const auto previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& wizard) {
        shown = wizard.objectName().toStdString();
        owner = wizard.parentWidget();
        auto* next = wizard.findChild<QPushButton*>("btnNext");
        next->click();
        focusedLogPicked = next->isEnabled();   // the watch-log page takes the tree's log
    });
    form->mnuMergeLogs->trigger();
    Ui::TForm::SetShowModalHook(previous);
    EXPECT_EQ(shown, "frmLogMergeWizard");
    EXPECT_EQ(owner, form.get());
    EXPECT_TRUE(focusedLogPicked);
}

TEST_F(MainFormTest, OtherPartsHideAndShowTheWindow)
{
    // With a remembered user show() gets through the first show by itself, so FirstShowPending is
    // already false right after it, with no events processed in between.
    Remember(true, NewUser());
    form->show();
    ASSERT_FALSE(form->FirstShowPending());
    // Escape leaves the main window alone, unlike a dialog.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Closed());
    ValueEvents::HideMainFormEvent hide(ValueEvents::HideMainForm {true});
    ValueEvents::HideMainFormEvent::Publisher().Notify(hide);
    EXPECT_FALSE(form->isVisible());
    ValueEvents::HideMainFormEvent show(ValueEvents::HideMainForm {false});
    ValueEvents::HideMainFormEvent::Publisher().Notify(show);
    EXPECT_TRUE(form->isVisible());
}

using MainFormCommunicatorTest = Shell::Testing::MainFormFixture;

TEST_F(MainFormCommunicatorTest, TheMergeToolsReachTheDataModuleOnceTheFormIsMade)
{
    // The communicator is a singleton that outlives a single test, so its data module is unplugged
    // first; one plugged in earlier would keep DeleteLog from throwing. Making the form must then
    // be enough to plug the module in, without completing the frames or logging in.
    auto& communicator = SwToolkit::TSingleton<Training::LogCommunicator>::Instance();
    Training::PlugDataModule(communicator, nullptr);
    EXPECT_THROW(communicator.DeleteLog(987654), std::logic_error);
    form = MakeMainForm();
    EXPECT_NO_THROW(communicator.DeleteLog(987654));   // no such item: nothing happens
}

} // namespace
