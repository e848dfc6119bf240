/*
 * Exercises the settings facade against a real controller and two fake devices, so that selecting,
 * reading, writing and resetting can be judged from outside. A test selects a device by the
 * address of its item, calls the facade, and then looks at the output arguments, at the device's
 * cached values, and at the set requests the device recorded. The fixture is built anew for each
 * test, so a selection or a request list does not carry over. Cached values and recorded requests
 * are compared separately because assigning a setting and asking the device to store are different
 * effects.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"

#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"
#include "Programs/Trevalo/DeviceSettings/Model/tests/TestDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vaskel::DeviceSettings {
namespace {

using Testing::CachedProperty;
using Testing::K7eProperties;
using Testing::K7Properties;
using Testing::TestDevice;
using ::testing::ElementsAre;
using ::testing::Pair;

class SettingsFacadeTest : public ::testing::Test {
protected:
    SettingsFacadeTest()
    {
        // Members are initialised before this body runs, so both items exist by now although they
        // are declared after the controller. No device is selected yet; a test that needs one
        // calls SelectDevice itself.
        controller.AddDevice(k7e.item);
        controller.AddDevice(k7.item);
    }

    SettingsController controller;
    TestDevice k7e{K7eProperties()};
    TestDevice k7{K7Properties()};
    SettingsFacade facade{controller};
};

TEST_F(SettingsFacadeTest, WithoutSelectionEveryOperationFailsAndTouchesNothing)
{
    // The arguments start with recognisable contents, and the three numbers differ from one
    // another, so a failing call that clears a list, writes a default or mixes up the outputs is
    // noticed.
    NameValueList list{{"kept", "as is"}};
    std::vector<std::string> options{"kept"};
    double minimum = -1, maximum = -2, step = -3;

    EXPECT_FALSE(facade.IsSelectedDeviceConnected());
    EXPECT_FALSE(facade.GetHistoryProperties(list));
    EXPECT_FALSE(facade.GetInfoProperties(list));
    EXPECT_FALSE(facade.GetSelectionProperties(list));
    EXPECT_FALSE(facade.GetRangeProperties(list));
    EXPECT_FALSE(facade.GetSelectionOptions(options, "SETTINGS_TONES"));
    EXPECT_FALSE(facade.GetRange(minimum, maximum, step, "SETTINGS_HRMAX"));
    // An empty list makes this fail for want of a selection alone; with the K7E selected the same
    // call succeeds.
    EXPECT_FALSE(facade.SetValues({}));
    EXPECT_FALSE(facade.ResetHistory());
    EXPECT_THAT(list, ElementsAre(Pair("kept", "as is")));
    EXPECT_THAT(options, ElementsAre("kept"));
    EXPECT_EQ(minimum, -1);
    EXPECT_EQ(maximum, -2);
    EXPECT_EQ(step, -3);
    EXPECT_TRUE(k7e.sets.empty());
}

TEST_F(SettingsFacadeTest, AnUnknownKeyKeepsThePreviousSelection)
{
    // Has the same properties as the registered K7 but was not added to the controller, so a
    // lookup by content would wrongly find it.
    TestDevice stranger(K7Properties());
    ASSERT_TRUE(facade.SelectDevice(&k7e.item));
    EXPECT_FALSE(facade.SelectDevice(&stranger.item));
    NameValueList info;
    ASSERT_TRUE(facade.GetInfoProperties(info));
    // DEVICENAME comes first although CHECKCONNECTION, CSPVERSION and DEVICEMODEL precede it in
    // the device's data: the facade does not report those as information.
    EXPECT_EQ(info.front(), std::make_pair(std::string("DEVICENAME"), std::string("K7E")));
}

TEST_F(SettingsFacadeTest, GettersAppendInModelOrder)
{
    ASSERT_TRUE(facade.SelectDevice(&k7.item));
    NameValueList list;
    ASSERT_TRUE(facade.GetHistoryProperties(list));
    // The second call must add to the list, not replace it: two history entries become four.
    // Callers can therefore gather several kinds in one list, but have to clear it themselves
    // before a refresh.
    ASSERT_TRUE(facade.GetHistoryProperties(list));
    EXPECT_THAT(list, ElementsAre(Pair("HISTORY_RESETTIME", "2008-01-01 10:00:00"), Pair("HISTORY_TOTALDISTANCE", "1234"),
                                  Pair("HISTORY_RESETTIME", "2008-01-01 10:00:00"),
                                  Pair("HISTORY_TOTALDISTANCE", "1234")));
    list.clear();
    ASSERT_TRUE(facade.GetSelectionProperties(list));
    ASSERT_TRUE(facade.GetRangeProperties(list));
    // The entries follow the order of the calls, the selection before the ranges, and the two
    // ranges keep the model's order.
    EXPECT_THAT(list, ElementsAre(Pair("SETTINGS_TONES", "ON"), Pair("SETTINGS_HISTORYHRHIGHLIMIT", "170"),
                                  Pair("SETTINGS_HRMIN", "50")));
}

TEST_F(SettingsFacadeTest, OptionsAndRangesOnlyForTheirOwnKind)
{
    ASSERT_TRUE(facade.SelectDevice(&k7e.item));
    std::vector<std::string> options{"old"};
    EXPECT_TRUE(facade.GetSelectionOptions(options, "SETTINGS_CLOCKMODE"));
    // Unlike the property getters, this one replaces the contents: "old" is gone.
    EXPECT_THAT(options, ElementsAre("12h", "24h"));
    // SETTINGS_HRMAX exists but is a range, and the next name differs in letter case only. Both
    // calls fail and leave the earlier options in place.
    EXPECT_FALSE(facade.GetSelectionOptions(options, "SETTINGS_HRMAX"));
    EXPECT_FALSE(facade.GetSelectionOptions(options, "settings_clockmode"));
    EXPECT_THAT(options, ElementsAre("12h", "24h"));

    double minimum = 0, maximum = 0, step = 0;
    EXPECT_TRUE(facade.GetRange(minimum, maximum, step, "SETTINGS_HRMAX"));
    EXPECT_EQ(minimum, 30);
    EXPECT_EQ(maximum, 240);
    // The step follows the number type: 1 for the INT setting here, 0.01 for the REAL weight
    // below.
    EXPECT_EQ(step, 1.0);
    EXPECT_TRUE(facade.GetRange(minimum, maximum, step, "SETTINGS_WEIGHT"));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 200);
    EXPECT_EQ(step, 0.01);
    EXPECT_FALSE(facade.GetRange(minimum, maximum, step, "SETTINGS_TONES"));
    EXPECT_EQ(step, 0.01);
}

TEST_F(SettingsFacadeTest, SetValuesAppliesTheLastTextOfANameAndStores)
{
    ASSERT_TRUE(facade.SelectDevice(&k7e.item));
    // The list mixes a duplicate, two writable settings and three names that must be skipped.
    // Skipped names do not turn the result into a failure.
    EXPECT_TRUE(facade.SetValues({{"SETTINGS_HRMAX", "180"},
                                  {"SETTINGS_HRMAX", "185"},
                                  {"SETTINGS_TONES", "ON"},
                                  {"settings_hrlowlimit", "99"},   // letter case differs: no setting
                                  {"SERIALNUMBER", "1"},           // information is never written
                                  {"SETTINGS_UNKNOWN", "1"}}));
    EXPECT_EQ(k7e.Value("SETTINGS_HRMAX"), "185");
    EXPECT_EQ(k7e.Value("SETTINGS_TONES"), "ON");
    EXPECT_EQ(k7e.Value("SETTINGS_HRLOWLIMIT"), "120");
    EXPECT_EQ(k7e.Value("SERIALNUMBER"), "123456");
    EXPECT_EQ(k7e.Value("SETTINGS_UNKNOWN"), "(absent)");
    // The values go into the cache; the only request sent is the store command, once for the whole
    // list and not once per setting.
    EXPECT_THAT(k7e.sets, ElementsAre(Pair("SETTINGS_STORE", 1)));

    EXPECT_TRUE(facade.SetValues({})) << "an empty list still stores";
    EXPECT_EQ(k7e.sets.size(), 2u);
}

TEST_F(SettingsFacadeTest, SetValuesWithoutStoreCommandAssignsNothing)
{
    // This device has a writable setting but no SETTINGS_STORE command. SetValues has to find that
    // out before it assigns, or the cache would show ON for a value that could not be stored.
    TestDevice plain({{"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "OFF"}});
    controller.AddDevice(plain.item);
    ASSERT_TRUE(facade.SelectDevice(&plain.item));
    EXPECT_FALSE(facade.SetValues({{"SETTINGS_TONES", "ON"}}));
    NameValueList list;
    facade.GetSelectionProperties(list);
    EXPECT_THAT(list, ElementsAre(Pair("SETTINGS_TONES", "OFF")));
}

TEST_F(SettingsFacadeTest, ADisconnectedSelectionStaysReadableButStoresNothing)
{
    ASSERT_TRUE(facade.SelectDevice(&k7.item));
    EXPECT_TRUE(facade.IsSelectedDeviceConnected());
    controller.RemoveDevice(k7.item);
    EXPECT_FALSE(facade.IsSelectedDeviceConnected());

    NameValueList list;
    EXPECT_TRUE(facade.GetRangeProperties(list));
    // Success here does not mean that the value reached the device: the device's own cache still
    // holds 50 and no request was recorded.
    EXPECT_TRUE(facade.SetValues({{"SETTINGS_HRMIN", "60"}}));
    EXPECT_TRUE(facade.ResetHistory());
    EXPECT_EQ(k7.Value("SETTINGS_HRMIN"), "50");
    EXPECT_TRUE(k7.sets.empty());
}

TEST_F(SettingsFacadeTest, ResetHistoryOnlyWithTheCommand)
{
    ASSERT_TRUE(facade.SelectDevice(&k7e.item));
    // The K7E data has no HISTORY_RESET entry, so the call fails even though a device is selected
    // and connected.
    EXPECT_FALSE(facade.ResetHistory());
    ASSERT_TRUE(facade.SelectDevice(&k7.item));
    EXPECT_TRUE(facade.ResetHistory());
    EXPECT_THAT(k7.sets, ElementsAre(Pair("HISTORY_RESET", 1)));
}

} // namespace
} // namespace Vaskel::DeviceSettings
