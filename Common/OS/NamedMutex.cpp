#include "Common/OS/NamedMutex.h"

#include "Common/OS/RuntimeFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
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

namespace {

int OpenLockFile(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "lock file " + file.string());
    return descriptor;
}

// Takes the lock on the open file without waiting: false when another holds
// it. On an error the descriptor is closed and the error thrown.
bool TryLock(int descriptor, const std::filesystem::path& file)
{
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        if (error != EWOULDBLOCK) {
            ::close(descriptor);
            throw std::system_error(error, std::generic_category(), "lock file " + file.string());
        }
        return false;
    }
    return true;
}

std::filesystem::path ClosingFile(const std::filesystem::path& lockFile)
{
    std::filesystem::path file = lockFile;
    file.replace_extension(".closing");
    return file;
}

} // namespace

TNamedMutex::TNamedMutex(const std::string& name)
    : m_file(RuntimeFolder() / (RuntimeFileName(name) + ".lock"))
{
    m_descriptor = OpenLockFile(m_file);
    if (!TryLock(m_descriptor, m_file)) {
        ::close(m_descriptor);
        m_descriptor = -1;
        m_alreadyExists = true;
    }
}

TNamedMutex::~TNamedMutex()
{
    // Closing the descriptors drops the locks; the files stay for the next start.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (m_closing >= 0)
        ::close(m_closing);
}

bool TNamedMutex::Acquire(std::chrono::milliseconds timeout)
{
    if (m_descriptor >= 0)
        return true;
    const int descriptor = OpenLockFile(m_file);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (TryLock(descriptor, m_file)) {
            m_descriptor = descriptor;
            m_alreadyExists = false;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(descriptor);
            return false;
        }
        // flock has no timed wait: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TNamedMutex::MarkClosing()
{
    if (m_descriptor < 0 || m_closing >= 0)
        return;
    // Without the mark a start meanwhile is handed over as before: the
    // program ends all the same.
    try {
        const std::filesystem::path file = ClosingFile(m_file);
        const int descriptor = OpenLockFile(file);
        if (TryLock(descriptor, file))
            m_closing = descriptor;
        else
            ::close(descriptor);   // another process's mark cannot be ours
    } catch (const std::system_error&) {
    }
}

bool TNamedMutex::HolderClosing() const
{
    if (m_descriptor >= 0)
        return false;
    const std::filesystem::path file = ClosingFile(m_file);
    const int descriptor = OpenLockFile(file);
    const bool closing = !TryLock(descriptor, file);
    // Taken only to look: closing the descriptor lets it go at once.
    ::close(descriptor);
    return closing;
}

} // namespace Vaskel::Os
