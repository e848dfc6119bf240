/*
 * Checks the question that offers a watch's personal values to the logged-in user. The first
 * fixture builds the form from two fixed records and looks at its texts, fonts and answers. The
 * second runs the whole path: adding a watch to the controller posts its values, the main-thread
 * queue delivers them, the data module compares them with the profile and publishes an event, and
 * the fixture, as observer, answers it with the form. Yes takes the watch's values into the
 * profile, No leaves it alone, and neither writes to the watch.
 */
#include "Programs/Trevalo/DeviceSettings/SynchPropertiesForm.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/Ui/MessageBox.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"
#include "Programs/Trevalo/DeviceSettings/Model/tests/TestDevice.h"
#include "testing/FormCheck/FormCheck.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

namespace Vaskel::DeviceSettings {
namespace {

// The fractions are longer than the form shows, so that rounding can be seen: 72.46 appears as
// 72.5 and 5.26 as 5.3. Only weight and max met carry a differs flag, although other values differ
// from StoredRecord too.
DevicePersonalData DeviceRecord()
{
    DevicePersonalData record;
    record.Weight = 72.46;
    record.Length = 180;
    record.ActivityClass = 7.5;
    record.IsMale = 1;
    record.YearOfBirth = 1971;
    record.MaxHR = 190;
    record.MaxMet = 12;
    record.RestingHR = 48;
    record.VitalCapacity = 5.26;
    record.EpocLevel1 = 25;
    record.EpocLevel2 = 50;
    record.EpocLevel3 = 100;
    record.EpocLevel4 = 200;
    record.WeightDiffers = true;
    record.MaxMetDiffers = true;
    return record;
}

// Year, height, activity class and max HR equal the device's, so equal and unequal rows are tested
// side by side. The differs flags belong to the device's record and are not set here.
DevicePersonalData StoredRecord()
{
    DevicePersonalData record;
    record.Weight = 70;
    record.Length = 180;
    record.ActivityClass = 7.5;
    record.IsMale = 0;
    record.YearOfBirth = 1971;
    record.MaxHR = 190;
    record.MaxMet = 11.5;
    record.RestingHR = 55;
    record.VitalCapacity = 4;
    record.EpocLevel1 = 20;
    record.EpocLevel2 = 40;
    record.EpocLevel3 = 80;
    record.EpocLevel4 = 160;
    return record;
}

class SynchPropertiesFormTest : public ::testing::Test {
protected:
    // The hooks refer to this fixture's form and must be gone before it is.
    ~SynchPropertiesFormTest() override { Ui::TForm::SetShowModalHook(nullptr); }

    TfrmSynchProperties form{nullptr, DeviceRecord(), StoredRecord()};
};

struct Shown {
    const char* row;
    std::string current;
    std::string afterUpdate;
};

TEST_F(SynchPropertiesFormTest, PutsTheStoredValuesNextToTheDevicesValues)
{
    const Shown expected[] = {{"Year of birth", "1971", "1971"}, {"Weight", "70.0", "72.5"},
                              {"Height", "180", "180"},          {"Gender", "Female", "Male"},
                              {"Activity class", "7.5", "7.5"},  {"Resting HR", "55", "48"},
                              {"Max HR", "190", "190"},          {"Max met", "11.5", "12.0"},
                              {"Vital capacity", "4.0", "5.3"},  {"Epoc level 1", "20", "25"},
                              {"Epoc level 2", "40", "50"},      {"Epoc level 3", "80", "100"},
                              {"Epoc level 4", "160", "200"}};
    // Stops the test on a mismatch, as the loop reads form.Rows() by the index of `expected`. The
    // hidden resting heart rate counts as a row.
    ASSERT_EQ(form.Rows().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TfrmSynchProperties::Row& row = form.Rows()[i];
        EXPECT_EQ(row.caption->text().toStdString(), expected[i].row);
        EXPECT_EQ(row.current->text().toStdString(), expected[i].current) << expected[i].row;
        EXPECT_EQ(row.afterUpdate->text().toStdString(), expected[i].afterUpdate) << expected[i].row;
    }
}

TEST_F(SynchPropertiesFormTest, EveryTextIsWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        // Built here and not taken from the fixture, whose form was made before the font scale was
        // set.
        TfrmSynchProperties shown(nullptr, DeviceRecord(), StoredRecord());
        shown.show();
        EXPECT_THAT(Vaskel::Testing::FormFaults(shown), ::testing::IsEmpty()) << "at " << scale;
    }
}

TEST_F(SynchPropertiesFormTest, TheRestingHeartRateIsCarriedButNotShown)
{
    for (const QLabel* label : {form.lblRestHR, form.lblCurRestingHR, form.lblk7eRestingHR})
        EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
    EXPECT_EQ(form.lblk7eRestingHR->text(), "48");
    // The form is not shown, but isHidden is false for a label nobody has hidden, so this line
    // shows that the check above can fail.
    EXPECT_FALSE(form.lblk7eWeight->isHidden());
}

TEST_F(SynchPropertiesFormTest, RowsThatDifferAreBold)
{
    EXPECT_TRUE(form.lblWeight->font().bold());
    EXPECT_TRUE(form.lblMaxMet->font().bold());
    EXPECT_FALSE(form.lblHeight->font().bold());
    // 5.26 against 4 differs, yet the label is not bold: the form goes by the flags in the record
    // and does not compare the values itself.
    EXPECT_FALSE(form.lblVitalCapacity->font().bold());
}

TEST_F(SynchPropertiesFormTest, YesIsTheOnlyAnswerThatTakesTheDevicesValues)
{
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) { QTest::mouseClick(form.btnOk, Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), Ui::mrOk);
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) { QTest::mouseClick(form.btnNo, Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), Ui::mrCancel);
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) { form.close(); });
    EXPECT_EQ(form.ShowModal(), Ui::mrCancel);
}

