// The device policy against the real device manager, with device items whose
// caches the tests write and whose requests they record: the device list,
// download tasks, deletes, failed writes, the connection check and closing.
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include "Common/SWToolkit/Event.h"
#include "SDK/DeviceItem.h"
#include "SDK/DevicePolicy/tests/PolicyTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace Vaskel::Training {
namespace {

using Testing::IntRecorder;
using Testing::PumpUntil;
using Testing::RecordingHost;
using Testing::RecordingOwner;
using Testing::TestDevice;
using ::testing::ElementsAre;

// Builds the values a simulated watch answers with. Entry i starts on 10 + i May at 07:30 and
// lasts i + 1 minutes, so with three logs the starts are 10, 11 and 12 May and the durations 1, 2
// and 3 minutes. Both lists hold `logs` entries and LOGCOUNT agrees with them, so a test that
// wants a mismatch has to change the map afterwards.
std::map<std::string, std::string> Watch(const std::string& name, int logs)
{
    std::string times, durations;
    for (int i = 0; i < logs; ++i) {
        // The day and the minute are built from a fixed digit and a counted one, so the texts keep
        // their two-digit form only up to nine logs.
        times += " 2024-05-1" + std::to_string(i) + " 07:30:00";
        durations += " 00:0" + std::to_string(i + 1) + ":00";
    }
    return {{"DEVICENAME", name}, {"DEVICEMODEL", "20"}, {"SERIALNUMBER", "4242"},
            {"LOGTIMES", times}, {"LOGDURATIONS", durations}, {"LOGCOUNT", std::to_string(logs)}};
}

// Members are destroyed in reverse order of declaration: the recorders go before the policy they
// watch, and the policy goes before the host, the device items and the link it was given. A new
// member that the policy refers to belongs above m_policy.
class TrevaloDevicePolicyTest : public ::testing::Test {
protected:
    // Makes a device and reports it to the policy directly, as the manager would. The returned key
    // is the address of the item, which is how the tests name the device from then on. The item
    // stays in m_items until the fixture ends, so a key remains valid even after the policy has
    // dropped the device.
    DeviceItem* connect(std::map<std::string, std::string> values)
    {
        auto device = std::make_unique<TestDevice>(m_owner, values);
        // The item lives on the heap, so moving the pointer into m_items, or that vector growing
        // later, leaves this address unchanged.
        DeviceItem* key = &device->item;
        m_items.push_back(std::move(device));
        m_policy->onDeviceEvent(key, "", DeviceManager::DeviceConnected);
        return key;
    }

    // The request is published rather than passed to the policy by a call, so it reaches the
    // policy the way it would in the program. A pair is a device key and a log index; target and
    // owner end up in the tasks as targetItemId and targetOwnerId.
    void requestDownload(const std::vector<std::pair<DeviceItem*, int>>& logs, int target = 7, int owner = 5)
    {
        Testing::PublishDeviceGetData(logs, target, owner);
    }

    // Joins name and value of what was asked of one item, in the order asked, so that a delete of
    // log 4 reads "LOGDELETE 4" and one comparison covers names, indices and order.
    std::vector<std::string> requestNames(DeviceItem* item) const
    {
        std::vector<std::string> names;
        for (const auto& request : m_owner.of(item))
            names.push_back(request.name + " " + std::to_string(request.value));
        return names;
    }

