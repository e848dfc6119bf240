#include "SDK/DeviceManager.h"

#include "SDK/ConnectionManager.h"
#include "SDK/DeviceItem.h"
#include "SDK/Dravik.h"
#include "SDK/tests/DeviceLinkTesting.h"
#include "BuildPaths.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel::Testing;
using Vaskel::DeviceItem;
using Vaskel::DeviceManager;
using Vaskel::Training::ConnectionManager;
using Vaskel::Training::PropertyInfo;
using Vaskel::Training::ScopedDravik;

// ALLPROPERTIES lists four names, but a log item ends up with two. LOGDELETE has no entry here,
// and DEVICENAME has the DEVICE scope and so does not belong to a log.
StandIn::Properties Log(const std::string& start)
{
    return {
        {"ALLPROPERTIES", {"SDK;TEXT;R", "LOGSTART;LAPCOUNT;LOGDELETE;DEVICENAME"}},
        {"LOGSTART", {"LOG;DATETIME;R", start}},
        {"LAPCOUNT", {"LOG;INT;R", "2"}},
        {"DEVICENAME", {"DEVICE;TEXT;R", "K7"}},
    };
}

// Nine names are listed and seven reach the device's cache. ALTITUDE answers with code 11 and is
// left out as unsupported, and LAPCOUNT is left out because its scope is LOG.
StandIn::Model Watch()
{
    StandIn::Model watch;
    watch.error = 2;
    watch.properties = {
        {"ALLPROPERTIES",
         {"SDK;TEXT;R", "LOGCOUNT;DEVICENAME;CHECKCONNECTION;ALTITUDE;SETTINGS_TONES;SETTINGS_STORE;"
                        "SETTINGS_ALARM;SERIAL;LAPCOUNT"}},
        {"LOGCOUNT", {"DEVICE;INT;R", "2"}},
        {"DEVICENAME", {"DEVICE;TEXT;R", "K7"}},
        {"CHECKCONNECTION", {"DEVICE;COMMAND;W", ""}},
        {"ALTITUDE", {"DEVICE;INT;R", "", 11}},
        {"SETTINGS_TONES", {"DEVICE;SELECTION;RW;[OFF][ON]", "ON"}},
        {"SETTINGS_STORE", {"DEVICE;COMMAND;W", ""}},
        {"SETTINGS_ALARM", {"DEVICE;TIMESPAN;RW", "07:00"}},
        {"SERIAL", {"DEVICE;INT;R", "1234"}},
        {"LAPCOUNT", {"LOG;INT;R", "9"}},
    };
    watch.logs = {Log("2024-05-17 07:30:00"), Log("2024-05-18 18:05:00")};
    return watch;
}

class DeviceManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The receiver has to be in place before the managers exist, or events would run on a
        // worker's thread. The panel gets its model before the library is bound, and the policy is
        // set before the device list.
        ReceiveOnMainThread();
        Panel().reset();
        Panel().setModel("K7", Watch());
        m_binding = std::make_unique<ScopedDravik>(BuildPaths::sdkStandin, 0);
        // Scans come only when a test asks for them, through notification 3.
        m_connections = std::make_unique<ConnectionManager>(3'600'000);
        m_manager = std::make_unique<DeviceManager>(*m_connections);
        m_manager->setPolicy(&m_policy);
        m_manager->setDevices("*K7");
    }

    void TearDown() override
    {
        // A test that stops early can leave a probe waiting in the library, so probes are let go
        // before anything is closed.
        Panel().releaseProbes();
        m_manager->close();
        m_connections->close();
        m_manager.reset();
        m_connections.reset();
        m_binding.reset();
        // Counted once the managers and the binding are gone, when each device and log that was
        // opened must have been closed again.
        EXPECT_EQ(Panel().openDevices(), 0);
        EXPECT_EQ(Panel().openLogs(), 0);
        EXPECT_EQ(Panel().overlappingCalls(), 0);
        // The main thread's queue outlives the fixture. Whatever is still posted runs here, while
        // m_policy exists, and not in the middle of the next test.
        PumpPending();
    }

    // Asks for a scan and waits for one more DeviceConnected event than before, so it also works
    // for a second device in the same test. Returns null when none comes in time. The item is
    // taken from the latest event, so no other results should be outstanding when this is called.
    DeviceItem* connect()
    {
        const int before = m_policy.count(DeviceManager::DeviceConnected);
        Panel().notify(3);
        if (!m_policy.waitFor(DeviceManager::DeviceConnected, before + 1))
            return nullptr;
        return m_policy.events.back().item;
    }

    // Every event after the first `from`.
    std::vector<DeviceEvent> since(std::size_t from) const
    {
        // `from` must not be larger than the number of events. After a single connect(), since(1)
        // skips the announcement.
        return {m_policy.events.begin() + static_cast<std::ptrdiff_t>(from), m_policy.events.end()};
    }

    // Declared first and therefore destroyed last, because the manager is given a pointer to it.
    RecordingPolicy m_policy;
    std::unique_ptr<ScopedDravik> m_binding;
    std::unique_ptr<ConnectionManager> m_connections;
    std::unique_ptr<DeviceManager> m_manager;
};

