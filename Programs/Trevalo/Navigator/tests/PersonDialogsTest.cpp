// The new-athlete, team and community-account dialogs over a real database.
#include "Programs/Trevalo/Navigator/EditKvSettingsForm.h"
#include "Programs/Trevalo/Navigator/NewAthleteForm.h"
#include "Programs/Trevalo/Navigator/TeamForms.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Programs/Trevalo/Navigator/tests/LoginFixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

using Testing::ShownMessage;

class PersonDialogsTest : public Testing::LoginFixture {
protected:
    // Each test starts with a user named Coach already logged in. The base fixture has to be set
    // up first, because creating the user and logging in build on it.
    void SetUp() override
    {
        LoginFixture::SetUp();
        m_coach = NewUser("Coach");
        LogIn(m_coach);
    }

    // Looks the team up by name and by owner, so a team of the same name that belongs to another
    // coach is not found. The owner is m_coach, which stays the first coach even after a test logs
    // in somebody else. Returns -1 when there is no such team.
    int TeamId(const std::string& name)
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT ID FROM Item WHERE Type=1 AND Name=? AND OwnerId=?");
        // The values fill the question marks in the order they are added: first the name, then the
        // owner.
        query.Parameters().Add(name);
        query.Parameters().Add(m_coach);
        query.Open();
        return query.IsEmpty() ? -1 : query.Fields(0).AsInteger();
    }
    // Reads the parent straight from the Item table, so a test sees what was really stored and not
    // what a dialog holds. A missing row gives -999, which cannot be mistaken for the -1 that
    // stands for no id elsewhere in these tests.
    int ParentOf(int id)
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT ParentId FROM Item WHERE ID=?");
        query.Parameters().Add(id);
        query.Open();
        return query.IsEmpty() ? -999 : query.Fields(0).AsInteger();
    }

    int m_coach = -1;
};

TEST_F(PersonDialogsTest, HeightAndWeightInBothUnitSystems)
{
    // The dialog is never shown or run here; its controls are filled in and its read methods
    // called directly.
    TfrmNewAthlete dialog(nullptr, "Athlete");
    // The limits are tried on both sides. A refused weight reads as -1 with a message in the unit
    // in use, while an accepted one comes back in whole kilograms: 441 lbs is about 200.03 kg and
    // reads as 200.
    const struct {
        bool imperial;
        const char* weight;
        int kg;
        const char* message;
    } weights[] = {
        {false, "29", -1, "Weight should be between 30 - 200 kg"},
        {false, "30", 30, nullptr},
        {false, "200", 200, nullptr},
        {false, "201", -1, "Weight should be between 30 - 200 kg"},
        {true, "65", 30, nullptr},   // 29.5 kg
        {true, "64", -1, "Weight should be between 65 - 441 lbs"},
        {true, "441", 200, nullptr},
    };
    for (const auto& c : weights) {
        // The unit is set before the text, because changing the unit by a click empties the weight
        // field, as the end of this test shows.
        dialog.grpUnit->SetItemIndex(c.imperial ? 1 : 0);
        dialog.dxWeight->setText(c.weight);
        // Messages pile up in m_shown, so it is emptied before each case to leave only what this
        // ReadWeight call shows.
        m_shown.clear();
        EXPECT_EQ(dialog.ReadWeight(), c.kg) << c.weight;
        if (c.message)
            EXPECT_EQ(m_shown, (std::vector<ShownMessage>{{"", c.message, true}})) << c.weight;
        else
            EXPECT_TRUE(m_shown.empty()) << c.weight;
    }
    // Feet and inches are turned into whole centimetres: 6 ft 0 in is 182.88 cm and reads as 183,
    // 5 ft 11 in is 180.34 cm and reads as 180. 3 ft 2 in is about 96.5 cm and is refused with -1,
    // just like 99 cm.
    const struct {
        bool imperial;
        const char* height;
        const char* inches;
        int cm;
    } heights[] = {{false, "180", "", 180}, {false, "99", "", -1}, {true, "6", "0", 183}, {true, "5", "11", 180},
                   {true, "3", "2", -1}};
    for (const auto& c : heights) {
        dialog.grpUnit->SetItemIndex(c.imperial ? 1 : 0);
        dialog.dxHeight->setText(c.height);
        dialog.dxDbInchEdit->setText(c.inches);
        EXPECT_EQ(dialog.ReadHeight(), c.cm) << c.height << " " << c.inches;
    }
    // Switching units clears the numbers and shows the units' labels.
    dialog.grpUnit->SetItemIndex(0);
    dialog.dxWeight->setText("70");
    // Clicking the button takes the path a user takes when switching units.
    dialog.grpUnit->Button(1)->click();
    EXPECT_TRUE(dialog.dxWeight->text().isEmpty());
    EXPECT_EQ(dialog.lblWeightUnit->text(), "lbs");
    EXPECT_FALSE(dialog.dxDbInchEdit->isHidden());
}

