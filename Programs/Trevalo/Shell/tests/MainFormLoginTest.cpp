// Who is logged in after the main form's first show, logging out, and the
// user's layout coming back at the next start.
#include "Programs/Trevalo/Shell/MainForm.h"

#include "Common/Ui/BaseFrame.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// Each test sets up users and the remembered-user setting, gives the login dialog its answer, and
// only then calls ShowForm, because the login is settled during the form's first show. loginsShown
// and messages tell what the user was asked and told, while the data module and the ini file tell
// what was kept.
class MainFormLoginTest : public Shell::Testing::MainFormFixture {
protected:
    // Reads the handler singleton, which holds the logged user apart from the data module's
    // CurrentCoachId; a login has to set both.
    static int LoggedUser() { return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID; }
};

TEST_F(MainFormLoginTest, RememberedUserWithoutPasswordIsTheOnlyOneLetInUnasked)
{
    const int open = NewUser();
    const int guarded = NewUser("s3cret");
    Data().SetCurrentCoach(open);
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(open);
    TCoachAthleteData athlete;
    athlete.Type = 2;
    athlete.Name = "Remembered athlete";
    // The save writes the new id back into this variable, so a value still at -1 would mean that
    // no athlete was stored.
    int athleteId = -1;
    Data().SaveCoachAthlete(athleteId, athlete);
    ASSERT_GE(athleteId, 0);

    struct Case {
        const char* name;
        bool remember;
        int rememberedId;
        bool dialog;
    };
    // Only the first row lets the user in without a dialog. The third row has the same user with
    // the flag off, so it shows that the flag counts and not just the id.
    const Case cases[] = {
        {"remembered user without a password", true, open, false},
        {"remembered user with a password", true, guarded, true},
        {"not remembered", false, open, true},
        {"remembered id 0", true, 0, true},
        {"remembered id not in the database", true, 999999, true},
        {"remembered item is an athlete", true, athleteId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remember(c.remember, c.rememberedId);
        // Clears the user of the previous case, so that the id checked below can only come from
        // this show.
        Data().SetCurrentCoach(-1);
        loginsShown = 0;
        // The answer is set even where no dialog is expected. It names the guarded user, so a
        // dialog shown by mistake would also give the wrong id below, not just the wrong count.
        AnswerLogin(guarded, "s3cret");
        ShowForm();
        EXPECT_EQ(loginsShown, c.dialog ? 1 : 0);
        EXPECT_FALSE(form->FirstShowPending());
        const int expected = c.dialog ? guarded : open;
        EXPECT_EQ(Data().CurrentCoachId(), expected);
        EXPECT_EQ(LoggedUser(), expected);
        // The next case needs a new form, since the login under test belongs to a form's first
        // show.
        form.reset();
    }
}

TEST_F(MainFormLoginTest, WrongPasswordIsRefusedAndGivingUpEndsTheProgram)
{
    const int guarded = NewUser("s3cret");
    Remember(true, guarded);
    Data().SetCurrentCoach(-1);
    AnswerLogin(guarded, "guess");
    ShowForm();
    // The wrong password does not open a second dialog: the refusal and the Cancel after it belong
    // to the same one.
    EXPECT_EQ(loginsShown, 1);
    // A second start could find the open dialog; it is gone with the dialog.
    EXPECT_TRUE(loginWindowRegistered);
    EXPECT_EQ(Os::FindWindow("TfrmZkLogin"), 0u);
    // Must stop the test on failure, as the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Invalid password!"), std::string::npos) << messages[0];
    EXPECT_EQ(Data().CurrentCoachId(), -1);
    // The dialog ended with Cancel: the form closes once it is shown.
    EXPECT_TRUE(ProcessEventsUntil([this] { return form->Closed(); }));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormLoginTest, LogOutAsksAgainAndGivingUpClosesTheProgram)
{
    const int first = NewUser();
    const int second = NewUser("pw");
    Remember(true, first);
    ShowForm();
    ASSERT_EQ(Data().CurrentCoachId(), first);
    ASSERT_TRUE(form->flChangeUser->isEnabled());

    // The new answer has to be in place before the trigger, because the dialog runs and ends
    // inside it; the count is checked straight after.
    AnswerLogin(second, "pw");
    form->flChangeUser->trigger();
    EXPECT_EQ(loginsShown, 1);
    EXPECT_EQ(Data().CurrentCoachId(), second);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Closed());

    // An answer of -1 stands for giving up the login instead of naming a user.
    AnswerLogin(-1);
    form->flChangeUser->trigger();
    EXPECT_EQ(loginsShown, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Login canceled.|Program will shut down.|");
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->isVisible());

    // The user logged in last left the bottom grid in the athlete frame,
    // which lets it go when it goes: the grid still goes with the form.
    const QPointer<QWidget> grid = GridControlHolder::Instance().control;
    ASSERT_FALSE(grid.isNull());
    ASSERT_TRUE(form->fraActiveUser->isAncestorOf(grid));
    // QPointer turns null when its widget is destroyed, so the two checks below tell apart a
    // deleted grid and a holder that still keeps the old address.
    form.reset();
    EXPECT_TRUE(grid.isNull());
    EXPECT_EQ(GridControlHolder::Instance().control, nullptr);
}

