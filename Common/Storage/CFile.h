#pragma once
// CFile: the owner of one open C stream, used by the storage engine to read
// its files. It closes the stream when it goes out of scope.
//
// Opening for reading a file that does not exist leaves the stream null
// without calling fopen, so a missing file is an ordinary "not open" state.
// A file opened for reading is unbuffered (the engine reads whole blocks),
// and its size and identity are those it had when it was opened.
// Every operation on a null stream fails (reads, seeks) or does nothing
// (writes). Not copyable; one thread at a time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Vaskel::SwToolkit {

// Which file an open stream reads: a file replaced by a rename is another file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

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

    // The identity of the open file; all zero when not open.
    FileIdentity identity() const;

    std::FILE* get() const { return m_stream; }

private:
    std::FILE* m_stream = nullptr;   // owned; null when not open
    std::int64_t m_size = -1;        // when opened for reading: the size at opening
    FileIdentity m_identity;         // when opened for reading
};

} // namespace Vaskel::SwToolkit
