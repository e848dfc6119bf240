#include "testing/SimulatedDevices/PseudoTerminal.h"

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace Vaskel::Testing {

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        throw std::runtime_error(std::string("cannot open ") + name);
    std::string folder = (std::filesystem::temp_directory_path() / "trevalix-tty-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("no folder for the link to " + std::string(name));
    m_folder = folder;
    m_slavePath = m_folder + "/tty";
    if (::symlink(name, m_slavePath.c_str()) != 0) {
        removeLink();
        throw std::runtime_error("no link to " + std::string(name));
    }
    // Raw from the start: no echo or line editing before the host configures it.
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

void PseudoTerminal::hangUp()
{
    removeLink();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PseudoTerminal::removeLink()
{
    if (m_folder.empty())
        return;
    ::unlink(m_slavePath.c_str());
    ::rmdir(m_folder.c_str());
    m_folder.clear();
}

} // namespace Vaskel::Testing
