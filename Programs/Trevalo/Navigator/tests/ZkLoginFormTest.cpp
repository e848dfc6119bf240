/*
 * Plays a user at the login dialog: lists users from a database, types, clicks, and compares what
 * the dialog shows, stores and reports. SetUp makes the dialog with the test's own ini file; a
 * test then adds users, may write the ini file or set a password store, and calls GetCoaches
 * before showing the dialog, as that call fills the list from those sources. ShowModal runs a
 * callback inside the modal loop and returns the dialog's result. The new-user tests open the
 * second page from the same dialog, fill it in and read the stored person back. Message boxes
 * arrive in m_shown and are compared as whole lists.
 */
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"

#include "Common/OS/IniFile.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/TranslationRuntime.h"
#include "Data/PasswordHash.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/RememberedLogin.h"
#include "Programs/Trevalo/Navigator/tests/LoginFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStackedWidget>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>
#include <functional>
#include <optional>

namespace Vaskel::Navigator {
namespace {

using Testing::ShownMessage;
using Ui::TForm;

// Both messages are compared as the full content of m_shown, so a second box, or none, fails a
// test just as a changed word does.
const ShownMessage ChooseUser{"", "Please choose an user to login first or register!", false};
const ShownMessage InvalidPassword{"Invalid password!", "Check your password or register by making a new user.",
                                   false};

// Adds the dialog, the ini values and the modal run to the login fixture. User ids come from
// NewUser, and -1 stands for nobody in the checks.
class ZkLoginFormTest : public Testing::LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        m_login = std::make_unique<TfrmZkLogin>();
        m_login->SetIniFileName(m_ini);
    }
    void TearDown() override
    {
        // The dialog works on the data handed to GetCoaches long after that call returns, so it is
        // destroyed before the base fixture takes its own things down.
        m_login.reset();
        LoginFixture::TearDown();
    }

    // GetCoaches takes the chosen user and the state of the box from these values, so write them
    // before calling it; a later change shows at the next GetCoaches.
    void WriteIni(bool remember, int userToRemember, int lastLoggedIn)
    {
        SwToolkit::TIniFile ini(m_ini);
        ini.WriteBool("Settings", "Remember", remember);
        ini.WriteInteger("Settings", "UserToRemember", userToRemember);
        ini.WriteInteger("Settings", "LastLoggedIn", lastLoggedIn);
    }

    // The ID is kept as the entry's data, not as its row number. Without the check for a negative
    // index, an empty choice would read as 0, since an invalid QVariant converts to 0.
    int ShownUser() const
    {
        return m_login->dxUserName->currentIndex() < 0 ? -1 : m_login->dxUserName->currentData().toInt();
    }

    // Shows the dialog modally; `act` plays the user inside the modal loop.
    int ShowModal(const std::function<void(TfrmZkLogin&)>& act)
    {
        // The cast holds because m_login is the form being shown; an `act` that opened another
        // form modally through this hook would have it cast to the wrong type.
        TForm::ShowModalHook previous =
            TForm::SetShowModalHook([&act](TForm& form) { act(static_cast<TfrmZkLogin&>(form)); });
        int result = m_login->ShowModal();
        // The hook refers to `act`, which may be a temporary of the caller, so the previous hook
        // goes back before this function returns.
        TForm::SetShowModalHook(previous);
        return result;
    }

    // The user is chosen before the password is typed, because picking a user clears the password
    // field. An ID that is not in the list gives index -1, which leaves nobody chosen.
    static void TypeAndLogin(TfrmZkLogin& login, int userId, const char* password, bool remember)
    {
        login.dxUserName->setCurrentIndex(login.dxUserName->findData(userId));
        login.txtPassword->setText(password);
        login.chkRememberUser->setChecked(remember);
        login.btnLogin->click();
    }

    // Reads the column straight from the table, so a test sees what was really written and not
    // what the dialog reports. The ID must belong to a stored user.
    std::string StoredPassword(int userId)
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT Password FROM Coach WHERE ID = ?");
        query.Parameters().Add(userId);
        query.Open();
        return query.Fields(0).AsString();
    }

    // New for each test, but shown several times within some of them; those tests also check that
    // nothing stays behind from the showing before.
    std::unique_ptr<TfrmZkLogin> m_login;
};