TEST_F(DeviceManagerTest, ANewDeviceIsAnnouncedOnceWithItsWholeCache)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    // One event for the whole device, not one for each property, and its name is empty.
    ASSERT_EQ(m_policy.events.size(), 1u);
    EXPECT_EQ(m_policy.events[0].name, "");
    EXPECT_EQ(device->getParent(), nullptr);

    std::vector<std::string> names;
    device->getNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"CHECKCONNECTION", "DEVICENAME", "LOGCOUNT", "SERIAL",
                                               "SETTINGS_ALARM", "SETTINGS_STORE", "SETTINGS_TONES"}));
    int count = 0;
    EXPECT_TRUE(device->getInt(count, "LOGCOUNT"));
    EXPECT_EQ(count, 2);
    std::string text;
    EXPECT_FALSE(device->getText(text, "ALTITUDE"));
    EXPECT_EQ(device->getInfo("ALTITUDE"), PropertyInfo());
    EXPECT_EQ(device->getInfo("CHECKCONNECTION"), PropertyInfo("DEVICE;COMMAND;W"));
    // Write-only commands are never read.
    EXPECT_FALSE(Contains(Panel().journal(), "GetProperty 1 CHECKCONNECTION"));
}

TEST_F(DeviceManagerTest, LogRequestsAreAnsweredInOrderWithLogItemsUnderTheDevice)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    // Log 1 is asked for before log 0, so that an answer in index order would show up as wrong
    // below.
    EXPECT_TRUE(device->requestGet("LOG", 1));
    EXPECT_TRUE(device->requestGet("LOG", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::LogRead, 2));

    const std::vector<DeviceEvent> events = since(1);
    ASSERT_EQ(events.size(), 2u);
    std::vector<std::string> starts;
    for (const DeviceEvent& event : events) {
        EXPECT_EQ(event.code, DeviceManager::LogRead);
        EXPECT_EQ(event.name, "LOG");
        EXPECT_EQ(event.item->getParent(), device);
        std::string start;
        EXPECT_TRUE(event.item->getText(start, "LOGSTART"));
        starts.push_back(start);
        std::vector<std::string> names;
        event.item->getNames(names);
        EXPECT_EQ(names, (std::vector<std::string>{"LAPCOUNT", "LOGSTART"}));
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"2024-05-18 18:05:00", "2024-05-17 07:30:00"}));
    // Each read makes its own item, so the first one is not overwritten by the second.
    EXPECT_NE(events[0].item, events[1].item);
    // Each log is closed once read; the device stays open.
    EXPECT_TRUE(Panel().waitFor([](const auto& journal) { return Count(journal, "CloseLog 2") + Count(journal, "CloseLog 3") == 2; },
                                LongWait));
    EXPECT_EQ(Panel().openDevices(), 1);
}

