#pragma once
// DeviceManagerImp: the device manager's worker, its items with their records
// and the steps it runs. Only DeviceManager creates it; see DeviceManager.h.
//
// Threads: requestGet, requestSet, release and destruction on the main
// thread; newDevice on the connection manager's worker (it only queues);
// every library call, every change of the item map and of a record's
// validity on the manager's own worker.
#include "Common/OS/FunctorThread.h"
#include "Common/SWToolkit/Function.h"
#include "SDK/DeviceItem.h"
#include "SDK/DeviceManager.h"
#include "SDK/Dravik.h"
#include "SDK/IPropertyProvider.h"
#include "SDK/PropertyCache.h"
#include "SDK/TrainingDevice.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace Vaskel {

class DeviceManagerImp : public IDeviceItem, public DeviceManager::IDevicePolicy {
public:
    // The record of one item.
    struct deviceItemData {
        std::unique_ptr<Training::TrainingDevice> m_provider;   // device items only
        PropertyCache m_properties;
        bool m_valid = true;   // cleared for good by a failed log read or write
        std::unique_ptr<DeviceItem> m_item;   // the item the record belongs to
    };

    DeviceManagerImp(DeviceManager& facade, Training::ConnectionManager& connections);
    ~DeviceManagerImp() override;

    bool requestGet(std::string name, int index, DeviceItem* item) override;
    bool requestSet(std::string name, int value, DeviceItem* item) override;
    bool release(DeviceItem* item);
    void onDeviceEvent(DeviceItem* item, std::string name, int code) override;

    void newDevice(Training::TrainingDevice device);

private:
    class PostedEvent;
    class DeviceWork;

    // Ends the device work begun for a step that could not be queued.
    bool counted(bool queued);

    void readDevice(Training::TrainingDevice device);
    void readLog(std::string name, int index, DeviceItem* item);
    void writeProperty(std::string name, int value, DeviceItem* item);
    void doRelease(DeviceItem* item);
    // error: the library's code of a failed log read or write, else 0.
    // reason: the library's words for a refused log (error 6), else empty.
    void report(DeviceItem* item, const std::string& name, int code, int error = 0, std::string reason = {});
    void notifyPolicy(DeviceItem* item, std::string name, int code, int error, std::string reason);
    deviceItemData* recordOf(DeviceItem* item);

    DeviceManager& m_facade;
    Training::Dravik& m_library;
    Training::ConnectionManager& m_connections;
    std::map<DeviceItem*, std::unique_ptr<deviceItemData>> m_items;   // worker only
    SwToolkit::TMemberFunction1<DeviceManagerImp, void, Training::TrainingDevice> m_listener;
    // Shared with the events in flight, which may outlive the manager.
    std::shared_ptr<std::atomic<bool>> m_closed;
    std::unique_ptr<Os::FunctorThread<10>> m_worker;
};

} // namespace Vaskel
