#include "Common/Storage/fuzz/MemoryFiles.h"

#include "Common/OS/FileReplace.h"
#include "Common/Storage/CFile.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace Vaskel::Storage::FuzzFiles {
namespace {

struct File {
    std::shared_ptr<const std::string> bytes;
    std::uint64_t generation = 0;
};

struct Files {
    std::map<std::string, File> byName;
    // Contents replaced during an input: a stream opened on one may still
    // read it, as an open descriptor reads a file renamed over.
    std::vector<std::shared_ptr<const std::string>> replaced;
    std::uint64_t generations = 0;
};

Files& All()
{
    static Files files;
    return files;
}

void Store(const std::string& name, std::string bytes)
{
    Files& files = All();
    File& file = files.byName[name];
    if (file.bytes)
        files.replaced.push_back(std::move(file.bytes));
    file.bytes = std::make_shared<const std::string>(std::move(bytes));
    file.generation = ++files.generations;
}

} // namespace

void Put(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    All().byName.clear();
    All().replaced.clear();
    Store(name, std::string(reinterpret_cast<const char*>(data), size));
}

const std::string* Content(const std::string& name)
{
    const auto found = All().byName.find(name);
    return found == All().byName.end() ? nullptr : found->second.bytes.get();
}

} // namespace Vaskel::Storage::FuzzFiles

namespace Vaskel::SwToolkit {

using Storage::FuzzFiles::All;

// Reading opens a stream on the bytes in memory (none for a file that is not
// there); other modes are not used by the storage engine and open nothing.
CFile::CFile(const std::string& fileName, const char* mode)
{
    if (!mode || mode[0] != 'r')
        return;
    const auto found = All().byName.find(fileName);
    if (found == All().byName.end())
        return;
    const std::string& bytes = *found->second.bytes;
    // A stream on no bytes at all cannot be made; one that lies about its
    // single byte behaves alike, since every read is checked against the size.
    static char nothing = 0;
    m_stream = bytes.empty() ? ::fmemopen(&nothing, 1, "rb")
                             : ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!m_stream)
        return;
    m_size = static_cast<std::int64_t>(bytes.size());
    m_identity = FileIdentity{0, found->second.generation};
    std::setvbuf(m_stream, nullptr, _IONBF, 0);
}

CFile::~CFile()
{
    if (m_stream)
        std::fclose(m_stream);
}

bool CFile::read(void* buffer, std::size_t size, std::size_t count)
{
    // Never past the file's end, also not into the stand-in byte of an empty file.
    if (!m_stream || static_cast<std::uint64_t>(m_position) + static_cast<std::uint64_t>(size) * count >
                         static_cast<std::uint64_t>(m_size))
        return false;
    return readSome(buffer, size * count) == size * count;
}

std::size_t CFile::readSome(void* buffer, std::size_t bytes)
{
    if (!m_stream || m_position >= m_size || std::fseek(m_stream, static_cast<long>(m_position), SEEK_SET) != 0)
        return 0;
    const std::size_t left = static_cast<std::size_t>(m_size - m_position);
    const std::size_t got = std::fread(buffer, 1, bytes < left ? bytes : left, m_stream);
    m_position += static_cast<std::int64_t>(got);
    return got;
}

void CFile::write(const void*, std::size_t, std::size_t) {}

void CFile::write(const char*) {}

bool CFile::seek(std::int64_t offset)
{
    if (!m_stream || offset < 0 || offset > m_size)
        return false;
    m_position = offset;
    return true;
}

std::int64_t CFile::size() const
{
    return m_size;
}

FileIdentity CFile::identity() const
{
    return m_identity;
}

} // namespace Vaskel::SwToolkit

namespace Vaskel::Os {

bool ReplaceFileContent(const std::string& fileName, std::span<const FilePart> parts, std::string*, int)
{
    std::string bytes;
    for (const FilePart& part : parts)
        bytes.append(static_cast<const char*>(part.data), part.size);
    Storage::FuzzFiles::Store(fileName, std::move(bytes));
    return true;
}

} // namespace Vaskel::Os
