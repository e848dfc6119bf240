#pragma once
// The modem control lines of a port: RTS and DTR out, CTS and DSR in. A real
// serial device answers through its driver; a pseudo-terminal has no lines,
// so whoever plays the far end (a simulated device) supplies an object of
// its own through the port table.
#include <memory>

namespace Vaskel::Communication {

class IModemLines {
public:
    virtual ~IModemLines() = default;
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool getCts() = 0;
    virtual bool getDsr() = 0;
    // False for lines that never change (none there), so nobody needs to
    // keep looking at them.
    virtual bool canChange() const { return true; }
};

// The lines of an open terminal device, through its driver.
std::unique_ptr<IModemLines> MakeTerminalModemLines(int fd);

// Lines that are not there: outputs are kept, inputs read off.
std::unique_ptr<IModemLines> MakeAbsentModemLines();

} // namespace Vaskel::Communication
