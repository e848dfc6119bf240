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
    // Reading: a file that is not there is no error and opens no stream.
    // The file is described once here; reads go straight to it, since the
    // engine reads whole blocks and a buffer would only add a copy.
    const bool update = mode[1] == '+' || (mode[1] && mode[2] == '+');
    const int fd = ::open(fileName.c_str(), (update ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        m_size = static_cast<std::int64_t>(info.st_size);
        m_identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    }
    m_stream = ::fdopen(fd, mode);
    if (!m_stream) {
        ::close(fd);
        return;
    }
    std::setvbuf(m_stream, nullptr, _IONBF, 0);
}

CFile::~CFile()
{
    if (m_stream)
        std::fclose(m_stream);
}

bool CFile::read(void* buffer, std::size_t size, std::size_t count)
{
    return m_stream && std::fread(buffer, size, count, m_stream) == count;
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
    return m_stream && offset >= 0 && ::fseeko(m_stream, static_cast<off_t>(offset), SEEK_SET) == 0;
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
    if (m_size >= 0 || !m_stream)
        return m_identity;
    struct stat info;
    if (::fstat(::fileno(m_stream), &info) != 0)
        return {};
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace Vaskel::SwToolkit
