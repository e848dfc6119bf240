// The profile editor over a real database: live unit conversion, the zone
// cascade, a refused value's page and message, Cancel leaving nothing
// behind, OK storing the person, and a password change that needs the
// current password. The EPOC legend shows its limits.
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Data/PasswordHash.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Vaskel::Profile {
namespace {

TEST(EpocLevelsTest, LimitsShowAsUpperAndLowerEnds)
{
    TfraZkEpocLevels levels;
    EXPECT_EQ(levels.lblLevel_1[0]->text(), "xxx");
    levels.SetLevels({26, 41, 63, 98});
    const char* const expected[4] {"26", "41", "63", "98"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(levels.lblLevel_1[n]->text(), expected[n]);
        EXPECT_EQ(levels.lblLevel_2[n]->text(), expected[n]);
    }
}

class ProfileEditorTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        TCoachAthleteData person;
        person.Type = 0;
        person.Name = "Ben";
        person.Password = "secret";
        person.Weight = 80;
        person.Length = 180;
        person.YearOfBirth = 1980;
        person.MaxHR = 190;
        person.RestingHR = 55;
        person.HRZoneValue1 = 100;
        person.HRZoneValue2 = 120;
        person.HRZoneValue3 = 140;
        person.HRZoneValue4 = 160;
        person.HRZoneValue5 = 180;
        m_data->SaveCoachAthlete(m_ben, person);
        LogIn(m_ben);
        Handler().Reset();
        Handler().Load(m_ben, 0);
        RetrieveCoachAthleteEvent::Instance();
        RetrieveCoachAthleteEvent::Publisher().Notify(RetrieveCoachAthleteEvent(RetrieveCoachAthlete {}));
    }

    TCoachAthleteData Stored()
    {
        TCoachAthleteData person;
        person.Type = 0;
        person.ID = m_ben;
        m_data->GetCoachAthlete(person);
        return person;
    }

    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    int m_ben = -1;
    std::vector<std::string> m_shown;
    Ui::ScopedMessageAnswer m_answer {[this](const Ui::MessageRequest& request) {
        m_shown.push_back(request.text);
        return Ui::mrOk;
    }};
};

TEST_F(ProfileEditorTest, UnitsConvertWhileTyping)
{
    TfrmEditCoachAthlete editor(nullptr);
    EXPECT_EQ(editor.windowTitle(), " User: Ben");
    Type(editor.editWeight_Kg, "75");
    EXPECT_EQ(editor.editWeight_Lbs->text(), "165");
    Type(editor.editWeight_Lbs, "165");
    EXPECT_EQ(editor.editWeight_Kg->text(), "75");
    Type(editor.editHeight_Cm, "180");
    EXPECT_EQ(editor.editHeight_Ft->text(), "5");
    EXPECT_EQ(editor.editHeight_Inch->text(), "11");
    Type(editor.editHeight_Ft, "6");
    Type(editor.editHeight_Inch, "0");
    EXPECT_EQ(editor.editHeight_Cm->text(), "183");
    // Letters do not reach the digit-only boxes.
    Type(editor.editWeight_Lbs, "1a2");
    EXPECT_EQ(editor.editWeight_Lbs->text(), "12");
}

TEST_F(ProfileEditorTest, AZoneLimitMovesTheHigherOnes)
{
    TfrmEditCoachAthlete editor(nullptr);
    Type(editor.txtDrawCustom[0], "110");
    EXPECT_EQ(editor.txtDrawCustom[1]->text(), "130");
    EXPECT_EQ(editor.txtDrawCustom[2]->text(), "150");
    EXPECT_EQ(editor.txtDrawCustom[3]->text(), "170");
    EXPECT_EQ(editor.txtDrawCustom[4]->text(), "190");
    EXPECT_EQ(editor.lblOver->text(), "190");
    // The cascade stops at the highest limit the zones take.
    Type(editor.txtDrawCustom[0], "200");
    EXPECT_EQ(editor.txtDrawCustom[4]->text(), "240");
}

TEST_F(ProfileEditorTest, ARefusedValueShowsItsPageAndMessage)
{
    TfrmEditCoachAthlete editor(nullptr);
    editor.show();
    Type(editor.editMaxHR, "30");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrNone);
    EXPECT_EQ(editor.Page(), 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("Maximum heart rate value should be between"), std::string::npos);
    EXPECT_EQ(Stored().MaxHR, 190);
}

TEST_F(ProfileEditorTest, CancelLeavesNothingAndOkStores)
{
    {
        TfrmEditCoachAthlete editor(nullptr);
        Type(editor.editName, "Benjamin");
        Type(editor.editMaxHR, "30");
        editor.btnOkClick();   // the name is written, the heart rate refused
        editor.CloseForm();
    }
    EXPECT_EQ(ModelToolkit::ReadText(*Navigator::TCoachAthleteModel::Instance().GetNameTextModel()), "Ben");
    EXPECT_EQ(Stored().Name, "Ben");

    TfrmEditCoachAthlete editor(nullptr);
    Type(editor.editWeight_Kg, "75");
    Type(editor.txtDrawCustom[0], "110");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
    EXPECT_EQ(Stored().Weight, 75);
    EXPECT_EQ(Stored().HRZoneValue5, 190);
}

// The editor here is the first user of the settings model: it must still
// store onto Ben, whom the fixture retrieved before the model existed.
TEST_F(ProfileEditorTest, ChangingThePasswordNeedsTheCurrentOne)
{
    TfrmEditCoachAthlete editor(nullptr);
    Type(editor.txtPassword, "new-password");
    Type(editor.txtConfirmPassword, "new-password");
    Type(editor.txtCurrentPassword, "wrong");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrNone);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("current password"), std::string::npos);

    Type(editor.txtCurrentPassword, "secret");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
    EXPECT_TRUE(Training::VerifyPassword(Stored().Password, "new-password"));
    EXPECT_EQ(CountRows("Coach"), 1);
}

} // namespace
} // namespace Vaskel::Profile
