#pragma once
// A pseudo-terminal pair for a simulated device: the device plays on the
// master side; the code under test opens the slave path like a real serial
// device. The pair keeps a slave descriptor of its own so that the host
// closing and reopening its port is not a hang-up. Pulling the cable closes
// the master end: the host then sees its device go away and the slave path
// is gone. The pair's own slave descriptor stays until the pair is
// destroyed, so that the kernel does not give the terminal's number (and so
// its path) to the next pseudo-terminal any process opens while a port
// setting of the test may still name that path: a library that went on
// looking for the pulled device would open and talk to another test's
// device.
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
    // Closes the master end: the cable is pulled.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace Vaskel::Testing
