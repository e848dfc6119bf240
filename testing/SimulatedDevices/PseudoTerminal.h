#pragma once
// A pseudo-terminal pair for a simulated device: the device plays on the
// master side; the code under test opens the slave path like a real serial
// device. The pair keeps a slave descriptor of its own so that the host
// closing and reopening its port is not a hang-up; pulling the cable closes
// both, and the host then sees its device go away.
#include <string>

namespace Vaskel::Testing {

class PseudoTerminal {
public:
    PseudoTerminal();   // throws std::runtime_error when no pair can be made
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return m_master; }
    const std::string& slavePath() const { return m_slavePath; }
    bool connected() const { return m_master >= 0; }
    // Closes both ends the device holds: the cable is pulled.
    void close();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace Vaskel::Testing
