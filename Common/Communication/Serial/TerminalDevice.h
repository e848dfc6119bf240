#pragma once
// Opening a serial device path the way a port needs it: read and write, not
// as the controlling terminal, non-blocking, and held exclusively (an
// advisory lock that also holds against root, unlike TIOCEXCL).
#include <string>

namespace Vaskel::Communication {

struct TerminalDevice {
    // Opens and locks the device; returns 0 and the descriptor, or the port
    // error: 3 no such device, 5 busy or not permitted, 2 anything else
    // (including a path that is not a character device).
    static int Open(const std::string& path, int& fd);
    // Whether the device could be opened now (0), or why not.
    static int Probe(const std::string& path);
};

} // namespace Vaskel::Communication
