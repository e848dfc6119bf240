#include "Common/Storage/CFile.h"

#include <sys/stat.h>

namespace Vaskel::SwToolkit {

CFile::CFile(const std::string& fileName, const char* mode)
{
    if (mode && mode[0] == 'r') {
        struct stat info;
        if (::stat(fileName.c_str(), &info) != 0)
            return;
    }
    m_stream = std::fopen(fileName.c_str(), mode);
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
    struct stat info;
    if (!m_stream || ::fstat(::fileno(m_stream), &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

} // namespace Vaskel::SwToolkit