// The ticked box decides which of the two IDs counts: with it, Anna is shown although Bert logged
// in last; without it, Bert. A remembered ID that is gone leaves the list without a choice and
// does not fall back to Bert.
TEST_F(ZkLoginFormTest, ListsTheUsersAndPreselectsTheRememberedOrLastOne)
{
    const int anna = NewUser("Anna", "secret");
    const int bert = NewUser("Bert");
    NewUser("Cleo");
    struct Case {
        std::optional<std::array<int, 3>> ini;   // Remember, UserToRemember, LastLoggedIn
        bool checked;
        int shown;
    } cases[] = {
        {std::array{1, anna, bert}, true, anna},
        {std::array{0, anna, bert}, false, bert},
        {std::array{1, 999, bert}, true, -1},   // a remembered user who is gone
        {std::nullopt, false, -1},              // no ini file: both are 0
    };
    for (const Case& c : cases) {
        // Without this the last case, which writes no file, would read the values of the case
        // before it.
        std::filesystem::remove(m_ini);
        if (c.ini)
            WriteIni((*c.ini)[0] != 0, (*c.ini)[1], (*c.ini)[2]);
        m_login->GetCoaches(m_data.get());
        // Still 3 after the fourth call: GetCoaches refills the list instead of adding to it.
        EXPECT_EQ(m_login->dxUserName->count(), 3);
        EXPECT_EQ(m_login->chkRememberUser->isChecked(), c.checked);
        EXPECT_EQ(ShownUser(), c.shown);
        EXPECT_EQ(m_login->PageControl1->currentIndex(), 0);
        EXPECT_EQ(m_login->height(), m_login->sizeHint().height()) << "as tall as the login page needs";
    }
}

// Anna is in the list, but without an ini file nobody is preselected. The click brings the message
// and leaves the dialog without a login, so the modal run ends as cancelled and no ini file
// appears.
TEST_F(ZkLoginFormTest, LoginWithoutAChosenUserAsksForOne)
{
    NewUser("Anna");
    m_login->GetCoaches(m_data.get());
    int result = ShowModal([](TfrmZkLogin& login) { login.btnLogin->click(); });
    EXPECT_EQ(result, Ui::mrCancel);
    EXPECT_EQ(m_shown, std::vector<ShownMessage>{ChooseUser});
    EXPECT_FALSE(std::filesystem::exists(m_ini));
}

TEST_F(ZkLoginFormTest, AWrongPasswordIsRefusedAndNothingIsWritten)
{
    const int anna = NewUser("Anna", "secret");
    m_login->GetCoaches(m_data.get());
    // Nothing typed, another case and a trailing space: the password has to match exactly, without
    // trimming or folding.
    for (const char* typed : {"", "Secret", "secret "}) {
        m_shown.clear();
        int result = ShowModal([&](TfrmZkLogin& login) {
            TypeAndLogin(login, anna, typed, true);
            EXPECT_TRUE(login.isVisible());   // still open after the refusal
            // The refused text is left selected, so that the next key typed replaces it. For the
            // empty entry the selection is empty as well.
            EXPECT_EQ(login.txtPassword->selectedText(), QString(typed));
        });
        EXPECT_EQ(result, Ui::mrCancel) << typed;
        EXPECT_EQ(m_shown, std::vector<ShownMessage>{InvalidPassword}) << typed;
    }
    // A login leaves its mark in four places: the dialog's SelectedUserId, the ini file, the
    // current coach and the handler's logged user. A refusal must touch none of them, even with
    // the box ticked as it is here.
    EXPECT_EQ(m_login->SelectedUserId, -1);
    EXPECT_FALSE(std::filesystem::exists(m_ini));
    EXPECT_EQ(m_data->CurrentCoachId(), -1);
    EXPECT_EQ(Handler().GetLoggedUser().ID, -1);
}

TEST_F(ZkLoginFormTest, ARightPasswordLogsInAndRemembersAsTheBoxSays)
{
    const int anna = NewUser("Anna", "secret");
    const int bert = NewUser("Bert");
    // The longest password the profile editor takes can be typed here too.
    const std::string longest(50, 'x');
    const int carl = NewUser("Carl", longest);
    // The password pointers may refer into `longest`, which has to live as long as this table.
    struct Case {
        int user;
        const char* password;
        bool remember;
        int userToRemember;   // after the login; 5 was there before
    } cases[] = {
        {anna, "secret", true, anna},
        {bert, "", false, 5},   // no password: the empty field matches
        {carl, longest.c_str(), false, 5},
    };
    for (const Case& c : cases) {
        // The 5s are markers. After a login without the box, UserToRemember must still be 5, while
        // LastLoggedIn takes the new ID with or without the box.
        WriteIni(false, 5, 5);
        // Set back for each case, so that the 1 expected below belongs to this login alone.
        m_prepared = 0;
        m_login->GetCoaches(m_data.get());
        int result = ShowModal([&](TfrmZkLogin& login) { TypeAndLogin(login, c.user, c.password, c.remember); });
        EXPECT_EQ(result, Ui::mrOk);
        EXPECT_EQ(m_login->SelectedUserId, c.user);
        TRememberedUser stored = ReadRememberedUser(m_ini);
        EXPECT_EQ(stored.Remember, c.remember);
        EXPECT_EQ(stored.UserToRemember, c.userToRemember);
        EXPECT_EQ(stored.LastLoggedIn, c.user);
        EXPECT_EQ(m_data->CurrentCoachId(), c.user);
        EXPECT_EQ(m_prepared, 1);
        EXPECT_EQ(Handler().GetLoggedUser().ID, c.user);
        EXPECT_EQ(Handler().GetLoggedUser().Name, c.user == anna ? "Anna" : c.user == bert ? "Bert" : "Carl");
    }
    EXPECT_TRUE(m_shown.empty());
}

