#include "Common/OS/NamedMutex.h"

#include "Common/OS/RuntimeFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace Vaskel::Os {

std::string RuntimeFileName(const std::string& name)
{
    std::string result = name.empty() ? std::string("_") : name;
    for (char& c : result) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain)
            c = '_';
    }
    if (result.front() == '.')
        result.front() = '_';
    return result;
}

TNamedMutex::TNamedMutex(const std::string& name)
{
    const std::filesystem::path file = RuntimeFolder() / (RuntimeFileName(name) + ".lock");
    m_descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "lock file " + file.string());
    while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(m_descriptor);
        m_descriptor = -1;
        if (error != EWOULDBLOCK)
            throw std::system_error(error, std::generic_category(), "lock file " + file.string());
        m_alreadyExists = true;
        break;
    }
}

TNamedMutex::~TNamedMutex()
{
    // Closing the descriptor drops the lock; the file stays for the next start.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace Vaskel::Os