// A connected watch's personal values on their way to the profile: the
// controller posts them, the data module over a real database compares them
// with the logged-in user's and asks; the question is answered with the
// dialog, as the main form answers it.
class SynchPropertiesFlowTest : public Vaskel::Testing::TrDataFixture,
                                public SwToolkit::IObserver<const ValueEvents::ConfirmSettingsSynchroEvent&> {
protected:
    // The base comes first, as it provides m_data. The user is saved before logging in, and the
    // observer, the queue and the profile must be in place before a test adds the watch.
    void SetUp() override
    {
        TrDataFixture::SetUp();
        TCoachAthleteData user;
        user.Type = 0;
        user.Name = "Runner";
        user.Weight = 72;
        user.Length = 180;
        user.ActivityClass = 5;
        user.YearOfBirth = 1980;
        user.MaxHR = 190;
        user.MaxMet = 14;
        m_data->SaveCoachAthlete(m_user, user);
        LogIn(m_user);
        ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Subscribe(this);
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
        controller.SetUserProfile(m_data.get());
    }

    void TearDown() override
    {
        // Runs what is still posted while the observer and the data module exist; only then is the
        // receiver detached and the base torn down.
        Os::FunctorMgr::Instance().ExecutePosted();
        Os::FunctorMgr::Instance().SetReceiver(Os::invalid_handle_value, Os::FunctorMgr::FunctorMessage);
        ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Unsubscribe(this);
        Ui::TForm::SetShowModalHook(nullptr);
        TrDataFixture::TearDown();
    }

    // The answer goes back through the pointer the event carries, so it is written before Notify
    // returns; ShowModal gives it in time because it returns only when the dialog is done. The
    // hook reads the labels before it clicks.
    void Notify(const ValueEvents::ConfirmSettingsSynchroEvent& event) override
    {
        TfrmSynchProperties dialog(nullptr, event.Value().Device, event.Value().Stored);
        Ui::TForm::SetShowModalHook([&](Ui::TForm&) {
            shown = {dialog.lblCurYearOfBirth->text().toStdString(), dialog.lblk7eYearOfBirth->text().toStdString(),
                     dialog.lblk7eMaxMet->text().toStdString()};
            yearBold = dialog.lblYearOfBirth->font().bold();
            QTest::mouseClick(answerYes ? dialog.btnOk : dialog.btnNo, Qt::LeftButton);
        });
        *event.Value().Accept = dialog.ShowModal() == Ui::mrOk;
        ++questions;
    }

    // Reads the user back through the data module, so the tests see what was really saved and not
    // a copy they hold.
    TCoachAthleteData Stored()
    {
        TCoachAthleteData person;
        person.Type = 2;
        person.ID = m_user;
        m_data->GetCoachAthlete(person);
        return person;
    }

    int m_user = -1;
    SettingsController controller;
    Testing::TestDevice watch{Testing::K7eProperties()};
    bool answerYes = false;
    int questions = 0;
    std::vector<std::string> shown;
    bool yearBold = false;
};

TEST_F(SynchPropertiesFlowTest, YesTakesTheWatchsValuesIntoTheProfile)
{
    answerYes = true;
    controller.AddDevice(watch.item);
    EXPECT_EQ(questions, 0) << "asked only from the main thread's queue";
    Os::FunctorMgr::Instance().ExecutePosted();

    ASSERT_EQ(questions, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1980", "1971", "12.3"}));
    EXPECT_TRUE(yearBold);
    const TCoachAthleteData stored = Stored();
    EXPECT_EQ(stored.YearOfBirth, 1971);
    EXPECT_DOUBLE_EQ(stored.MaxMet, 12.3);
    EXPECT_DOUBLE_EQ(stored.ActivityClass, 7.5);
    EXPECT_EQ(stored.Length, 180);
    EXPECT_TRUE(watch.sets.empty()) << "nothing is written to the watch";
}

TEST_F(SynchPropertiesFlowTest, NoKeepsTheProfileAndTheWatch)
{
    answerYes = false;
    controller.AddDevice(watch.item);
    Os::FunctorMgr::Instance().ExecutePosted();

    ASSERT_EQ(questions, 1);
    const TCoachAthleteData stored = Stored();
    EXPECT_EQ(stored.YearOfBirth, 1980);
    EXPECT_DOUBLE_EQ(stored.MaxMet, 14);
    EXPECT_TRUE(watch.sets.empty());
    EXPECT_EQ(watch.Value("SETTINGS_BIRTHYEAR"), "1971");
}

// Running the queue matters: the question is asked only there, so a zero before ExecutePosted
// would prove nothing. The fixture's own watch is not added in this test.
TEST_F(SynchPropertiesFlowTest, AWatchWithoutPersonalValuesAsksNothing)
{
    Testing::TestDevice k7(Testing::K7Properties());
    controller.AddDevice(k7.item);
    Os::FunctorMgr::Instance().ExecutePosted();
    EXPECT_EQ(questions, 0);
}

} // namespace
} // namespace Vaskel::DeviceSettings