// The field is emptied at two moments: when the dialog is shown, which removes the text set
// before, and when a user is picked, played here by calling the list's handler directly.
TEST_F(ZkLoginFormTest, ShowingTheDialogOrPickingAUserClearsThePassword)
{
    NewUser("Anna");
    m_login->GetCoaches(m_data.get());
    m_login->txtPassword->setText("typed");
    ShowModal([](TfrmZkLogin& login) {
        EXPECT_TRUE(login.txtPassword->text().isEmpty());
        login.txtPassword->setText("typed");
        login.dxUserNameClick();
        EXPECT_TRUE(login.txtPassword->text().isEmpty());
    });
}

// The edition flag gives the captions something to change to; no second language is needed.
// ReinitializeForms has to reach a dialog that already exists, and its title is the same in both
// editions.
TEST_F(ZkLoginFormTest, ALanguageChangeReloadsThePageTexts)
{
    m_login->GetCoaches(m_data.get());
    EXPECT_EQ(m_login->lblUsername->text(), "User name");
    m_teamEdition = true;
    Ui::ReinitializeForms();
    EXPECT_EQ(m_login->lblUsername->text(), "Coach name");
    EXPECT_EQ(m_login->btnNewUser->text(), "New Coach");
    EXPECT_EQ(m_login->windowTitle(), "Login");
}

// Deriving from the login fixture does not run its tests again, since TEST_F ties each test to a
// class of its own.
class NewUserPageTest : public ZkLoginFormTest {
protected:
    // Call this before FillIn: opening the page starts it afresh, and the unit handler converts
    // whatever the boxes hold. Index 0 is metric, 1 imperial.
    void OpenNewUserPage(bool imperial)
    {
        m_login->GetCoaches(m_data.get());
        m_login->btnNewUser->click();
        m_login->grpUnit->SetItemIndex(imperial ? 1 : 0);
        m_login->grpUnitClick();
    }

    // Overwrites all six boxes, so nothing typed for an earlier case is left. In metric units the
    // inch box stays empty, which is the default.
    void FillIn(const char* name, const char* password, const char* confirm, const char* height,
                const char* weight, const char* inches = "")
    {
        m_login->txtNewUser->setText(name);
        m_login->txtNewPassword->setText(password);
        m_login->txtConfirmPassword->setText(confirm);
        m_login->dxHeight->setText(height);
        m_login->dxDbInchEdit->setText(inches);
        m_login->dxWeight->setText(weight);
    }
};

