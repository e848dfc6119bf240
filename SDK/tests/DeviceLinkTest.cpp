// The device link end to end: the real libFenwyr.so from the build, a
// simulated K7 on a pseudo-terminal listed in the port table setting, the
// connection manager polling at its real period and the device manager
// posting its events to the main thread.
#include "SDK/ConnectionManager.h"
#include "SDK/DeviceItem.h"
#include "SDK/DeviceManager.h"
#include "SDK/Dravik.h"
#include "SDK/tests/DeviceLinkTesting.h"

#include "testing/SimulatedDevices/SimulatedK7Family.h"
#include "BuildPaths.h"
#include "testing/TestSupport/PrivateLogFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Vaskel::Testing;
using Vaskel::DeviceItem;
using Vaskel::DeviceManager;
using Vaskel::SwToolkit::DateTime;
using Vaskel::SwToolkit::TimeSpan;
using Vaskel::Training::ConnectionManager;
using Vaskel::Training::Dravik;
using Vaskel::Training::ScopedDravik;

SimulatedK7Family::Log Recording(int day)
{
    SimulatedK7Family::Log log;
    log.day = day;
    log.hrMin = 70, log.hrAvg = 75, log.hrMax = 80;
    log.rr.assign(60, 800);
    SimulatedK7Family::Lap stop;
    stop.type = 1, stop.minute = 1, stop.hr = 76, stop.hrAvg = 74;
    log.laps = {stop};
    log.distance.assign(30, 0);
    log.altitude.assign(30, -12);
    return log;
}

class DeviceLinkTest : public testing::Test {
protected:
    static constexpr int Port = 957;
    // How long finding the watch may take. The first scan starts 2 s after
    // the manager; each of the policy's three model names probes the cable
    // on its own, and a probe that hears no answer tries five times for a
    // second, so a scan that misses the watch (replies late on a loaded
    // machine) costs 15 s before the next one starts. Two such scans, the
    // third and the first read of the watch fit in this bound.
    static constexpr std::chrono::milliseconds FindBound = std::chrono::seconds(60);

    void SetUp() override
    {
        ReceiveOnMainThread();
        m_watch = std::make_unique<SimulatedK7Family>(Port, SimulatedK7Family::Model::K7, 4711);
        m_watch->addLog(Recording(17));
        m_watch->addLog(Recording(18));
        const std::string setting =
            "COM" + std::to_string(Port) + "=" + m_watch->path() + ",Vaskel USB Serial Port";
        setenv("TREVALIX_SERIAL_PORTS", setting.c_str(), 1);

        m_binding = std::make_unique<ScopedDravik>(::Vaskel::Testing::PrivateLogFolder::LibraryCopy(BuildPaths::fenwyrLibrary), 0);
        m_connections = std::make_unique<ConnectionManager>();
        m_manager = std::make_unique<DeviceManager>(*m_connections);
        m_manager->setPolicy(&m_policy);
        m_manager->setDevices("K7;BREVANT;TOLLAN");
    }

    void TearDown() override
    {
        // The order the main form closes in.
        m_manager->setPolicy(nullptr);
        m_manager->close();
        m_connections->close();
        m_manager.reset();
        m_connections.reset();
        m_binding.reset();
        m_watch.reset();
        unsetenv("TREVALIX_SERIAL_PORTS");
    }

    RecordingPolicy m_policy;
    std::unique_ptr<SimulatedK7Family> m_watch;
    std::unique_ptr<ScopedDravik> m_binding;
    std::unique_ptr<ConnectionManager> m_connections;
    std::unique_ptr<DeviceManager> m_manager;
};

TEST_F(DeviceLinkTest, TheLibraryScopeIsTheRealLibrarys)
{
    std::string models;
    EXPECT_EQ(m_binding->dravik().get(models, "DEVICES"), 0);
    EXPECT_EQ(models, "K7;K2;K5;BREVANT;Q7;Q7HR;TOLLAN");
    std::vector<std::string> names;
    m_binding->dravik().getNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ALLPROPERTIES", "DEVICES", "VERSION"}));
}

TEST_F(DeviceLinkTest, AWatchIsFoundReadAndRemovedWhenItsCableIsPulled)
{
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::DeviceConnected, 1, FindBound));
    DeviceItem* device = m_policy.events.back().item;

    // What the device frame shows: the name and the list of logs.
    std::string name;
    EXPECT_TRUE(device->getText(name, "DEVICENAME"));
    EXPECT_FALSE(name.empty());
    int count = 0;
    EXPECT_TRUE(device->getInt(count, "LOGCOUNT"));
    EXPECT_EQ(count, 2);
    std::vector<DateTime> starts;
    std::vector<TimeSpan> durations;
    EXPECT_TRUE(device->getDateTimes(starts, "LOGTIMES"));
    EXPECT_TRUE(device->getTimeSpans(durations, "LOGDURATIONS"));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(durations.size(), 2u);
    EXPECT_EQ(starts[0].Day() + 1, starts[1].Day());
    EXPECT_EQ(device->getInfo("CHECKCONNECTION").type, "COMMAND");

    EXPECT_TRUE(device->requestGet("LOG", 1));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::LogRead));
    DeviceItem* log = m_policy.events.back().item;
    EXPECT_EQ(log->getParent(), device);
    std::string start;
    EXPECT_TRUE(log->getText(start, "LOGTIME"));
    EXPECT_NE(start.find("-18 "), std::string::npos) << start;
    std::string duration;
    EXPECT_TRUE(log->getText(duration, "LOGDURATION"));
    EXPECT_FALSE(duration.empty());

    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteDone));

    // Unplugged: the connection check fails and the policy gives the item back.
    m_watch->pullCable();
    EXPECT_TRUE(device->requestSet("CHECKCONNECTION", 0));
    ASSERT_TRUE(m_policy.waitFor(DeviceManager::WriteFailed));
    EXPECT_EQ(m_policy.events.back().item, device);
    EXPECT_TRUE(m_manager->release(device));
    EXPECT_EQ(m_policy.count(DeviceManager::DeviceConnected), 1);
    // The log item keeps its values after its device went.
    EXPECT_TRUE(log->getText(start, "LOGTIME"));
}

} // namespace
