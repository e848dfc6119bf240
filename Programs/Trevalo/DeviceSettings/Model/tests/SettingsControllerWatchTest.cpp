// The settings of a simulated K7 on a pseudo-terminal, through the real
// libFenwyr.so and the device link: the model built from what the library
// reports, and edited settings and a history reset that reach the watch.
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"
#include "Programs/Trevalo/DeviceSettings/Model/tests/TestDevice.h"
#include "SDK/ConnectionManager.h"
#include "SDK/DeviceItem.h"
#include "SDK/DeviceManager.h"
#include "SDK/Dravik.h"
#include "testing/SimulatedDevices/SimulatedK7Family.h"
#include "testing/TestSupport/PumpUntil.h"
#include "BuildPaths.h"
#include "testing/TestSupport/PrivateLogFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>

namespace Vaskel::DeviceSettings {
namespace {

using namespace std::chrono_literals;
using Vaskel::Testing::SimulatedK7Family;
using ::testing::Contains;
using Testing::Names;
using ::testing::ElementsAre;
using ::testing::Pair;

// What the device link posts runs within a generous bound.
bool PumpUntil(const std::function<bool()>& done)
{
    // Twenty seconds is the limit, not the usual wait. Callers assert the result, so a timeout
    // ends the test before it reads an entry that never came.
    return ::Vaskel::Testing::PumpUntil(done, 20s);
}

// What the device policy does for the settings: a connected device gets
// its model, and the answers to writes are kept.
class SettingsPolicy : public DeviceManager::IDevicePolicy {
public:
    explicit SettingsPolicy(SettingsController& controller) : m_controller(controller) {}

    // Both outcomes of a write are kept, so a test can wait for an answer of either kind and check
    // the code afterwards. Other events are ignored.
    void onDeviceEvent(DeviceItem* item, std::string name, int code) override
    {
        if (code == DeviceManager::DeviceConnected) {
            // The item is noted and its model added in the same call, so a test that has waited
            // for the connection finds the model in the controller's list.
            connected.push_back(item);
            m_controller.AddDevice(*item);
        } else if (code == DeviceManager::WriteDone || code == DeviceManager::WriteFailed) {
            writes.emplace_back(name, code);
        }
    }

    // Pointers to items this class doesn't own, in order of connection. A reconnect appends a
    // second entry and leaves the first in place, which must not be used once its item is
    // released.
    std::vector<DeviceItem*> connected;
    std::vector<std::pair<std::string, int>> writes;

private:
    SettingsController& m_controller;
};

// A simulated device of the family on a pseudo-terminal, listed as COM957,
// and the device link over the real library.
class WatchConnection : public ::testing::Test {
protected:
    // The steps build on one another. The port list is in the environment before the library is
    // loaded, and the queue receives functors before anything can post them. The device manager
    // refers to the connection manager and so comes after it. The policy is set before the devices
    // are named, so that the first connection is not missed.
    explicit WatchConnection(SimulatedK7Family::Model model) : m_watch(957, model, 4242)
    {
        const std::string ports = "COM957=" + m_watch.path() + ",Vaskel USB Serial Port;";
        setenv("TREVALIX_SERIAL_PORTS", ports.c_str(), 1);
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
        m_library = std::make_unique<Training::ScopedDravik>(::Vaskel::Testing::PrivateLogFolder::LibraryCopy(BuildPaths::fenwyrLibrary));
        m_connections = std::make_unique<Training::ConnectionManager>(100);
        m_devices = std::make_unique<DeviceManager>(*m_connections);
        m_devices->setPolicy(&policy);
        m_devices->setDevices("K7;BREVANT;TOLLAN");
    }

    // Both managers are closed first, and what they had posted runs while they still exist. Then
    // they go in reverse order of their making, the library last, because the managers work
    // through it. The receiver and the port list are cleared at the end, so the next test starts
    // without them.
    ~WatchConnection() override
    {
        m_devices->close();
        m_connections->close();
        Os::FunctorMgr::Instance().ExecutePosted();
        m_devices.reset();
        m_connections.reset();
        m_library.reset();
        Os::FunctorMgr::Instance().SetReceiver(Os::invalid_handle_value, Os::FunctorMgr::FunctorMessage);
        unsetenv("TREVALIX_SERIAL_PORTS");
    }