// Follows one user from the page to the database and back to a login: the page closes, the new
// user is chosen in the list, the stored person has the typed values, and the password just set
// opens the dialog.
TEST_F(NewUserPageTest, RegistersAUserWhosePasswordIsStoredAsAHash)
{
    NewUser("Anna");
    OpenNewUserPage(false);
    FillIn("  Dora", "pa55word", "pa55word", "172", "61");
    m_login->cmbGender->setCurrentIndex(0);
    m_login->cbxSmoker->setChecked(true);
    m_login->dbLevelOfActivity->setCurrentIndex(12);
    m_login->btnCreate->click();

    // Creating the user already sets SelectedUserId, before any login.
    const int dora = m_login->SelectedUserId;
    ASSERT_NE(dora, -1);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(m_login->PageControl1->currentIndex(), 0);
    EXPECT_EQ(m_login->height(), m_login->sizeHint().height());
    // The dialog has not been shown yet, so isVisible would be false for any child; isVisibleTo
    // asks whether the label would appear along with the dialog.
    EXPECT_TRUE(m_login->lblCreated->isVisibleTo(m_login.get()));
    // Three spaces: one from the sentence and two from the name, which is kept as typed.
    EXPECT_EQ(m_login->lblCreated->text(), "User   Dora has been created. Log in with the password you chose.");
    // The word stands clear of the buttons.
    m_login->show();
    // Widgets get their final places when the layout runs. Activating it here makes the rectangles
    // below real without waiting for events.
    m_login->TabSheet1->layout()->activate();
    // Brings each widget into the dialog's coordinates, since rectangles relative to different
    // parents cannot be compared.
    const auto placed = [&](QWidget* widget) { return QRect(widget->mapTo(m_login.get(), QPoint()), widget->size()); };
    for (QWidget* button : {static_cast<QWidget*>(m_login->btnLogin), static_cast<QWidget*>(m_login->btnNewUser)})
        EXPECT_FALSE(placed(m_login->lblCreated).intersects(placed(button))) << button->objectName().toStdString();
    EXPECT_EQ(ShownUser(), dora);
    EXPECT_EQ(m_login->dxUserName->count(), 2);

    const std::string stored = StoredPassword(dora);
    EXPECT_NE(stored, "pa55word");
    EXPECT_TRUE(Training::IsPasswordHash(stored));
    // Checked through VerifyPassword, so the test does not depend on the exact text of the hash.
    EXPECT_TRUE(Training::VerifyPassword(stored, "pa55word"));

    TCoachAthleteData person;
    person.ID = dora;
    person.Type = 0;
    // The person is read as the current coach, and nobody is made current again afterwards, so the
    // login at the end starts from a logged-out state.
    m_data->SetCurrentCoach(dora);
    m_data->GetCoachAthlete(person);
    m_data->SetCurrentCoach(-1);
    EXPECT_EQ(person.Name, "  Dora");
    EXPECT_EQ(person.Length, 172);
    EXPECT_EQ(person.Weight, 61);
    // The year was not touched on the page, so this is its preset of 40 years. The heart rate and
    // EPOC level below were not entered either.
    EXPECT_EQ(person.YearOfBirth, QDate::currentDate().year() - 40);
    EXPECT_FALSE(person.IsMale);
    EXPECT_TRUE(person.IsSmoking);
    // Position 12 in the list stands for class 9.5; the position itself is not what is stored.
    EXPECT_DOUBLE_EQ(person.ActivityClass, 9.5);
    EXPECT_EQ(person.MaxHR, 190);
    EXPECT_EQ(person.EpocLevel4, 150);

    // The new user logs in with the password just chosen.
    int result = ShowModal([](TfrmZkLogin& login) {
        login.txtPassword->setText("pa55word");
        login.btnLogin->click();
    });
    EXPECT_EQ(result, Ui::mrOk);
    EXPECT_EQ(Handler().GetLoggedUser().ID, dora);
}

// Both rounds must store the same body in metric values: 5 ft 11 in is 71 in or 180.34 cm, stored
// as 180, and 154 lbs is stored as 70 kg. The choice changes just the unit flags and the speed
// unit.
TEST_F(NewUserPageTest, UnitsOfTheNewUserFollowTheChoice)
{
    for (bool imperial : {false, true}) {
        OpenNewUserPage(imperial);
        FillIn(imperial ? "Imperial" : "Metric", "", "", imperial ? "5" : "180", imperial ? "154" : "70",
               imperial ? "11" : "");
        m_login->btnCreate->click();
        // Nobody chose a password: the word says how such a user logs in.
        EXPECT_EQ(m_login->lblCreated->text().toStdString(),
                  std::string("User ") + (imperial ? "Imperial" : "Metric") +
                      " has been created without a password: log in with the password left empty.");
        TCoachAthleteData person;
        person.ID = m_login->SelectedUserId;
        person.Type = 0;
        ASSERT_NE(person.ID, -1);
        m_data->SetCurrentCoach(person.ID);
        m_data->GetCoachAthlete(person);
        for (bool flag : {person.DistanceIsMetric, person.TemperatureIsMetric, person.AltitudeIsMetric,
                          person.WeightIsMetric, person.PressureIsMetric})
            EXPECT_EQ(flag, !imperial);
        EXPECT_EQ(person.SpeedUnit, imperial ? 2 : 1);
        EXPECT_EQ(person.Length, 180);
        EXPECT_EQ(person.Weight, 70);
    }
}

TEST_F(NewUserPageTest, AMismatchedConfirmationOrABlankNameCreatesNobody)
{
    OpenNewUserPage(false);
    FillIn("Dora", "one", "two", "172", "61");
    m_login->btnCreate->click();
    EXPECT_EQ(m_shown, (std::vector<ShownMessage>{
                           {"Error", "Confirm does not match with original password!\nRetype both.", false}}));
    // The confirmation is emptied and the first password selected, so both can be retyped at once.
    EXPECT_TRUE(m_login->txtConfirmPassword->text().isEmpty());
    EXPECT_EQ(m_login->txtNewPassword->selectedText(), "one");

    m_shown.clear();
    // A name of spaces alone counts as blank, although spaces in front of a real name are kept.
    FillIn("   ", "one", "one", "172", "61");
    m_login->btnCreate->click();
    EXPECT_EQ(m_shown, (std::vector<ShownMessage>{{"Error", "You have to type athlete name first.", false}}));
    EXPECT_EQ(m_login->PageControl1->currentIndex(), 1);
    EXPECT_EQ(m_login->SelectedUserId, -1);
    EXPECT_EQ(CountRows("Item", "Type = 0"), 0);
}

