/*
 * Gathers memory blocks into a temporary file and renames it over the target. It lies in the
 * target's folder because a rename cannot cross file systems. The order matters: content is synced
 * before the rename, so the new name cannot reach the disk ahead of its data. Failing steps are
 * reported through errno, which later calls may overwrite.
 */
#include "Common/Storage/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace Vaskel::Storage {
namespace {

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
    // Atomic, so threads draw different numbers; the process id separates processes.
    static std::atomic<unsigned> counter{0};
    return folder + "/.vlf-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

bool WriteAll(int fd, std::span<const FilePart> parts)
{
    std::vector<iovec> pieces;
    pieces.reserve(parts.size());
    for (const FilePart& part : parts) {
        // Empty parts are dropped; with no pieces left, the file is simply empty and the result
        // true.
        if (part.size)
            pieces.push_back(iovec{const_cast<void*>(part.data), part.size});
    }
    std::size_t first = 0;
    while (first < pieces.size()) {
        // writev rejects more than IOV_MAX pieces, so longer lists go out in batches.
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, pieces.data() + first, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Skip what was written; a short write continues inside a piece.
        std::size_t left = static_cast<std::size_t>(written);
        // With pieces of 10 and 20 bytes and 15 written, the first is passed, left becomes 5, and
        // the second resumes at byte 5 with 15 to go.
        while (first < pieces.size() && left >= pieces[first].iov_len)
            left -= pieces[first++].iov_len;
        if (first < pieces.size() && left) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

// Syncing the folder makes the new directory entry itself durable.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);   // best effort: the rename itself has succeeded
        ::close(fd);
    }
}

} // namespace

bool ReplaceFileContent(const std::string& fileName, std::span<const FilePart> parts,
                        std::string* error, int mode)
{
    const auto fail = [error](const char* step) {
        if (error)
            *error = std::string(step) + ": " + std::strerror(errno);
        return false;
    };
    const std::string folder = FolderOf(fileName);
    std::string temporary;
    int fd = -1;
    // Only a name already taken is worth another try; other errors end the loop.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(folder);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode >= 0 ? mode & 0777 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail("create");

    struct stat old;
    // Without a mode or an existing regular file, the permissions from open stay.
    if (mode >= 0)
        ::fchmod(fd, static_cast<mode_t>(mode & 07777));   // whatever the umask
    else if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    const bool written = WriteAll(fd, parts);
    // fsync and close may change errno, so each step's value is kept until the first failure is
    // known.
    const int writeErrno = errno;
    const bool synced = written && ::fsync(fd) == 0;
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !synced || !closed) {
        errno = !written ? writeErrno : !synced ? syncErrno : errno;
        const bool result = fail(!written ? "write" : !synced ? "sync" : "close");
        ::unlink(temporary.c_str());
        return result;
    }
    if (::rename(temporary.c_str(), fileName.c_str()) != 0) {
        // The message is built before unlink can change errno.
        const bool result = fail("rename");
        ::unlink(temporary.c_str());
        return result;
    }
    SyncFolder(folder);
    return true;
}

} // namespace Vaskel::Storage
