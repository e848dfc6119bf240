#include "testing/SimulatedDevices/PseudoTerminal.h"

#include "Common/OS/OwnedFolders.h"

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace Vaskel::Testing {

namespace {

constexpr const char* FolderPrefix = "trevalix-tty-";

void RemoveFoldersOfEndedProcesses()
{
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error)
        Os::RemoveFoldersOfEndedOwners(temp, FolderPrefix);
}

// A kill test's child that made a pair is killed with it: when the test
// program ends, the folders of its killed children go as well.
struct RemovalAtExit {
    ~RemovalAtExit() { RemoveFoldersOfEndedProcesses(); }
} g_removalAtExit;

} // namespace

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
    // A test process killed with its device still plugged in (a kill test's
    // child) could not remove its pair's folder: the folders name their
    // process, and those of ended processes go here.
    RemoveFoldersOfEndedProcesses();
    try {
        m_folder = Os::MakeOwnedFolder(std::filesystem::temp_directory_path(), FolderPrefix).string();
    } catch (...) {
        ::close(m_slave);
        ::close(m_master);
        throw;
    }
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
    // The link and the owner note; the link is removed, never followed.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    m_folder.clear();
}

} // namespace Vaskel::Testing
