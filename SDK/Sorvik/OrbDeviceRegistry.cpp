/*
 * Turns the process-wide broadcast event into calls on one object per device id. Notify looks the
 * id up, creates and announces the device if it is new, then hands it the broadcast, all under one
 * hold of the lock. The two queries take the same lock, so they wait while a broadcast is being
 * handled.
 */
#include "SDK/Sorvik/OrbDeviceRegistry.h"

#include "SDK/Sorvik/GpsOrb.h"
#include "SDK/Sorvik/HrBelt.h"

namespace Vaskel::Sorvik {

using Devices = std::vector<std::shared_ptr<IOrbDevice>>;
using DevicesLock = Os::TSynchronized<Devices>::Lock;

OrbDeviceRegistry::OrbDeviceRegistry(TickClock clock) : m_clock(clock)
{
    OrbDataEventBase::Publisher().Subscribe(this);
}

OrbDeviceRegistry::~OrbDeviceRegistry()
{
    OrbDataEventBase::Publisher().Unsubscribe(this);
}

std::size_t OrbDeviceRegistry::FindLocked(const Devices& devices, std::uint32_t id) const
{
    // Not found is the size of the list. Notify relies on this twice: to see that the device is
    // new and, after push_back, as the new device's index.
    std::size_t index = 0;
    while (index < devices.size() && devices[index]->GetId() != id)
        ++index;
    return index;
}

std::size_t OrbDeviceRegistry::FindDevice(std::uint32_t id)
{
    DevicesLock lock(m_devices);
    return FindLocked(lock.Value(), id);
}

std::size_t OrbDeviceRegistry::DeviceCount()
{
    DevicesLock lock(m_devices);
    return lock.Value().size();
}

void OrbDeviceRegistry::Notify(const OrbDataEventBase& event)
{
    const OrbData& data = event.Value();
    DevicesLock lock(m_devices);
    Devices& devices = lock.Value();
    const std::size_t index = FindLocked(devices, data.id);
    if (index == devices.size()) {
        switch (DeviceType(data.id)) {
        case HrBeltDeviceType: {
            auto belt = std::make_shared<HrBelt>(data.id, m_clock);
            devices.push_back(belt);
            // Observers get the belt before its first Handle and run with the registry's lock
            // held.
            SwToolkit::TValueEvent<HrBelt*> announce(belt.get());
            SwToolkit::TValueEvent<HrBelt*>::Publisher().Notify(announce);
            break;
        }
        case GpsDeviceType: {
            auto sensor = std::make_shared<GpsOrb>(data.id);
            devices.push_back(sensor);
            SwToolkit::TValueEvent<GpsOrb*> announce(sensor.get());
            SwToolkit::TValueEvent<GpsOrb*>::Publisher().Notify(announce);
            break;
        }
        default:
            return;   // not a device the monitor knows; every later broadcast is tested again
        }
    }
    devices[index]->Handle(data);
}

} // namespace Vaskel::Sorvik