TEST_F(DeviceManagerTest, ALogThatDoesNotOpenIsReportedAndTheItemStaysUsable)
{
    // Made before the scan, since it sees only the lines that are logged after its construction.
    ErrorLogWatch log;
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    // The model has two logs, so index 7 cannot be opened. The request is still accepted: true
    // means that it was taken, and the failure comes later as an event on the device item, as
    // there is no log item to report.
    EXPECT_TRUE(device->requestGet("LOG", 7));
    EXPECT_TRUE(device->requestGet("LOG", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::LogRead));
    const std::vector<DeviceEvent> events = since(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, DeviceManager::ReadFailed);
    EXPECT_EQ(events[0].item, device);
    EXPECT_EQ(events[0].name, "LOG");
    EXPECT_EQ(events[1].code, DeviceManager::LogRead);
    EXPECT_EQ(log.occurrences("SDK returned error code: 2\n"), 1u);
}

TEST_F(DeviceManagerTest, AFailedLogReadOrWriteLeavesTheItemInvalidForGood)
{
    StandIn::Model watch = Watch();
    // Code 4 strikes while the log's properties are being read, after the log itself has opened.
    // It makes the whole device item invalid, not just this one log.
    watch.logs[0]["LAPCOUNT"].getCode = 4;   // the cable failed mid-read
    Panel().setModel("K7", watch);
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->requestGet("LOG", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::ReadFailed));
    EXPECT_EQ(m_policy.count(DeviceManager::LogRead), 0);

    // Accepted, but an invalid item reads nothing and writes nothing.
    EXPECT_TRUE(device->requestGet("LOG", 1));
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    // The refused log request sends no event of its own, so the list below holds the first
    // ReadFailed and this WriteFailed only. The write was asked for last, so waiting for its
    // answer also covers the log request before it.
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteFailed));
    const std::vector<DeviceEvent> events = since(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "CHECKCONNECTION");
    EXPECT_FALSE(Contains(Panel().journal(), "OpenLog 1 1"));
    EXPECT_FALSE(Contains(Panel().journal(), "SetProperty 1 CHECKCONNECTION 0"));
    std::string name;
    EXPECT_TRUE(device->getText(name, "DEVICENAME"));   // the cache stays readable
}

TEST_F(DeviceManagerTest, ALogTheLibraryRefusesLeavesTheDeviceUsable)
{
    StandIn::Model watch = Watch();
    // The same property fails as in the test before and only the code differs. Both codes are
    // reported as ReadFailed, but 6 leaves the item valid where 4 does not.
    watch.logs[0]["LAPCOUNT"].getCode = 6;   // the log's data fails the library's checks
    Panel().setModel("K7", watch);
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->requestGet("LOG", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::ReadFailed));
    // The device answered; its other logs and writes still go.
    EXPECT_TRUE(device->requestGet("LOG", 1));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::LogRead));
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteDone));
    EXPECT_EQ(m_policy.count(DeviceManager::WriteFailed), 0);
}

TEST_F(DeviceManagerTest, WritesReportTheirOutcomeAndAFailureInvalidatesTheItem)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteDone));
    EXPECT_TRUE(Contains(Panel().journal(), "SetProperty 1 CHECKCONNECTION 0"));

    // With this entry the library refuses the write with the code at the end, 4, which makes the
    // item invalid.
    Panel().setDeviceProperty("K7", "CHECKCONNECTION", {"DEVICE;COMMAND;W", "", 0, -1, -1, 4});
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    EXPECT_TRUE(device->requestSet("LOGCOUNT", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteFailed, 2));
    // Skips the announcement and the WriteDone of the first write. The LOGCOUNT write never
    // reaches the library, yet it still gets a WriteFailed under its own name.
    const std::vector<DeviceEvent> events = since(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "CHECKCONNECTION");
    EXPECT_EQ(events[1].name, "LOGCOUNT");
    EXPECT_FALSE(Contains(Panel().journal(), "SetProperty 1 LOGCOUNT 0"));
}

