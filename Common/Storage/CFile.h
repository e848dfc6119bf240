#pragma once
// CFile: the owner of one open C stream, used by the storage engine to read
// its files. It closes the stream when it goes out of scope.
//
// Opening for reading a file that does not exist opens nothing, so a
// missing file is an ordinary "not open" state. A file opened for reading
// holds a bare descriptor and no stream: the engine reads whole blocks, so
// a buffer would only add a copy, and every read goes to the file at the
// position kept here (a seek costs no system call). Its size and identity
// are those it had when it was opened.
// Every operation on a file that is not open fails (reads, seeks) or does
// nothing (writes). Not copyable; one thread at a time.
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

    bool isOpen() const { return m_stream != nullptr || m_fd >= 0; }

    // True when the file is open and all `count` items of `size` bytes arrived.
    bool read(void* buffer, std::size_t size, std::size_t count);

    // Reads up to `bytes` bytes, fewer only at the file's end or on an
    // error; the number that arrived (0 when not open).
    std::size_t readSome(void* buffer, std::size_t bytes);

    // Raw bytes and NUL-terminated text; nothing happens on a null stream.
    void write(const void* buffer, std::size_t size, std::size_t count);
    void write(const char* text);

    // Positions the file `offset` bytes from the start.
    bool seek(std::int64_t offset);

    // Size of the open file in bytes; -1 when not open or unknown.
    std::int64_t size() const;

    // The identity of the open file; all zero when not open.
    FileIdentity identity() const;

    // The stream of a file opened for writing or appending; null for reading.
    std::FILE* get() const { return m_stream; }

    // The descriptor of a file opened for reading, for reads at offsets of
    // the caller's own (pread, preadv); -1 otherwise.
    int descriptor() const { return m_fd; }

private:
    std::FILE* m_stream = nullptr;   // owned; opened for writing or appending
    int m_fd = -1;                   // owned; opened for reading
    std::int64_t m_position = 0;     // when opened for reading: where the next read starts
    std::int64_t m_size = -1;        // when opened for reading: the size at opening
    FileIdentity m_identity;         // when opened for reading
};

} // namespace Vaskel::SwToolkit
