#include "SDK/ConnectionManager.h"

#include "SDK/Dravik.h"
#include "SDK/TrainingDevice.h"
#include "SDK/tests/DeviceLinkTesting.h"
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace Vaskel::Testing;
using Vaskel::Training::ConnectionManager;
using Vaskel::Training::ScopedDravik;
using Vaskel::Training::TrainingDevice;

// Keeps (or drops) every device it is handed.
class DeviceCatcher : public ConnectionManager::Listener {
public:
    explicit DeviceCatcher(bool keep) : m_keep(keep) {}

    // The handle number is recorded in either mode, but only a stored TrainingDevice keeps the
    // device open; the number alone does not.
    void Call(TrainingDevice device) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_calls;
        m_handles.push_back(device.handle());
        if (m_keep)
            m_devices.push_back(device);
        m_changed.notify_all();
    }

    // The count runs from construction and is never reset, so waitForCalls(1) returns at once if a
    // call has already come.
    bool waitForCalls(int calls)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, LongWait, [&] { return m_calls >= calls; });
    }

    // The returned copies share the handles, so a device stays open until the caller has dropped
    // them as well.
    std::vector<TrainingDevice> devices()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_devices;
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_devices.clear();
    }

    std::vector<FENWYR_HANDLE> handles()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_handles;
    }

private:
    bool m_keep;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_calls = 0;
    std::vector<TrainingDevice> m_devices;
    std::vector<FENWYR_HANDLE> m_handles;
};

// After this returns, the journal's first `entry` is at or after `from`.
std::size_t WaitForEntry(const std::string& entry, std::size_t from = 0)
{
    // Stays npos if the entry does not appear within LongWait, so callers compare the result with
    // npos.
    std::size_t found = std::string::npos;
    Panel().waitFor(
        [&](const std::vector<std::string>& journal) {
            // Starting at an index past the end is fine: the loop finds nothing, and the wait goes
            // on until the journal has grown.
            for (std::size_t i = from; i < journal.size(); ++i) {
                if (journal[i] == entry) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        LongWait);
    return found;
}

class ConnectionManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Panel().reset();
        StandIn::Model model;
        model.properties = {{"DEVICENAME", {"DEVICE;TEXT;R", "found"}}};
        // Only these names have a model here; a test that needs a different one adds it itself.
        for (const char* name : {"A1", "B2", "K7", "BELT"})
            Panel().setModel(name, model);
        // The library is bound before the manager that uses it is created; TearDown undoes this in
        // reverse.
        m_binding = std::make_unique<ScopedDravik>(BuildPaths::sdkStandin, 0);
        m_manager = std::make_unique<ConnectionManager>(FastPolling);
    }

    void TearDown() override
    {
        // Comes first so that a probe still held by a silent model can end; the manager could
        // otherwise be destroyed while its scan is stuck in it.
        Panel().releaseProbes();
        m_manager.reset();
        keeper.clear();   // its devices must go before their binding
        m_binding.reset();
    }

    static constexpr unsigned long FastPolling = 20;
    // Listeners outlive the manager that calls them.
    DeviceCatcher catcher{false};
    DeviceCatcher keeper{true};
    std::unique_ptr<ScopedDravik> m_binding;
    std::unique_ptr<ConnectionManager> m_manager;
};

TEST_F(ConnectionManagerTest, PlainNamesArePolledAndStarredNamesWaitForNotificationThree)
{
    m_manager->setListener(&catcher);
    m_manager->configurate("a1;*b2");
    // The inner call finds the first attempt and the outer one searches from the next entry, so a
    // second attempt proves that the name is polled repeatedly. The configured "a1" appears in the
    // journal as "A1".
    ASSERT_NE(WaitForEntry("OpenDevice A1", WaitForEntry("OpenDevice A1") + 1), std::string::npos);
    EXPECT_TRUE(catcher.waitForCalls(2));
    // The plain name has been tried at least twice by now, so a polled B2 would have shown up.
    EXPECT_FALSE(Contains(Panel().journal(), "OpenDevice B2"));

    Panel().notify(4);   // only 3 means "look for the others"
    Panel().notify(3);
    ASSERT_NE(WaitForEntry("OpenDevice B2"), std::string::npos);
    // A disposal runs after every step queued before it.
    TrainingDevice device(Vaskel::Training::Dravik::instance(), "K7");
    const std::string close = "CloseDevice " + std::to_string(device.handle());
    m_manager->dispose(device);
    // Overwriting the variable drops the test's own share, leaving the one passed to dispose as
    // the last, so the close happens when the manager gets to it.
    device = TrainingDevice(Vaskel::Training::Dravik::instance(), "NONE");
    ASSERT_NE(WaitForEntry(close), std::string::npos);
    // Both notifications were queued before the disposal, so a single attempt shows that 4 started
    // no search.
    EXPECT_EQ(Count(Panel().journal(), "OpenDevice B2"), 1);
}