TEST_F(PersonDialogsTest, ANewAthleteIsStoredUnderTheChosenParent)
{
    ASSERT_TRUE(m_data->CreateTeam("Runners"));
    const int team = TeamId("Runners");
    TfrmNewAthlete dialog(nullptr, "Athlete");
    dialog.ParentId = team;

    // A name of nothing but blanks counts as missing. The dialog has to stay open, which is what
    // mrNone stands for.
    dialog.txtNewAthlete->setText("   ");
    dialog.btnCreateClick();
    EXPECT_EQ(m_shown, (std::vector<ShownMessage>{{"Error", "You have to type athlete name first.", false}}));
    EXPECT_EQ(dialog.ModalResult(), Ui::mrNone);

    // The same dialog is filled in and tried again, so the refused attempt must not stand in the
    // way of a good one.
    dialog.txtNewAthlete->setText("Eva");
    dialog.grpUnit->SetItemIndex(1);
    dialog.dxHeight->setText("5");
    dialog.dxDbInchEdit->setText("11");
    dialog.dxWeight->setText("132");
    dialog.dbLevelOfActivity->setCurrentIndex(12);
    dialog.cmbGender->setCurrentIndex(0);
    dialog.btnCreateClick();
    // These two stop the test on failure, since the checks below need a valid id to read the
    // athlete back.
    ASSERT_EQ(dialog.ModalResult(), Ui::mrOk);
    ASSERT_NE(dialog.NewAthleteId, -1);
    EXPECT_EQ(ParentOf(dialog.NewAthleteId), team);

    // Type and ID are filled in before the call to say which record is wanted; the remaining
    // fields are then compared with what was entered. The imperial entries come back metric: 132
    // lbs is about 59.9 kg and is stored as 60.
    TCoachAthleteData stored;
    stored.Type = 2;
    stored.ID = dialog.NewAthleteId;
    m_data->GetCoachAthlete(stored);
    EXPECT_EQ(stored.Name, "Eva");
    EXPECT_EQ(stored.Weight, 60);            // 132 lbs
    EXPECT_DOUBLE_EQ(stored.Length, 180);    // 5 ft 11 in
    EXPECT_DOUBLE_EQ(stored.ActivityClass, 9.5);
    EXPECT_FALSE(stored.IsMale);
    EXPECT_EQ(stored.MaxHR, 190);            // the worker's calculation ran
}

TEST_F(PersonDialogsTest, AnAthleteThatWasNotStoredKeepsTheDialogOpen)
{
    m_data->SetCurrentCoach(-1);   // nobody may own a new athlete now
    TfrmNewAthlete dialog(nullptr, "Athlete");
    // Every entry is valid, so the only thing left to fail is the storing itself.
    dialog.txtNewAthlete->setText("Eva");
    dialog.grpUnit->SetItemIndex(0);
    dialog.dxHeight->setText("170");
    dialog.dxWeight->setText("60");
    dialog.btnCreateClick();
    EXPECT_EQ(dialog.ModalResult(), Ui::mrNone);
    EXPECT_EQ(dialog.NewAthleteId, -1);
    EXPECT_EQ(m_shown, (std::vector<ShownMessage>{
                           {"Error", "The athlete could not be stored. Please try again.", false}}));
}

TEST_F(PersonDialogsTest, TeamNamesAreFilteredCheckedAndStoredPerCoach)
{
    TfrmCreateTeam dialog;
    dialog.show();
    // The keys are typed one by one to exercise the filter on typing: the hyphen is dropped and
    // the blank and the digit are kept. The 7 characters left plus 60 more would make 67, but the
    // field stops at 50.
    QTest::keyClicks(dialog.txtTeamName, "A-Team 2");
    EXPECT_EQ(dialog.txtTeamName->text(), "ATeam 2");
    QTest::keyClicks(dialog.txtTeamName, QString(60, 'x'));
    EXPECT_EQ(dialog.txtTeamName->text().size(), 50);

    dialog.txtTeamName->setText("   ");
    dialog.btnCreateClick();
    EXPECT_EQ(m_shown, (std::vector<ShownMessage>{{"Error", "Team name missing", false}}));
    // The refused name must not leave a row behind; type 1 is what TeamId also uses for teams.
    EXPECT_EQ(CountRows("Item", "Type = 1"), 0);

    dialog.txtTeamName->setText("Runners");
    dialog.btnCreateClick();
    EXPECT_EQ(dialog.ModalResult(), Ui::mrOk);
    EXPECT_NE(TeamId("Runners"), -1);

    // A second dialog for the same coach meets the name stored above. This refusal arrives in
    // m_messages, not in m_shown like the missing name.
    TfrmCreateTeam again;
    again.txtTeamName->setText("Runners");
    again.btnCreateClick();
    EXPECT_EQ(again.ModalResult(), Ui::mrNone);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Team name is already taken, please choose an other one"});

    // Names need to be unique only within one coach, so another coach may use Runners too. The
    // rows are counted because TeamId would only find the first coach's team.
    LogIn(NewUser("Other coach"));
    TfrmCreateTeam other;
    other.txtTeamName->setText("Runners");
    other.btnCreateClick();
    EXPECT_EQ(other.ModalResult(), Ui::mrOk);
    EXPECT_EQ(CountRows("Item", "Type = 1 AND Name = 'Runners'"), 2);
}

