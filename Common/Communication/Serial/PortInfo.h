#pragma once
// A present serial port: its number and description, as the drivers search
// for their cables by description.
#include <string>
#include <vector>

namespace Vaskel::Communication {

class PortInfo {
public:
    PortInfo() = default;
    // The port with that number (number 0 and an empty text when none has it).
    explicit PortInfo(int portNumber);
    PortInfo(int portNumber, std::string description)
        : m_portNumber(portNumber), m_description(std::move(description))
    {
    }

    // Fills the list sorted by number and returns its length. With the open
    // test only ports that can be opened right now are listed.
    static int enumeratePorts(std::vector<PortInfo>& ports, bool openTest);

    int m_portNumber = 0;
    std::string m_description;
};

} // namespace Vaskel::Communication
