/*
 * Lists the ports of the port table as pairs of number and description, and finds one of them by
 * its number.
 */
#include "Common/Communication/Serial/PortInfo.h"

#include "Common/Communication/Serial/PortTable.h"
#include "Common/Communication/Serial/TerminalDevice.h"

namespace Vaskel::Communication {

PortInfo::PortInfo(int portNumber)
{
    if (portNumber <= 0)
        return;
    std::vector<PortInfo> ports;
    // Searched without the open test, so a port that is in use is found as well.
    enumeratePorts(ports, false);
    for (const PortInfo& port : ports) {
        if (port.m_portNumber == portNumber)
            *this = port;
    }
}

int PortInfo::enumeratePorts(std::vector<PortInfo>& ports, bool openTest)
{
    ports.clear();
    for (const PortEntry& entry : PortTable::Instance().ports()) {
        // The probe returns 0 for a port that can be opened; others are left out.
        if (openTest && TerminalDevice::Probe(entry.path) != 0)
            continue;
        ports.emplace_back(entry.number, entry.description);
    }
    return static_cast<int>(ports.size());
}

} // namespace Vaskel::Communication
