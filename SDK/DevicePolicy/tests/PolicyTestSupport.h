#pragma once
// What the device policy's tests share: the main thread's queue drained by
// hand until an expected event, recorders of the policy's two publishers,
// and the device link (the real libFenwyr.so, connection manager and device
// manager) that the policy runs against.
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/Event.h"
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/Publisher.h"
#include "SDK/ConnectionManager.h"
#include "SDK/DeviceItem.h"
#include "SDK/DeviceManager.h"
#include "SDK/DevicePolicy/DeviceEvents.h"
#include "SDK/DevicePolicy/IDevicePolicyHost.h"
#include "SDK/Dravik.h"
#include "testing/TestSupport/PrivateLogFolder.h"
#include "testing/TestSupport/PumpUntil.h"
#include "BuildPaths.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace Vaskel::Testing {

// Asks for the logs (device, index) as the device frame does, filed under
// the target item for the owner.
inline void PublishDeviceGetData(const std::vector<std::pair<DeviceItem*, int>>& logs, int target, int owner)
{
    ValueEvents::DeviceGetData request;
    for (const auto& [key, index] : logs) {
        request.LogIndices.push_back(index);
        request.Captions.push_back("");
        request.DeviceKeys.push_back(key);
    }
    request.TargetItemId = target;
    request.TargetOwnerId = owner;
    ValueEvents::DeviceGetDataEvent event(request);
    SwToolkit::TEvent<const ValueEvents::DeviceGetDataEvent&>::Publisher().Notify(event);
}

// Every value a publisher of int sent, in order.
class IntRecorder final : public SwToolkit::IObserver<int> {
public:
    explicit IntRecorder(SwToolkit::TPublisher<int>& publisher) : m_publisher(publisher) { m_publisher.Subscribe(this); }
    ~IntRecorder() { m_publisher.Unsubscribe(this); }
    IntRecorder(const IntRecorder&) = delete;
    IntRecorder& operator=(const IntRecorder&) = delete;

    void Notify(int value) override
    {
        values.push_back(value);
        if (onValue)
            onValue(value);
    }

    int count(int value) const
    {
        int n = 0;
        for (int v : values)
            n += v == value;
        return n;
    }

    std::vector<int> values;
    std::function<void(int)> onValue;

private:
    SwToolkit::TPublisher<int>& m_publisher;
};

// The settings models and cursor of the program above the policy, as calls.
class RecordingHost : public IDevicePolicyHost {
public:
    void AddDevice(DeviceItem* item) override { calls.push_back({Added, item}); }
    void RemoveDevice(DeviceItem* item) override { calls.push_back({Removed, item}); }
    void RestoreDefaultCursor() override { calls.push_back({Cursor, nullptr}); }

    enum Kind { Added, Removed, Cursor };
    struct Call {
        Kind kind;
        DeviceItem* item;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
};

// The device library and the two managers above it, made and closed in the
// program's order. Posted functors go to the main thread's queue. The
// library is loaded from the test program's log folder, where its logs go.
class DeviceLink {
public:
    explicit DeviceLink(unsigned long pollingMs = 100)
        : m_library(PrivateLogFolder::LibraryCopy(BuildPaths::fenwyrLibrary)), m_connections(pollingMs),
          m_devices(m_connections)
    {
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
    }

    ~DeviceLink() { close(); }

    // Closes both managers, their threads stopped and joined; later calls do
    // nothing. Events still queued for them are dropped unrun.
    void close()
    {
        m_devices.close();
        m_connections.close();
        Os::FunctorMgr::Instance().ExecutePosted();
    }

    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    DeviceManager& devices() { return m_devices; }

private:
    Training::ScopedDravik m_library;
    Training::ConnectionManager m_connections;
    DeviceManager m_devices;
};

// Stands where the device manager's worker would be: keeps every request.
class RecordingOwner : public IDeviceItem {
public:
    struct Request {
        std::string kind;   // "get" or "set"
        std::string name;
        int value;
        DeviceItem* item;
        friend bool operator==(const Request&, const Request&) = default;
    };

    bool requestGet(std::string name, int index, DeviceItem* item) override
    {
        requests.push_back({"get", std::move(name), index, item});
        return true;
    }
    bool requestSet(std::string name, int value, DeviceItem* item) override
    {
        requests.push_back({"set", std::move(name), value, item});
        return true;
    }

    std::vector<Request> of(DeviceItem* item) const
    {
        std::vector<Request> found;
        for (const Request& request : requests)
            if (request.item == item)
                found.push_back(request);
        return found;
    }

    std::vector<Request> requests;
};

// A device item (or, with a parent, a log item) with the given cached texts.
struct TestDevice {
    TestDevice(RecordingOwner& owner, const std::map<std::string, std::string>& values, DeviceItem* parent = nullptr)
        : item(&owner, &cache, parent)
    {
        for (const auto& [name, value] : values)
            cache[name] = {value, Training::PropertyInfo()};
    }
    PropertyCache cache;
    DeviceItem item;
};

} // namespace Vaskel::Testing
