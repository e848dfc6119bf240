/*
 * Keeps the list of connected devices and the queue of log reads, and turns the device manager's
 * answers into status codes for observers. A download request becomes tasks whose ids travel in
 * the request names, so that a later failure finds its task again. Device list, queue and failure
 * record are brought up to date before the matching status is published, because observers read
 * them from inside the notification. A timer posts connection checks to the main thread; a failed
 * write, a check included, takes its device off the list.
 */
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include "Common/OS/FunctorMgr.h"
#include "SDK/DeviceItem.h"
#include "SDK/DevicePolicy/LogDownloadMath.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace Vaskel::Training {

namespace {
// readRequestName and taskIdOf must agree on this prefix; task 12 travels as "LOG#12".
constexpr const char* ReadRequestPrefix = "LOG#";
}

// A connection check on its way to the main thread. It runs only while the
// policy that posted it lives.
class TrevaloDevicePolicy::CheckStep : public SwToolkit::FunctorAbs {
public:
    explicit CheckStep(const std::shared_ptr<TrevaloDevicePolicy*>& alive) : m_alive(alive) {}

    void Execute() override
    {
        // The shared object is just a pointer to the policy; its existence is the sign that the
        // policy still lives. The destructor gives up the only lasting reference, after which
        // lock() returns null and the step does nothing.
        if (std::shared_ptr<TrevaloDevicePolicy*> policy = m_alive.lock())
            (*policy)->checkConnection();
    }

private:
    // Weak, so that a step waiting in the queue does not keep the sign of life up by itself.
    std::weak_ptr<TrevaloDevicePolicy*> m_alive;
};

TrevaloDevicePolicy::TrevaloDevicePolicy(IInstantiateLog* logs, IDeleteLog* rollback, DeviceManager* manager,
                                         unsigned long checkPeriodMs)
    : m_logs(logs),
      m_rollback(rollback),
      m_manager(manager ? *manager : DeviceManager::Instance()),
      m_alive(std::make_shared<TrevaloDevicePolicy*>(this))
{
    // Started in the body, when m_alive is already set, because a tick copies it into the step it
    // posts.
    m_timer = std::make_unique<Os::RepeatTimer>(m_timerAction, checkPeriodMs);
    m_manager.setPolicy(this);
    m_manager.setDevices(DeviceModels);
}

TrevaloDevicePolicy::~TrevaloDevicePolicy()
{
    // Set first, so a tick that starts from here on posts nothing. The timer must also be gone
    // before m_alive is reset, since a tick reads that pointer.
    m_closing = true;
    m_timer.reset();   // waits for a running tick
    m_alive.reset();   // checks still queued are dropped
    m_manager.setPolicy(nullptr);
    // Each deleteLog call erases the front entry, which ends the loop. The empty index list
    // deletes no logs: the device is just released and DeviceRemoved published.
    while (!m_devices.empty())
        deleteLog(m_devices.front().key, {});
    m_tasks.clear();
}

void TrevaloDevicePolicy::movingAverage(std::vector<double>& values, int window)
{
    LogDownload::movingAverage(values, window);
}

void TrevaloDevicePolicy::trimmedMean(std::vector<double>& values, int window)
{
    LogDownload::trimmedMean(values, window);
}

std::string TrevaloDevicePolicy::readRequestName(int taskId)
{
    return ReadRequestPrefix + std::to_string(taskId);
}

