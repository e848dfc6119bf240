#include "Common/OS/FileReplace.h"

#include "Common/OS/ProcessIdentity.h"
#include "Common/OS/WriterHasEnded.h"

#include <atomic>
#include <climits>
#include <optional>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace Vaskel::Os {
namespace {

// The fuzz build replaces files millions of times in a memory file system:
// flushing to disk there only costs time.
#ifdef TREVALIX_FUZZ_NO_SYNC
constexpr bool SyncToDisk = false;
#else
constexpr bool SyncToDisk = true;
#endif

std::string FolderOf(const std::string& fileName)
{
    const auto slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// A short name beside the target, so that a target name near the file
// system's length limit still gets a temporary file.
std::string TemporaryName(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    return TemporaryFileName(folder, ++counter);
}

bool WriteParts(int fd, std::span<const FilePart> parts)
{
    std::vector<iovec> pieces;
    pieces.reserve(parts.size());
    for (const FilePart& part : parts) {
        if (part.size)
            pieces.push_back(iovec{const_cast<void*>(part.data), part.size});
    }
    std::size_t first = 0;
    while (first < pieces.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, pieces.data() + first, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Skip what was written; a short write continues inside a piece.
        std::size_t left = static_cast<std::size_t>(written);
        while (first < pieces.size() && left >= pieces[first].iov_len)
            left -= pieces[first++].iov_len;
        if (first < pieces.size() && left) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);   // best effort: the rename itself has succeeded
        ::close(fd);
    }
}

// Once per folder and process: a crashed save leaves its temporary file,
// the size of the file it replaced, for ever otherwise.
void RemoveStaleTemporariesOnce(const std::string& folder)
{
    // Never destroyed: logs still cached when the process exits save from
    // the destructors of other statics, after this one would be gone.
    static std::mutex& lock = *new std::mutex;
    static std::set<std::string>& cleaned = *new std::set<std::string>;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!cleaned.insert(folder).second)
            return;
    }
    RemoveStaleTemporaries(folder);
}

// Creates an empty temporary file beside the target; -1 when none could be made.
int CreateTemporary(const std::string& folder, std::string& temporary, int mode)
{
    RemoveStaleTemporariesOnce(folder);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(folder);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode >= 0 ? mode & 0777 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

// The temporary file gets the caller's permission bits (`mode` >= 0) or the
// old file's, goes to disk and replaces the old file; the folder follows.
// Closes fd; removes the temporary on failure. `step` names what failed.
bool Commit(int fd, const std::string& temporary, const std::string& fileName, int mode, const char*& step,
            bool durable = SyncToDisk)
{
    struct stat old;
    if (mode >= 0)
        ::fchmod(fd, static_cast<mode_t>(mode & 07777));   // whatever the umask
    else if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    const bool synced = !durable || ::fsync(fd) == 0;
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        errno = !synced ? syncErrno : errno;
        step = !synced ? "sync" : "close";
    } else if (::rename(temporary.c_str(), fileName.c_str()) != 0) {
        step = "rename";
    } else {
        if (durable)
            SyncFolder(FolderOf(fileName));
        return true;
    }
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return false;
}

bool Fail(std::string* error, const char* step)
{
    if (error)
        *error = std::string(step) + ": " + std::strerror(errno);
    return false;
}

} // namespace


std::string TemporaryFileName(const std::string& folder, unsigned long long n)
{
    return folder + "/.vlf-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

long TemporaryOwner(std::string_view name)
{
    constexpr std::string_view Prefix = ".vlf-";
    constexpr std::string_view Suffix = ".tmp";
    for (std::string_view side : {"-journal", "-wal", "-shm"})
        if (name.ends_with(side)) {
            name.remove_suffix(side.size());
            break;
        }
    if (!name.starts_with(Prefix) || !name.ends_with(Suffix) || name.size() <= Prefix.size() + Suffix.size())
        return 0;
    const std::string_view numbers = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !PlainNumber(numbers.substr(dash + 1), ULLONG_MAX))
        return 0;
    const std::optional<unsigned long long> pid = PlainNumber(numbers.substr(0, dash), INT_MAX);
    return pid ? static_cast<long>(*pid) : 0;
}

int RemoveStaleTemporaries(const std::string& folder, long writer)
{
    std::vector<std::filesystem::path> stale;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const long owner = TemporaryOwner(it->path().filename().string());
        if (owner <= 0 || (writer > 0 && owner != writer))
            continue;
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        // Only files of processes that have ended: a live one may be writing.
        if (WriterHasEnded(owner, status.st_mtim))
            stale.push_back(it->path());
    }
    int removed = 0;
    for (const std::filesystem::path& file : stale)
        removed += ::unlink(file.c_str()) == 0 ? 1 : 0;
    return removed;
}

namespace {

bool Replace(const std::string& fileName, std::span<const FilePart> parts, std::string* error, int mode,
             bool durable)
{
    std::string temporary;
    const int fd = CreateTemporary(FolderOf(fileName), temporary, mode);
    if (fd < 0)
        return Fail(error, "create");
    if (!WriteParts(fd, parts)) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = saved;
        return Fail(error, "write");
    }
    const char* step = nullptr;
    return Commit(fd, temporary, fileName, mode, step, durable) || Fail(error, step);
}

} // namespace

bool ReplaceFileContent(const std::string& fileName, std::span<const FilePart> parts, std::string* error,
                        int mode)
{
    return Replace(fileName, parts, error, mode, SyncToDisk);
}

bool ReplaceRuntimeFileContent(const std::string& fileName, std::span<const FilePart> parts, std::string* error)
{
    return Replace(fileName, parts, error, -1, false);
}

bool ReplaceFileBy(const std::filesystem::path& fileName,
                   const std::function<bool(const std::filesystem::path& temporary)>& write, std::string* error)
{
    std::string temporary;
    int fd = CreateTemporary(FolderOf(fileName.string()), temporary, -1);
    if (fd < 0)
        return Fail(error, "create");
    ::close(fd);
    bool written = false;
    try {
        written = write(temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The writer may have replaced the file under the name; what counts is
    // what the name holds now.
    fd = written ? ::open(temporary.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = written ? saved : EIO;
        return Fail(error, "write");
    }
    const char* step = nullptr;
    return Commit(fd, temporary, fileName.string(), -1, step) || Fail(error, step);
}

} // namespace Vaskel::Os
