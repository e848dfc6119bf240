/*
 * Refuses to read a file of the wrong kind or owner, and passes that decision to LogBase.
 */
#include "MonitorLink/Files/ExchangeFile.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Monitor {

bool ExchangeFile::MayRead(const std::string& path)
{
    struct stat info;
    // lstat does not follow a symbolic link, so the link itself is examined and fails the regular
    // file test below.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return true;   // nothing there to read
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        return true;
    DebugTrace() << "Exchange file not read, not a plain file of this user: " << path << "\n";
    return false;
}

ExchangeFile::ExchangeFile(const std::string& path) : LogBase(path, MayRead(path), FileMode) {}

} // namespace Vaskel::Monitor