    Testing::DeviceLink m_link;
    RecordingOwner m_owner;
    std::vector<std::unique_ptr<TestDevice>> m_items;
    RecordingHost m_host;
    // Built in an initializer so that the host is set before the recorders below attach and before
    // a test can list a device. It has no data module, so these tests stop at the requests and the
    // policy's own bookkeeping.
    std::unique_ptr<TrevaloDevicePolicy> m_policy = [this] {
        auto policy = std::make_unique<TrevaloDevicePolicy>(nullptr, nullptr, &m_link.devices());
        policy->setHost(&m_host);
        return policy;
    }();
    // Both recorders dereference m_policy while they are constructed, so they have to stay below
    // it.
    IntRecorder m_status{*m_policy};
    IntRecorder m_progress{m_policy->progress()};
};

// The start times and durations are paired up to the shorter list, and the number of pairs must
// equal LOGCOUNT. Three starts with two durations and a count of 2 give two logs, while three
// pairs against a count of 4 leave the device unlisted, with neither a status nor a call to the
// host.
TEST_F(TrevaloDevicePolicyTest, ADeviceIsListedOnlyWhenItsLogListsMatchItsLogCount)
{
    const struct {
        const char* name;
        int times, durations;
        std::optional<int> logCount;
        // No value means that the device must not be listed at all; 0 means that it is listed with
        // an empty log list.
        std::optional<std::size_t> listedLogs;
    } cases[] = {
        {"three of each", 3, 3, 3, 3},
        {"one log more counted", 3, 3, 4, std::nullopt},
        {"pairs up to the shorter list", 3, 2, 2, 2},
        {"no log count", 3, 3, std::nullopt, std::nullopt},
        {"no logs", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> values = Watch(c.name, c.times);
        // Only the durations are replaced, which lets the two lists differ in length while the
        // start times stay as they were.
        values["LOGDURATIONS"] = Watch(c.name, c.durations)["LOGDURATIONS"];
        if (c.logCount)
            values["LOGCOUNT"] = std::to_string(*c.logCount);
        else
            values.erase("LOGCOUNT");
        m_status.values.clear();
        m_host.calls.clear();
        // Observers of status 0 see the device listed before its settings model exists.
        std::vector<bool> listedBeforeSettings;
        // This runs inside connect, while the policy is still notifying. No recorded host call at
        // that moment shows that the status came before the host heard of the device.
        m_status.onValue = [&](int) {
            listedBeforeSettings.push_back(!m_policy->getDevices().empty() && m_host.calls.empty());
        };

        DeviceItem* key = connect(values);

        if (!c.listedLogs) {
            EXPECT_TRUE(m_status.values.empty()) << c.name;
            EXPECT_TRUE(m_host.calls.empty()) << c.name;
            continue;
        }
        // Devices from earlier cases stay listed, so the one just connected is the last.
        const IDeviceController::device& listed = m_policy->getDevices().back();
        EXPECT_EQ(listed.key, key) << c.name;
        EXPECT_EQ(listed.name, c.name);
        EXPECT_TRUE(listed.settings.empty()) << c.name;
        ASSERT_EQ(listed.logs.size(), *c.listedLogs) << c.name;
        if (!listed.logs.empty()) {
            EXPECT_EQ(listed.logs[0].start, SwToolkit::DateTime::FromFields(2024, 5, 10, 7, 30, 0, 0)) << c.name;
            // The last log lasts as many minutes as there are logs: with two pairs out of three
            // starts, the last duration is 2 minutes. This would fail if the pairing skipped or
            // shifted an entry.
            EXPECT_EQ(listed.logs.back().duration.Ticks(),
                      static_cast<std::int64_t>(listed.logs.size()) * SwToolkit::TicksPerMinute) << c.name;
        }
        EXPECT_THAT(m_status.values, ElementsAre(IDeviceController::DeviceAdded)) << c.name;
        EXPECT_THAT(m_host.calls, ElementsAre(RecordingHost::Call{RecordingHost::Added, key})) << c.name;
        EXPECT_THAT(listedBeforeSettings, ElementsAre(true)) << c.name;
        // The function refers to a vector local to this pass of the loop, so it must not stay
        // installed once that vector is gone.
        m_status.onValue = nullptr;
    }
    // The cases that expect a log count, including the one with zero logs, are the three devices
    // that remain.
    EXPECT_EQ(m_policy->getDevices().size(), 3u);
}

// The selection is walked from its end: watch 4, belt 0, then watch 1, with the unlisted device
// skipped without stopping the rest. Each request must match the task at the same position, since
// a result carries only the item and the request name and the id in that name has to lead back to
// the task.
TEST_F(TrevaloDevicePolicyTest, DownloadsAreRequestedLastFirstEachWithATaskOfItsOwn)
{
    DeviceItem* watch = connect(Watch("k7", 5));
    DeviceItem* belt = connect(Watch("Brevant Belt", 2));
    TestDevice gone(m_owner, Watch("gone", 2));   // never listed: its key is ignored

    requestDownload({{watch, 1}, {&gone.item, 0}, {belt, 0}, {watch, 4}}, 9, 3);

    const auto& requests = m_owner.requests;
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].item, watch);
    EXPECT_EQ(requests[0].value, 4);
    EXPECT_EQ(requests[1].item, belt);
    EXPECT_EQ(requests[1].value, 0);
    EXPECT_EQ(requests[2].item, watch);
    EXPECT_EQ(requests[2].value, 1);
    // Progress carries the number of tasks waiting and is told after each one is added, not once
    // for the whole selection.
    EXPECT_THAT(m_progress.values, ElementsAre(1, 2, 3));

