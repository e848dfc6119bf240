/*
 * Plays the user of the edit dialog: a test selects a device, types into the setting lists or
 * clicks buttons while the dialog is modal, and then compares the result, the messages and the
 * device's cache. An edit passes two gates. The list corrects or refuses a single value as soon as
 * it is typed, and Save checks the settings against each other before anything goes to the device.
 * Cells are read inside the modal callback, while the dialog is open. One dialog serves all
 * openings of a test.
 */
#include "Programs/Trevalo/DeviceSettings/EditDeviceSettingsForm.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/DeviceSettings/tests/SettingsViewFixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <algorithm>

namespace Vaskel::DeviceSettings {
namespace {

using Testing::RowOf;
using ::testing::ElementsAre;
using ::testing::Pair;

class EditDeviceSettingsFormTest : public Testing::SettingsViewTest {
protected:
    // The frame uses the base fixture's facade by pointer. Base members are built before `dialog`
    // and destroyed after it, so the facade is there for the dialog's whole life.
    EditDeviceSettingsFormTest() { dialog.fraDeviceSettings1->SetFacade(&facade); }

    // Opens the dialog for the device and runs `user` inside its modal loop.
    template <class User>
    int Open(DeviceItem& key, User user)
    {
        facade.SelectDevice(&key);
        // The hook holds `user` by reference and stays set when Open returns. Each showing
        // therefore goes through Open, which puts a fresh hook in place, and the base fixture's
        // destructor clears the last one.
        Ui::TForm::SetShowModalHook([&](Ui::TForm&) { user(); });
        // If `user` returns without having closed the dialog, the result is still mrCancel, which
        // the refusal test relies on.
        return dialog.ShowModal();
    }

    // Works on the General list only; a unit setting has its row in the other list. The frame's
    // correction runs within setText, so a test can read the corrected cell right after this call.
    void Type(const std::string& name, const char* text)
    {
        RowOf(dialog.fraDeviceSettings1->GeneralSettings, name)->setText(TfraDeviceSettings::ValueCol, text);
    }

