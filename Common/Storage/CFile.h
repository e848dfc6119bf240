#pragma once
// CFile: the owner of one open C stream, used by the storage engine to read
// its files. It closes the stream when it goes out of scope.
//
// Opening for reading a file that does not exist leaves the stream null
// without calling fopen, so a missing file is an ordinary "not open" state.
// Every operation on a null stream fails (reads, seeks) or does nothing
// (writes). Not copyable; one thread at a time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Vaskel::SwToolkit {

class CFile {
public:
    CFile(const std::string& fileName, const char* mode);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    bool isOpen() const { return m_stream != nullptr; }

    // True when the stream is open and all `count` items of `size` bytes arrived.
    bool read(void* buffer, std::size_t size, std::size_t count);

    // Raw bytes and NUL-terminated text; nothing happens on a null stream.
    void write(const void* buffer, std::size_t size, std::size_t count);
    void write(const char* text);

    // Positions the stream `offset` bytes from the start of the file.
    bool seek(std::int64_t offset);

    // Size of the open file in bytes; -1 when not open or unknown.
    std::int64_t size() const;

    std::FILE* get() const { return m_stream; }

private:
    std::FILE* m_stream = nullptr;   // owned; null when not open
};

} // namespace Vaskel::SwToolkit