    const auto& tasks = m_policy->tasks();
    ASSERT_EQ(tasks.size(), 3u);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(requests[i].kind, "get");
        EXPECT_EQ(TrevaloDevicePolicy::taskIdOf(requests[i].name), tasks[i].taskId);
        EXPECT_EQ(tasks[i].key, requests[i].item);
        EXPECT_EQ(tasks[i].logIndex, requests[i].value);
        EXPECT_EQ(tasks[i].targetItemId, 9);
        EXPECT_EQ(tasks[i].targetOwnerId, 3);
        // Model and serial number are held in the task as numbers, converted from the cached texts
        // "20" and "4242".
        EXPECT_EQ(tasks[i].deviceModel, 20);
        EXPECT_EQ(tasks[i].serialNumber, 4242);
    }
    EXPECT_NE(tasks[0].taskId, tasks[1].taskId);
    EXPECT_NE(tasks[1].taskId, tasks[2].taskId);
}

// An id is accepted only if digits follow "LOG#" right to the end of the name, so "LOG#12x" gives
// none rather than 12. LOGDELETE begins with the same letters as a read request and must not be
// taken for one.
TEST_F(TrevaloDevicePolicyTest, TaskIdsTravelInTheRequestName)
{
    const struct {
        std::string name;
        std::optional<int> id;
    } cases[] = {
        {TrevaloDevicePolicy::readRequestName(17), 17},
        {"LOG#1", 1},
        {"LOG", std::nullopt},
        {"LOG#", std::nullopt},
        {"LOG#12x", std::nullopt},
        {"LOGDELETE", std::nullopt},
        {"CHECKCONNECTION", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrevaloDevicePolicy::taskIdOf(c.name), c.id) << c.name;
}

// A failure counts only while the task named in the request is still queued. If it is, the whole
// queue goes with one DownloadFailed; if it is not, the event belongs to a batch already given up
// and must not touch downloads asked for since.
TEST_F(TrevaloDevicePolicyTest, AFailedReadDropsTheQueuedDownloadsUnlessItsOwnTaskIsGone)
{
    DeviceItem* watch = connect(Watch("k7", 5));
    requestDownload({{watch, 0}, {watch, 1}, {watch, 2}});
    // Requests go out as logs 2, 1, 0, so this is log 1, the middle one. Failing it shows that
    // tasks on both sides of the failed one are dropped.
    const std::string failedName = m_owner.requests[1].name;
    m_status.values.clear();
    m_progress.values.clear();

    m_policy->onDeviceEvent(watch, failedName, DeviceManager::ReadFailed);
    EXPECT_TRUE(m_policy->tasks().empty());
    EXPECT_THAT(m_progress.values, ElementsAre(0));
    EXPECT_THAT(m_status.values, ElementsAre(IDeviceController::DownloadFailed));

    // A later failure of the same dropped batch leaves a new batch alone.
    requestDownload({{watch, 3}});
    m_status.values.clear();
    // This is the request for log 0 of the first batch. The new batch's request is the fourth in
    // the recorder, at index 3.
    m_policy->onDeviceEvent(watch, m_owner.requests[2].name, DeviceManager::ReadFailed);
    EXPECT_EQ(m_policy->tasks().size(), 1u);
    EXPECT_TRUE(m_status.values.empty());
    // And a log of the dropped batch that still arrives is not stored.
    m_policy->onDeviceEvent(watch, m_owner.requests[0].name, DeviceManager::LogRead);
    EXPECT_EQ(m_policy->tasks().size(), 1u);
    // The late log is still reported as LogHandled, although the queued task for log 3 remains
    // untouched.
    EXPECT_THAT(m_status.values, ElementsAre(IDeviceController::LogHandled));
}

// The indices arrive unsorted as 1, 4, 2 and are asked for as 4, 2, 1. In that order the indices
// still waiting stay right even if removing a log renumbers those after it.
TEST_F(TrevaloDevicePolicyTest, DeletingLogsGoesHighestFirstThenReleasesTheDevice)
{
    DeviceItem* watch = connect(Watch("k7", 5));
    DeviceItem* other = connect(Watch("other", 1));
    m_status.values.clear();

    EXPECT_EQ(m_policy->deleteLog(watch, {1, 4, 2}), 0);
    EXPECT_THAT(requestNames(watch), ElementsAre("LOGDELETE 4", "LOGDELETE 2", "LOGDELETE 1"));
    // The device leaves the list as soon as the deletes are requested; no result of them has been
    // reported here.
    EXPECT_THAT(m_status.values, ElementsAre(IDeviceController::DeviceRemoved));
    ASSERT_EQ(m_policy->getDevices().size(), 1u);
    EXPECT_EQ(m_policy->getDevices()[0].key, other);

    // A key that is no longer listed may name a destroyed item: nothing is asked of it.
    m_status.values.clear();
    // The answer -1 sets a refused key apart from the 0 of a delete that was passed on, and the
    // three earlier requests remain the only ones.
    EXPECT_EQ(m_policy->deleteLog(watch, {0}), -1);
    EXPECT_EQ(requestNames(watch).size(), 3u);
    EXPECT_TRUE(m_status.values.empty());
    // This device is still listed, but the test has given it no settings, so being listed is not
    // enough for a store to go out.
    EXPECT_EQ(m_policy->storeSettings(other), -1);
}

// Declines until a test sets the answer to true. The groups are copied before answering, so a test
// can look at them after the call has returned.
class RecordingConfirmation : public IConfirmLogDelete {
public:
    bool ConfirmLogDelete(const std::vector<group>& groups) override
    {
        asked.push_back(groups);
        return answer;
    }
    bool answer = false;
    std::vector<std::vector<group>> asked;
};

// One selection may mix devices and repeat a log. It becomes one group per device, in the order in
// which the devices first appear, and nothing is asked of a device until the confirmation has
// agreed.
TEST_F(TrevaloDevicePolicyTest, ASelectionAcrossDevicesIsGroupedByDeviceAndConfirmedFirst)
{
    DeviceItem* watch = connect(Watch("k7", 5));
    DeviceItem* belt = connect(Watch("Brevant Belt", 3));
    const std::vector<IDeviceController::logRef> selection{{watch, 1}, {belt, 2}, {watch, 3}, {belt, 0}, {watch, 1}};

    EXPECT_EQ(m_policy->deleteLogs(selection), 0);   // nobody to ask: nothing is deleted
    EXPECT_TRUE(m_owner.requests.empty());

    RecordingConfirmation confirmation;
    m_policy->setDeleteConfirmation(&confirmation);
    EXPECT_EQ(m_policy->deleteLogs(selection), 0);   // declined
    EXPECT_TRUE(m_owner.requests.empty());
    EXPECT_EQ(m_policy->getDevices().size(), 2u);
    ASSERT_EQ(confirmation.asked.size(), 1u);
    const auto& groups = confirmation.asked[0];
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].key, watch);
    EXPECT_EQ(groups[0].deviceName, "k7");
    // The selection names log 1 of the watch twice, at its start and its end, yet it is offered
    // once. Within a group the logs keep the order of selection, which is why the belt shows 2
    // before 0.
    EXPECT_THAT(groups[0].logIndices, ElementsAre(1, 3));
    EXPECT_EQ(groups[1].key, belt);
    EXPECT_EQ(groups[1].deviceName, "Brevant Belt");
    EXPECT_THAT(groups[1].logIndices, ElementsAre(2, 0));

    confirmation.answer = true;
    m_status.values.clear();
    // The result counts devices, not logs: five references to four different logs on two devices
    // give 2.
    EXPECT_EQ(m_policy->deleteLogs(selection), 2);
    // The group held 1, 3 but the requests run 3, 1, so the highest-first order is applied after
    // the confirmation, for each device on its own.
    EXPECT_THAT(requestNames(watch), ElementsAre("LOGDELETE 3", "LOGDELETE 1"));
    EXPECT_THAT(requestNames(belt), ElementsAre("LOGDELETE 2", "LOGDELETE 0"));
    EXPECT_THAT(m_status.values, ElementsAre(IDeviceController::DeviceRemoved, IDeviceController::DeviceRemoved));
    EXPECT_TRUE(m_policy->getDevices().empty());
}

