/*
 * Lays out a storage file as header, text and binary elements, and hands the pieces to
 * ReplaceFileContent without joining them.
 */
#include "Common/Storage/LogWriter.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstdint>

namespace Vaskel::Storage {

template <class T>
std::string TLogWriter<T>::Header() const
{
    const auto offset = static_cast<std::uint32_t>(8 + m_text.size());
    std::string header = "$VLF";
    // Lowest byte first: 300 bytes of text give offset 308, stored as 34 01 00 00 in hex.
    for (int shift = 0; shift < 32; shift += 8)
        header.push_back(static_cast<char>((offset >> shift) & 0xFF));
    return header;
}

template <class T>
bool TLogWriter<T>::Write() const
{
    const std::string header = Header();
    std::vector<FilePart> parts;
    parts.reserve(2 + m_binary.size());
    // The parts only point to their bytes, so `header` has to stay alive until the call below
    // returns.
    parts.push_back(FilePart{header.data(), header.size()});
    parts.push_back(FilePart{m_text.data(), m_text.size()});
    parts.insert(parts.end(), m_binary.begin(), m_binary.end());
    std::string error;
    if (ReplaceFileContent(m_fileName, parts, &error, m_mode))
        return true;
    DebugTrace() << "LogWriter: cannot write '" << m_fileName << "' (" << error << ")\n";
    return false;
}

template class TLogWriter<unsigned char>;

} // namespace Vaskel::Storage