// The destinations a move dialog offers: "caption(children...)" per root node.
std::string Offered(TfrmMoveAthlete& dialog)
{
    // Reads two levels, roots and their children. Each child is followed by a semicolon, so a
    // coach with one team gives "Coach(Six;)" and a root without children gives "Five()".
    QAbstractItemModel* model = dialog.Tree->GetTreeList()->model();
    std::string text;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex node = model->index(row, 0);
        text += node.data().toString().toStdString() + "(";
        for (int child = 0; child < model->rowCount(node); ++child)
            text += model->index(child, 0, node).data().toString().toStdString() + ";";
        text += ")";
    }
    return text;
}

TEST_F(PersonDialogsTest, AnAthleteMovesToAnotherTeamOrToTheCoach)
{
    ASSERT_TRUE(m_data->CreateTeam("Five"));
    ASSERT_TRUE(m_data->CreateTeam("Six"));
    const int five = TeamId("Five");
    const int six = TeamId("Six");
    const int eva = NewAthlete("Eva", five);
    const int ben = NewAthlete("Ben", m_coach);

    // The place the athlete is in now is never offered. Eva is in Five, so she gets the coach with
    // only Six below; Ben is directly under the coach, so he gets the two teams as roots.
    TfrmMoveAthlete inTeam(nullptr, eva, five, nullptr);
    EXPECT_EQ(Offered(inTeam), "Coach(Six;)");
    TfrmMoveAthlete underCoach(nullptr, ben, m_coach, nullptr);
    EXPECT_EQ(Offered(underCoach), "Five()Six()");

    // Cancel moves nothing; OK on a team moves the athlete there.
    QTreeView* list = inTeam.Tree->GetTreeList();
    // Row 0 below root row 0 is Six, the only team offered to Eva. The choice survives the cancel,
    // so btnMoveClick can use it without selecting again.
    list->setCurrentIndex(list->model()->index(0, 0, list->model()->index(0, 0)));
    inTeam.btnCancel->click();
    EXPECT_EQ(ParentOf(eva), five);
    inTeam.btnMoveClick();
    EXPECT_EQ(ParentOf(eva), six);
    EXPECT_EQ(inTeam.ModalResult(), Ui::mrOk);

    // The tree takes no edits, drags or deletions.
    EXPECT_FALSE(list->model()->flags(list->currentIndex()) & Qt::ItemIsEditable);
    // Starts as true so that the check proves CanDrag itself turned it off.
    bool allow = true;
    inTeam.CanDrag(inTeam.Tree->GetSelection(), allow);
    EXPECT_FALSE(allow);
    inTeam.Tree->TreeListKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Offered(inTeam), "Coach(Six;)");
}

TEST_F(PersonDialogsTest, TheCommunityAccountDialogOnlyEditsItsTwoTexts)
{
    TfrmEditKvSettings dialog;
    dialog.SetUserData("runner", "secret");
    EXPECT_EQ(dialog.txtKvPassword->echoMode(), QLineEdit::Password);
    // Only the name is changed, so the password must come back just as it was passed in.
    dialog.txtKvUserName->setText("walker");
    std::string name, password;
    dialog.GetUserData(name, password);
    EXPECT_EQ(name, "walker");
    EXPECT_EQ(password, "secret");
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.ModalResult(), Ui::mrCancel);

    // Both texts may be left empty and still be saved. The two strings hold values from the first
    // dialog, so the checks also prove that GetUserData overwrites them with empty ones.
    TfrmEditKvSettings empty;
    empty.btnSave->click();
    empty.GetUserData(name, password);
    EXPECT_EQ(empty.ModalResult(), Ui::mrOk);
    EXPECT_EQ(name, "");
    EXPECT_EQ(password, "");
}

} // namespace
} // namespace Vaskel::Navigator