TEST_F(NewUserPageTest, HeightAndWeightAreReadInTheChosenUnitsAndChecked)
{
    // The ranges' defaults: 100 to 300 cm, 30 to 200 kg. In imperial units
    // the ends named are the first values taken: 3'4'' is 101.6 cm (3'3'' is
    // 99.06), 65 lbs 29.5 kg, 441 lbs 200.45 kg.
    const std::string metricHeight = "Height should be between 100 - 300 cm";
    const std::string imperialHeight = "Height should be between 3'4'' - 9'10''";
    const std::string metricWeight = "Weight should be between 30 - 200 kg";
    const std::string imperialWeight = "Weight should be between 65 - 441 lbs";
    // A result of -1 means refused. Metric input is cut to whole numbers (180.9 gives 180), while
    // imperial input is converted and rounded before the range is checked: 9 ft 10 in is 299.72
    // cm, which becomes 300 and is still taken. 1e300 is far beyond an int and must be refused,
    // not wrapped into some value.
    struct Case {
        bool imperial;
        const char* height;
        const char* inches;
        int centimetres;
        const char* weight;
        int kilograms;
    } cases[] = {
        {false, "99", "", -1, "29", -1},
        {false, "100", "", 100, "30", 30},
        {false, "300", "", 300, "200", 200},
        {false, "180.9", "", 180, "201", -1},
        {false, "1e300", "", -1, "-70", -1},
        {true, "5", "11", 180, "154", 70},
        {true, "3", "3", -1, "65", 30},
        {true, "3", "4", 102, "64", -1},
        {true, "9", "10", 300, "441", 200},
        {true, "9", "11", -1, "442", -1},
        {true, "", "", -1, "1e300", -1},
    };
    for (const Case& c : cases) {
        OpenNewUserPage(c.imperial);
        FillIn("x", "", "", c.height, c.weight, c.inches);
        // Cleared after the page is filled, so the list holds just what the two reads below
        // report.
        m_shown.clear();
        // Each read shows its own message when it refuses a value. The height is read first, and
        // the expected list is built in that order.
        EXPECT_EQ(m_login->ReadHeight(), c.centimetres) << c.height << " " << c.inches;
        EXPECT_EQ(m_login->ReadWeight(), c.kilograms) << c.weight;
        std::vector<ShownMessage> expected;
        if (c.centimetres == -1)
            expected.push_back({"", c.imperial ? imperialHeight : metricHeight, true});
        if (c.kilograms == -1)
            expected.push_back({"", c.imperial ? imperialWeight : metricWeight, true});
        EXPECT_EQ(m_shown, expected) << c.height << " " << c.weight;
    }
}

// The same range check reached through the create button: one message, the page stays open and no
// user row is written.
TEST_F(NewUserPageTest, AnOutOfRangeHeightKeepsThePageAndStoresNothing)
{
    OpenNewUserPage(false);
    FillIn("Dora", "", "", "99", "61");
    m_login->btnCreate->click();
    EXPECT_EQ(m_login->PageControl1->currentIndex(), 1);
    EXPECT_EQ(CountRows("Item", "Type = 0"), 0);
    EXPECT_EQ(m_shown.size(), 1u);
}

TEST_F(NewUserPageTest, ReopeningThePageStartsAfresh)
{
    OpenNewUserPage(true);
    m_login->dbLevelOfActivity->setCurrentIndex(9);
    m_login->btnCancel->click();
    EXPECT_EQ(m_login->PageControl1->currentIndex(), 0);
    // Taken on the login page after the cancel, as the measure for the taller page that follows.
    const int loginHeight = m_login->height();

    m_login->btnNewUser->click();
    EXPECT_GT(m_login->height(), loginHeight) << "the page with the user's details is taller";
    // From 110 years ago to 5 years ago, both ends included: 110 - 5 + 1 = 106 entries.
    ASSERT_EQ(m_login->cbxYOB->count(), 106);
    const int year = QDate::currentDate().year();
    EXPECT_EQ(m_login->cbxYOB->itemText(0).toInt(), year - 110);
    EXPECT_EQ(m_login->cbxYOB->itemText(105).toInt(), year - 5);
    EXPECT_EQ(m_login->cbxYOB->currentText().toInt(), year - 40);
    // Position 9 was set before the cancel; reopening puts the list back to 0, and the description
    // has to follow it.
    EXPECT_EQ(m_login->dbLevelOfActivity->currentIndex(), 0);
    EXPECT_EQ(m_login->memoActLevel->toPlainText().toStdString(), ActivityLevelDescriptions::Instance().GetText(0));
    EXPECT_EQ(m_login->cmbGender->currentText(), "Male");
}

