/*
 * Works on one of two handles that the constructor chooses: a bare descriptor for plain reading, a
 * C stream for every mode that writes. The other methods branch on which of them is set, and with
 * neither set reads and seeks fail while writes do nothing.
 */
#include "Common/Storage/CFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::SwToolkit {

CFile::CFile(const std::string& fileName, const char* mode)
{
    if (!mode || mode[0] != 'r') {
        m_stream = std::fopen(fileName.c_str(), mode);
        return;
    }
    // Reading: a file that is not there is no error and opens nothing. The
    // file is described once here.
    const bool update = mode[1] == '+' || (mode[1] && mode[2] == '+');
    // "rb" opens for reading only, "r+", "rb+" and "r+b" for both; none of them creates the file.
    const int fd = ::open(fileName.c_str(), (update ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        m_size = static_cast<std::int64_t>(info.st_size);
        m_identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    }
    if (!update) {
        m_fd = fd;
        return;
    }
    // An update also writes: that goes through an unbuffered stream.
    m_stream = ::fdopen(fd, mode);
    // fdopen takes over the descriptor only when it succeeds, so on failure it is still ours to
    // close.
    if (!m_stream) {
        ::close(fd);
        return;
    }
    // Must come before the first operation on the stream.
    std::setvbuf(m_stream, nullptr, _IONBF, 0);
}

CFile::~CFile()
{
    // fclose also closes the descriptor under an update stream; m_fd stayed -1 there, so nothing
    // is closed twice.
    if (m_stream)
        std::fclose(m_stream);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t CFile::readSome(void* buffer, std::size_t bytes)
{
    if (m_stream)
        return std::fread(buffer, 1, bytes, m_stream);
    std::size_t total = 0;
    while (m_fd >= 0 && total < bytes) {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + total, bytes - total,
                                    static_cast<off_t>(m_position));
        // Interrupted by a signal before any byte arrived: try again. A result of 0 is the end of
        // the file.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
        // Advances piece by piece, so after a short read the position stands behind the bytes that
        // did arrive.
        m_position += got;
    }
    return total;
}

bool CFile::read(void* buffer, std::size_t size, std::size_t count)
{
    if (m_stream)
        return std::fread(buffer, size, count, m_stream) == count;
    if (m_fd < 0)
        return false;
    // A product that wraps around would read too little and still report success: with 64 bits,
    // 2^32 items of 2^32 bytes come to 0.
    if (size != 0 && count > static_cast<std::size_t>(-1) / size)
        return false;
    return readSome(buffer, size * count) == size * count;
}

void CFile::write(const void* buffer, std::size_t size, std::size_t count)
{
    if (m_stream)
        std::fwrite(buffer, size, count, m_stream);
}

void CFile::write(const char* text)
{
    if (m_stream && text)
        std::fputs(text, m_stream);
}

bool CFile::seek(std::int64_t offset)
{
    if (offset < 0)
        return false;
    if (m_fd >= 0) {
        // Not checked against the size; a read beyond the end simply gets 0 bytes.
        m_position = offset;
        return true;
    }
    return m_stream && ::fseeko(m_stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t CFile::size() const
{
    if (m_size >= 0 || !m_stream)
        return m_size;
    struct stat info;
    return ::fstat(::fileno(m_stream), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

FileIdentity CFile::identity() const
{
    // A size of 0 or more means that fstat succeeded at opening and the identity was stored with
    // it.
    if (m_size >= 0 || !m_stream)
        return m_identity;
    struct stat info;
    if (::fstat(::fileno(m_stream), &info) != 0)
        return {};
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace Vaskel::SwToolkit