// The name of the write decides what its result means. A success is silent for the check and the
// delete and has a status of its own for settings and history. A failure drops the device whatever
// was written, with DeviceRemoved told first and the specific failure after it.
TEST_F(TrevaloDevicePolicyTest, WriteResultsSetStatusCursorAndDropTheDeviceOnFailure)
{
    const struct {
        const char* name;
        int code;
        std::vector<int> statuses;
        bool dropped;
    } cases[] = {
        {"CHECKCONNECTION", DeviceManager::WriteDone, {}, false},
        {"LOGDELETE", DeviceManager::WriteDone, {}, false},
        {"SETTINGS_STORE", DeviceManager::WriteDone, {IDeviceController::SettingsStored}, false},
        {"HISTORY_RESET", DeviceManager::WriteDone, {IDeviceController::HistoryReset}, false},
        {"CHECKCONNECTION", DeviceManager::WriteFailed, {IDeviceController::DeviceRemoved}, true},
        {"LOGDELETE", DeviceManager::WriteFailed, {IDeviceController::DeviceRemoved}, true},
        {"SETTINGS_STORE", DeviceManager::WriteFailed,
         {IDeviceController::DeviceRemoved, IDeviceController::SettingsStoreFailed}, true},
        {"HISTORY_RESET", DeviceManager::WriteFailed,
         {IDeviceController::DeviceRemoved, IDeviceController::HistoryResetFailed}, true},
    };
    for (const auto& c : cases) {
        // Each case lists a new watch, and the recorders are cleared afterwards so that the events
        // of listing it are not counted.
        DeviceItem* watch = connect(Watch("k7", 1));
        m_status.values.clear();
        m_host.calls.clear();

        m_policy->onDeviceEvent(watch, c.name, c.code);

        const std::string label = std::string(c.name) + " " + std::to_string(c.code);
        EXPECT_EQ(m_status.values, c.statuses) << label;
        EXPECT_EQ(m_policy->getDevices().empty(), c.dropped) << label;
        if (c.dropped)
            EXPECT_THAT(m_host.calls, ElementsAre(RecordingHost::Call{RecordingHost::Removed, watch})) << label;
        else
            EXPECT_THAT(m_host.calls, ElementsAre(RecordingHost::Call{RecordingHost::Cursor, nullptr})) << label;
        // A delete without indices asks for no log but still releases the device. Without it the
        // watch would stay listed and the following cases could not expect an empty list after one
        // drop.
        if (!c.dropped)
            m_policy->deleteLog(watch, {});
    }
}

