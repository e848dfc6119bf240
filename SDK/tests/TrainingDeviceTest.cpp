#include "SDK/TrainingDevice.h"

#include "SDK/Dravik.h"
#include "SDK/SDKTrainingLog.h"
#include "SDK/tests/DeviceLinkTesting.h"
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Vaskel::Testing;
using Vaskel::Training::Dravik;
using Vaskel::Training::PropertyInfo;
using Vaskel::Training::ScopedDravik;
using Vaskel::Training::SDKTrainingLog;
using Vaskel::Training::TrainingDevice;

// The numbers after descriptor and value are getCode, failures and size: BROKEN answers 4 on every
// read, while NOSIZE has no read error but reports size 0. The device's own error is 2, different
// from those codes, so a test can tell where an answer came from.
StandIn::Model WatchWithFaultyProperties()
{
    StandIn::Model watch;
    watch.error = 2;
    watch.properties = {
        {"ALLPROPERTIES", {"SDK;TEXT;R", ";DEVICENAME;;LAPCOUNT;LOGCOUNT;BROKEN;UNSUPPORTED;NOSIZE;"}},
        {"DEVICENAME", {"DEVICE;TEXT;R", "K7"}},
        {"LAPCOUNT", {"LOG;INT;R", "4"}},
        {"LOGCOUNT", {"DEVICE;INT;R", "2"}},
        {"BROKEN", {"DEVICE;INT;R", "1", 4}},
        {"UNSUPPORTED", {"DEVICE;INT;R", "1", 11}},
        {"NOSIZE", {"DEVICE;INT;R", "1", 0, -1, 0}},
        {"LOGDELETE", {"DEVICE;COMMAND;W", ""}},
    };
    // LOGCOUNT is listed for the log but has no descriptor there, so a log's getNames() must leave
    // it out.
    watch.logs = {{{"ALLPROPERTIES", {"SDK;TEXT;R", "LAPCOUNT;LOGCOUNT"}}, {"LAPCOUNT", {"LOG;INT;R", "4"}}}};
    return watch;
}

class TrainingDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        Panel().reset();
        Panel().setModel("K7", WatchWithFaultyProperties());
        // Bound after the reset, so the journal of each test begins with the binding's own calls.
        m_binding = std::make_unique<ScopedDravik>(BuildPaths::sdkStandin, 0);
    }
    void TearDown() override { m_binding.reset(); }

    Dravik& dravik() { return m_binding->dravik(); }

    std::unique_ptr<ScopedDravik> m_binding;
};

TEST_F(TrainingDeviceTest, TheLibrarysErrorCodesPassThroughAndAFailedReadKeepsTheValue)
{
    TrainingDevice device(dravik(), "K7");
    ASSERT_TRUE(device.isOpen());
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"BROKEN", 4},        // an I/O failure stays one
        {"UNSUPPORTED", 11},
        {"NOSIZE", 2},        // no size: the device's last error
        {"NOSUCHNAME", 2},
    };
    for (const Case& c : cases) {
        // A recognisable old value shows that a failed read did not clear or overwrite the string.
        std::string value = "previous";
        EXPECT_EQ(device.get(value, c.name), c.code) << c.name;
        EXPECT_EQ(value, "previous") << c.name;
    }
    std::string value;
    EXPECT_EQ(device.get(value, "DEVICENAME"), 0);
    EXPECT_EQ(value, "K7");
    // Still 2 after a successful read, because the model's error is fixed.
    EXPECT_EQ(device.getError(), 2);
}

TEST_F(TrainingDeviceTest, NamesAndDescriptorsAreThoseOfTheDeviceScope)
{
    TrainingDevice device(dravik(), "K7");
    std::vector<std::string> names{"stale"};
    // Empty pieces of the list are skipped; LAPCOUNT belongs to the log scope.
    EXPECT_EQ(device.getNames(names), 5);
    EXPECT_EQ(names, (std::vector<std::string>{"DEVICENAME", "LOGCOUNT", "BROKEN", "UNSUPPORTED", "NOSIZE"}));
    EXPECT_EQ(device.getInfo("LOGCOUNT"), PropertyInfo("DEVICE;INT;R"));
    // A name outside the device scope is described like an unknown one: LAPCOUNT belongs to LOG
    // and ALLPROPERTIES to SDK.
    EXPECT_EQ(device.getInfo("LAPCOUNT"), PropertyInfo());
    EXPECT_EQ(device.getInfo("ALLPROPERTIES"), PropertyInfo());
}