// One dialog goes through both cases, so opening the page must load the texts for the edition of
// the moment; ReinitializeForms is not called here.
TEST_F(NewUserPageTest, TextsFollowTheEdition)
{
    struct Case {
        bool coach;
        const char* title;
        const char* nameLabel;
        const char* create;
    } cases[] = {
        {true, "New Coach", "Coach name", "Create coach"},
        {false, "New User", "User name", "create user"},
    };
    for (const Case& c : cases) {
        m_teamEdition = c.coach;
        OpenNewUserPage(false);
        EXPECT_EQ(m_login->windowTitle(), c.title);
        EXPECT_EQ(m_login->lblNewUser->text(), c.nameLabel);
        EXPECT_EQ(m_login->btnCreate->text(), c.create);
        EXPECT_EQ(m_login->btnNewUser->text(), c.title);
        m_login->btnCancel->click();
        EXPECT_EQ(m_login->windowTitle(), "Login");
        EXPECT_EQ(m_login->lblUsername->text(), c.nameLabel);
    }
}

// Needs neither dialog nor database. Positions 8 to 13 checked here give (position + 7) / 2, so 8
// is 7.5 and 13 is 10. Position 0 and positions outside the list share the class 0.0; the text
// tells them apart, "0" against an empty one.
TEST(ActivityLevelsTest, PositionsGiveClassesAndDescriptions)
{
    struct Case {
        int position;
        double activityClass;
        const char* text;
    } cases[] = {
        {-1, 0.0, ""},
        {0, 0.0, "0"},
        {8, 7.5, "7.5"},
        {11, 9.0, "9"},
        {12, 9.5, "9.5"},
        {13, 10.0, "10"},
        {14, 0.0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LevelToActivityClass(c.position), c.activityClass) << c.position;
        // Compares the characters; EXPECT_EQ on C strings would compare the pointers.
        EXPECT_STREQ(ActivityLevelText(c.position), c.text);
    }
    const auto& descriptions = ActivityLevelDescriptions::Instance();
    EXPECT_EQ(descriptions.GetText(8), "Municipal level");
    EXPECT_EQ(descriptions.GetText(13), "World championship level");
    EXPECT_EQ(descriptions.GetText(14), "");
    EXPECT_EQ(descriptions.GetText(-1), "");
}