// The requests go out as watch 2, watch 1, belt 0, watch 0. Losing the watch removes three of the
// four tasks and leaves the belt's, and the failure record describes the lost ones: the first in
// the queue as the failed log, the others as not read.
TEST_F(TrevaloDevicePolicyTest, ADeviceDroppedByAFailedWriteTakesItsQueuedDownloadsAlongAndSaysSoOnce)
{
    DeviceItem* watch = connect(Watch("k7", 3));
    DeviceItem* belt = connect(Watch("Brevant Belt", 1));
    requestDownload({{watch, 0}, {belt, 0}, {watch, 1}, {watch, 2}});   // asked for last first
    // Kept for the end of the test, where it names the task for log 2 after that task has been
    // dropped.
    const std::string firstRequest = m_owner.requests[0].name;
    m_status.values.clear();
    m_progress.values.clear();

    // Called directly because this form takes an error number, which must turn up again in the
    // failure record.
    m_policy->onWriteFailed(watch, "CHECKCONNECTION", 2);

    // The belt's download goes on.
    ASSERT_EQ(m_policy->tasks().size(), 1u);
    EXPECT_EQ(m_policy->tasks()[0].key, belt);
    // The three tasks go in one step: progress moves from 4 to 1 without reporting 3 and 2.
    EXPECT_THAT(m_progress.values, ElementsAre(1));
    // One DownloadFailed stands for all three lost downloads, and it follows DeviceRemoved.
    EXPECT_THAT(m_status.values, ElementsAre(IDeviceController::DeviceRemoved, IDeviceController::DownloadFailed));
    EXPECT_TRUE(m_policy->getDevices().size() == 1 && m_policy->getDevices()[0].key == belt);
    const IDeviceController::downloadFailure& failure = m_policy->lastFailure();
    EXPECT_EQ(failure.deviceName, "k7");
    EXPECT_EQ(failure.logIndex, 2);
    // Log 2 starts on 12 May, which shows that the record has the log's own data although the
    // watch is no longer listed.
    EXPECT_EQ(failure.log.start, SwToolkit::DateTime::FromFields(2024, 5, 12, 7, 30, 0, 0));
    EXPECT_EQ(failure.error, 2);
    EXPECT_FALSE(failure.readDone);
    EXPECT_TRUE(failure.stored.empty());
    // The remaining logs keep the order of the queue, 1 before 0, not the order of the selection.
    ASSERT_EQ(failure.notRead.size(), 2u);
    EXPECT_EQ(failure.notRead[0].deviceName, "k7");
    EXPECT_EQ(failure.notRead[0].logIndex, 1);
    EXPECT_EQ(failure.notRead[0].log.start, SwToolkit::DateTime::FromFields(2024, 5, 11, 7, 30, 0, 0));
    EXPECT_EQ(failure.notRead[1].logIndex, 0);

    // Told once: later results about the dropped watch change nothing.
    m_status.values.clear();
    m_policy->onDeviceEvent(watch, "LOGDELETE", DeviceManager::WriteFailed);
    m_policy->onDeviceEvent(watch, firstRequest, DeviceManager::ReadFailed);
    EXPECT_TRUE(m_status.values.empty());
    EXPECT_EQ(m_policy->tasks().size(), 1u);
}