    TfrmEditDeviceSettings dialog;
};

// The test asks isHidden, not isVisible: the dialog is not shown here, and a child of a window
// that is not shown is invisible whatever its own state.
TEST_F(EditDeviceSettingsFormTest, OnlyGeneralAndUnitPagesCanBeShownAndTheyTakeEdits)
{
    const TfraDeviceSettings& frame = *dialog.fraDeviceSettings1;
    EXPECT_TRUE(frame.btnHistory->isHidden());
    EXPECT_TRUE(frame.btnInfo->isHidden());
    EXPECT_TRUE(frame.btnPersonal->isHidden());
    EXPECT_TRUE(frame.LMDSpeedButton1->isHidden());
    EXPECT_FALSE(frame.btnGeneral->isHidden());
    EXPECT_FALSE(frame.btnUnits->isHidden());
    EXPECT_NE(frame.GeneralSettings->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_NE(frame.UnitSettings->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(EditDeviceSettingsFormTest, ResetHistoryIsOfferedOnlyWithHistoryRows)
{
    // The flag starts as the opposite of what the first opening expects, and the second expects
    // the opposite of the first. A hook that did not run would leave the old value and fail the
    // test.
    bool enabled = true;
    Open(k7e.item, [&] { enabled = dialog.btnResetHistory->isEnabled(); });
    EXPECT_FALSE(enabled);
    Open(k7.item, [&] { enabled = dialog.btnResetHistory->isEnabled(); });
    EXPECT_TRUE(enabled);
}

TEST_F(EditDeviceSettingsFormTest, SaveHandsEveryUnitAndGeneralSettingToTheDevice)
{
    NameValueList sent;
    const int result = Open(k7e.item, [&] {
        sent = dialog.EditedValues();
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });

    EXPECT_EQ(result, Ui::mrOk);
    EXPECT_THAT(sent, ElementsAre(Pair("SETTINGS_CLOCKMODE", "24h"), Pair("SETTINGS_HRLIMITALARM", "ON"),
                                  Pair("SETTINGS_TONES", "OFF"), Pair("SETTINGS_HRHIGHLIMIT", "160"),
                                  Pair("SETTINGS_HRLOWLIMIT", "120")));
    EXPECT_THAT(k7e.sets, ElementsAre(Pair("SETTINGS_STORE", 1)));
    // Personal values are never taken from this dialog.
    EXPECT_EQ(k7e.Value("SETTINGS_HRMAX"), "190");
    EXPECT_EQ(k7e.Value("SETTINGS_WEIGHT"), "72.50");
}

TEST_F(EditDeviceSettingsFormTest, UneditedValuesGoBackByteForByte)
{
    // The hex escapes are split from the letter after them because F and C are hex digits and
    // would be read as part of the escape. In the personal data, 200 does not fit a signed byte
    // and comes back as 200 - 256 = -56; 65, 0 and 66 stay, and the zero must not end the data
    // early.
    Testing::TestDevice device({{"SETTINGS_PERSONALDATA", "DEVICE;BYTEVECTOR;RW", " 65 0 200 66"},
                                {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
                                {"SETTINGS_TEMPERATUREUNIT", "DEVICE;SELECTION;RW;[\xB0" "F][\xB0" "C]", "\xB0" "C"}});
    controller.AddDevice(device.item);
    QString shown;
    Open(device.item, [&] {
        shown = dialog.fraDeviceSettings1->UnitSettings->topLevelItem(0)->text(TfraDeviceSettings::ValueCol);
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });
    // 0xB0 is the degree sign in Latin-1. The cell shows the Unicode character, and the device
    // must get the single byte back, not the two of UTF-8.
    EXPECT_EQ(shown, QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(device.Value("SETTINGS_TEMPERATUREUNIT"), "\xB0" "C");
    // The same bytes, each as the signed number the library takes, and no more:
    // a belt refuses a personal-data area longer than the one it gave.
    EXPECT_EQ(device.Value("SETTINGS_PERSONALDATA"), " 65 0 -56 66");
}

TEST_F(EditDeviceSettingsFormTest, AValueAboveTheMaximumIsShownAndSentAsTheMaximum)
{
    std::vector<std::string> messages;
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        messages.push_back(request.text);
        return int(Ui::mrOk);
    });
    std::string shown;
    Open(k7e.item, [&] {
        // The high limit: a low limit of 240 over the high one the device would refuse.
        Type("SETTINGS_HRHIGHLIMIT", "300");
        // Read before Save is clicked, which shows that the cell is corrected when it is edited
        // and not when it is sent.
        shown = Ui::FromQString(
            RowOf(dialog.fraDeviceSettings1->GeneralSettings, "SETTINGS_HRHIGHLIMIT")->text(TfraDeviceSettings::ValueCol));
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });
    EXPECT_EQ(shown, "240");
    EXPECT_EQ(k7e.Value("SETTINGS_HRHIGHLIMIT"), "240");
    // Putting 240 into the cell is itself a change of the cell, and Save comes after it; neither
    // may bring up a second message.
    EXPECT_EQ(messages.size(), 1u);
}

// A typed number past a limit is set to the limit and the message names
// it; a number within the range is rounded to the setting's resolution
// without a word.
TEST_F(EditDeviceSettingsFormTest, ANumberPastALimitIsToldWithTheLimit)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;   // after the caption and ": "; null: none
    };
    // The range includes its ends, so 240 and 30 pass without a message while 241 and 29 do not.
    // 72.6 is in range and becomes 73, as this setting moves in whole steps. A text that is not a
    // number falls to the minimum.
    const Case cases[] = {
        {"300", "240", "300 is outside the range the device takes, 30 to 240. It is set to 240."},
        {"241", "240", "241 is outside the range the device takes, 30 to 240. It is set to 240."},
        {"29", "30", "29 is outside the range the device takes, 30 to 240. It is set to 30."},
        {"-5", "30", "-5 is outside the range the device takes, 30 to 240. It is set to 30."},
        {"0", "30", "0 is outside the range the device takes, 30 to 240. It is set to 30."},
        {"fast", "30", "\"fast\" is not a number. It is set to 30, the lowest value the device takes."},
        {"240", "240", nullptr},
        {"30", "30", nullptr},
        {"72.6", "73", nullptr},
    };
    // The cases share one K7e, and each Save leaves its value there, so a case starts from what
    // the case before it stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> messages;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            messages.push_back(request.text);
            return int(Ui::mrOk);
        });
        std::string caption;
        std::string shown;
        Open(k7e.item, [&] {
            QTreeWidgetItem* row = RowOf(dialog.fraDeviceSettings1->GeneralSettings, "SETTINGS_HRHIGHLIMIT");
            caption = Ui::FromQString(row->text(TfraDeviceSettings::CaptionCol));
            // The low limit at the bottom, so that every high limit here keeps the order.
            Type("SETTINGS_HRLOWLIMIT", "30");
            Type("SETTINGS_HRHIGHLIMIT", c.typed);
            shown = Ui::FromQString(row->text(TfraDeviceSettings::ValueCol));
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(k7e.Value("SETTINGS_HRHIGHLIMIT"), c.shown);
        if (c.message)
            EXPECT_THAT(messages, ElementsAre(caption + ": " + c.message));
        else
            EXPECT_TRUE(messages.empty());
    }
}

// The device keeps one byte per letter (Latin-1): a letter beyond that is
// refused by name and the value before the edit stays, never sent as "?".
TEST_F(EditDeviceSettingsFormTest, ALetterTheDeviceCannotHoldIsRefusedByName)
{
    struct Case {
        const char* typed;   // UTF-8
        const char* shown;   // UTF-8
        const char* letter;  // null: taken
    };
    // Latin-1 ends at U+00FF, so U+00EB and U+00C5 fit while U+0159 and U+0141 do not. In the
    // third case the message must pass over the first letter and name the one that fails. U+1F3C3
    // takes two UTF-16 units in a QString, yet has to be named as one letter.
    const Case cases[] = {
        {"Zo\u00EB", "Zo\u00EB", nullptr},
        {"Ji\u0159ina", "Anna", "\u0159"},
        {"\u00C5sa \u0141ucja", "Anna", "\u0141"},
        {"Run \U0001F3C3", "Anna", "\U0001F3C3"},
        {"Anna-Lena", "Anna-Lena", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Testing::TestDevice belt({{"SETTINGS_USERNAME", "DEVICE;TEXT;RW", "Anna"},
                                  {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""}});
        controller.AddDevice(belt.item);
        std::vector<std::string> messages;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            messages.push_back(request.text);
            return int(Ui::mrOk);
        });
        std::string caption;
        QString shown;
        Open(belt.item, [&] {
            QTreeWidgetItem* row = RowOf(dialog.fraDeviceSettings1->GeneralSettings, "SETTINGS_USERNAME");
            caption = Ui::FromQString(row->text(TfraDeviceSettings::CaptionCol));
            row->setText(TfraDeviceSettings::ValueCol, QString::fromUtf8(c.typed));
            shown = row->text(TfraDeviceSettings::ValueCol);
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
        });
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        // What reaches the device is the shown text, one byte per letter.
        EXPECT_EQ(belt.Value("SETTINGS_USERNAME"), QString::fromUtf8(c.shown).toLatin1().toStdString());
        if (c.letter)
            EXPECT_THAT(messages, ElementsAre((caption.empty() ? std::string("SETTINGS_USERNAME") : caption) +
                                              ": the device cannot hold the letter \"" + c.letter +
                                              "\". The value stays \"Anna\"."));
        else
            EXPECT_TRUE(messages.empty());
        // The belt is destroyed at the end of this pass, so the controller has to let go of it
        // first.
        controller.RemoveDevice(belt.item);
    }
}

// A K7's limits as it gives them, and its store command.
std::vector<Testing::CachedProperty> K7Limits()
{
    // The unedited values keep both order rules: 60, 120, 170 for the history limits and 120, 160
    // for the heart-rate limits. A case can then break one rule with a single edit. Mind the
    // names: among the history limits the dialog calls the MINLIMIT setting low, the LOWLIMIT one
    // middle and the HIGHLIMIT one high.
    return {
        {"DEVICENAME", "DEVICE;TEXT;R", "K7"},
        {"SETTINGS_HISTORYHRHIGHLIMIT", "DEVICE;INT;RW;[30...240]", "170"},
        {"SETTINGS_HISTORYHRLOWLIMIT", "DEVICE;INT;RW;[30...240]", "120"},
        {"SETTINGS_HISTORYHRMINLIMIT", "DEVICE;INT;RW;[30...240]", "60"},
        {"SETTINGS_HRHIGHLIMIT", "DEVICE;INT;RW;[30...240]", "160"},
        {"SETTINGS_HRLOWLIMIT", "DEVICE;INT;RW;[30...240]", "120"},
        {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
    };
}

// Settings the device would refuse, or cut, are refused at Save: the
// dialog stays open with every value typed, the cursor on the setting and
// the rule in words; nothing is applied and nothing is sent.
TEST_F(EditDeviceSettingsFormTest, SaveRefusesWhatTheDeviceCannotTakeAndKeepsWhatWasTyped)
{
    // Named locals, as the cases below point to these lists instead of holding copies.
    const std::vector<Testing::CachedProperty> k7Settings = K7Limits();
    const std::vector<Testing::CachedProperty> k7eSettings = {
        {"DEVICENAME", "DEVICE;TEXT;R", "K7E"},
        {"SETTINGS_SPEEDUNIT", "DEVICE;SELECTION;RW;[min/distanceUnit][km/h][mi/h]", "km/h"},
        {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
        {"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "OFF"},
    };
    const std::vector<Testing::CachedProperty> tollanSettings = {
        {"DEVICENAME", "DEVICE;TEXT;R", "Tollan"},
        {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
        {"SETTINGS_USERNAME", "DEVICE;TEXT;RW", "Anna"},
    };
    const std::string seventy =
        "Anna Maria Katariina Johanna Elisabet Kristiina Helena Sofia Aurora Li";
    ASSERT_EQ(seventy.size(), 70u);
    struct Case {
        const std::vector<Testing::CachedProperty>* device;
        NameValueList typed;
        const char* focused;   // the setting the cursor is on
        int page;              // 0 General, 1 Units
        const char* message;
    };
    // The typed numbers lie within 30 to 240, so only the rules between settings can stop them:
    // 210 is above 200, and the middle history limit 190 is above the high one, 170. The K7E lists
    // mi/h among its own choices and is refused it all the same; the valid edit of the tones must
    // survive that refusal.
    const Case cases[] = {
        {&k7Settings, {{"SETTINGS_HRLOWLIMIT", "210"}, {"SETTINGS_HRHIGHLIMIT", "200"}}, "SETTINGS_HRLOWLIMIT", 0,
         "The heart-rate limit \"low limit\" must not be above \"high limit\"."},
        {&k7Settings, {{"SETTINGS_HISTORYHRLOWLIMIT", "190"}}, "SETTINGS_HISTORYHRLOWLIMIT", 0,
         "The history heart-rate limits must rise: \"History low limit\" at most \"History middle limit\", "
         "\"History middle limit\" at most \"History high limit\"."},
        {&k7eSettings, {{"SETTINGS_TONES", "ON"}, {"SETTINGS_SPEEDUNIT", "mi/h"}}, "SETTINGS_SPEEDUNIT", 1,
         "The K7E cannot show \"Horiz speed\" in mi/h: choose min/distanceUnit or km/h. With mile as the distance "
         "unit the watch shows km/h as miles per hour."},
        {&tollanSettings, {{"SETTINGS_USERNAME", seventy}}, "SETTINGS_USERNAME", 0,
         "\"Username\" can hold at most 19 characters on the Tollan; this one has 70."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Testing::TestDevice device(*c.device);
        controller.AddDevice(device.item);
        std::vector<std::string> messages;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            messages.push_back(request.text);
            return int(Ui::mrOk);
        });
        // The state after the refused Save is copied out while the dialog is open. `open`, `page`
        // and `focused` start with values no case expects, so a hook that did not run fails the
        // test.
        bool open = false;
        int result = Ui::mrNone;
        std::string focused;
        int page = -1;
        NameValueList shown;
        const int closed = Open(device.item, [&] {
            TfraDeviceSettings& frame = *dialog.fraDeviceSettings1;
            // Starts on the General page, so that page 1 in the speed-unit case can only be the
            // work of the refused Save.
            frame.btnGeneral->click();
            for (const auto& [name, text] : c.typed) {
                QTreeWidget* tree = TfraDeviceSettings::IsUnitKey(name) ? frame.UnitSettings : frame.GeneralSettings;
                RowOf(tree, name)->setText(TfraDeviceSettings::ValueCol, QString::fromLatin1(text.c_str()));
            }
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
            // Runs what the click may have queued, so that a close or a change of focus that comes
            // late is still seen by the reads below.
            QCoreApplication::processEvents();
            open = dialog.isVisible();
            result = dialog.ModalResult();
            page = frame.PageControl1->currentIndex();
            QTreeWidget* tree = page == 1 ? frame.UnitSettings : frame.GeneralSettings;
            // The cursor must be in the value cell, not just in the right row; otherwise `focused`
            // stays empty and the comparison fails.
            if (tree->currentItem() && tree->currentColumn() == TfraDeviceSettings::ValueCol)
                focused = Ui::FromQString(tree->currentItem()->text(TfraDeviceSettings::KeyCol));
            shown = dialog.EditedValues();
        });
        EXPECT_THAT(messages, ElementsAre(c.message));
        EXPECT_TRUE(open);
        EXPECT_EQ(result, Ui::mrNone);
        EXPECT_EQ(closed, Ui::mrCancel);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(page, c.page);
        for (const auto& typed : c.typed)
            EXPECT_THAT(shown, ::testing::Contains(typed));
        EXPECT_TRUE(device.sets.empty()) << "nothing is sent";
        for (const auto& property : *c.device)
            EXPECT_EQ(device.Value(property.name), property.value) << "nothing is applied";
        controller.RemoveDevice(device.item);
    }
}

// Each order rule broken at Save names its settings as the dialog's lists
// label them (the caption, or the name of a setting without one), in the
// rule's order: the words point at the rows the user sees.
TEST_F(EditDeviceSettingsFormTest, ARefusedOrderNamesItsSettingsAsTheListsLabelThem)
{
    // A watch with every ordered setting: its limits, heart rates and zones.
    const auto watch = [](const char* minHr, const char* maxHr) {
        // With a minimum of 50 and a maximum of 190 the watch breaks no rule, as its zones rise
        // too. The parameters are there for the case in which the device's own values are out of
        // order.
        std::vector<Testing::CachedProperty> settings = K7Limits();
        settings.insert(settings.end(), {{"SETTINGS_HRMAX", "DEVICE;INT;RW;[30...240]", maxHr},
                                         {"SETTINGS_HRMIN", "DEVICE;INT;RW;[30...240]", minHr},
                                         {"SETTINGS_HRZONE1", "DEVICE;INT;RW;[0...99]", "50"},
                                         {"SETTINGS_HRZONE2", "DEVICE;INT;RW;[0...99]", "60"},
                                         {"SETTINGS_HRZONE3", "DEVICE;INT;RW;[0...99]", "70"},
                                         {"SETTINGS_HRZONE4", "DEVICE;INT;RW;[0...99]", "80"}});
        return settings;
    };
    struct Case {
        const char* what;
        std::vector<Testing::CachedProperty> device;
        NameValueList typed;
        std::vector<std::string> fields;   // the rule's settings, in its order
        const char* message;
    };
    // Each case breaks one rule only, since the one message must match exactly: 70 is above 65,
    // 170 above 160, zone 2 at 40 below zone 1 at 50, and minimum 200 above maximum 180. The last
    // case types nothing, so Save has to check the personal values as well.
    const Case cases[] = {
        {"history low 70 above middle 65", watch("50", "190"),
         {{"SETTINGS_HISTORYHRMINLIMIT", "70"}, {"SETTINGS_HISTORYHRLOWLIMIT", "65"}},
         {"SETTINGS_HISTORYHRMINLIMIT", "SETTINGS_HISTORYHRLOWLIMIT", "SETTINGS_HISTORYHRHIGHLIMIT"},
         "The history heart-rate limits must rise: \"History low limit\" at most \"History middle limit\", "
         "\"History middle limit\" at most \"History high limit\"."},
        {"limit low 170 above high 160", watch("50", "190"), {{"SETTINGS_HRLOWLIMIT", "170"}},
         {"SETTINGS_HRLOWLIMIT", "SETTINGS_HRHIGHLIMIT"},
         "The heart-rate limit \"low limit\" must not be above \"high limit\"."},
        // The zones have no caption: their rows show only the value.
        {"zone 2 below zone 1", watch("50", "190"), {{"SETTINGS_HRZONE2", "40"}},
         {"SETTINGS_HRZONE1", "SETTINGS_HRZONE2", "SETTINGS_HRZONE3", "SETTINGS_HRZONE4"},
         "The heart-rate zones must rise: \"SETTINGS_HRZONE1\" at most \"SETTINGS_HRZONE2\", \"SETTINGS_HRZONE2\" at "
         "most \"SETTINGS_HRZONE3\", \"SETTINGS_HRZONE3\" at most \"SETTINGS_HRZONE4\"."},
        // The personal values are not edited here; the device's own break the rule.
        {"min 200 above max 180", watch("200", "180"), {}, {"SETTINGS_HRMIN", "SETTINGS_HRMAX"},
         "The heart rate \"Min HR\" must not be above \"Max HR\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestDevice device(c.device);
        controller.AddDevice(device.item);
        std::vector<std::string> messages;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            messages.push_back(request.text);
            return int(Ui::mrOk);
        });
        std::vector<std::string> labels;
        Open(device.item, [&] {
            TfraDeviceSettings& frame = *dialog.fraDeviceSettings1;
            for (const auto& [name, text] : c.typed)
                Type(name, text.c_str());
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
            // What the lists show beside the rule's settings. The personal
            // list has no name column: its row is the one with the value.
            for (const std::string& field : c.fields) {
                // `cached` is read below without a check for the end, so a name in `fields` has to
                // be one of the device's settings.
                const auto cached = std::find_if(c.device.begin(), c.device.end(),
                                                 [&](const auto& property) { return property.name == field; });
                const bool personal = TfraDeviceSettings::IsPersonalKey(field);
                // Going through the fields first puts the labels in the rule's order, whatever
                // order the rows have in the lists.
                for (QTreeWidget* tree : {frame.GeneralSettings, frame.UnitSettings, frame.PersonalSettings})
                    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                        const QTreeWidgetItem* node = tree->topLevelItem(row);
                        const std::string key = Ui::FromQString(node->text(TfraDeviceSettings::KeyCol));
                        // A personal row is found by its value alone, so the values of a case must
                        // tell its rows apart, as 200 and 180 do. Other rows are found by key, in
                        // whichever list holds them.
                        if (personal ? tree != frame.PersonalSettings
                                           || Ui::FromQString(node->text(TfraDeviceSettings::ValueCol)) != cached->value
                                     : key != field)
                            continue;
                        const QString caption = node->text(TfraDeviceSettings::CaptionCol);
                        labels.push_back(caption.isEmpty() ? key : Ui::FromQString(caption));
                    }
            }
            dialog.close();
        });
        EXPECT_THAT(messages, ElementsAre(c.message));
        // The names in quotes, first mentions in order, are those labels.
        const std::string told = messages.empty() ? std::string() : messages[0];
        // Text between two quotation marks is taken as a name, so the message must have its quotes
        // in pairs. The zones message quotes six names, but zones 2 and 3 come twice, so four are
        // kept.
        std::vector<std::string> quoted;
        for (std::size_t open = told.find('"'); open != std::string::npos;
             open = told.find('"', told.find('"', open + 1) + 1)) {
            const std::string name = told.substr(open + 1, told.find('"', open + 1) - open - 1);
            if (std::find(quoted.begin(), quoted.end(), name) == quoted.end())
                quoted.push_back(name);
        }
        EXPECT_EQ(quoted, labels);
        EXPECT_TRUE(device.sets.empty()) << "nothing is sent";
        controller.RemoveDevice(device.item);
    }
}

// The device goes away between the edit and Save. The dialog then has to close as cancelled with a
// message, and the typed 100 must reach neither the model nor the device.
TEST_F(EditDeviceSettingsFormTest, SaveAfterTheDeviceWasUnpluggedAppliesNothing)
{
    std::vector<std::string> messages;
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        messages.push_back(request.text);
        return int(Ui::mrOk);
    });
    const int result = Open(k7e.item, [&] {
        Type("SETTINGS_HRLOWLIMIT", "100");
        controller.RemoveDevice(k7e.item);
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });

