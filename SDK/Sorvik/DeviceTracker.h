#pragma once
// DeviceTracker: keeps the belts and GPS sensors that the registry announces
// until the belt manager takes them on the user-interface thread. The
// announcements come on the receiver's thread; taking never waits.
//
// Subscribes in its constructor, unsubscribes in its destructor; it must be
// created before the receiver side so that it misses no announcement. Holds
// plain pointers: the registry owns the devices.
#include "SDK/Sorvik/GpsOrb.h"
#include "SDK/Sorvik/HrBelt.h"

#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueEvent.h"

#include <deque>
#include <mutex>

namespace Vaskel::Sorvik {

using HrBeltEvent = SwToolkit::TValueEvent<HrBelt*>;
using GpsOrbEvent = SwToolkit::TValueEvent<GpsOrb*>;

class DeviceTracker : public SwToolkit::IObserver<const HrBeltEvent&>,
                      public SwToolkit::IObserver<const GpsOrbEvent&>,
                      private SwToolkit::NoCopy {
public:
    DeviceTracker();
    ~DeviceTracker();

    void Notify(const HrBeltEvent& event) override;
    void Notify(const GpsOrbEvent& event) override;

    // The oldest belt not taken yet, or null at once.
    HrBelt* NextHrBelt();

private:
    std::mutex m_lock;
    std::deque<HrBelt*> m_newBelts;
    std::deque<GpsOrb*> m_newGpsSensors;   // one entry per sensor; nothing takes them yet
};

} // namespace Vaskel::Sorvik