// The stranger has an item and valid values but was never reported as connected. A failed check
// would drop a listed device with a DeviceRemoved status; for this one it must pass without a
// trace.
TEST_F(TrevaloDevicePolicyTest, UnknownCodesAndUnlistedItemsChangeNothing)
{
    DeviceItem* watch = connect(Watch("k7", 2));
    TestDevice stranger(m_owner, Watch("stranger", 1));
    m_status.values.clear();

    m_policy->onDeviceEvent(watch, "", 1);
    m_policy->onDeviceEvent(watch, "", 6);
    m_policy->onDeviceEvent(&stranger.item, "CHECKCONNECTION", DeviceManager::WriteFailed);

    EXPECT_TRUE(m_status.values.empty());
    EXPECT_EQ(m_policy->getDevices().size(), 1u);
}

// The last constructor argument is the check period, set to 10 ms so that repeated checks arrive
// quickly. The link, the recorder and both devices are declared before the policy and so outlive
// it.
TEST(TrevaloDevicePolicyTimerTest, EveryListedDeviceIsCheckedUntilThePolicyGoes)
{
    Testing::DeviceLink link;
    RecordingOwner owner;
    TestDevice first(owner, Watch("first", 1)), second(owner, Watch("second", 1));
    auto policy = std::make_unique<TrevaloDevicePolicy>(nullptr, nullptr, &link.devices(), 10);
    policy->onDeviceEvent(&first.item, "", DeviceManager::DeviceConnected);
    policy->onDeviceEvent(&second.item, "", DeviceManager::DeviceConnected);

    auto checks = [&](DeviceItem* item) {
        int n = 0;
        for (const auto& request : owner.of(item))
            n += request.name == "CHECKCONNECTION" && request.value == 0;
        return n;
    };
    // Two checks for each device show that the check repeats and covers the whole list, not just
    // the device listed first or last.
    ASSERT_TRUE(PumpUntil([&] { return checks(&first.item) >= 2 && checks(&second.item) >= 2; }));

    // A check that waits in the queue when the policy goes is dropped unrun.
    ASSERT_TRUE(Os::MainThreadQueue::Instance().WaitForMessage(std::chrono::seconds(30)));
    policy.reset();
    // Counted after the reset, so that only what the queue does from here on can change the
    // number.
    const std::size_t before = owner.requests.size();
    Os::FunctorMgr::Instance().ExecutePosted();
    EXPECT_EQ(owner.requests.size(), before);
}

