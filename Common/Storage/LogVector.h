#pragma once
// TLogVector<T>: the value of a vector entry of a storage file. A vector read
// from a file knows only where its elements lie; they are read on the first
// Load, so that opening a file does not read its sample series.
//
// The vector refers to the file-name text of the LogFile that read it (not a
// copy), so it must not outlive that LogFile. Not copyable; one thread at a time.
#include "Common/Storage/CFile.h"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Storage {

// Elements are stored as their memory images, which are the file's
// little-endian layout only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "storage files are little-endian");

template <class T>
class TLogVector {
public:
    // A vector entry read from `fileName`: `count` elements from the absolute
    // byte offset `position`, not yet read.
    TLogVector(const std::string& fileName, std::int64_t position, std::int32_t count)
        : m_fileName(&fileName), m_position(position), m_count(count)
    {
    }
    // A vector made in memory: loaded, nothing to read.
    explicit TLogVector(std::vector<T> elements) : m_elements(std::move(elements)), m_loaded(true) {}

    TLogVector(const TLogVector&) = delete;
    TLogVector& operator=(const TLogVector&) = delete;

    // True when the elements are in memory. A failed read (file gone, bytes
    // missing) leaves the vector empty and unloaded, so the next call tries
    // again; it writes no message. The elements' extent is checked against
    // the file's size before anything is allocated.
    bool Load()
    {
        if (m_count == 0)
            m_loaded = true;
        if (m_loaded)
            return true;
        if (!m_fileName)
            return false;
        SwToolkit::CFile file(*m_fileName, "rb");
        const std::int64_t bytes = static_cast<std::int64_t>(m_count) * static_cast<std::int64_t>(sizeof(T));
        const std::int64_t fileSize = file.size();
        if (m_count < 0 || m_position < 0 || fileSize < 0 || m_position > fileSize - bytes)
            return false;
        if (!file.seek(m_position))
            return false;
        m_elements.resize(static_cast<std::size_t>(m_count));
        if (!file.read(m_elements.data(), sizeof(T), m_elements.size())) {
            std::vector<T>().swap(m_elements);
            return false;
        }
        m_loaded = true;
        return true;
    }

    // Replaces the elements; the vector then counts as loaded.
    void Assign(const std::vector<T>& elements)
    {
        m_elements = elements;
        m_loaded = true;
    }

    const std::vector<T>& Elements() const { return m_elements; }
    bool IsLoaded() const { return m_loaded; }
    std::int32_t Count() const { return m_count; }
    std::int64_t Position() const { return m_position; }

private:
    const std::string* m_fileName = nullptr;   // the reading LogFile's name; null when made in memory
    std::int64_t m_position = 0;               // absolute offset of the first element in the file
    std::int32_t m_count = 0;                  // number of elements the file names
    std::vector<T> m_elements;
    bool m_loaded = false;                     // the elements are in memory
};

} // namespace Vaskel::Storage
