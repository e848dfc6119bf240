#pragma once
// OrbDeviceRegistry: one device object per device id heard. The first
// broadcast of a belt (type 0x0204) or GPS sensor (0x0203) creates its
// object, announces it (TValueEvent<HrBelt*> or TValueEvent<GpsOrb*>) and
// then hands it the broadcast; other types are dropped. Devices are never
// removed: a belt that falls silent and comes back is the same object, and
// pointers handed out stay valid as long as the registry lives.
//
// Subscribes to OrbDataEvent in its constructor (before any receiver thread
// starts) and unsubscribes in its destructor (after they stopped). Notify
// runs on the publishing thread under the registry's lock, which is always
// taken before a belt's lock or the tracker's.
#include "SDK/Sorvik/OrbData.h"
#include "SDK/Sorvik/TickClock.h"

#include "Common/OS/Synchronized.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vaskel::Sorvik {

class IOrbDevice;

class OrbDeviceRegistry : public OrbDataObserver, private SwToolkit::NoCopy {
public:
    explicit OrbDeviceRegistry(TickClock clock = SystemTick);
    ~OrbDeviceRegistry();

    void Notify(const OrbDataEventBase& event) override;

    // The position of the device with that id; the device count when none.
    std::size_t FindDevice(std::uint32_t id);
    std::size_t DeviceCount();

private:
    std::size_t FindLocked(const std::vector<std::shared_ptr<IOrbDevice>>& devices, std::uint32_t id) const;

    const TickClock m_clock;
    Os::TSynchronized<std::vector<std::shared_ptr<IOrbDevice>>> m_devices;
};

} // namespace Vaskel::Sorvik