// "Remember" keeps the typed password in the keyring (never in the ini
// file); a login without the box takes it out again.
TEST_F(ZkLoginFormTest, RememberKeepsThePasswordInTheKeyringAndNowhereElse)
{
    const int user = NewUser("Anna", "secret");
    Vaskel::Testing::MemoryKvStore keyring;
    m_login->SetPasswordStore(&keyring);
    m_login->GetCoaches(m_data.get());
    ASSERT_EQ(ShowModal([&](TfrmZkLogin& login) { TypeAndLogin(login, user, "secret", true); }), Ui::mrOk);
    EXPECT_EQ(keyring.Lookup(user), std::optional<std::string>("secret"));
    std::ifstream ini(m_ini);
    // The whole file is read as text, so the password would be found under any key. The extra
    // parentheses keep this from being parsed as a function declaration.
    const std::string iniText((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_EQ(iniText.find("secret"), std::string::npos) << iniText;

    m_login->GetCoaches(m_data.get());
    ASSERT_EQ(ShowModal([&](TfrmZkLogin& login) { TypeAndLogin(login, user, "secret", false); }), Ui::mrOk);
    // The second login is just as valid as the first; the cleared box alone removes the entry.
    EXPECT_EQ(keyring.Lookup(user), std::nullopt);
}

TEST_F(ZkLoginFormTest, WithoutAKeyringTheBoxKeepsTheUserOnlyAndTheNextStartSaysWhyItAsks)
{
    const int user = NewUser("Anna", "secret");
    // The dialog is not on screen between the modal runs, so the label is asked whether it was
    // hidden itself and not whether it is visible.
    const auto note = [this] {
        return m_login->lblRememberNote->isHidden() ? std::string() : m_login->lblRememberNote->text().toStdString();
    };
    Vaskel::Testing::MemoryKvStore noKeyring(false);
    m_login->SetPasswordStore(&noKeyring);
    m_login->GetCoaches(m_data.get());
    EXPECT_EQ(m_login->chkRememberUser->text(), "Remember this username on this computer");
    EXPECT_EQ(note(), "No keyring (secret service) runs on this desktop:\nthe password cannot be kept and is asked "
                      "at every start.");
    // The ticked box does not stand in the way of the login: the user goes into the ini file, and
    // the password is kept nowhere.
    ASSERT_EQ(ShowModal([&](TfrmZkLogin& login) { TypeAndLogin(login, user, "secret", true); }), Ui::mrOk);
    EXPECT_EQ(noKeyring.Lookup(user), std::nullopt);

    // The next start cannot log in alone; the dialog has the user chosen and says why it asks.
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini, &noKeyring), -1);
    m_login->GetCoaches(m_data.get());
    EXPECT_EQ(ShownUser(), user);
    EXPECT_EQ(note(), "Your password is asked because no keyring\n(secret service) runs on this desktop to keep it.");

    // With a keyring the box offers the password too; until it holds it, the dialog says so.
    Vaskel::Testing::MemoryKvStore keyring;
    m_login->SetPasswordStore(&keyring);
    m_login->GetCoaches(m_data.get());
    EXPECT_EQ(m_login->chkRememberUser->text(), "Remember this username and password on this computer");
    EXPECT_EQ(note(), "Your password is asked because the keyring\nholds no valid password for this user.");
    ASSERT_EQ(ShowModal([&](TfrmZkLogin& login) { TypeAndLogin(login, user, "secret", true); }), Ui::mrOk);
    // Now that the keyring holds a password for the remembered user, the same call that gave -1
    // above returns the ID.
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini, &keyring), user);

    // A user without a password needs no keyring to be logged in: no note.
    const int open = NewUser("Ben");
    WriteIni(true, open, open);
    m_login->SetPasswordStore(&noKeyring);
    m_login->GetCoaches(m_data.get());
    // With no password to ask for, the note speaks of the keyring in general and not of a password
    // being asked.
    EXPECT_EQ(note(), "No keyring (secret service) runs on this desktop:\nthe password cannot be kept and is asked "
                      "at every start.");
}