TEST_F(DeviceManagerTest, ASettingsStoreWritesTheEditedWritableSettingsInNameOrderFirst)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    // Changes the cached text only. The library hears of it when SETTINGS_STORE is requested,
    // which is why the journal below holds three writes and not four.
    ASSERT_TRUE(device->setText("SETTINGS_TONES", "OFF"));
    EXPECT_TRUE(device->requestSet("SETTINGS_STORE", 1));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteDone));
    std::vector<std::string> writes;
    for (const std::string& line : Panel().journal()) {
        if (line.rfind("SetProperty", 0) == 0)
            writes.push_back(line);
    }
    // SETTINGS_ALARM is written with its cached 07:00 although the test did not change it. The
    // order is that of the cache's names, A before T, and the store command comes last, after the
    // values it is meant to store.
    EXPECT_EQ(writes, (std::vector<std::string>{"SetProperty 1 SETTINGS_ALARM 07:00",
                                                "SetProperty 1 SETTINGS_TONES OFF",
                                                "SetProperty 1 SETTINGS_STORE 1"}));
    EXPECT_EQ(m_policy.events.back().name, "SETTINGS_STORE");
}

TEST_F(DeviceManagerTest, ASettingsStoreStopsAtTheFirstRefusedSetting)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    // Set after connect(), so the cache already holds the alarm and only its write is refused. As
    // SETTINGS_ALARM comes first by name, neither SETTINGS_TONES nor the store command may follow
    // it.
    Panel().setDeviceProperty("K7", "SETTINGS_ALARM", {"DEVICE;TIMESPAN;RW", "07:00", 0, -1, -1, 10});
    EXPECT_TRUE(device->requestSet("SETTINGS_STORE", 1));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteFailed));
    // The event names the command that was requested, not the setting that was refused.
    EXPECT_EQ(m_policy.events.back().name, "SETTINGS_STORE");
    EXPECT_FALSE(Contains(Panel().journal(), "SetProperty 1 SETTINGS_TONES ON"));
    EXPECT_FALSE(Contains(Panel().journal(), "SetProperty 1 SETTINGS_STORE 1"));
}

TEST_F(DeviceManagerTest, AFailedFirstReadIsLoggedAndTriedAgainOnTheNextScan)
{
    ErrorLogWatch log;
    StandIn::Model watch = Watch();
    watch.properties["SERIAL"].getCode = 9;
    // The read of SERIAL fails once with code 9 and works after that, so the second scan can
    // succeed with the same model.
    watch.properties["SERIAL"].failures = 1;
    Panel().setModel("K7", watch);
    Panel().notify(3);
    // No event announces a failed first read, so the test waits for the library's journal instead
    // of the policy. The device is closed again, which leaves it free to be found by the next
    // scan.
    ASSERT_NE(Panel().waitFor([](const auto& journal) { return Contains(journal, "CloseDevice 1"); }, LongWait),
              false);
    EXPECT_TRUE(log.contains("Reading a new device failed with error code: 9\n"));
    EXPECT_TRUE(m_policy.events.empty());

    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    std::string serial;
    EXPECT_TRUE(device->getText(serial, "SERIAL"));
    EXPECT_EQ(serial, "1234");
}

TEST_F(DeviceManagerTest, WithoutAPolicyEventsAreTracedAndTheDeviceIsStillKept)
{
    ErrorLogWatch log;
    m_manager->setPolicy(nullptr);
    Panel().notify(3);
    // The line is written when the posted event runs on the main thread, so the wait has to pump
    // the queue and not just look at the log.
    ASSERT_TRUE(ReceiveAndPumpUntil([&] { return log.contains("No device policy configured\n"); }));
    m_manager->setPolicy(&m_policy);
    // Nobody was told about the device, but the manager keeps it open all the same.
    EXPECT_EQ(Panel().openDevices(), 1);
}

TEST_F(DeviceManagerTest, AReleasedDeviceIsClosedAndItsLogItemsStay)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->requestGet("LOG", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::LogRead));
    DeviceItem* logItem = m_policy.events.back().item;
    EXPECT_TRUE(m_manager->release(device));
    // The release is carried out in the background, so the test waits for the close. The log item
    // is read only after that, to show that its values do not depend on the device.
    ASSERT_TRUE(Panel().waitFor([](const auto& journal) { return Contains(journal, "CloseDevice 1"); }, LongWait));
    std::string start;
    EXPECT_TRUE(logItem->getText(start, "LOGSTART"));
    // A device that reappears becomes a new item.
    DeviceItem* again = connect();
    ASSERT_NE(again, nullptr);
}

