/*
 * Opens, checks and locks a device path; a failure at any step leaves fd at -1, so the caller owns
 * a descriptor only on ErrorNone.
 */
#include "Common/Communication/Serial/TerminalDevice.h"

#include "Common/Communication/Serial/CommPortConstants.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Communication {
namespace {

int ErrorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return CommPortConstants::ErrorNoSuchPort;
    case EACCES:
    case EPERM:
    case EBUSY:
    // What flock reports under LOCK_NB when the lock is held elsewhere.
    case EWOULDBLOCK:
        return CommPortConstants::ErrorBusy;
    default:
        return CommPortConstants::ErrorOpenFailed;
    }
}

} // namespace

int TerminalDevice::Open(const std::string& path, int& fd)
{
    // O_NONBLOCK also keeps the open itself from waiting for a carrier signal.
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ErrorOf(errno);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
        ::close(fd);
        fd = -1;
        return CommPortConstants::ErrorOpenFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        fd = -1;
        return ErrorOf(error);
    }
    return CommPortConstants::ErrorNone;
}

int TerminalDevice::Probe(const std::string& path)
{
    int fd = -1;
    // The lock belongs to this one open, so a device already open in this same process also
    // reports busy.
    const int error = Open(path, fd);
    if (fd >= 0)
        ::close(fd);
    return error;
}

} // namespace Vaskel::Communication
