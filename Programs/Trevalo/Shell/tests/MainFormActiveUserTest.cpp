// The main form with the active-user frame in its bottom area: the logged-in
// user shown after the tree's first report, his profile changed in the
// editor (imperial units, weight, zones and an activity) reaching the
// database and the frame, Cancel and a wrong current password changing
// nothing, and the frame collapsed when the bottom area starts too low.
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Data/PasswordHash.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"
#include "Programs/Trevalo/Shell/BaseFrameSizeHandler.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;
using Profile::TfrmEditCoachAthlete;

namespace {

class MainFormActiveUser : public Shell::Testing::MainFormFixture {
protected:
    static TCoachAthleteData Stored(int id)
    {
        TCoachAthleteData person;
        person.Type = 0;
        person.ID = id;
        Data().GetCoachAthlete(person);
        return person;
    }
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    std::vector<std::string> Activities() const
    {
        std::vector<std::string> names;
        QTreeWidget* list = form->fraActiveUser->lstActivity;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.push_back(list->topLevelItem(i)->text(0).toStdString());
        return names;
    }

    std::vector<std::string> shown;
    Ui::ScopedMessageAnswer answer {[this](const Ui::MessageRequest& request) {
        shown.push_back(request.text);
        return Ui::mrOk;
    }};
};

TEST_F(MainFormActiveUser, TheProfileChangedInTheEditorReachesTheDatabaseAndTheFrame)
{
    const int user = NewUser("secret");
    AnswerLogin(user, "secret");
    ShowForm();
    ASSERT_FALSE(form->FirstShowPending());
    Profile::TfraActiveUser& frame = *form->fraActiveUser;
    EXPECT_EQ(frame.parentWidget(), form->panBottom);
    // The tree's first report shows the user, with the bottom grid on the items page.
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.isEnabled(); }));
    const std::string name = Stored(user).Name;
    EXPECT_EQ(frame.lblTitle->text().toStdString(), " User: " + name);
    EXPECT_EQ(GridControlHolder::Instance().control->parentWidget(), frame.pnlGridCanvas);
    Data().CreateActivity("Running", user);

    // Cancel after edits, and a new password with a wrong current one: nothing changes.
    frame.RunEditor = [&](TfrmEditCoachAthlete& editor) {
        Type(editor.editWeight_Kg, "90");
        Type(editor.txtDrawCustom[0], "110");
        Type(editor.txtPassword, "new-password");
        Type(editor.txtConfirmPassword, "new-password");
        Type(editor.txtCurrentPassword, "wrong");
        editor.btnOkClick();
        EXPECT_EQ(editor.ModalResult(), Ui::mrNone);
        editor.btnCancelClick();
        editor.CloseForm();
        return editor.ModalResult();
    };
    frame.btnEdit->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("current password"), std::string::npos);
    TCoachAthleteData stored = Stored(user);
    EXPECT_NE(stored.Weight, 90);
    EXPECT_NE(stored.HRZoneValue1, 110);
    EXPECT_TRUE(Training::VerifyPassword(stored.Password, "secret"));
    EXPECT_NE(frame.dataWeight_Kg->text(), "90");

    // Imperial units, the weight in pounds, the zones and an activity; OK.
    frame.RunEditor = [&](TfrmEditCoachAthlete& editor) {
        editor.grpWeight->Button(0)->click();     // pounds
        editor.grpAltitude->Button(0)->click();   // feet
        Type(editor.editWeight_Lbs, "165");
        Type(editor.txtDrawCustom[0], "110");
        editor.lstActivity->topLevelItem(0)->setText(0, "Trail running");
        editor.btnOkClick();
        return editor.ModalResult();
    };
    frame.btnEdit->click();
    stored = Stored(user);
    EXPECT_EQ(stored.Weight, 75);   // 165 lbs / 2.2
    EXPECT_FALSE(stored.WeightIsMetric);
    EXPECT_FALSE(stored.AltitudeIsMetric);
    EXPECT_EQ(stored.HRZoneValue1, 110);
    EXPECT_EQ(stored.HRZoneValue5, 190);
    EXPECT_EQ(frame.lblWeightUnit->text(), "lbs");
    EXPECT_EQ(frame.dataWeight_Lbs->text(), "165");
    EXPECT_EQ(frame.lblHeightUnit->text(), "ft");
    EXPECT_EQ(frame.lblOver->text(), "190");
    EXPECT_EQ(Activities(), std::vector<std::string> {"Trail running"});
}

TEST_F(MainFormActiveUser, ABottomAreaTooLowAtTheStartCollapsesTheFrame)
{
    const int user = NewUser();
    {
        SwToolkit::TIniFile ini = Ini();
        ini.WriteInteger("Layout" + std::to_string(user), "panUpperRightProportion", 590);
        ini.WriteInteger("Layout" + std::to_string(user), "panLowerRightProportion", 10);
    }
    AnswerLogin(user);
    ShowForm();
    ASSERT_FALSE(form->FirstShowPending());
    ASSERT_LT(form->panBottom->height(), BaseFrameSizeHandler::UsableHeight);
    EXPECT_EQ(form->fraActiveUser->collapsed, 1);
}

} // namespace