// Loading the keyring's library is slow: where a session bus runs, the login
// is painted before the keyring is asked; where it then does not answer, the
// box and the note say so.
TEST_F(ZkLoginFormTest, TheKeyringIsAskedOnceTheLoginHasBeenPainted)
{
    NewUser("Anna", "secret");
    // A store that may be there by the quick question and is not by the real one. Available is
    // const, hence the mutable counter.
    struct BusWithoutKeyring : Vaskel::Testing::MemoryKvStore {
        BusWithoutKeyring() : MemoryKvStore(false) {}
        bool MayBeAvailable() const override { return true; }
        bool Available() const override
        {
            ++asked;
            return false;
        }
        mutable int asked = 0;
    } store;
    m_login->SetPasswordStore(&store);
    m_login->GetCoaches(m_data.get());
    EXPECT_EQ(store.asked, 0);
    int askedWhenShown = -1;
    ShowModal([&](TfrmZkLogin& login) {
        // Noted before any events run in this callback, so it shows whether the dialog asked the
        // keyring on its way to being shown.
        askedWhenShown = store.asked;
        QElapsedTimer waited;
        waited.start();
        // The question comes from the event loop, so events are run until the note appears. After
        // five seconds the wait ends and the checks below fail, instead of the test hanging.
        while (login.lblRememberNote->isHidden() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    });
    EXPECT_EQ(askedWhenShown, 0);
    // The box and the note both depend on the answer, yet the keyring is asked a single time.
    EXPECT_EQ(store.asked, 1);
    EXPECT_EQ(m_login->chkRememberUser->text(), "Remember this username on this computer");
    EXPECT_EQ(m_login->lblRememberNote->text().toStdString(),
              "No keyring (secret service) runs on this desktop:\nthe password cannot be kept and is asked at every "
              "start.");
}

// Shown with the remembered user chosen, the dialog takes the typed text in
// its password field; with nobody chosen, in the user list.
TEST_F(ZkLoginFormTest, TheFocusIsWhereTheUserTypesNext)
{
    const int user = NewUser("Anna", "secret");
    for (const bool remembered : {true, false}) {
        WriteIni(remembered, remembered ? user : 0, 0);
        m_login->GetCoaches(m_data.get());
        QWidget* focused = nullptr;
        ShowModal([&](TfrmZkLogin& login) {
            login.activateWindow();
            QApplication::processEvents();
            // Read while the dialog is open. It names the child that has the focus within this
            // window, so the test does not depend on the desktop making the window active.
            focused = login.focusWidget();
        });
        EXPECT_EQ(focused, remembered ? static_cast<QWidget*>(m_login->txtPassword) : m_login->dxUserName)
            << remembered;
    }
}

// Switching the units converts what was typed (180 cm = 5 ft 11 in,
// 70 kg = 154 lbs, and back) instead of wiping it; empty boxes stay empty.
TEST_F(NewUserPageTest, SwitchingTheUnitsConvertsTheTypedHeightAndWeight)
{
    OpenNewUserPage(false);
    FillIn("Dora", "", "", "180", "70");
    m_login->grpUnit->SetItemIndex(1);
    // 180 cm is 70.87 in, rounded to 71, which is 5 ft 11 in. The handler has to know which units
    // the boxes held before the switch.
    m_login->grpUnitClick();
    EXPECT_EQ(m_login->dxHeight->text(), "5");
    EXPECT_EQ(m_login->dxDbInchEdit->text(), "11");
    EXPECT_EQ(m_login->dxWeight->text(), "154");
    m_login->grpUnit->SetItemIndex(0);
    m_login->grpUnitClick();
    EXPECT_EQ(m_login->dxHeight->text(), "180");   // 5 ft 11 in = 180.34 cm
    EXPECT_TRUE(m_login->dxDbInchEdit->text().isEmpty());
    EXPECT_EQ(m_login->dxWeight->text(), "70");

    // The page is metric again at this point. An empty box must not be read as 0 and come back as
    // a typed "0".
    FillIn("Dora", "", "", "", "");
    m_login->grpUnit->SetItemIndex(1);
    m_login->grpUnitClick();
    EXPECT_TRUE(m_login->dxHeight->text().isEmpty());
    EXPECT_TRUE(m_login->dxWeight->text().isEmpty());
}

// Both pages show every text whole, at the usual font and at one half
// larger (144 against 96 dots per inch).
TEST_F(ZkLoginFormTest, EveryTextFitsOnBothPagesAtTwoFontSizes)
{
    const int user = NewUser("Anna");
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        // A dialog of its own, made after the font is scaled, because m_login was built in SetUp
        // at the usual size. Being declared later, it is also destroyed before the scale is
        // undone.
        TfrmZkLogin login;
        login.SetIniFileName(m_ini);
        // Remembering Anna fills the login page, so her name in the list is measured as well.
        WriteIni(true, user, user);
        login.GetCoaches(m_data.get());
        login.show();
        EXPECT_THAT(Vaskel::Testing::FormFaults(login), ::testing::IsEmpty()) << "login page at " << scale;
        login.btnNewUser->click();
        login.grpUnit->SetItemIndex(1);
        login.grpUnitClick();   // the inch box and its label show too
        EXPECT_THAT(Vaskel::Testing::FormFaults(login), ::testing::IsEmpty()) << "new-user page at " << scale;
    }
}

// The new-user page is much taller than the login it replaces: opened from
// a login shown low on the screen, the dialog comes back onto the screen's
// free area whole, at the usual font and at one half larger.
TEST_F(ZkLoginFormTest, TheNewUserPageStaysOnTheScreenAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        TfrmZkLogin login;
        login.SetIniFileName(m_ini);
        login.GetCoaches(m_data.get());
        login.show();
        ASSERT_NE(login.screen(), nullptr);
        const QRect free = login.screen()->availableGeometry();
        // Leaves about 10 pixels below the frame, so a page more than 20 pixels taller cannot fit
        // without moving the dialog.
        login.move(free.left() + 20, free.bottom() - login.frameGeometry().height() - 10);
        QCoreApplication::processEvents();
        // The start has to be wholly on the screen, or the check at the end would say nothing
        // about the page change.
        ASSERT_TRUE(free.contains(login.frameGeometry()));
        const int loginHeight = login.frameGeometry().height();

        login.btnNewUser->click();
        QCoreApplication::processEvents();
        // These two conditions make the test meaningful: the page must have grown past the gap
        // left below, and it must be able to fit on the screen at all.
        ASSERT_GT(login.frameGeometry().height(), loginHeight + 20) << scale;
        ASSERT_LE(login.frameGeometry().height(), free.height()) << "the page itself fits at " << scale;
        EXPECT_TRUE(free.contains(login.frameGeometry()))
            << scale << ": " << login.frameGeometry().y() << "+" << login.frameGeometry().height() << " in "
            << free.y() << "+" << free.height();
        EXPECT_EQ(login.frameGeometry().left(), free.left() + 20) << "only moved up";
    }
}

} // namespace
} // namespace Vaskel::Navigator