TEST_F(DeviceManagerTest, ClosingDropsTheEventsStillOnTheirWayAndRefusesRequests)
{
    DeviceItem* device = connect();
    ASSERT_NE(device, nullptr);
    const std::size_t before = m_policy.events.size();
    // Nothing pumps the queue between these requests and close(), so their results can at most be
    // waiting there. PumpPending() would deliver them if close() had not dropped them, and the
    // event count would grow.
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    EXPECT_TRUE(device->requestGet("LOG", 0));
    EXPECT_TRUE(m_manager->release(device));
    m_manager->close();
    PumpPending();
    EXPECT_EQ(m_policy.events.size(), before);
    // The queued release still handed the device back, and it was closed
    // while the library was still bound.
    EXPECT_TRUE(Panel().waitFor([](const auto& journal) { return Contains(journal, "CloseDevice 1"); }, LongWait));
    // Contains() compares whole lines, so "CloseDevice 1" does not match "Close" here.
    EXPECT_FALSE(Contains(Panel().journal(), "Close"));
}

// Returns npos when the entry does not occur at or after `from`. That is larger than each real
// index, so an entry on the right of a less-than check has to be known to be in the journal.
std::size_t IndexOf(const std::vector<std::string>& journal, const std::string& entry, std::size_t from = 0)
{
    for (std::size_t i = from; i < journal.size(); ++i) {
        if (journal[i] == entry)
            return i;
    }
    return std::string::npos;
}

TEST_F(DeviceManagerTest, AProbeWaitsUntilTheDeviceWorkAskedBeforeItIsDone)
{
    // A new device's whole cache fill comes before the scan's next probe ...
    m_manager->setDevices("*K7;*B2");
    // B2 is listed after K7 and gets no model in this test. It serves to leave an "OpenDevice B2"
    // line that marks when the scan moved on.
    ASSERT_NE(connect(), nullptr);
    ASSERT_TRUE(Panel().waitFor([](const auto& journal) { return Contains(journal, "OpenDevice B2"); }, LongWait));
    std::vector<std::string> journal = Panel().journal();
    std::size_t lastRead = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        // The space after the 1 keeps out handles that merely begin with 1, such as 10. The last
        // match wins, so this ends at the final read of the first device.
        if (journal[i].rfind("GetProperty 1 ", 0) == 0)
            lastRead = i;
    }
    EXPECT_LT(lastRead, IndexOf(journal, "OpenDevice B2"));

    // ... and so does a log read asked for before a scan begins.
    DeviceItem* device = m_policy.events.back().item;
    // The request goes in before the notification, so the log must be read and closed, as handle
    // 2, before the new scan opens K7.
    EXPECT_TRUE(device->requestGet("LOG", 0));
    Panel().notify(3);
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::DeviceConnected, 2));
    journal = Panel().journal();
    const std::size_t logClosed = IndexOf(journal, "CloseLog 2");
    ASSERT_NE(logClosed, std::string::npos);
    // The inner search finds the opening from the first scan, and starting one past it gives the
    // opening from the second.
    const std::size_t secondScan = IndexOf(journal, "OpenDevice K7", IndexOf(journal, "OpenDevice K7") + 1);
    EXPECT_LT(logClosed, secondScan);
}

TEST_F(DeviceManagerTest, ASilentPortBeingProbedDoesNotHoldUpTheConnectedDevice)
{
    StandIn::Model silent;
    silent.silent = true;
    Panel().setModel("SILENT", silent);
    m_manager->setDevices("*K7;*SILENT");
    DeviceItem* device = connect();   // read while the same scan goes on to the silent port
    ASSERT_NE(device, nullptr);
    // Waits until the silent probe has really begun, so that the requests below are made while it
    // is still in the library.
    ASSERT_TRUE(Panel().waitFor([](const auto& journal) { return Contains(journal, "OpenDevice SILENT"); },
                                LongWait));
    EXPECT_TRUE(device->requestGet("LOG", 0));
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteDone));
    // Needs no wait of its own: the log was asked for before the write, and answers come in the
    // order of the requests.
    EXPECT_EQ(m_policy.count(DeviceManager::LogRead), 1);
    // All of it while the probe was still waiting in the library.
    EXPECT_TRUE(Panel().probing());
    Panel().releaseProbes();
}

} // namespace
