/*
 * Runs device reads, log reads, writes and releases as queued steps on one worker and sends their
 * outcomes to the main thread as posted events. A device from the connection manager gets a record
 * with its handle, cache and item; the item's address is the key by which later requests find that
 * record. Each step is announced to the library as device work before it is queued and signed off
 * when it ends, which holds back probes meanwhile. A shared closed flag makes events that arrive
 * after closing do nothing.
 */
#include "SDK/DeviceManagerImp.h"

#include "SDK/ConnectionManager.h"
#include "SDK/Dravik.h"
#include "SDK/SDKTrainingLog.h"

#include "Common/OS/Functor.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel {

using SwToolkit::Functor;
using Training::TrainingDevice;

// An event on its way to the main thread. It runs only while the manager that
// reported it is open; otherwise it is dropped unrun.
class DeviceManagerImp::PostedEvent : public SwToolkit::FunctorAbs {
public:
    PostedEvent(DeviceManagerImp& manager, DeviceItem* item, std::string name, int code, int error,
                std::string reason)
        : m_closed(manager.m_closed), m_manager(&manager), m_item(item), m_name(std::move(name)), m_code(code),
          m_error(error), m_reason(std::move(reason))
    {
    }

    void Execute() override
    {
        // The flag is read through the event's own shared pointer before m_manager is touched,
        // because the manager may already be destroyed. Closing happens on the main thread like
        // this call, so it cannot come between the check and the delivery.
        if (!*m_closed)
            m_manager->notifyPolicy(m_item, m_name, m_code, m_error, m_reason);
    }

private:
    std::shared_ptr<std::atomic<bool>> m_closed;
    DeviceManagerImp* m_manager;
    DeviceItem* m_item;
    std::string m_name;
    int m_code;
    int m_error;
    std::string m_reason;
};

// A step of the worker as device work: from its queuing (counted by the
// caller) to its end, so that no probe starts in between.
class DeviceManagerImp::DeviceWork {
public:
    explicit DeviceWork(Training::Dravik& library) : m_library(library) {}
    // Runs on every return path of a step, so early returns need no call of their own.
    ~DeviceWork() { m_library.endDeviceWork(); }
    DeviceWork(const DeviceWork&) = delete;
    DeviceWork& operator=(const DeviceWork&) = delete;

private:
    Training::Dravik& m_library;
};

DeviceManagerImp::DeviceManagerImp(DeviceManager& facade, Training::ConnectionManager& connections)
    : m_facade(facade),
      m_library(Training::Dravik::instance(0)),
      m_connections(connections),
      m_listener(this, &DeviceManagerImp::newDevice),
      m_closed(std::make_shared<std::atomic<bool>>(false)),
      m_worker(std::make_unique<Os::FunctorThread<10>>())
{
    m_worker->Resume();
    // Comes last, because a device may be handed over as soon as the listener is set, and by then
    // the worker and all members must be ready.
    m_connections.setListener(&m_listener);
}

DeviceManagerImp::~DeviceManagerImp()
{
    *m_closed = true;
    // No device may reach this manager any more; waits for a running hand-over.
    m_connections.setListener(nullptr);
    m_worker->stop();
    // After the join no step can use m_items any more, so the map may be cleared from this thread.
    m_worker->join();
    m_worker.reset();
    // The records' devices close here, while the library is still bound.
    m_items.clear();
}

bool DeviceManagerImp::requestGet(std::string name, int index, DeviceItem* item)
{
    if (*m_closed || m_worker->isStopped())
        return false;
    // Begun before queuing, not inside the step: otherwise a probe could start while the step is
    // still waiting in the queue.
    m_library.beginDeviceWork();
    return counted(SEND_FUNCTOR(*m_worker, Functor(*this, &DeviceManagerImp::readLog, name, index, item)));
}

bool DeviceManagerImp::requestSet(std::string name, int value, DeviceItem* item)
{
    if (*m_closed || m_worker->isStopped())
        return false;
    m_library.beginDeviceWork();
    return counted(SEND_FUNCTOR(*m_worker, Functor(*this, &DeviceManagerImp::writeProperty, name, value, item)));
}

bool DeviceManagerImp::release(DeviceItem* item)
{
    if (m_worker->isStopped())
        return false;
    m_library.beginDeviceWork();
    return counted(SEND_FUNCTOR(*m_worker, Functor(*this, &DeviceManagerImp::doRelease, item)));
}

void DeviceManagerImp::onDeviceEvent(DeviceItem*, std::string, int)
{
    TraceText("No device policy configured\n");
}

// Runs inside the connection manager's listener lock, so it leaves the slow reading to the worker
// and returns quickly.
void DeviceManagerImp::newDevice(TrainingDevice device)
{
    if (m_worker->isStopped())
        return;
    m_library.beginDeviceWork();
    counted(SEND_FUNCTOR(*m_worker, Functor(*this, &DeviceManagerImp::readDevice, device)));
}

// Keeps begin and end paired: a step that was queued ends its work through DeviceWork, one that
// was refused ends it here.
bool DeviceManagerImp::counted(bool queued)
{
    if (!queued)
        m_library.endDeviceWork();
    return queued;
}

// Uses the pointer only as a key and does not follow it, so an item that has been released
// meanwhile simply yields null.
DeviceManagerImp::deviceItemData* DeviceManagerImp::recordOf(DeviceItem* item)
{
    const auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : found->second.get();
}