// The inner scope ends the policy's life while the manager, the devices and the watcher are still
// there to be looked at.
TEST(TrevaloDevicePolicyLifeTest, ClosingReleasesEveryListedDeviceAndLeavesTheManager)
{
    Testing::DeviceLink link;
    RecordingOwner owner;
    TestDevice first(owner, Watch("first", 1)), second(owner, Watch("second", 1));
    // Outlives the policy, which notifies it while it closes.
    struct Watcher : SwToolkit::IObserver<int> {
        std::vector<int> statuses;
        void Notify(int value) override { statuses.push_back(value); }
    } watcher;
    {
        TrevaloDevicePolicy policy(nullptr, nullptr, &link.devices());
        EXPECT_EQ(link.devices().getPolicy(), &policy);
        policy.onDeviceEvent(&first.item, "", DeviceManager::DeviceConnected);
        policy.onDeviceEvent(&second.item, "", DeviceManager::DeviceConnected);
        // Subscribed only after both devices are listed, so the statuses recorded are those of
        // closing alone.
        policy.Subscribe(&watcher);
    }
    EXPECT_THAT(watcher.statuses, ElementsAre(IDeviceController::DeviceRemoved, IDeviceController::DeviceRemoved));
    EXPECT_NE(link.devices().getPolicy(), nullptr);   // the manager's own fallback again
}

// A watch that drops out after a settings write, whether the write succeeded or failed, is marked
// as back when it is listed again. A successful check in between shows that the watch was still
// there after the write, so a later loss is an ordinary one and the mark is not given.
TEST_F(TrevaloDevicePolicyTest, ADeviceListedAgainAfterItsSettingsWriteIsMarkedBack)
{
    using Step = std::pair<const char*, int>;   // a write's name and its outcome
    const Step stored{"SETTINGS_STORE", DeviceManager::WriteDone};
    const Step refused{"SETTINGS_STORE", DeviceManager::WriteFailed};
    const Step answered{"CHECKCONNECTION", DeviceManager::WriteDone};
    const Step silent{"CHECKCONNECTION", DeviceManager::WriteFailed};
    const struct {
        const char* name;
        std::vector<Step> steps;   // on the listed watch, until it is dropped
        bool back;                 // when the same watch is listed again
    } cases[] = {
        {"settings written, restarted", {stored, silent}, true},
        {"settings refused, dropped", {refused}, true},
        {"settings written, answered since", {stored, answered, silent}, false},
        {"nothing written", {silent}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceItem* watch = connect(Watch("Brevant", 1));
        // A new listing starts unmarked, which also shows that the previous case left nothing
        // behind.
        ASSERT_FALSE(m_policy->getDevices().back().back);
        // The last step of each case is a failed write, which is what empties the list for the
        // next check.
        for (const auto& [name, outcome] : c.steps)
            m_policy->onDeviceEvent(watch, name, outcome);
        ASSERT_TRUE(m_policy->getDevices().empty());
        // This is a new item with a new key but the same name, model and serial number, so the
        // watch cannot be recognised by its key.
        connect(Watch("Brevant", 1));
        EXPECT_EQ(m_policy->getDevices().back().back, c.back);
        // Once only: dropped and found again, it is a device like any other.
        m_policy->onDeviceEvent(m_policy->getDevices().back().key, "CHECKCONNECTION", DeviceManager::WriteFailed);
        connect(Watch("Brevant", 1));
        EXPECT_FALSE(m_policy->getDevices().back().back);
        // Drops the watch once more so that the next case begins with an empty list.
        m_policy->onDeviceEvent(m_policy->getDevices().back().key, "CHECKCONNECTION", DeviceManager::WriteFailed);
    }
    // Another watch of the same model is not the one that was written.
    DeviceItem* first = connect(Watch("Brevant", 1));
    m_policy->onDeviceEvent(first, "SETTINGS_STORE", DeviceManager::WriteDone);
    std::map<std::string, std::string> other = Watch("Brevant", 1);
    // Name and model stay equal; only the serial number differs, 4243 against 4242.
    other["SERIALNUMBER"] = "4243";
    connect(other);
    EXPECT_FALSE(m_policy->getDevices().back().back);
}

} // namespace
} // namespace Vaskel::Training
