/*
 * Keeps the settings and the subscriber list that an implementation builds on. Settings are stored
 * first and reach the device through doConfigurate and doSetHandshaking, at once only while the
 * port is open.
 */
#include "Common/Communication/Serial/CommPortAbs.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/Lock.h"

namespace Vaskel::Communication {

using EventGuard = SwToolkit::TLock<Os::CriticalSection>;

bool CommPortAbs::reconfigure(const unsigned char*, unsigned)
{
    if (!m_open)
        return true;
    // The result is kept aside so that the handshake is applied even when the configuration
    // failed; a plain && would skip it.
    const bool configured = doConfigurate();
    return doSetHandshaking() && configured;
}

bool CommPortAbs::configurate(int baudRate, int dataBits, int parity, int stopBits)
{
    m_configuration = Configuration{baudRate, dataBits, parity, stopBits};
    return m_open ? doConfigurate() : true;
}

bool CommPortAbs::setHandshaking(int mode, bool halfDuplex, unsigned char xon, unsigned char xoff)
{
    // Half duplex turns RTS itself; a handshake on the same line cannot work.
    if (!VERIFY(!(halfDuplex && HandShakeOff != mode))) {
        // Refused before anything is stored, so the earlier handshake stays in force.
        m_lastError = ErrorInvalidSetting;
        return false;
    }
    m_handshake = Handshake{mode, halfDuplex, xon, xoff};
    return m_open ? doSetHandshaking() : true;
}

void CommPortAbs::subscribe(SwToolkit::IObserver<EventSet>* observer)
{
    EventGuard guard(m_eventLock);
    m_publisher.Subscribe(observer);
}

void CommPortAbs::unsubscribe(SwToolkit::IObserver<EventSet>* observer)
{
    EventGuard guard(m_eventLock);
    m_publisher.Unsubscribe(observer);
}

void CommPortAbs::publish(EventSet events)
{
    if (!events)
        return;
    // Held during the whole notification, so an unsubscribe on another thread returns only after a
    // running notification has ended.
    EventGuard guard(m_eventLock);
    m_publisher.Notify(events);
}

} // namespace Vaskel::Communication