TEST_F(ConnectionManagerTest, ANewConfigurationReplacesBothListsForTheScansThatFollow)
{
    m_manager->setListener(&catcher);
    m_manager->configurate("K7");
    ASSERT_NE(WaitForEntry("OpenDevice K7"), std::string::npos);
    // Moves K7 from the polled names to the starred ones, makes BELT polled and adds an empty
    // name.
    m_manager->configurate("*K7;BELT;;");
    const std::size_t firstBelt = WaitForEntry("OpenDevice BELT");
    ASSERT_NE(firstBelt, std::string::npos);
    // An empty name between two ';' is asked for with no model text.
    ASSERT_NE(WaitForEntry("OpenDevice (null)", firstBelt), std::string::npos);
    const std::vector<std::string> journal = Panel().journal();
    // Entries before the first BELT may still stem from the old configuration, so the check for K7
    // begins there.
    for (std::size_t i = firstBelt; i < journal.size(); ++i)
        EXPECT_NE(journal[i], "OpenDevice K7") << i;
    Panel().notify(3);
    EXPECT_NE(WaitForEntry("OpenDevice K7", firstBelt), std::string::npos);
}

TEST_F(ConnectionManagerTest, ADeviceIsClosedWhenTheListenerKeepsNoCopy)
{
    DeviceCatcher& dropper = catcher;
    m_manager->setListener(&dropper);
    m_manager->configurate("K7");
    ASSERT_TRUE(dropper.waitForCalls(1));
    const FENWYR_HANDLE dropped = dropper.handles().front();
    const std::size_t opened = WaitForEntry("OpenDevice K7");
    // The close is the very next journal entry after the open, so no other recorded call comes
    // between them.
    EXPECT_EQ(WaitForEntry("CloseDevice " + std::to_string(dropped)), opened + 1);

    m_manager->setListener(&keeper);
    ASSERT_TRUE(keeper.waitForCalls(1));
    // Stops further deliveries, so the keeper's list no longer grows while its devices are handed
    // back.
    m_manager->setListener(nullptr);
    const std::string kept = "CloseDevice " + std::to_string(keeper.handles().front());
    EXPECT_FALSE(Contains(Panel().journal(), kept));
    // Handed back, the queued copies are the last ones.
    std::vector<TrainingDevice> devices = keeper.devices();
    keeper.clear();
    // Each device has a copy in the keeper, one in this vector and one passed to dispose. The
    // first two must go, before and after this loop, for the disposal to close the handle.
    for (const TrainingDevice& device : devices)
        m_manager->dispose(device);
    devices.clear();
    EXPECT_NE(WaitForEntry(kept), std::string::npos);
    EXPECT_EQ(Panel().overlappingCalls(), 0);
}

TEST_F(ConnectionManagerTest, ClosingDuringAScanEndsItAtItsNextCheckThenReleasesTheLibrary)
{
    ErrorLogWatch log;
    StandIn::Model silent;
    silent.silent = true;
    Panel().setModel("SILENT", silent);
    m_manager->configurate("SILENT;K7");
    ASSERT_NE(WaitForEntry("OpenDevice SILENT"), std::string::npos);

    // close() waits for the scan in progress, which the silent probe holds up, so it runs on
    // another thread while this one releases the probe.
    auto closing = std::async(std::launch::async, [this] { m_manager->close(); });
    // The probe may only end once closing has begun.
    const auto deadline = std::chrono::steady_clock::now() + LongWait;
    // Releasing the probe earlier could let the scan move on to K7 before the stop takes effect.
    // The deadline keeps a missing log line from hanging the test.
    while (!log.contains("Terminate FunctorThread\n") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    Panel().releaseProbes();
    ASSERT_EQ(closing.wait_for(LongWait), std::future_status::ready);

    // K7 follows SILENT in the list, so its absence shows that the scan stopped between two names.
    EXPECT_FALSE(Contains(Panel().journal(), "OpenDevice K7"));
    EXPECT_EQ(Panel().journal().back(), "Close");
    EXPECT_TRUE(log.contains("VERIFY(!m_stopped) failed"));
    EXPECT_TRUE(log.inOrder({"Close ConnectionManager\n", "Closing ConnectionManager...\n", "Stop timer\n",
                             "Terminate FunctorThread\n", "Dravik::instance().shutDown()\n", "Close Dravik\n",
                             "ConnectionManager closed\n"}))
        << log.text();

    // Closed: a second close writes nothing, later calls only their check line.
    ErrorLogWatch after;
    m_manager->close();
    EXPECT_EQ(after.text(), "");
    TrainingDevice device(m_binding->dravik(), "K7");
    m_manager->dispose(device);
    EXPECT_TRUE(after.contains("VERIFY(m_pimpl) failed"));
}

TEST_F(ConnectionManagerTest, ALateNotificationAfterClosingReachesNoManager)
{
    m_manager->configurate("*B2");
    m_manager->close();
    // A library that still notifies after closing (a new binding set the callback again).
    ScopedDravik again(BuildPaths::sdkStandin, 0);
    Panel().notify(3);
    EXPECT_FALSE(Contains(Panel().journal(), "OpenDevice B2"));
}

} // namespace