void DeviceManagerImp::readDevice(TrainingDevice device)
{
    DeviceWork work(m_library);
    auto record = std::make_unique<deviceItemData>();
    record->m_provider = std::make_unique<TrainingDevice>(device);
    const int error = FillPropertyCache(*record->m_provider, record->m_properties);
    if (error != 0) {
        // Both copies go on return, which closes the device: the next scan
        // opens it again and this read is tried once more.
        DebugTrace() << "Reading a new device failed with error code: " << error << "\n";
        return;
    }
    auto item = std::make_unique<DeviceItem>(this, &record->m_properties, nullptr);
    // Taken before the move below, after which the local pointer is null.
    DeviceItem* key = item.get();
    record->m_item = std::move(item);
    // Moving the record into the map moves only its owning pointer; the record stays in place, and
    // so does the cache whose address the item holds.
    m_items.emplace(key, std::move(record));
    // Reported after the insertion, so that a request the policy makes in answer finds the record.
    report(key, std::string(), DeviceManager::DeviceConnected);
}

void DeviceManagerImp::readLog(std::string name, int index, DeviceItem* item)
{
    DeviceWork work(m_library);
    deviceItemData* record = recordOf(item);
    // Checked here as well as when queuing, since the manager may have closed, or an earlier step
    // may have released or invalidated the device, while this one waited.
    if (!record || *m_closed || !record->m_valid || !record->m_provider)
        return;
    TrainingDevice device(*record->m_provider);
    Training::SDKTrainingLog log = device.openLog(index);
    // A log that does not open leaves the device valid; only a failure while reading its
    // properties can clear m_valid below.
    if (!log.isOpen()) {
        const int error = device.getError();
        DebugTrace() << "SDK returned error code: " << error << "\n";
        report(item, name, DeviceManager::ReadFailed, error);
        return;
    }
    auto logRecord = std::make_unique<deviceItemData>();
    if (const int error = FillPropertyCache(log, logRecord->m_properties); error != 0) {
        // A log the library refuses for its data says nothing against the
        // device, which goes on answering; any other failure does.
        constexpr int InvalidData = 6;
        // With error 6 the device stays usable and the event carries the log's error text. With,
        // say, error 4 the reason stays empty and m_valid is cleared, so a later write to this
        // device is refused before it reaches the library.
        if (error != InvalidData)
            record->m_valid = false;
        report(item, name, DeviceManager::ReadFailed, error, error == InvalidData ? log.getErrorText() : "");
        return;
    }
    // The new record gets no m_provider. That is how the other steps tell a log item from a device
    // item.
    auto logItem = std::make_unique<DeviceItem>(this, &logRecord->m_properties, item);
    DeviceItem* key = logItem.get();
    logRecord->m_item = std::move(logItem);
    m_items.emplace(key, std::move(logRecord));
    report(key, name, DeviceManager::LogRead);
}

void DeviceManagerImp::writeProperty(std::string name, int value, DeviceItem* item)
{
    DeviceWork work(m_library);
    deviceItemData* record = recordOf(item);
    if (!record || *m_closed || !record->m_valid) {
        // No library call was made, so the error code keeps its default of 0.
        report(item, name, DeviceManager::WriteFailed);
        return;
    }
    // Passes on the cached text of each writable setting, then falls through to send the store
    // command itself. With a writable A, a read-only B and the command in the cache, a request
    // with value 1 sets A and afterwards SETTINGS_STORE to "1".
    if (name == "SETTINGS_STORE") {
        // Edited settings reach the device through the cache.
        std::vector<std::string> names;
        item->getNames(names);
        for (const std::string& setting : names) {
            const Training::PropertyInfo info = item->getInfo(setting);
            if (info.type == "COMMAND" || !info.writable() || !record->m_provider)
                continue;
            std::string text;
            item->getText(text, setting);
            // The first failure ends the whole request with a single event: settings earlier in
            // the list have been passed on already, later ones and the store command are not sent.
            if (const int error = record->m_provider->set(setting, text); error != 0) {
                record->m_valid = false;
                report(item, "SETTINGS_STORE", DeviceManager::WriteFailed, error);
                return;
            }
        }
    }
    // A log item has no device behind it, so the write counts as done without reaching the
    // library.
    if (!record->m_provider) {
        report(item, name, DeviceManager::WriteDone);
        return;
    }
    // The value goes to the device alone; the cached text of the property is not changed here.
    if (const int error = record->m_provider->set(name, SwToolkit::ToString<int>(value)); error == 0) {
        report(item, name, DeviceManager::WriteDone);
    } else {
        record->m_valid = false;
        report(item, name, DeviceManager::WriteFailed, error);
    }
}

void DeviceManagerImp::doRelease(DeviceItem* item)
{
    DeviceWork work(m_library);
    const auto found = m_items.find(item);
    if (found == m_items.end() || !found->second->m_provider)
        return;
    // Copied before the erase, which destroys the record together with its own handle and the
    // item; the copy is what the connection manager receives for closing.
    TrainingDevice device(*found->second->m_provider);
    m_items.erase(found);
    m_connections.dispose(device);
}

void DeviceManagerImp::report(DeviceItem* item, const std::string& name, int code, int error, std::string reason)
{
    Os::FunctorMgr::Instance().PostFunctor(new PostedEvent(*this, item, name, code, error, std::move(reason)));
}

void DeviceManagerImp::notifyPolicy(DeviceItem* item, std::string name, int code, int error, std::string reason)
{
    // Asked for at delivery, so an event queued under one policy goes to whichever is set now, or
    // to this object's own tracing fallback if none is.
    DeviceManager::IDevicePolicy* policy = m_facade.getPolicy();
    if (!policy)
        return;
    if (code == DeviceManager::ReadFailed)
        policy->onReadFailed(item, std::move(name), error, std::move(reason));
    else if (code == DeviceManager::WriteFailed)
        policy->onWriteFailed(item, std::move(name), error);
    else
        policy->onDeviceEvent(item, std::move(name), code);
}

} // namespace Vaskel
