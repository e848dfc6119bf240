/*
 * Drives the settings panel as a user would and checks its lists, buttons and editors. The shared
 * base fixture supplies the controller, the facade and two fake devices; a test selects a device
 * through the frame and then reads the rows back. The tests go from filling the pages, through
 * enabling and switching them, to editing single values and saving through the edit dialog. The
 * last one measures the layout at two font sizes. Widgets are shown before simulated mouse or key
 * input, and editing has to be switched on explicitly.
 */
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"

#include "Common/Ui/MessageBox.h"

#include "Programs/Trevalo/DeviceSettings/EditDeviceSettingsForm.h"
#include "Programs/Trevalo/DeviceSettings/tests/SettingsViewFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace Vaskel::DeviceSettings {
namespace {

using Testing::Row;
using Testing::RowOf;
using Testing::Rows;
using Testing::TestDevice;
using ::testing::ElementsAre;
using ::testing::Pair;

class DeviceSettingsFrameTest : public Testing::SettingsViewTest {
protected:
    // The frame has no parent and gets the address of the fixture's facade, so a test can change
    // devices behind the frame's back through the controller.
    TfraDeviceSettings frame{nullptr, &facade};
};

TEST_F(DeviceSettingsFrameTest, ShowsEachSettingOnItsPageUnderItsCaption)
{
    ASSERT_TRUE(frame.SelectDevice(&k7e.item));

    // Choices come before ranges: the alarm and the tones lead, although SETTINGS_HRHIGHLIMIT
    // precedes both in the device's data. Here the third field is the setting's key, from the
    // column that is hidden from the user.
    EXPECT_THAT(Rows(frame.GeneralSettings),
                ElementsAre(Row{"HR limit alarm", "ON", "SETTINGS_HRLIMITALARM"}, Row{"Tones", "OFF", "SETTINGS_TONES"},
                            Row{"high limit", "160", "SETTINGS_HRHIGHLIMIT"},
                            Row{"low limit", "120", "SETTINGS_HRLOWLIMIT"}));
    EXPECT_THAT(Rows(frame.UnitSettings), ElementsAre(Row{"Clock", "24h", "SETTINGS_CLOCKMODE"}));
    // These rows are written without a key, so the third field is left at its default. The order
    // is again choices first, then ranges.
    EXPECT_THAT(Rows(frame.PersonalSettings),
                ElementsAre(Row{"Activity class", "7.5"}, Row{"Gender", "male"}, Row{"Age", "35"},
                            Row{"Year of birth", "1971"}, Row{"Height", "1.80"}, Row{"Max HR", "190"},
                            Row{"Mets", "12.3"}, Row{"Weight", "72.50"}));
    EXPECT_THAT(Rows(frame.Info), ElementsAre(Row{"Device name", "K7E"}, Row{"Log count", "2"},
                                              Row{"Serial number", "123456"}, Row{"Software version", "1.2.3"},
                                              Row{"TI version", "4.5.6"}));
    // The K7E data contains no HISTORY_ entries, so the list is empty and the History button below
    // is disabled.
    EXPECT_TRUE(Rows(frame.History).empty());
    EXPECT_TRUE(frame.GeneralSettings->isColumnHidden(TfraDeviceSettings::KeyCol));

    EXPECT_TRUE(frame.btnGeneral->isEnabled());
    EXPECT_TRUE(frame.btnUnits->isEnabled());
    EXPECT_TRUE(frame.btnPersonal->isEnabled());
    EXPECT_FALSE(frame.btnHistory->isEnabled());
    EXPECT_TRUE(frame.btnInfo->isEnabled());
}

TEST_F(DeviceSettingsFrameTest, ANameWithoutCaptionShowsAnEmptyOne)
{
    TestDevice k5({{"SETTINGS_HRZONE1", "DEVICE;INT;RW;[0...99]", "60"}});
    controller.AddDevice(k5.item);
    ASSERT_TRUE(frame.SelectDevice(&k5.item));
    // A setting the program has no caption for is still listed, on the general page, and its key
    // is what tells it apart.
    EXPECT_THAT(Rows(frame.GeneralSettings), ElementsAre(Row{"", "60", "SETTINGS_HRZONE1"}));
}

TEST_F(DeviceSettingsFrameTest, WithoutASelectedDeviceEveryListIsEmptyAndEveryPageDisabled)
{
    // Filling with nothing selected must clear and disable, not fail.
    frame.FillSettings();
    for (QTreeWidget* tree : {frame.GeneralSettings, frame.UnitSettings, frame.PersonalSettings, frame.History,
                              frame.Info})
        EXPECT_EQ(tree->topLevelItemCount(), 0) << tree->objectName().toStdString();
    for (QToolButton* button : {frame.btnGeneral, frame.btnUnits, frame.btnPersonal, frame.btnHistory, frame.btnInfo})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

// Edit leads to the device's settings only while there is a device: none
// at the start, none once the shown device was unplugged (its settings
// leave the panel too).
TEST_F(DeviceSettingsFrameTest, EditAndTheSettingsAreThereOnlyWithAConnectedDevice)
{
    EXPECT_FALSE(frame.LMDSpeedButton1->isEnabled()) << "before any device";
    frame.FillSettings();
    EXPECT_FALSE(frame.LMDSpeedButton1->isEnabled());

    ASSERT_TRUE(frame.SelectDevice(&k7e.item));
    EXPECT_TRUE(frame.LMDSpeedButton1->isEnabled());
    // Makes sure there were rows before the unplugging; otherwise the zero counts below would
    // prove nothing.
    ASSERT_GT(frame.GeneralSettings->topLevelItemCount(), 0);

    controller.RemoveDevice(k7e.item);
    // The test refills the frame by hand after the removal. A removed device stays selected in the
    // facade and its ranges can still be read, so the lists become empty because of the lost
    // connection and not because reading fails.
    frame.FillSettings();
    EXPECT_FALSE(frame.LMDSpeedButton1->isEnabled()) << "unplugged";
    EXPECT_EQ(frame.GeneralSettings->topLevelItemCount(), 0);
    EXPECT_EQ(frame.Info->topLevelItemCount(), 0);

    ASSERT_TRUE(frame.SelectDevice(&k7.item));
    EXPECT_TRUE(frame.LMDSpeedButton1->isEnabled());
    // The K7 is still registered with the controller at this point, so ClearDevice has to empty
    // the panel without relying on a disconnection.
    frame.ClearDevice();   // the device frame's list became empty
    EXPECT_FALSE(frame.LMDSpeedButton1->isEnabled());
    EXPECT_EQ(frame.History->topLevelItemCount(), 0);
}

TEST_F(DeviceSettingsFrameTest, AnUnknownKeyKeepsShowingThePreviousDevice)
{
    // Same properties as the fixture's K7, but not added to the controller: devices are told apart
    // by their item, not by their contents.
    TestDevice gone(Testing::K7Properties());
    ASSERT_TRUE(frame.SelectDevice(&k7.item));
    EXPECT_FALSE(frame.SelectDevice(&gone.item));
    EXPECT_THAT(Rows(frame.History),
                ElementsAre(Row{"Last reset", "2008-01-01 10:00:00"}, Row{"Total distance", "1234"}));
}

TEST_F(DeviceSettingsFrameTest, PagesAreReachableOnlyWhileTheyHaveRows)
{
    frame.SelectDevice(&k7e.item);
    frame.show();
    // The button is disabled for a device without history, so the click has no effect and the
    // first page stays in front.
    QTest::mouseClick(frame.btnHistory, Qt::LeftButton);
    EXPECT_EQ(frame.PageControl1->currentIndex(), 0);
    QTest::mouseClick(frame.btnInfo, Qt::LeftButton);
    EXPECT_EQ(frame.PageControl1->currentIndex(), 4);
    QTest::mouseClick(frame.btnUnits, Qt::LeftButton);
    EXPECT_EQ(frame.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(frame.btnUnits->isChecked());
}

TEST_F(DeviceSettingsFrameTest, ASelectionSettingIsChosenFromItsOptions)
{
    frame.SetEditable(true);
    frame.SelectDevice(&k7e.item);
    frame.show();

    QTreeWidgetItem* tones = RowOf(frame.GeneralSettings, "SETTINGS_TONES");
    // The pick list belongs to the column, not to the row, so it is loaded anew whenever the
    // current row changes. The end of this test checks that moving to a numeric row empties it
    // again.
    frame.GeneralSettings->setCurrentItem(tones);
    EXPECT_TRUE(frame.GeneralColumn->ListOnly);
    EXPECT_EQ(frame.GeneralColumn->PickList, QStringList({"OFF", "ON"}));

    frame.GeneralSettings->editItem(tones, TfraDeviceSettings::ValueCol);
    // The combo box exists only while the cell is being edited, hence the search after editItem.
    auto* box = frame.GeneralSettings->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->currentText(), "OFF");
    // Index 1 is ON in the list OFF, ON. The choice reaches the cell only when Return commits it.
    box->setCurrentIndex(1);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits on a queued call
    EXPECT_EQ(tones->text(TfraDeviceSettings::ValueCol), "ON");

    frame.GeneralSettings->setCurrentItem(RowOf(frame.GeneralSettings, "SETTINGS_HRLOWLIMIT"));
    EXPECT_FALSE(frame.GeneralColumn->ListOnly);
    EXPECT_TRUE(frame.GeneralColumn->PickList.isEmpty());
}

TEST_F(DeviceSettingsFrameTest, TheViewerTakesNoEdits)
{
    // SetEditable is not called here, so this checks the frame's default state. F2 is the usual
    // edit key of Qt item views; no line edit may appear as a result.
    frame.SelectDevice(&k7e.item);
    frame.show();
    QTreeWidgetItem* low = RowOf(frame.GeneralSettings, "SETTINGS_HRLOWLIMIT");
    frame.GeneralSettings->setCurrentItem(low, TfraDeviceSettings::ValueCol);
    QTest::keyClick(frame.GeneralSettings, Qt::Key_F2);
    EXPECT_EQ(frame.GeneralSettings->findChild<QLineEdit*>(), nullptr);
}

// One typed value and what the cell should hold afterwards. The flag defaults to false, so cases
// that end without a message can leave it out.
struct EditCase {
    const char* name;
    const char* typed;
    const char* shown;
    bool told = false;   // a message says what was changed
};

class SettingsEditedTest : public Testing::SettingsViewTest, public ::testing::WithParamInterface<EditCase> {
protected:
    // One setting of each kind the correction has to tell apart: whole number, real number, choice
    // and free text.
    TestDevice device{{{"SETTINGS_HRLOWLIMIT", "DEVICE;INT;RW;[30...240]", "120"},
                       {"SETTINGS_RATIO", "DEVICE;REAL;RW;[0.5...9.99]", "1"},
                       {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
                       {"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "OFF"},
                       {"SETTINGS_USERNAME", "DEVICE;TEXT;RW", "Anna"}}};
    TfraDeviceSettings frame{nullptr, &facade};
    int messages = 0;
    // Answers message boxes in place of a user, so the test does not block, and counts them.
    Ui::ScopedMessageAnswer answer{[this](const Ui::MessageRequest&) {
        ++messages;
        return int(Ui::mrOk);
    }};
};

TEST_P(SettingsEditedTest, CorrectsATypedValueIntoTheRangeAndStep)
{
    controller.AddDevice(device.item);
    frame.SetEditable(true);
    frame.SelectDevice(&device.item);
    QTreeWidgetItem* row = RowOf(frame.GeneralSettings, GetParam().name);
    // Setting the cell text directly stands for a finished edit; the frame reacts to the change
    // and may write a corrected text back into the same cell.
    row->setText(TfraDeviceSettings::ValueCol, GetParam().typed);
    EXPECT_EQ(row->text(TfraDeviceSettings::ValueCol).toStdString(), GetParam().shown);
    EXPECT_EQ(messages, GetParam().told ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, SettingsEditedTest,
    ::testing::Values(EditCase{"SETTINGS_HRLOWLIMIT", "250", "240", true},
                      EditCase{"SETTINGS_HRLOWLIMIT", "12", "30", true},
                      EditCase{"SETTINGS_HRLOWLIMIT", "0", "30", true}, EditCase{"SETTINGS_HRLOWLIMIT", "72.6", "73"},
                      EditCase{"SETTINGS_HRLOWLIMIT", "72.5", "72"}, EditCase{"SETTINGS_HRLOWLIMIT", "73.5", "74"},
                      EditCase{"SETTINGS_HRLOWLIMIT", "150", "150"}, EditCase{"SETTINGS_RATIO", "1.234", "1.23"},
                      EditCase{"SETTINGS_RATIO", "fast", "0.5", true}, EditCase{"SETTINGS_RATIO", "9.999", "9.99", true},
                      EditCase{"SETTINGS_RATIO", "2.5", "2.5"},
                      // Free text and choices keep what was typed.
                      EditCase{"SETTINGS_USERNAME", "0", "0"}, EditCase{"SETTINGS_TONES", "maybe", "maybe"}));

TEST_F(DeviceSettingsFrameTest, EditOpensTheDialogOverThisFacadeAndRefillsAfterwards)
{
    TfrmEditDeviceSettings dialog;
    // The Edit button works on the dialog behind this global pointer, so the test points it at a
    // local one.
    frmEditDeviceSettings = &dialog;
    frame.SelectDevice(&k7e.item);
    frame.show();
    SettingsFacade* lent = nullptr;
    // The hook runs where the modal dialog would wait for the user: it notes the lent facade,
    // types a new limit and saves.
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) {
        lent = dialog.fraDeviceSettings1->GetFacade();
        Testing::RowOf(dialog.fraDeviceSettings1->GeneralSettings, "SETTINGS_HRLOWLIMIT")
            ->setText(TfraDeviceSettings::ValueCol, "100");
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });

    QTest::mouseClick(frame.LMDSpeedButton1, Qt::LeftButton);
    // Reset before the local dialog goes out of scope, so the global does not point to a destroyed
    // form in later tests.
    frmEditDeviceSettings = nullptr;

    EXPECT_EQ(lent, &facade);
    // The panel was filled with 120 before the click, so 100 here shows that it was refilled after
    // the dialog closed; the next check shows that the value reached the device's cache too.
    EXPECT_EQ(RowOf(frame.GeneralSettings, "SETTINGS_HRLOWLIMIT")->text(TfraDeviceSettings::ValueCol), "100");
    EXPECT_EQ(k7e.Value("SETTINGS_HRLOWLIMIT"), "100");
}

} // namespace
} // namespace Vaskel::DeviceSettings

namespace Vaskel::DeviceSettings {
namespace {

using SettingsLayoutTest = Testing::SettingsViewTest;

// The panel as the main window shows it and the dialog's own frame, with a
// device's settings, at two font sizes.
TEST_F(SettingsLayoutTest, ThePanelAndTheDialogShowEveryTextWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // Created before the widgets so that they are built at this scale, and destroyed after
        // them at the end of each pass.
        Vaskel::Testing::ScopedFontScale font(scale);
        TfraDeviceSettings panel(nullptr, &facade);
        panel.resize(590, 220);   // the bottom area of an 800 pixel wide window
        panel.show();
        ASSERT_TRUE(panel.SelectDevice(&k7e.item));
        EXPECT_THAT(Vaskel::Testing::FormFaults(panel), ::testing::IsEmpty()) << "panel at " << scale;
        // The page and Edit buttons sit below the title, whatever its font.
        EXPECT_GE(panel.btnGeneral->y(), panel.lblTitle->geometry().bottom());
        // Compares positions with the neighbour above instead of fixed numbers, so the check holds
        // at both scales.
        EXPECT_GE(panel.PageControl1->y(), panel.btnGeneral->geometry().bottom());
        panel.setCollapsed(1);
        EXPECT_THAT(Vaskel::Testing::FormFaults(panel), ::testing::IsEmpty()) << "collapsed panel at " << scale;

        TfrmEditDeviceSettings dialog;
        dialog.fraDeviceSettings1->SetFacade(&facade);
        // Selecting through the facade does not tell the dialog's frame, so FillSettings has to
        // follow before the form is measured.
        facade.SelectDevice(&k7e.item);
        dialog.fraDeviceSettings1->FillSettings();
        dialog.show();
        EXPECT_THAT(Vaskel::Testing::FormFaults(dialog), ::testing::IsEmpty()) << "dialog at " << scale;
    }
}

} // namespace
} // namespace Vaskel::DeviceSettings
