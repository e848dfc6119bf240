#pragma once
// TLogWriter<T>: assembles a whole storage file in memory (its text part and
// its binary part) and writes it in one pass with Write. Only the byte
// instance is used, under the name LogWriter; the savers of the entry types
// append to it.
//
// The binary part refers to the vectors' elements rather than copying them:
// they must stay unchanged until Write has returned.
//
// Write never truncates the existing file: the bytes go to a new file in the
// same folder, which is flushed to disk and then renamed over the old one.
// Not copyable; one thread at a time.
#include "Common/Storage/FileReplace.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Vaskel::Storage {

template <class T>
class TLogWriter {
public:
    // `mode` -1 keeps the permission bits of the file replaced; else the
    // file gets these.
    explicit TLogWriter(std::string fileName, int mode = -1) : m_fileName(std::move(fileName)), m_mode(mode) {}
    TLogWriter(const TLogWriter&) = delete;
    TLogWriter& operator=(const TLogWriter&) = delete;

    void Reserve(std::size_t textBytes, std::size_t vectors)
    {
        m_text.reserve(textBytes);
        m_binary.reserve(vectors);
    }

    std::string& Text() { return m_text; }
    void AppendText(std::string_view text) { m_text.append(text); }

    std::size_t BinarySize() const { return m_binarySize; }
    void AppendBinary(const T* elements, std::size_t count)
    {
        if (count == 0)
            return;
        m_binary.push_back(FilePart{elements, count * sizeof(T)});
        m_binarySize += count;
    }

    // Writes the signature, the offset of the binary part, the text and the
    // binary part. False (with a trace line) when the file could not be
    // written; the previous file is then left as it was.
    bool Write() const;

    // The header bytes: "$VLF" and the little-endian offset 8 + text length.
    std::string Header() const;

private:
    std::string m_fileName;
    int m_mode;
    std::string m_text;          // entries, each ending with 0x1E
    std::vector<FilePart> m_binary;   // vector elements back to back, not owned
    std::size_t m_binarySize = 0;     // in elements
};

using LogWriter = TLogWriter<unsigned char>;

} // namespace Vaskel::Storage
