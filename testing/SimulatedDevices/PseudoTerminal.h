#pragma once
// A pseudo-terminal pair for a simulated device: the device plays on the
// master side; the code under test opens the slave path like a real serial
// device. The pair keeps a slave descriptor of its own so that the host
// closing and reopening its port is not a hang-up. Pulling the cable closes
// the master end: the host then sees its device go away and the slave path
// is gone.
//
// The path handed out is not the terminal's own (/dev/pts/<n>) but a link
// to it in a folder of this pair alone, removed before the terminal's number
// is given back. The kernel gives every number back to the next terminal
// any process opens, lowest first, so that a port setting or port list that
// still names a gone device (a test's setting, a library still looking for
// the pulled device, a scan that listed the port just before) would open
// another test's device, here or in a test process running beside, and
// take it (its lock) or talk to it. A link's name is never given again: a
// look through it after the device went finds nothing.
//
// The folder notes the process that made it (Os::MakeOwnedFolder): a process
// killed with its device still there leaves it, and the next pair made on
// the machine removes it once that process has ended.
#include <string>

namespace Vaskel::Testing {

class PseudoTerminal {
public:
    PseudoTerminal();   // throws std::runtime_error when no pair can be made
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return m_master; }
    // The path the code under test opens: the link to the slave side.
    const std::string& slavePath() const { return m_slavePath; }
    bool connected() const { return m_master >= 0; }
    // Closes the master end and removes the link: the cable is pulled.
    void hangUp();

private:
    void removeLink();

    int m_master = -1;
    int m_slave = -1;
    std::string m_folder;      // the pair's own folder, holding the link
    std::string m_slavePath;
};

} // namespace Vaskel::Testing
