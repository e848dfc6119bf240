/*
 * Queues announced devices under one lock that is held just for a single deque operation, so
 * neither side keeps the other waiting long.
 */
#include "SDK/Sorvik/DeviceTracker.h"

namespace Vaskel::Sorvik {

DeviceTracker::DeviceTracker()
{
    HrBeltEvent::Publisher().Subscribe(this);
    GpsOrbEvent::Publisher().Subscribe(this);
}

DeviceTracker::~DeviceTracker()
{
    // Done in the body, while the lock and the queues that Notify uses still exist.
    GpsOrbEvent::Publisher().Unsubscribe(this);
    HrBeltEvent::Publisher().Unsubscribe(this);
}

void DeviceTracker::Notify(const HrBeltEvent& event)
{
    std::lock_guard lock(m_lock);
    m_newBelts.push_back(event.Value());
}

void DeviceTracker::Notify(const GpsOrbEvent& event)
{
    std::lock_guard lock(m_lock);
    m_newGpsSensors.push_back(event.Value());
}

HrBelt* DeviceTracker::NextHrBelt()
{
    std::lock_guard lock(m_lock);
    if (m_newBelts.empty())
        return nullptr;
    HrBelt* belt = m_newBelts.front();
    m_newBelts.pop_front();
    return belt;
}

} // namespace Vaskel::Sorvik