TEST_F(TrainingDeviceTest, LogDeleteIsRefusedWhileALogOfTheSameObjectLives)
{
    TrainingDevice device(dravik(), "K7");
    // The copy shares the library handle but keeps its own count of logs, which is why it may
    // still delete below while the first object may not.
    TrainingDevice copy(device);
    const std::string deleteFirst = "SetProperty " + std::to_string(device.handle()) + " LOGDELETE 0";
    {
        SDKTrainingLog log = device.openLog(0);
        ASSERT_TRUE(log.isOpen());
        EXPECT_EQ(device.set("LOGDELETE", "0"), 5);
        // The 5 came from the object itself: no SetProperty for this command reached the library.
        EXPECT_FALSE(Contains(Panel().journal(), deleteFirst));
        // Other copies count their own logs.
        EXPECT_EQ(copy.set("LOGDELETE", "1"), 0);
    }
    EXPECT_EQ(device.set("LOGDELETE", "0"), 0);
    EXPECT_TRUE(Contains(Panel().journal(), deleteFirst));
}

TEST_F(TrainingDeviceTest, ALogKeepsItsDeviceOpenAndTheLastOwnerClosesItOnce)
{
    // Optionals let the test destroy each owner at a chosen point while the log lives on.
    std::optional<TrainingDevice> device(std::in_place, dravik(), "K7");
    const std::string handle = std::to_string(device->handle());
    std::optional<TrainingDevice> holder(std::in_place, *device);   // outlives the log
    {
        SDKTrainingLog log = holder->openLog(0);
        device.reset();
        std::string laps;
        // Reading still works although the object first opened is gone, since the holder and the
        // log keep the handle open.
        EXPECT_EQ(log.get(laps, "LAPCOUNT"), 0);
        EXPECT_EQ(laps, "4");
        std::vector<std::string> names;
        EXPECT_EQ(log.getNames(names), 1);
        EXPECT_EQ(names, std::vector<std::string>{"LAPCOUNT"});
        EXPECT_EQ(Panel().openDevices(), 1);
        holder.reset();   // only the log holds the device now
        EXPECT_FALSE(Contains(Panel().journal(), "CloseDevice " + handle));
    }
    const std::vector<std::string> journal = Panel().journal();
    EXPECT_EQ(Count(journal, "CloseDevice " + handle), 1);
    // The order matters: the log must be closed while its device is still open, so the device's
    // close has to be the last entry.
    EXPECT_EQ(journal.back(), "CloseDevice " + handle);   // after the log's own close
    EXPECT_EQ(Panel().openDevices(), 0);
    EXPECT_EQ(Panel().openLogs(), 0);
}

TEST_F(TrainingDeviceTest, ALogThatDidNotOpenReadsAsCorrupted)
{
    ErrorLogWatch errorLog;
    TrainingDevice device(dravik(), "K7");
    // The model has a single log at index 0, so index 5 makes the library answer handle 0.
    SDKTrainingLog log = device.openLog(5);
    EXPECT_FALSE(log.isOpen());
    EXPECT_TRUE(errorLog.contains("VERIFY(m_rep.get()) failed"));
    std::string value = "previous";
    EXPECT_EQ(log.get(value, "LAPCOUNT"), 6);
    // Unlike a failed device read, which keeps the old value, a read from a log that is not open
    // replaces it with this text.
    EXPECT_EQ(value, "LOG CORRUPTED");
    EXPECT_EQ(log.set("LAPCOUNT", "1"), 6);
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(log.getNames(names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_EQ(log.getInfo("LAPCOUNT"), PropertyInfo());
    EXPECT_EQ(log.getError(), 5);
    // It still counts as open for the device's log deletion.
    EXPECT_EQ(device.set("LOGDELETE", "0"), 5);
}

TEST_F(TrainingDeviceTest, ADeviceThatDidNotOpenAnswersFiveWithoutAskingTheLibrary)
{
    // No model of this name was described, so the open finds nothing and returns handle 0.
    TrainingDevice device(dravik(), "Q7");
    EXPECT_FALSE(device.isOpen());
    const std::size_t calls = Panel().journal().size();
    EXPECT_EQ(device.getError(), 5);
    // An equal journal length shows that the 5 above was given without a GetError call.
    EXPECT_EQ(Panel().journal().size(), calls);
    // An empty name must reach the library as a null list, which asks for whichever device is
    // present, and not as an empty string.
    TrainingDevice any(dravik(), "");
    EXPECT_TRUE(Contains(Panel().journal(), "OpenDevice (null)"));
}

} // namespace
