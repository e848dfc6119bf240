/*
 * Each notified value either extends a run of invalid readings or ends it, and the run's length
 * decides when silence is reported.
 */
#include "Programs/Monitor/BeltManager/BeltActive.h"

#include "Programs/Monitor/MonitorEvents.h"

namespace Vaskel::Monitor {

BeltActive::BeltActive(ModelToolkit::IValueModel<int>& hrModel, int beltId) : m_hrModel(&hrModel), m_beltId(beltId)
{
    m_hrModel->Subscribe(this);
}

BeltActive::~BeltActive()
{
    m_hrModel->Unsubscribe(this);
}

void BeltActive::OnHrChanged()
{
    const int value = m_hrModel->GetValue();
    if (value < 1 || value > 254) {
        ++m_invalidCount;
    } else {
        m_invalidCount = 0;
        // Starts true, so a belt that was never reported silent publishes nothing here on its
        // first valid value.
        if (!m_active) {
            m_active = true;
            IsBeltPairedEvent event(IsBeltPairedData{m_beltId});
            IsBeltPairedEvent::Publisher().Notify(event);
        }
    }
    if (m_invalidCount >= SilentValues) {
        m_active = false;
        BeltNotActiveEvent event(BeltNotActiveData{m_beltId});
        BeltNotActiveEvent::Publisher().Notify(event);
    }
}

} // namespace Vaskel::Monitor