    // Built before the constructor's body runs, which needs the path of its terminal for the port
    // list.
    SimulatedK7Family m_watch;
    SettingsController controller;
    // Declared after the controller, because it takes a reference to it.
    SettingsPolicy policy{controller};
    std::unique_ptr<Training::ScopedDravik> m_library;
    std::unique_ptr<Training::ConnectionManager> m_connections;
    std::unique_ptr<DeviceManager> m_devices;
};

class SettingsControllerWatchTest : public WatchConnection {
protected:
    SettingsControllerWatchTest() : WatchConnection(SimulatedK7Family::Model::K7) {}
};

TEST_F(SettingsControllerWatchTest, TheModelOfAConnectedWatchAndItsSettingsRoundTrip)
{
    ASSERT_TRUE(PumpUntil([&] { return policy.connected.size() == 1; }));
    ASSERT_EQ(controller.devices.GetValue().size(), 1u);
    // The controller's list keeps this model alive, so the reference is good only until
    // RemoveDevice near the end of the test.
    const SettingsModel::Device& model = *controller.devices.GetValue().front();
    std::string deviceName;
    ASSERT_TRUE(policy.connected[0]->getText(deviceName, "DEVICENAME"));
    EXPECT_EQ(model.name, deviceName);
    EXPECT_FALSE(model.name.empty());
    ASSERT_NE(model.storeSettings, nullptr);
    ASSERT_NE(model.resetHistory, nullptr);
    EXPECT_THAT(Names(model.historyProperties), Contains("HISTORY_RESETTIME"));
    EXPECT_THAT(Names(model.infoProperties), Contains("SERIALNUMBER"));
    for (const char* ignored : {"PORT", "PORTDESCRIPTOR", "DEVICEMODEL", "CSPVERSION", "LOGTIMES", "LOGDURATIONS",
                                "MEMORYSTATUS", "CHECKCONNECTION", "LOGDELETE"})
        EXPECT_THAT(Names(model.infoProperties), ::testing::Not(Contains(ignored)));

    // The facade works on one selected device, so SelectDevice comes before its other calls.
    SettingsFacade facade(controller);
    ASSERT_TRUE(facade.SelectDevice(policy.connected[0]));
    double minimum = 0, maximum = 0, step = 0;
    ASSERT_TRUE(facade.GetRange(minimum, maximum, step, "SETTINGS_HRLOWLIMIT"));
    EXPECT_EQ(minimum, 30);
    EXPECT_EQ(maximum, 240);
    EXPECT_EQ(step, 1.0);
    std::vector<std::string> options;
    ASSERT_TRUE(facade.GetSelectionOptions(options, "SETTINGS_TONES"));
    EXPECT_THAT(options, ElementsAre("OFF", "ON"));

    NameValueList before;
    facade.GetSelectionProperties(before);
    const auto tones = std::find_if(before.begin(), before.end(),
                                    [](const auto& pair) { return pair.first == "SETTINGS_TONES"; });
    ASSERT_NE(tones, before.end());
    // Picks the value the watch does not have now. Writing the present one again would pass even
    // if nothing reached the watch.
    const std::string otherTones = tones->second == "ON" ? "OFF" : "ON";
    ASSERT_TRUE(facade.SetValues({{"SETTINGS_HRLOWLIMIT", "110"}, {"SETTINGS_TONES", otherTones}}));
    // Two settings were changed but one answer is expected: they go out together under the single
    // SETTINGS_STORE request.
    ASSERT_TRUE(PumpUntil([&] { return policy.writes.size() == 1; }));
    EXPECT_THAT(policy.writes, ElementsAre(Pair("SETTINGS_STORE", int(DeviceManager::WriteDone))));

    ASSERT_TRUE(facade.ResetHistory());
    ASSERT_TRUE(PumpUntil([&] { return policy.writes.size() == 2; }));
    EXPECT_EQ(policy.writes[1], std::make_pair(std::string("HISTORY_RESET"), int(DeviceManager::WriteDone)));
    // The watch's own count shows that the reset arrived once, beyond the library's answer that it
    // was written.
    EXPECT_EQ(m_watch.historyResets(), 1);

    // A fresh connection reads what the watch now keeps.
    DeviceItem* first = policy.connected[0];
    // The model goes before its item is released, because its commands work on that item. After
    // the removal they do nothing.
    controller.RemoveDevice(*first);
    ASSERT_TRUE(m_devices->release(first));
    ASSERT_TRUE(PumpUntil([&] { return policy.connected.size() == 2; }));
    std::string value;
    // Reads from the second item, not the first, so the value comes from the new connection and
    // not from what the test wrote into the old one.
    ASSERT_TRUE(policy.connected[1]->getText(value, "SETTINGS_HRLOWLIMIT"));
    EXPECT_EQ(value, "110");
    ASSERT_TRUE(policy.connected[1]->getText(value, "SETTINGS_TONES"));
    EXPECT_EQ(value, otherTones);
}

class SettingsControllerSaveTest : public WatchConnection,
                                  public ::testing::WithParamInterface<SimulatedK7Family::Model> {
protected:
    SettingsControllerSaveTest() : WatchConnection(GetParam()) {}

    // Every setting the device reports, personal data included, as the library caches it.
    static NameValueList SettingsOf(DeviceItem& item, const SettingsModel::Device& model)
    {
        // The model supplies the names and the item the values. Range settings come first, then
        // selections, each in name order, so two lists from the same device can be compared as a
        // whole.
        NameValueList settings;
        for (const auto& property : model.rangeProperties) {
            std::string value;
            // EXPECT and not ASSERT, because googletest's fatal assertions need a function that
            // returns void.
            EXPECT_TRUE(item.getText(value, property.name)) << property.name;
            settings.emplace_back(property.name, value);
        }
        for (const auto& property : model.selectionProperties) {
            std::string value;
            EXPECT_TRUE(item.getText(value, property.name)) << property.name;
            settings.emplace_back(property.name, value);
        }
        return settings;
    }
};

TEST_P(SettingsControllerSaveTest, AnUnchangedSaveSucceedsAndAReconnectReadsTheSameSettings)
{
    ASSERT_TRUE(PumpUntil([&] { return policy.connected.size() == 1; }));
    DeviceItem* first = policy.connected[0];
    const SettingsModel::Device& model = *controller.devices.GetValue().front();
    // A copy of names and texts, so it remains after the model is removed and the item released.
    const NameValueList before = SettingsOf(*first, model);
    if (GetParam() != SimulatedK7Family::Model::K7) {   // only the belts keep personal data
        EXPECT_THAT(Names(model.rangeProperties), Contains("SETTINGS_PERSONALDATA"));
    }

    SettingsFacade facade(controller);
    ASSERT_TRUE(facade.SelectDevice(first));
    // With no edits the store still runs and writes each setting back as it was read. A value that
    // changed on its way through the model would show up after the reconnect.
    ASSERT_TRUE(facade.SetValues({}));
    ASSERT_TRUE(PumpUntil([&] { return policy.writes.size() == 1; }));
    EXPECT_THAT(policy.writes, ElementsAre(Pair("SETTINGS_STORE", int(DeviceManager::WriteDone))));

    controller.RemoveDevice(*first);
    ASSERT_TRUE(m_devices->release(first));
    ASSERT_TRUE(PumpUntil([&] { return policy.connected.size() == 2; }));
    // The old model was removed, so the front of the list is the model of the second connection.
    EXPECT_EQ(SettingsOf(*policy.connected[1], *controller.devices.GetValue().front()), before);
}

INSTANTIATE_TEST_SUITE_P(Models, SettingsControllerSaveTest,
                         ::testing::Values(SimulatedK7Family::Model::K7, SimulatedK7Family::Model::Brevant,
                                           SimulatedK7Family::Model::Tollan),
                         [](const auto& info) {
                             // A model added to the values above needs its own case here. The
                             // default would name it K7 too, and test names within a suite must be
                             // unique.
                             switch (info.param) {
                             case SimulatedK7Family::Model::Brevant: return std::string("Brevant");
                             case SimulatedK7Family::Model::Tollan: return std::string("Tollan");
                             default: return std::string("K7");
                             }
                         });

// Settings each model's device refuses, or cuts, and the facade's refusal
// before anything is sent; and settings it takes, which pass.
struct SettingsRuleCase {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    SimulatedK7Family::Model model;
    NameValueList edited;
    const char* refused;   // the setting the cursor goes to; null: nothing refused
    // Compared only when a setting is refused.
    const char* words;
    // Kept apart from refused because the two can differ: a user name that is too long is refused
    // by the facade, while the device's write still succeeds.
    bool deviceRefuses;    // the library, asked anyway, answers the write with a failure
};

// The rules in words, as the user reads them.
const char* const LimitRule = "The heart-rate limit \"low limit\" must not be above \"high limit\".";
// The rule speaks in captions, which are shifted against the names: SETTINGS_HISTORYHRMINLIMIT is
// "History low limit", and SETTINGS_HISTORYHRLOWLIMIT is the middle one.
const char* const HistoryRule =
    "The history heart-rate limits must rise: \"History low limit\" at most \"History middle limit\", \"History "
    "middle limit\" at most \"History high limit\".";

// The three names lie around the limit of 19 characters: 70 is far over it, 19 just fits and 20 is
// one too many. They stand above the table because it copies them, and globals in one file are
// initialised from top to bottom.
const std::string Seventy(70, 'a');
const std::string Nineteen = "Nineteen letters ok";
const std::string Twenty = "Twenty letters, sure";

// A refusal names the lower setting of the pair that breaks the rule, whichever of the two was
// edited. With history limits 60, 180, 170 the middle one is above the high one, so the cursor
// goes to SETTINGS_HISTORYHRLOWLIMIT; with 150, 140, 170 the first pair breaks and it goes to
// SETTINGS_HISTORYHRMINLIMIT. Equal limits pass, as 150 and 150 do. Some rules depend on the
// model: mi/h is refused on the K7E and taken by the K7.
const SettingsRuleCase SettingsRuleCases[] = {
    {"K7LowAboveHigh", SimulatedK7Family::Model::K7,
     {{"SETTINGS_HRLOWLIMIT", "210"}, {"SETTINGS_HRHIGHLIMIT", "200"}}, "SETTINGS_HRLOWLIMIT",
     LimitRule, true},
    {"K7HighBelowLow", SimulatedK7Family::Model::K7,
     {{"SETTINGS_HRLOWLIMIT", "120"}, {"SETTINGS_HRHIGHLIMIT", "100"}}, "SETTINGS_HRLOWLIMIT",
     LimitRule, true},
    {"K7LowEqualsHigh", SimulatedK7Family::Model::K7,
     {{"SETTINGS_HRLOWLIMIT", "150"}, {"SETTINGS_HRHIGHLIMIT", "150"}}, nullptr, "", false},
    {"K7HistoryLowAboveHigh", SimulatedK7Family::Model::K7,
     {{"SETTINGS_HISTORYHRMINLIMIT", "60"}, {"SETTINGS_HISTORYHRLOWLIMIT", "180"},
      {"SETTINGS_HISTORYHRHIGHLIMIT", "170"}},
     "SETTINGS_HISTORYHRLOWLIMIT",
     HistoryRule,
     true},
    {"K7HistoryMinAboveLow", SimulatedK7Family::Model::K7,
     {{"SETTINGS_HISTORYHRMINLIMIT", "150"}, {"SETTINGS_HISTORYHRLOWLIMIT", "140"},
      {"SETTINGS_HISTORYHRHIGHLIMIT", "170"}},
     "SETTINGS_HISTORYHRMINLIMIT",
     HistoryRule,
     true},
    {"K7HistoryRising", SimulatedK7Family::Model::K7,
     {{"SETTINGS_HISTORYHRMINLIMIT", "60"}, {"SETTINGS_HISTORYHRLOWLIMIT", "120"},
      {"SETTINGS_HISTORYHRHIGHLIMIT", "170"}},
     nullptr, "", false},
    {"K7RestingAboveMaximum", SimulatedK7Family::Model::K7, {{"SETTINGS_HRMIN", "200"}, {"SETTINGS_HRMAX", "180"}},
     "SETTINGS_HRMIN", "The heart rate \"Min HR\" must not be above \"Max HR\".", true},
    {"K7EMilesPerHour", SimulatedK7Family::Model::K7E, {{"SETTINGS_SPEEDUNIT", "mi/h"}}, "SETTINGS_SPEEDUNIT",
     "The K7E cannot show \"Horiz speed\" in mi/h: choose min/distanceUnit or km/h. With mile as the distance unit "
     "the watch shows km/h as miles per hour.",
     true},
    {"K7EKilometresPerHour", SimulatedK7Family::Model::K7E, {{"SETTINGS_SPEEDUNIT", "km/h"}}, nullptr, "", false},
    {"K7ELowAboveHigh", SimulatedK7Family::Model::K7E,
     {{"SETTINGS_HRLOWLIMIT", "210"}, {"SETTINGS_HRHIGHLIMIT", "200"}}, "SETTINGS_HRLOWLIMIT",
     LimitRule, true},
    {"K7MilesPerHour", SimulatedK7Family::Model::K7, {{"SETTINGS_SPEEDUNIT", "mi/h"}}, nullptr, "", false},
    {"TollanSeventyLetterName", SimulatedK7Family::Model::Tollan, {{"SETTINGS_USERNAME", Seventy}},
     "SETTINGS_USERNAME", "\"Username\" can hold at most 19 characters on the Tollan; this one has 70.", false},
    {"TollanNineteenLetterName", SimulatedK7Family::Model::Tollan, {{"SETTINGS_USERNAME", Nineteen}}, nullptr, "",
     false},
    {"BrevantTwentyLetterName", SimulatedK7Family::Model::Brevant, {{"SETTINGS_USERNAME", Twenty}},
     "SETTINGS_USERNAME", "\"Username\" can hold at most 19 characters on the Brevant; this one has 20.", false},
};

// googletest finds this function through the argument's type and prints the label instead of the
// bytes of the struct.
void PrintTo(const SettingsRuleCase& row, std::ostream* out)
{
    *out << row.label;
}

class SettingsRuleTest : public WatchConnection, public ::testing::WithParamInterface<SettingsRuleCase> {
protected:
    // The row decides which model is simulated, so each row gets a watch and a connection of its
    // own.
    SettingsRuleTest() : WatchConnection(GetParam().model) {}
};

TEST_P(SettingsRuleTest, TheFacadeRefusesWhatTheDeviceWouldAndPassesWhatItTakes)
{
    const SettingsRuleCase& row = GetParam();
    ASSERT_TRUE(PumpUntil([&] { return policy.connected.size() == 1; }));
    SettingsFacade facade(controller);
    ASSERT_TRUE(facade.SelectDevice(policy.connected[0]));

    const std::optional<SettingsRefusal> refusal = facade.CheckValues(row.edited);
    if (!row.refused) {
        // The message reads the refusal only when the expectation fails, and then there is one to
        // read.
        EXPECT_FALSE(refusal) << refusal->name << ": " << refusal->words;
    } else {
        // Asserts, because the next two lines read the refusal and an empty one must not be
        // dereferenced.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->name, row.refused);
        EXPECT_EQ(refusal->words, row.words);
    }
    EXPECT_TRUE(policy.writes.empty()) << "a check sends nothing";

    // Sent anyway, the device's answer agrees with the check.
    ASSERT_TRUE(facade.SetValues(row.edited));
    // Waits for an answer of either kind, so an unexpected success or failure shows up in the
    // comparison below and not as a timeout.
    ASSERT_TRUE(PumpUntil([&] { return policy.writes.size() == 1; }));
    EXPECT_EQ(policy.writes[0],
              std::make_pair(std::string("SETTINGS_STORE"),
                             int(row.deviceRefuses ? DeviceManager::WriteFailed : DeviceManager::WriteDone)));
}

INSTANTIATE_TEST_SUITE_P(Models, SettingsRuleTest, ::testing::ValuesIn(SettingsRuleCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace Vaskel::DeviceSettings