TEST_F(MainFormLoginTest, ShowLoginLogsInAgainWithoutLoggingOutFirst)
{
    const int user = NewUser("pw");
    AnswerLogin(user, "pw");
    // No user is remembered here, so the first show already asks once and the event below brings
    // the count to 2.
    ShowForm();
    ASSERT_EQ(loginsShown, 1);
    ValueEvents::ShowLoginEvent again(ValueEvents::ShowLogin {});
    ValueEvents::ShowLoginEvent::Publisher().Notify(again);
    EXPECT_EQ(loginsShown, 2);
    EXPECT_EQ(Data().CurrentCoachId(), user);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormLoginTest, NewUsersLayoutComesBackAtTheNextStart)
{
    const int user = NewUser("pw");
    AnswerLogin(user, "pw");
    ShowForm();
    ASSERT_EQ(Data().CurrentCoachId(), user);
    // Layouts are stored in a section per user id, and a new user has none yet.
    EXPECT_FALSE(Ini().SectionExists("Layout" + std::to_string(user)));
    // No stored layout (a first start): the window whole on the screen,
    // about 80 % of it, centred.
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << screen.width() << "x" << screen.height();
    EXPECT_NEAR(form->width(), screen.width() * 0.8, 2.0);
    EXPECT_NEAR(form->height(), screen.height() * 0.8, 2.0);
    EXPECT_NEAR(form->geometry().center().x(), screen.center().x(), 2.0);
    EXPECT_NEAR(form->geometry().center().y(), screen.center().y(), 2.0);
    // The graphs and the grid share the right-hand side as at every start.
    EXPECT_GT(form->panBottom->height(), 0);

    // Moves every part away from the centred default, so that the second start cannot match by
    // falling back to that default.
    form->move(10, 20);
    form->resize(700, 500);
    // Lets the resize reach the child panels before the splitter sizes are set, as a later layout
    // pass could change them again.
    QCoreApplication::processEvents();
    static_cast<TVaskelSplitterBox*>(form->panRight)->SetWidgetSize(form->panBottom, 150);
    form->columns->SetWidgetSize(form->panLeft, 230);
    static_cast<TVaskelSplitterBox*>(form->Panel1)->SetWidgetSize(form->panDevice, 90);
    QCoreApplication::processEvents();
    const TMainFormLayout changed = CaptureLayout(form->LayoutControls(), {});
    // Makes sure that the splitters took the sizes asked for; otherwise the comparisons below
    // would say little about these panels.
    ASSERT_EQ(changed.panLowerRightProportion, 150);
    ASSERT_EQ(changed.panLeftWidth, 230);
    // Leaving through the menu writes the layout, which is read back from the ini file before the
    // form is destroyed.
    form->flExit->trigger();
    ASSERT_TRUE(form->Closed());
    EXPECT_EQ(TMainFormLayout::Read(Ini(), user), changed);
    form.reset();

    Data().SetCurrentCoach(-1);
    ShowForm();
    // The count runs on from the first start. Nobody is remembered, so the second start asks
    // again, and the answer given at the top still serves.
    EXPECT_EQ(loginsShown, 2);
    EXPECT_EQ(CaptureLayout(form->LayoutControls(), {}), changed);
}

TEST_F(MainFormLoginTest, StoredPositionOffTheScreenIsPulledBack)
{
    const int user = NewUser();
    Remember(true, user);
    SwToolkit::TIniFile ini = Ini();
    const std::string section = TMainFormLayout::Section(user);
    // Left lies far beyond the right edge and Top above the upper one, so the window must be moved
    // on both axes.
    ini.WriteInteger(section, "Left", 5000);
    ini.WriteInteger(section, "Top", -300);
    ShowForm();
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry()));
    // The window is pulled back just far enough: its right edge meets the screen's right edge and
    // its top meets the screen's top.
    EXPECT_EQ(form->frameGeometry().right(), screen.right());
    EXPECT_EQ(form->frameGeometry().top(), screen.top());
}

TEST_F(MainFormLoginTest, CollapsedDeviceFrameIsRestoredAndSurvivesTheRun)
{
    const int user = NewUser();
    Remember(true, user);
    Ini().WriteInteger(TMainFormLayout::Section(user), "panMiddleLeftCollapsed", 1);
    ShowForm();
    ASSERT_NE(form->fraDevice, nullptr);
    EXPECT_EQ(form->fraDevice->collapsed, 1);
    EXPECT_EQ(form->panDevice->height(), BaseFrameSizeHandler::CollapsedHeight);
    ASSERT_TRUE(form->CloseForm());
    // The flag was 1 before the start, so this shows that closing does not overwrite it with the
    // expanded state.
    EXPECT_TRUE(TMainFormLayout::Read(Ini(), user).panMiddleLeftCollapsed);
}

TEST_F(MainFormLoginTest, FirstShowPlacesTheItemsFrameAndShowsTheTreeView)
{
    Remember(true, NewUser());
    ShowForm();
    ASSERT_NE(form->itemsFrame, nullptr);
    EXPECT_EQ(form->itemsFrame->parentWidget(), form->panBottom);
    EXPECT_EQ(form->itemsFrame->lblTitle->text(), " Items");
    EXPECT_TRUE(form->VwTreeView->isChecked());
    EXPECT_FALSE(form->mnuShow->menuAction()->isVisible());
    // A second show (after Log out) does not build the area again.
    Ui::TfraBaseFrame* items = form->itemsFrame;
    // Hiding and showing the same form is a second show, unlike a reset, which would bring a new
    // first show. The pointer must stay the same because the frame is kept, not rebuilt.
    form->hide();
    form->show();
    EXPECT_EQ(form->itemsFrame, items);
}

} // namespace
