#include "Common/Communication/Serial/ModemLines.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <sys/ioctl.h>

namespace Vaskel::Communication {
namespace {

class TerminalModemLines : public IModemLines {
public:
    explicit TerminalModemLines(int fd) : m_fd(fd) {}

    bool setRts(bool on) override { return VERIFY(set(TIOCM_RTS, on)); }
    bool setDtr(bool on) override { return VERIFY(set(TIOCM_DTR, on)); }
    bool getCts() override { return status() & TIOCM_CTS; }
    bool getDsr() override { return status() & TIOCM_DSR; }

private:
    // TIOCMBIS and TIOCMBIC touch only the bits in the mask, so the other output lines keep their
    // state.
    bool set(int line, bool on) { return ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0; }
    int status()
    {
        // A failed query counts as all lines off.
        int lines = 0;
        return ioctl(m_fd, TIOCMGET, &lines) == 0 ? lines : 0;
    }

    int m_fd;   // not owned
};

class AbsentModemLines : public IModemLines {
public:
    bool setRts(bool) override { return true; }
    bool setDtr(bool) override { return true; }
    bool getCts() override { return false; }
    bool getDsr() override { return false; }
    bool canChange() const override { return false; }
};

} // namespace

std::unique_ptr<IModemLines> MakeTerminalModemLines(int fd)
{
    int lines = 0;
    // A terminal without modem lines, such as a pseudo-terminal, fails this query.
    if (ioctl(fd, TIOCMGET, &lines) != 0)
        return MakeAbsentModemLines();
    return std::make_unique<TerminalModemLines>(fd);
}

std::unique_ptr<IModemLines> MakeAbsentModemLines()
{
    return std::make_unique<AbsentModemLines>();
}

} // namespace Vaskel::Communication