    EXPECT_EQ(result, Ui::mrCancel);
    EXPECT_THAT(messages, ElementsAre("Failed to update settings"));
    NameValueList model;
    facade.GetRangeProperties(model);
    EXPECT_THAT(model, ::testing::Contains(Pair("SETTINGS_HRLOWLIMIT", "120")));
    EXPECT_TRUE(k7e.sets.empty());
    EXPECT_EQ(k7e.Value("SETTINGS_HRLOWLIMIT"), "120");
}

// Two clicks must give two commands, so the button has to stay enabled after the first: Qt drops a
// mouse click on a disabled button. No store command follows, as a reset is not a save.
TEST_F(EditDeviceSettingsFormTest, ResetHistoryRunsEachTimeAndKeepsTheDialogOpen)
{
    bool open = false;
    Open(k7.item, [&] {
        QTest::mouseClick(dialog.btnResetHistory, Qt::LeftButton);
        QTest::mouseClick(dialog.btnResetHistory, Qt::LeftButton);
        open = dialog.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_THAT(k7.sets, ElementsAre(Pair("HISTORY_RESET", 1), Pair("HISTORY_RESET", 1)));
}

TEST_F(EditDeviceSettingsFormTest, CancelAndTheTitleBarStoreNothing)
{
    EXPECT_EQ(Open(k7e.item, [&] {
                  Type("SETTINGS_HRLOWLIMIT", "100");
                  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
              }),
              Ui::mrCancel);
    EXPECT_EQ(Open(k7e.item, [&] { dialog.close(); }), Ui::mrCancel);
    EXPECT_TRUE(k7e.sets.empty());
    EXPECT_EQ(k7e.Value("SETTINGS_HRLOWLIMIT"), "120");
}

// The dialog object is the same in both openings. If the lists were not filled again, the second
// one would still show the typed 100 in place of the model's 120.
TEST_F(EditDeviceSettingsFormTest, EachOpeningShowsTheModelAgain)
{
    Open(k7e.item, [&] { Type("SETTINGS_HRLOWLIMIT", "100"); });   // left without saving
    std::string shown;
    Open(k7e.item, [&] {
        shown = Ui::FromQString(
            RowOf(dialog.fraDeviceSettings1->GeneralSettings, "SETTINGS_HRLOWLIMIT")->text(TfraDeviceSettings::ValueCol));
    });
    EXPECT_EQ(shown, "120");
}

} // namespace
} // namespace Vaskel::DeviceSettings
