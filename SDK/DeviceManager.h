#pragma once
// DeviceManager: takes over every device the connection manager opens, reads
// all its properties into a cache on a worker of its own and announces it to
// the device policy as a DeviceItem. Log reads and property writes the policy
// asks for through an item run on that worker too; every outcome reaches the
// policy as an event on the main thread (posted through FunctorMgr), in the
// order the worker reported them.
//
// Main thread only. Create it after the connection manager and close it
// before the connection manager closes (closing detaches it from the
// connection manager and destroys its items, which closes their devices,
// while the library is still bound). After close only setPolicy, getPolicy
// and the destructor may be called, and no item may be used.
#include "Common/OS/Singleton.h"

#include <memory>
#include <string>
#include <utility>

namespace Vaskel {

namespace Training {
class ConnectionManager;
}

class DeviceItem;
class DeviceManagerImp;

class DeviceManager : public SwToolkit::TSingleton<DeviceManager> {
public:
    // What the application does with devices; called on the main thread.
    class IDevicePolicy {
    public:
        virtual ~IDevicePolicy() = default;
        virtual void onDeviceEvent(DeviceItem* item, std::string name, int code) = 0;
        // A log request that failed, with the device library's error code
        // (0 when it gave none) and, for a log whose data it refused, the
        // failed check in its words (else empty). By default just the
        // ReadFailed event.
        virtual void onReadFailed(DeviceItem* item, std::string name, int error, std::string reason)
        {
            (void)error;
            (void)reason;
            onDeviceEvent(item, std::move(name), ReadFailed);
        }
        // A write request that failed, with the device library's error code
        // (0 when the write was refused before it reached the library). By
        // default just the WriteFailed event.
        virtual void onWriteFailed(DeviceItem* item, std::string name, int error)
        {
            (void)error;
            onDeviceEvent(item, std::move(name), WriteFailed);
        }
    };

    // Event codes of onDeviceEvent.
    enum Event {
        DeviceConnected = 0,   // a new device item, name empty: its cache is complete
        LogRead = 2,           // a new log item (parent: the device item), the request's name
        ReadFailed = 3,        // the device item of a log request that failed
        WriteDone = 4,         // the item of a write request that succeeded
        WriteFailed = 5,       // the item of a write request that failed or was refused
    };

    // Works with the process's connection manager.
    DeviceManager();
    // Works with this one, which must outlive the manager's close.
    explicit DeviceManager(Training::ConnectionManager& connections);
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // Not owned; null withdraws it (the policy passes itself and null).
    void setPolicy(IDevicePolicy* policy);
    // The policy, else the manager's fallback (which only traces), else null.
    IDevicePolicy* getPolicy();
    // The model names the connection manager polls ("K7;BREVANT;TOLLAN").
    void setDevices(const std::string& devices);
    // Gives a device item back: the item and its record are destroyed on the
    // worker and the device handed to the connection manager, which closes
    // it. No event follows. Log items read from it stay. False when the
    // worker is stopping.
    bool release(DeviceItem* item);
    void close();

private:
    Training::ConnectionManager* m_connections;   // not owned
    IDevicePolicy* m_policy = nullptr;
    std::unique_ptr<DeviceManagerImp> m_imp;
};

} // namespace Vaskel
