// The main window's frames come after the login: the login window shows
// first, the frames are made while it waits, and the login finds them all
// before it announces the user, however quickly it is answered.
#include "Programs/Trevalo/Shell/MainForm.h"

#include "Common/Ui/BaseFrame.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// Notes whether the main window's frames existed when a login window showed.
class LoginShowWatch : public QObject {
public:
    explicit LoginShowWatch(const std::unique_ptr<TfraMain>& form) : m_form(form) { qApp->installEventFilter(this); }
    ~LoginShowWatch() override { qApp->removeEventFilter(this); }

    int shows = 0;
    bool framesAtShow = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Navigator::TfrmZkLogin*>(watched) != nullptr && m_form) {
            ++shows;
            framesAtShow = m_form->fraLocalData != nullptr || m_form->FramesComplete();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const std::unique_ptr<TfraMain>& m_form;
};

class MainFormStartUpTest : public Shell::Testing::MainFormFixture {
protected:
    // Every frame of the docking areas, made and shown with the window.
    void ExpectEveryFrameShown()
    {
        const std::pair<const char*, QWidget*> frames[] = {
            {"data tree", form->fraLocalData},         {"community tree", form->fraKvcom},
            {"device frame", form->fraDevice},         {"device settings", form->fraDeviceSettings},
            {"graph area", form->fraGraphHolder},      {"active user", form->fraActiveUser},
            {"log details", form->fraLogDetails},
            {"items frame", form->itemsFrame},
        };
        for (const auto& [name, frame] : frames) {
            SCOPED_TRACE(name);
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isVisible());
        }
        EXPECT_NE(form->CalendarHost(), nullptr);
    }

    static std::string ActiveUserTitle(TfraMain& main) { return main.fraActiveUser->lblTitle->text().toStdString(); }
};

TEST_F(MainFormStartUpTest, LoginShowsFirstAndTheFramesAreMadeWhileItWaits)
{
    const int user = NewUser("s3cret");
    Remember(false, 0);
    Data().SetCurrentCoach(-1);
    LoginShowWatch watch(form);
    bool completeWhileOpen = false;
    whileLoginShows = [&](Navigator::TfrmZkLogin& login) {
        completeWhileOpen = ProcessEventsUntil([&] { return form->FramesComplete(); }) && login.isVisible();
    };
    AnswerLogin(user, "s3cret");
    ShowForm();

    EXPECT_EQ(watch.shows, 1);
    EXPECT_FALSE(watch.framesAtShow);
    EXPECT_TRUE(completeWhileOpen);
    EXPECT_FALSE(form->FirstShowPending());
    ExpectEveryFrameShown();
    EXPECT_EQ(SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID, user);
}

TEST_F(MainFormStartUpTest, LoginAnsweredAtOnceFindsEveryFrameAndEveryFrameHearsOfTheUser)
{
    TCoachAthleteData person;
    person.Type = 0;
    person.Name = "Quick Typist";
    int user = -1;
    Data().SaveCoachAthlete(user, person);
    // Asked by the dialog, and let in unasked as the remembered user.
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered" : "dialog");
        Remember(remembered, remembered ? user : 0);
        Data().SetCurrentCoach(-1);
        AnswerLogin(user);
        ShowForm();
        EXPECT_TRUE(form->FramesComplete());
        ExpectEveryFrameShown();
        // The tree's first report brings the user to the bottom area.
        EXPECT_TRUE(ProcessEventsUntil([&] { return ActiveUserTitle(*form).find("Quick Typist") != std::string::npos; }))
            << ActiveUserTitle(*form);
        form.reset();
    }
}

TEST_F(MainFormStartUpTest, LoginGivenUpWhileTheFramesAreMadeClosesTheWindowCleanly)
{
    NewUser();
    Remember(false, 0);
    Data().SetCurrentCoach(-1);
    whileLoginShows = [&](Navigator::TfrmZkLogin&) {
        EXPECT_TRUE(ProcessEventsUntil([&] { return form->fraLocalData != nullptr; }));
    };
    AnswerLogin(-1);
    ShowForm();
    EXPECT_TRUE(ProcessEventsUntil([this] { return form->Closed(); }));
    EXPECT_FALSE(form->isVisible());
    // The layout is written all the same, as at any close before a login.
    EXPECT_TRUE(Ini().SectionExists("Layout" + std::to_string(Data().CurrentCoachId())));
}

} // namespace