std::optional<int> TrevaloDevicePolicy::taskIdOf(const std::string& requestName)
{
    const std::string_view prefix(ReadRequestPrefix);
    // At least one character must follow the prefix, and all of the rest must be a number that
    // fits an int. "LOG#12" gives 12, while "LOG#" and "LOG#12x" give nothing.
    if (requestName.size() <= prefix.size() || requestName.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    int id = 0;
    const char* first = requestName.data() + prefix.size();
    const char* last = requestName.data() + requestName.size();
    const auto [end, error] = std::from_chars(first, last, id);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return id;
}

void TrevaloDevicePolicy::onDeviceEvent(DeviceItem* item, std::string name, int code)
{
    switch (code) {
    case DeviceManager::DeviceConnected:
        registerDevice(item);
        break;
    case DeviceManager::LogRead:
        // LogHandled follows whatever downloadLog made of the log.
        downloadLog(item, name);
        Notify(LogHandled);
        break;
    case DeviceManager::ReadFailed:
        readFailed(name);
        break;
    case DeviceManager::WriteDone:
        // Only a device still listed is asked: the result of a write may
        // arrive after its device has left the list and its item is gone.
        if (const auto identity = isListed(item) ? identityOf(*item) : std::nullopt) {
            // A written device restarts; one that answers a check has done so
            // without leaving the list.
            const auto known = std::find(m_restarting.begin(), m_restarting.end(), *identity);
            if (name == "SETTINGS_STORE" && known == m_restarting.end())
                m_restarting.push_back(*identity);
            else if (name == "CHECKCONNECTION" && known != m_restarting.end())
                m_restarting.erase(known);
        }
        if (name == "SETTINGS_STORE")
            Notify(SettingsStored);
        else if (name == "HISTORY_RESET")
            Notify(HistoryReset);
        if (m_host)
            m_host->RestoreDefaultCursor();
        break;
    // This event brings no error code, so 0 is passed on; onWriteFailed takes the same path with a
    // code.
    case DeviceManager::WriteFailed:
        writeFailed(item, name, 0);
        break;
    default:
        break;
    }
}

// Model and serial number together recognise a device that is listed again after a restart, which
// the item pointer is not relied on to do. Without both values there is no identity, and the
// restart bookkeeping is skipped.
std::optional<std::pair<int, int>> TrevaloDevicePolicy::identityOf(const DeviceItem& item)
{
    int model = 0;
    int serial = 0;
    if (!item.getInt(model, "DEVICEMODEL") || !item.getInt(serial, "SERIALNUMBER"))
        return std::nullopt;
    return std::make_pair(model, serial);
}

void TrevaloDevicePolicy::registerDevice(DeviceItem* item)
{
    device record;
    record.key = item;
    item->getText(record.name, "DEVICENAME");
    std::vector<SwToolkit::DateTime> starts;
    std::vector<SwToolkit::TimeSpan> durations;
    item->getDateTimes(starts, "LOGTIMES");
    item->getTimeSpans(durations, "LOGDURATIONS");
    // Surplus entries of the longer list are dropped, and the count check then decides: 5 starts
    // and 4 durations with a LOGCOUNT of 5 make 4 pairs, so the device is not listed.
    const std::size_t paired = std::min(starts.size(), durations.size());
    for (std::size_t i = 0; i < paired; ++i)
        record.logs.push_back({starts[i], durations[i]});
    // Without a log count the list cannot be trusted to be complete.
    int logCount = 0;
    if (!item->getInt(logCount, "LOGCOUNT") || logCount < 0 || static_cast<std::size_t>(logCount) != paired)
        return;
    if (const auto identity = identityOf(*item)) {
        const auto known = std::find(m_restarting.begin(), m_restarting.end(), *identity);
        record.back = known != m_restarting.end();
        // The mark serves for one return only; the next listing without a settings write in
        // between counts as a new device.
        if (record.back)
            m_restarting.erase(known);
    }
    // Listed before the notification, so an observer that calls getDevices on DeviceAdded finds
    // the device.
    m_devices.push_back(std::move(record));
    Notify(DeviceAdded);
    if (m_host)
        m_host->AddDevice(item);
}

void TrevaloDevicePolicy::onReadFailed(DeviceItem*, std::string name, int error, std::string reason)
{
    readFailed(name, error, std::move(reason));
}

void TrevaloDevicePolicy::onWriteFailed(DeviceItem* item, std::string name, int error)
{
    writeFailed(item, name, error);
}

void TrevaloDevicePolicy::writeFailed(DeviceItem* item, const std::string& name, int error)
{
    // A refused settings write may have restarted the device as well.
    if (const auto identity = isListed(item) ? identityOf(*item) : std::nullopt;
        identity && name == "SETTINGS_STORE" &&
        std::find(m_restarting.begin(), m_restarting.end(), *identity) == m_restarting.end())
        m_restarting.push_back(*identity);
    // The queue and the list are settled before anyone hears of it: a
    // message box opened by an observer runs the main thread's queue.
    const bool downloadsDropped = dropDownloadsOf(item, error);
    // The host drops its model while the item is still held; deleteLog releases it next. An item
    // no longer listed makes deleteLog return -1, which needs no handling here.
    if (m_host)
        m_host->RemoveDevice(item);
    deleteLog(item, {});
    if (downloadsDropped)
        Notify(DownloadFailed);
    if (name == "SETTINGS_STORE")
        Notify(SettingsStoreFailed);
    else if (name == "HISTORY_RESET")
        Notify(HistoryResetFailed);
}

// Takes only this device's tasks out of the queue; downloads from other devices go on. The first
// task found becomes the recorded failure and the device's others are named as not read. True
// tells the caller to publish DownloadFailed.
bool TrevaloDevicePolicy::dropDownloadsOf(const DeviceItem* key, int error)
{
    const auto first = std::find_if(m_tasks.begin(), m_tasks.end(),
                                    [key](const logTaskData& task) { return task.key == key; });
    if (first == m_tasks.end())
        return false;
    // Must come before the loop, because it replaces the whole record and with it the notRead
    // list.
    recordFailure(*first, error, false);
    for (auto task = std::next(first); task != m_tasks.end(); ++task)
        if (task->key == key)
            m_lastFailure.notRead.push_back(task->note);
    std::erase_if(m_tasks, [key](const logTaskData& task) { return task.key == key; });
    publishProgress();
    return true;
}

// Unlike dropDownloadsOf, this empties the queue for every device. The names of the dropped logs
// are collected first, since dropTasks destroys the tasks they come from.
void TrevaloDevicePolicy::readFailed(const std::string& name, int error, std::string reason)
{
    // A failure of a request whose task is gone (its batch was dropped
    // before) must not take newer requests with it.
    const std::optional<int> taskId = taskIdOf(name);
    const auto task = std::find_if(m_tasks.begin(), m_tasks.end(),
                                   [&](const logTaskData& queued) { return taskId && queued.taskId == *taskId; });
    if (task == m_tasks.end())
        return;
    recordFailure(*task, error, false, std::move(reason));
    // Every request of the batch goes with it: the user is told which.
    for (const logTaskData& queued : m_tasks)
        if (queued.taskId != task->taskId)
            m_lastFailure.notRead.push_back(queued.note);
    dropTasks();
    Notify(DownloadFailed);
}

// Copies name, start and duration, so the note can still be shown after the device has left the
// list. An unlisted device or an index outside its log list leaves the defaults in place.
TrevaloDevicePolicy::logNote TrevaloDevicePolicy::noteOf(const DeviceItem* key, int logIndex) const
{
    logNote note;
    note.logIndex = logIndex;
    const auto listed = std::find_if(m_devices.begin(), m_devices.end(),
                                     [&](const device& d) { return d.key == key; });
    if (listed == m_devices.end())
        return note;
    note.deviceName = listed->name;
    if (logIndex >= 0 && static_cast<std::size_t>(logIndex) < listed->logs.size())
        note.log = listed->logs[static_cast<std::size_t>(logIndex)];
    return note;
}

void TrevaloDevicePolicy::recordFailure(const logTaskData& task, int error, bool readDone, std::string reason)
{
    // Starting from an empty record keeps nothing of an earlier failure; callers add to notRead
    // afterwards.
    m_lastFailure = downloadFailure{};
    const logNote& note = task.note;
    m_lastFailure.deviceName = note.deviceName;
    m_lastFailure.logIndex = note.logIndex;
    m_lastFailure.log = note.log;
    m_lastFailure.error = error;
    m_lastFailure.readDone = readDone;
    m_lastFailure.reason = std::move(reason);
    m_lastFailure.stored = m_batchStored;
}

void TrevaloDevicePolicy::dropTasks()
{
    m_tasks.clear();
    publishProgress();
}

void TrevaloDevicePolicy::publishProgress()
{
    m_progress.Notify(static_cast<int>(m_tasks.size()));
}

bool TrevaloDevicePolicy::isListed(const DeviceItem* key) const
{
    return std::any_of(m_devices.begin(), m_devices.end(), [key](const device& d) { return d.key == key; });
}

void TrevaloDevicePolicy::onDeviceGetData(const ValueEvents::DeviceGetDataEvent& event)
{
    const ValueEvents::DeviceGetData& request = event.Value();
    // Entries beyond the shorter of the two lists have no partner and are ignored.
    const std::size_t count = std::min(request.LogIndices.size(), request.DeviceKeys.size());
    // An empty queue means a new batch begins, so the stored logs of the previous one no longer
    // belong in a failure record.
    if (m_tasks.empty())
        m_batchStored.clear();
    // Runs from the last entry to the first, so the last chosen log is requested first. The test
    // comes before the decrement takes effect, which keeps the unsigned index from wrapping when
    // count is 0.
    for (std::size_t i = count; i-- > 0;) {
        DeviceItem* key = request.DeviceKeys[i];
        // A key that left the list may name a destroyed item.
        if (!isListed(key))
            continue;
        logTaskData task;
        task.key = key;
        task.logIndex = request.LogIndices[i];
        task.targetItemId = request.TargetItemId;
        task.targetOwnerId = request.TargetOwnerId;
        // Ids count up and are not handed out again when a batch is dropped, so a late failure of
        // an old request matches no newer task.
        task.taskId = m_nextTaskId++;
        int value = 0;
        if (key->getInt(value, "DEVICEMODEL"))
            task.deviceModel = value;
        if (key->getInt(value, "SERIALNUMBER"))
            task.serialNumber = value;
        // Taken now, while the device is known to be listed; a failure may be reported after it
        // has gone.
        task.note = noteOf(key, task.logIndex);
        key->requestGet(readRequestName(task.taskId), task.logIndex);
        m_tasks.push_back(task);
        publishProgress();
    }
}

void TrevaloDevicePolicy::onTimer()
{
    if (m_closing)
        return;
    // The tick does not touch the device list itself, which belongs to the main thread; it just
    // posts a step that will.
    Os::FunctorMgr::Instance().PostFunctor(new CheckStep(m_alive));
}

// The answers come back as write events: success clears a restart mark in onDeviceEvent, failure
// removes the device through writeFailed.
void TrevaloDevicePolicy::checkConnection()
{
    // A failed write drops its device from the list only when its event
    // arrives, so the list does not change under this walk.
    for (const device& record : m_devices)
        record.key->requestSet("CHECKCONNECTION", 0);
}

int TrevaloDevicePolicy::deleteLog(DeviceItem* key, std::vector<int> logIndices)
{
    const auto found = std::find_if(m_devices.begin(), m_devices.end(), [key](const device& d) { return d.key == key; });
    if (found == m_devices.end())
        return -1;
    // Highest first, so the indices still to go keep their positions.
    std::sort(logIndices.begin(), logIndices.end(), std::greater<int>());
    // Indices 1, 4, 2 go out as 4, 2, 1. Duplicates are not filtered here; deleteLogs passes each
    // index once.
    for (int index : logIndices)
        key->requestSet("LOGDELETE", index);
    // Released and erased before the notification, so observers of DeviceRemoved no longer find
    // the device in the list.
    m_manager.release(key);
    m_devices.erase(found);
    Notify(DeviceRemoved);
    return 0;
}

int TrevaloDevicePolicy::deleteLogs(const std::vector<logRef>& selection)
{
    // Groups keep the order in which their devices were first chosen, and repeated indices are
    // dropped. Choosing A3, B0, A1, A3 gives A with 3, 1 and B with 0.
    std::vector<IConfirmLogDelete::group> groups;
    for (const logRef& chosen : selection) {
        const auto listed = std::find_if(m_devices.begin(), m_devices.end(),
                                         [&](const device& d) { return d.key == chosen.key; });
        if (listed == m_devices.end())
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const IConfirmLogDelete::group& g) { return g.key == chosen.key; });
        if (group == groups.end()) {
            groups.push_back({chosen.key, listed->name, {}});
            // Looked up anew, because push_back may have moved the groups and invalidated the
            // iterator.
            group = groups.end() - 1;
        }
        if (std::find(group->logIndices.begin(), group->logIndices.end(), chosen.index) == group->logIndices.end())
            group->logIndices.push_back(chosen.index);
    }
    // The question is asked last, and only when there is something to delete and someone to ask.
    if (groups.empty() || !m_confirmation || !m_confirmation->ConfirmLogDelete(groups))
        return 0;
    int deleted = 0;
    for (const IConfirmLogDelete::group& group : groups)
        deleted += deleteLog(group.key, group.logIndices) == 0;
    return deleted;
}

int TrevaloDevicePolicy::storeSettings(DeviceItem* key)
{
    const auto found = std::find_if(m_storedSettings.begin(), m_storedSettings.end(),
                                    [key](const device& d) { return d.key == key; });
    if (found == m_storedSettings.end())
        return -1;
    // The values go first and the store command last, so a refused value stops the write before
    // the command is given. Values set before the refused one are not taken back.
    for (const settings& setting : found->settings)
        if (!key->setText(setting.name, setting.value))
            return -2;
    if (!key->setText("SETTINGS_STORE", ""))
        return -3;
    return 0;
}

} // namespace Vaskel::Training
