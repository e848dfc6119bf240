/*
 * Passes calls on to the single PosixCommPort it owns and adds two things on the way. Null buffers
 * are refused here, and port numbers are turned into table entries with a device path. The table
 * is searched again at each open or availability check, so a port added later is found by an
 * existing object. Settings, state and the last error all live in the implementation.
 */
#include "Common/Communication/Serial/CommPort.h"

#include "Common/Communication/Serial/PosixCommPort.h"

#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel::Communication {

CommPort::CommPort() : m_pImpl(std::make_unique<PosixCommPort>()) {}

CommPort::~CommPort() = default;

bool CommPort::write(const unsigned char* data, unsigned length)
{
    // A null buffer is refused even for length 0, which the implementation would accept.
    if (!VERIFY(data))
        return false;
    return m_pImpl->write(data, length);
}

int CommPort::read(unsigned char* dest, unsigned length, unsigned timeoutMs)
{
    if (!VERIFY(dest))
        return 0;
    return m_pImpl->read(dest, length, timeoutMs);
}

bool CommPort::reconfigure(const unsigned char* data, unsigned length)
{
    if (!VERIFY(data))
        return false;
    return m_pImpl->reconfigure(data, length);
}

bool CommPort::open(int portNumber)
{
    const std::optional<PortEntry> port = PortTable::Instance().find(portNumber);
    if (!port) {
        DebugTrace() << "Can not open COM" << portNumber << "\n";
        // An unknown number still goes through the implementation, so that the last error is set
        // there as for other failed opens. Number 7 becomes the path "/nonexistent/COM7".
        PortEntry missing;
        missing.number = portNumber;
        missing.path = "/nonexistent/COM" + std::to_string(portNumber);
        return m_pImpl->open(missing);   // fails with "no such port"
    }
    return m_pImpl->open(*port);
}

bool CommPort::isAvailable(int portNumber)
{
    std::optional<PortEntry> port = PortTable::Instance().find(portNumber);
    if (!port) {
        // The number can stay 0 here because the check uses only the path.
        port = PortEntry{};
        port->path = "/nonexistent/COM" + std::to_string(portNumber);
    }
    return m_pImpl->isAvailable(*port);
}

bool CommPort::close() { return m_pImpl->close(); }
bool CommPort::isOpen() const { return m_pImpl->isOpen(); }
int CommPort::openOn() const { return m_pImpl->openOn(); }
unsigned CommPort::bytesAvailable() { return m_pImpl->bytesAvailable(); }
bool CommPort::flushInput() { return m_pImpl->flushInput(); }
bool CommPort::setRts(bool on) { return m_pImpl->setRts(on); }
bool CommPort::setDtr(bool on) { return m_pImpl->setDtr(on); }
bool CommPort::getCts() { return m_pImpl->getCts(); }
bool CommPort::getDsr() { return m_pImpl->getDsr(); }
int CommPort::getLastError() const { return m_pImpl->getLastError(); }

bool CommPort::configurate(int baudRate, int dataBits, int parity, int stopBits)
{
    return m_pImpl->configurate(baudRate, dataBits, parity, stopBits);
}

bool CommPort::setHandshaking(int mode, bool halfDuplex, unsigned char xon, unsigned char xoff)
{
    return m_pImpl->setHandshaking(mode, halfDuplex, xon, xoff);
}

void CommPort::subscribe(SwToolkit::IObserver<EventSet>* observer)
{
    m_pImpl->subscribe(observer);
}

void CommPort::unsubscribe(SwToolkit::IObserver<EventSet>* observer)
{
    m_pImpl->unsubscribe(observer);
}

} // namespace Vaskel::Communication
