#include "Common/Storage/LogBase.h"

namespace Vaskel::Storage {

LogBase::LogBase(const std::string& fileName, LogFile::LoadScope scope) : m_file(fileName)
{
    m_file.Load(scope);
}

LogBase::LogBase(const std::string& fileName, bool read, int mode) : m_file(fileName)
{
    m_file.SetFileMode(mode);
    if (read)
        m_file.Load();
}

// The derived class's fields have flushed themselves by now; the LogFile's
// destructor writes the file when that changed it.
LogBase::~LogBase() = default;

bool LogBase::Save()
{
    for (ILogField* field : m_fields)
        field->Flush();
    return m_file.Save();
}

std::size_t LogBase::HeldSeriesBytes() const
{
    std::size_t bytes = m_file.HeldVectorBytes();
    for (const ILogField* field : m_fields)
        bytes += field->OwnSeriesBytes();
    return bytes;
}

} // namespace Vaskel::Storage
