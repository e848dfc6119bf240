/*
 * Drives a SettingsController with test devices and checks the models it publishes in its device
 * list. AddDevice sorts a device's cached properties into selection, range, history and info
 * vectors and gives the model its commands. Tests edit values in the model, run a command and then
 * read from the test device what was written and requested. The personal values take a second
 * path: AddDevice posts the work, and the sink gets its record once the main thread's queue is
 * drained.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Programs/Trevalo/DeviceSettings/Model/tests/TestDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace Vaskel::DeviceSettings {
namespace {

using Testing::BeltProperties;
using Testing::CachedProperty;
using Testing::K7eProperties;
using Testing::K7Properties;
using Testing::TestDevice;
using Testing::Names;
using ::testing::ElementsAre;
using ::testing::Pair;

// The reference points into the vector, so an edit through it changes the model that the store
// command reads. A missing name throws, which fails the test with that name instead of returning a
// reference to nothing.
template <class Property>
Property& Find(std::vector<Property>& properties, const std::string& name)
{
    for (Property& property : properties)
        if (property.name == name)
            return property;
    throw std::runtime_error("no property " + name);
}

// The cast selects the overload above; without it this function would call itself without end.
// Nothing is written through the cast, and the result is const again.
template <class Property>
const Property& Find(const std::vector<Property>& properties, const std::string& name)
{
    return Find(const_cast<std::vector<Property>&>(properties), name);
}

// Counts the device-list notifications it hears.
class ListObserver : public SwToolkit::IObserver<const ModelToolkit::IValueModel<SettingsModel::DeviceList>::Event&> {
public:
    // The controller must outlive the observer, whose destructor unsubscribes from it. Declaring
    // the observer after the controller gives that order.
    explicit ListObserver(SettingsController& controller) : m_controller(controller)
    {
        m_controller.devices.Subscribe(this);
    }
    ~ListObserver() { m_controller.devices.Unsubscribe(this); }
    void Notify(const ModelToolkit::IValueModel<SettingsModel::DeviceList>::Event&) override
    {
        // Takes the list from the controller, not from the event. Each copy shares ownership of
        // its models, so a removed model can still be compared afterwards.
        lists.push_back(m_controller.devices.GetValue());
    }

    std::vector<SettingsModel::DeviceList> lists;

private:
    SettingsController& m_controller;
};

// Keeps the personal records the controller hands over.
class RecordingSink : public Training::ISynchronizeUserData {
public:
    // Copies the record, so the test can look at it after the call has returned.
    void SynchronizeUserData(DevicePersonalData& data) override { records.push_back(data); }
    std::vector<DevicePersonalData> records;
};

// Posted functors wait in the main thread's queue until the test drains it,
// as they wait for the main form's message loop.
class PostedToMainThread {
public:
    // The queue is opened before it is named as the receiver of posted functors.
    PostedToMainThread()
    {
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
    }
    // Runs what is still posted and then detaches the queue, so nothing is left for the next test.
    // Declared first in a test, this object goes last, after the controller and the sink. A test
    // that expects posted work must therefore drain the queue itself while they still exist.
    ~PostedToMainThread()
    {
        Os::FunctorMgr::Instance().ExecutePosted();
        Os::FunctorMgr::Instance().SetReceiver(Os::invalid_handle_value, Os::FunctorMgr::FunctorMessage);
    }
};

TEST(SettingsControllerTest, BuildsTheModelOfAConnectedDeviceFromItsCache)
{
    SettingsController controller;
    TestDevice k7e(K7eProperties());
    controller.AddDevice(k7e.item);

    const SettingsModel::DeviceList list = controller.devices.GetValue();
    // Asserts, because front() on an empty list is undefined.
    ASSERT_EQ(list.size(), 1u);
    const SettingsModel::Device& device = *list.front();
    EXPECT_EQ(device.key, &k7e.item);
    EXPECT_EQ(device.name, "K7E");
    EXPECT_NE(device.storeSettings, nullptr);
    EXPECT_EQ(device.resetHistory, nullptr);
    // Byte order of the names within each vector; commands and the ignored
    // names (port, model, protocol version, log list, memory) never appear.
    EXPECT_THAT(Names(device.selectionProperties),
                ElementsAre("SETTINGS_ACTIVITYCLASS", "SETTINGS_CLOCKMODE", "SETTINGS_GENDER",
                            "SETTINGS_HRLIMITALARM", "SETTINGS_TONES"));
    EXPECT_THAT(Names(device.rangeProperties),
                ElementsAre("SETTINGS_AGE", "SETTINGS_BIRTHYEAR", "SETTINGS_HEIGHT", "SETTINGS_HRHIGHLIMIT",
                            "SETTINGS_HRLOWLIMIT", "SETTINGS_HRMAX", "SETTINGS_METS", "SETTINGS_WEIGHT"));
    EXPECT_TRUE(device.historyProperties.empty());
    EXPECT_THAT(Names(device.infoProperties),
                ElementsAre("DEVICENAME", "LOGCOUNT", "SERIALNUMBER", "SWVERSION", "TIVERSION"));
    // Values stay the text the device reported and are not parsed and printed again: 72.50 keeps
    // its last zero.
    EXPECT_EQ(Find(device.rangeProperties, "SETTINGS_WEIGHT").value, "72.50");
    EXPECT_EQ(Find(device.selectionProperties, "SETTINGS_ACTIVITYCLASS").value, "7.5");
    EXPECT_EQ(Find(device.infoProperties, "SERIALNUMBER").value, "123456");
}

// The options count only for a selection and the limits only where step is not 0. A step of 0
// marks a setting without a usable range.
struct DescriptorCase {
    const char* descriptor;
    bool selection;
    std::vector<std::string> options;
    double minimum;
    double maximum;
    double step;
};

class SettingDescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(SettingDescriptorTest, DecidesTheKindOfASetting)
{
    const DescriptorCase& c = GetParam();
    SettingsController controller;
    // The value 7 is the same in each row, even where the range is 1900 to 2099: building the
    // model neither clamps nor rejects a value outside its range.
    TestDevice device({{"SETTINGS_X", c.descriptor, "7"}});
    controller.AddDevice(device.item);
    const SettingsModel::Device& model = *controller.devices.GetValue().front();

    if (c.selection) {
        ASSERT_EQ(model.selectionProperties.size(), 1u);
        EXPECT_TRUE(model.rangeProperties.empty());
        EXPECT_EQ(model.selectionProperties[0].options, c.options);
        EXPECT_EQ(model.selectionProperties[0].value, "7");
    } else {
        ASSERT_EQ(model.rangeProperties.size(), 1u);
        EXPECT_TRUE(model.selectionProperties.empty());
        const SettingsModel::RangeProperty& range = model.rangeProperties[0];
        EXPECT_EQ(range.step, c.step);
        if (c.step != 0.0) {
            EXPECT_DOUBLE_EQ(range.minimum, c.minimum);
            EXPECT_DOUBLE_EQ(range.maximum, c.maximum);
        }
        EXPECT_EQ(range.value, "7");
    }
}

// INT steps by 1 and REAL by 0.01, even when the limits are whole numbers as in [5...270].
// Separate brackets are options only under SELECTION; under INT, [30][240] gives a range property
// with step 0.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, SettingDescriptorTest,
    ::testing::Values(DescriptorCase{"DEVICE;INT;RW;[1900...2099]", false, {}, 1900, 2099, 1.0},
                      DescriptorCase{"DEVICE;REAL;RW;[0.3...2.5]", false, {}, 0.3, 2.5, 0.01},
                      DescriptorCase{"DEVICE;REAL;RW;[5...270]", false, {}, 5, 270, 0.01},
                      DescriptorCase{"DEVICE;SELECTION;RW;[female][male]", true, {"female", "male"}, 0, 0, 0},
                      DescriptorCase{"DEVICE;SELECTION;RW;[0][1][2][3][4][5][6][7][7.5][8][8.5][9][9.5][10]",
                                     true,
                                     {"0", "1", "2", "3", "4", "5", "6", "7", "7.5", "8", "8.5", "9", "9.5", "10"},
                                     0, 0, 0},
                      // Free text, and ranges that are not a span: plain settings.
                      DescriptorCase{"DEVICE;TEXT;RW", false, {}, 0, 0, 0.0},
                      DescriptorCase{"DEVICE;INT;RW;[30][240]", false, {}, 0, 0, 0.0},
                      // Without the access field the range is read as access and lost.
                      DescriptorCase{"DEVICE;INT;[1900...2099]", false, {}, 0, 0, 0.0}));

TEST(SettingsControllerTest, HistoryCountersAndCommandsByTypeNotByName)
{
    SettingsController controller;
    TestDevice k7(K7Properties());
    controller.AddDevice(k7.item);
    const SettingsModel::Device& device = *controller.devices.GetValue().front();

    // The reset shows up as this command and not as an entry among the history values checked
    // below.
    EXPECT_NE(device.resetHistory, nullptr);
    // HISTORY_RESETTIME is a date, though its name holds HISTORY_RESET;
    // SETTINGS_HISTORYHRHIGHLIMIT is a setting, though it holds HISTORY.
    EXPECT_THAT(Names(device.historyProperties), ElementsAre("HISTORY_RESETTIME", "HISTORY_TOTALDISTANCE"));
    EXPECT_THAT(Names(device.rangeProperties), ElementsAre("SETTINGS_HISTORYHRHIGHLIMIT", "SETTINGS_HRMIN"));
}

// The setting itself can be edited, but without a store command storeSettings is null, so callers
// must test it before Execute.
TEST(SettingsControllerTest, ADeviceWithoutStoreCommandCannotStore)
{
    SettingsController controller;
    TestDevice device({{"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "ON"}});
    controller.AddDevice(device.item);
    EXPECT_EQ(controller.devices.GetValue().front()->storeSettings, nullptr);
}

// Each notification comes with the whole new list and not a difference: the list holds three
// entries after the third add and two after the removal.
TEST(SettingsControllerTest, AddAndRemovePublishTheWholeList)
{
    SettingsController controller;
    ListObserver observer(controller);
    TestDevice first(K7eProperties());
    TestDevice second(K7Properties());
    TestDevice unknown(K7Properties());

    controller.AddDevice(first.item);
    controller.AddDevice(second.item);
    controller.AddDevice(first.item);   // a second entry for the same item
    ASSERT_EQ(observer.lists.size(), 3u);
    ASSERT_EQ(observer.lists[2].size(), 3u);
    // Entries 0 and 2 belong to the same item but are separate models. Holding both pointers keeps
    // the older model's address from being reused, so the comparison by pointer at the end means
    // something.
    const SettingsModel::DevicePtr older = observer.lists[2][0];
    const SettingsModel::DevicePtr newer = observer.lists[2][2];

    controller.RemoveDevice(unknown.item);
    EXPECT_EQ(observer.lists.size(), 3u) << "removing an item without a model notifies nobody";

    // Removal takes the first entry that matches the item: first, second, first becomes second,
    // first.
    controller.RemoveDevice(first.item);
    ASSERT_EQ(observer.lists.size(), 4u);
    EXPECT_THAT(observer.lists[3], ElementsAre(observer.lists[2][1], newer)) << "only the older entry goes";
    EXPECT_NE(observer.lists[3][1], older);
}

TEST(SettingsControllerTest, StoringWritesEverySettingAndTheClockThenRequestsTheStore)
{
    SettingsController controller;
    TestDevice belt(BeltProperties());
    controller.AddDevice(belt.item);
    SettingsModel::DevicePtr device = controller.devices.GetValue().front();
    // Changes only the model; the device gets the value when the store command runs.
    Find(device->rangeProperties, "SETTINGS_MEMORYFREEWARNING").value = "20";

    device->storeSettings->Execute();

    EXPECT_EQ(belt.Value("SETTINGS_MEMORYFREEWARNING"), "20");
    EXPECT_EQ(belt.Value("SETTINGS_IBISTOREPOLICY"), "Both");
    EXPECT_EQ(belt.Value("SETTINGS_USERNAME"), "Anna");
    // The clock is set to the time of the store, which the test can't know, so only the form is
    // checked. The older time below has the same form, and the inequality shows that it was
    // replaced.
    EXPECT_TRUE(std::regex_match(belt.Value("DEVICETIME"), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << belt.Value("DEVICETIME");
    EXPECT_NE(belt.Value("DEVICETIME"), "2008-03-05 14:07:09");
    // One request covers the whole store. The settings are written to the device beforehand and
    // cause no requests of their own.
    EXPECT_THAT(belt.sets, ElementsAre(Pair("SETTINGS_STORE", 1)));
}

TEST(SettingsControllerTest, PersonalDataTravelsAsOneCharacterPerByte)
{
    SettingsController controller;
    TestDevice belt(BeltProperties());
    controller.AddDevice(belt.item);
    SettingsModel::DevicePtr device = controller.devices.GetValue().front();
    const SettingsModel::RangeProperty& personal = Find(device->rangeProperties, "SETTINGS_PERSONALDATA");
    EXPECT_EQ(personal.step, 0.0);
    // The length is given because the two zero bytes belong to the value. Built from the literal
    // alone, the string would end after AB.
    EXPECT_EQ(personal.value, std::string("AB\0\0", 4));

    device->storeSettings->Execute();
    // Exactly the four bytes read: a belt refuses one more than its area holds.
    EXPECT_EQ(belt.Value("SETTINGS_PERSONALDATA"), " 65 66 0 0");
}

TEST(SettingsControllerTest, PersonalDataKeepsLowByteAndWritesSignedBytes)
{
    // Only the low byte of each number counts: 321 is 256 + 65 and gives 0x41, while 255 and -1
    // both give 0xFF.
    EXPECT_EQ(SettingsModel::PersonalDataFromCache(" 321 255 -1"), std::string("\x41\xFF\xFF", 3));
    // Bytes from 0x80 up are written as negative numbers: 0xC8 is 200, and 200 - 256 is -56. Each
    // number has a space before it, the first one too. The text can thus differ from what was
    // read, 255 coming back as -1, while the byte stays the same.
    EXPECT_EQ(SettingsModel::PersonalDataToCache(std::string("\xC8z", 2)), " -56 122");
    EXPECT_EQ(SettingsModel::PersonalDataToCache(""), "");
}

TEST(SettingsControllerTest, CommandsOfARemovedDeviceDoNothing)
{
    SettingsController controller;
    TestDevice k7(K7Properties());
    controller.AddDevice(k7.item);
    // This pointer keeps the model and its commands alive after the removal, as a view still
    // holding it would.
    SettingsModel::DevicePtr device = controller.devices.GetValue().front();
    Find(device->rangeProperties, "SETTINGS_HRMIN").value = "55";
    controller.RemoveDevice(k7.item);

    device->storeSettings->Execute();
    device->resetHistory->Execute();
    // The edited 55 must not reach the device, and neither command may leave a request behind.
    EXPECT_EQ(k7.Value("SETTINGS_HRMIN"), "50");
    EXPECT_TRUE(k7.sets.empty());
}

// Two runs give two equal requests: a repeated reset is not dropped because the value 1 was set
// before.
TEST(SettingsControllerTest, ResetHistoryRequestsTheResetEachTime)
{
    SettingsController controller;
    TestDevice k7(K7Properties());
    controller.AddDevice(k7.item);
    SettingsModel::DevicePtr device = controller.devices.GetValue().front();
    device->resetHistory->Execute();
    device->resetHistory->Execute();
    EXPECT_THAT(k7.sets, ElementsAre(Pair("HISTORY_RESET", 1), Pair("HISTORY_RESET", 1)));
}

TEST(SettingsControllerTest, ADeviceModelIsFreedWithItsLastHolder)
{
    // A weak pointer, since a shared one would itself keep the model alive. It is declared outside
    // the block so that it can be checked after the controller is gone.
    std::weak_ptr<SettingsModel::Device> watched;
    {
        SettingsController controller;
        TestDevice k7(K7Properties());
        controller.AddDevice(k7.item);
        watched = controller.devices.GetValue().front();
        controller.RemoveDevice(k7.item);
    }
    EXPECT_TRUE(watched.expired()) << "a Device must not keep itself alive through its commands";
}

struct PersonalCase {
    std::vector<CachedProperty> properties;
    DevicePersonalData expected;
};

// Fills the eight fields the test compares with the expected record. The test checks vital
// capacity and the first EPOC level against zero directly.
DevicePersonalData Record(double weight, double length, double activityClass, int isMale, int yearOfBirth, int maxHr,
                          double maxMet, int restingHr)
{
    DevicePersonalData record;
    record.Weight = weight;
    record.Length = length;
    record.ActivityClass = activityClass;
    record.IsMale = isMale;
    record.YearOfBirth = yearOfBirth;
    record.MaxHR = maxHr;
    record.MaxMet = maxMet;
    record.RestingHR = restingHr;
    return record;
}

class PersonalValuesTest : public ::testing::TestWithParam<PersonalCase> {};

TEST_P(PersonalValuesTest, PostsThePersonalValuesForTheMainThread)
{
    PostedToMainThread queue;
    RecordingSink sink;
    SettingsController controller;
    // Set before the device is added, because AddDevice is what posts the record, and without a
    // sink it posts nothing.
    controller.SetUserProfile(&sink);
    TestDevice device(GetParam().properties);

    controller.AddDevice(device.item);
    EXPECT_TRUE(sink.records.empty()) << "the synchronisation runs after AddDevice returned";
    // The list is published at once; only the personal record waits for the queue.
    EXPECT_EQ(controller.devices.GetValue().size(), 1u);

    Os::FunctorMgr::Instance().ExecutePosted();
    ASSERT_EQ(sink.records.size(), 1u);
    const DevicePersonalData& got = sink.records.front();
    const DevicePersonalData& want = GetParam().expected;
    EXPECT_EQ(got.Weight, want.Weight);
    EXPECT_EQ(got.Length, want.Length);
    EXPECT_EQ(got.ActivityClass, want.ActivityClass);
    // 1 is male, 0 is any other reported gender and -1 is no gender setting at all. The match is
    // by case, so the row with Male expects 0.
    EXPECT_EQ(got.IsMale, want.IsMale);
    EXPECT_EQ(got.YearOfBirth, want.YearOfBirth);
    EXPECT_EQ(got.MaxHR, want.MaxHR);
    EXPECT_EQ(got.MaxMet, want.MaxMet);
    EXPECT_EQ(got.RestingHR, want.RestingHR);
    EXPECT_EQ(got.VitalCapacity, 0.0);
    EXPECT_EQ(got.EpocLevel1, 0);
}

// Height arrives in metres and is kept in centimetres: 1.75 gives 175. It is rounded, since
// cutting 112.99999999999999 would give 112. The resting heart rate comes from SETTINGS_HRMIN, 48
// in the second row, and a value the device doesn't report stays 0.
INSTANTIATE_TEST_SUITE_P(
    Devices, PersonalValuesTest,
    ::testing::Values(
        PersonalCase{K7eProperties(), Record(72.5, 180, 7.5, 1, 1971, 190, 12.3, 0)},
        PersonalCase{{{"SETTINGS_HEIGHT", "DEVICE;REAL;RW;[0.3...2.5]", "1.75"},
                      {"SETTINGS_GENDER", "DEVICE;SELECTION;RW;[female][male]", "female"},
                      {"SETTINGS_HRMIN", "DEVICE;INT;RW;[30...240]", "48"}},
                     Record(0, 175, 0, 0, 0, 0, 0, 48)},
        // To the nearest centimetre: 1.13 x 100 is 112.99999999999999 in binary.
        PersonalCase{{{"SETTINGS_HEIGHT", "DEVICE;REAL;RW;[0.3...2.5]", "1.13"},
                      {"SETTINGS_GENDER", "DEVICE;SELECTION;RW;[female][male]", "Male"}},
                     Record(0, 113, 0, 0, 0, 0, 0, 0)},
        PersonalCase{{{"SETTINGS_HEIGHT", "DEVICE;REAL;RW;[0.3...2.5]", "2.01"}}, Record(0, 201, 0, -1, 0, 0, 0, 0)},
        // Without personal values the record still goes, with gender -1.
        PersonalCase{K7Properties(), Record(0, 0, 0, -1, 0, 0, 0, 50)}));

TEST(SettingsControllerTest, NoSinkNoPersonalValues)
{
    // With the queue as receiver, a posted record would be counted by Pending. The test thus shows
    // that nothing is posted, not just that nothing arrives.
    PostedToMainThread queue;
    SettingsController controller;
    TestDevice device(K7eProperties());
    controller.AddDevice(device.item);
    EXPECT_EQ(Os::MainThreadQueue::Instance().Pending(), 0u);
}

} // namespace
} // namespace Vaskel::DeviceSettings
