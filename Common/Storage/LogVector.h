#pragma once
// TLogVector<T>: the value of a vector entry of a storage file. A vector read
// from a file knows only where its elements lie; they are read on the first
// Load, so that opening a file does not read its sample series.
//
// A vector refers to the LogSource of the LogFile that read it (not a copy),
// so it must not outlive that LogFile. Its elements are held through a
// shared pointer so that readers can share them without a copy; they are
// never changed in place: Assign installs a new block. Not copyable; one
// thread at a time.
#include "Common/Storage/CFile.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Storage {

// Elements are stored as their memory images, which are the file's
// little-endian layout only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "storage files are little-endian");

// The file a LogFile read: its name, and which file that name meant when
// the text part was read. Vector elements are read only from that same file;
// one that has since been replaced (renamed over) holds other offsets.
struct LogSource {
    std::string fileName;
    SwToolkit::FileIdentity identity;
};

template <class T>
class TLogVector {
public:
    using Elements = std::vector<T>;

    // A vector entry read from `source`: `count` elements from the absolute
    // byte offset `position`, not yet read.
    TLogVector(const LogSource& source, std::int64_t position, std::int32_t count)
        : m_source(&source), m_position(position), m_count(count)
    {
    }
    // A vector made in memory: loaded, nothing to read.
    explicit TLogVector(const Elements& elements) : m_elements(std::make_shared<Elements>(elements)), m_loaded(true) {}

    TLogVector(const TLogVector&) = delete;
    TLogVector& operator=(const TLogVector&) = delete;

    // True when the elements are in memory. A failed read (file gone or
    // replaced, bytes missing) leaves the vector empty and unloaded, so the
    // next call tries again; it writes no message. The elements' extent is
    // checked against the file's size before anything is allocated.
    bool Load()
    {
        if (m_count == 0)
            m_loaded = true;
        if (m_loaded)
            return true;
        if (!m_source)
            return false;
        SwToolkit::CFile file(m_source->fileName, "rb");
        const std::int64_t bytes = static_cast<std::int64_t>(m_count) * static_cast<std::int64_t>(sizeof(T));
        const std::int64_t fileSize = file.size();
        if (m_count < 0 || m_position < 0 || fileSize < 0 || m_position > fileSize - bytes)
            return false;
        if (file.identity() != m_source->identity || !file.seek(m_position))
            return false;
        // The bytes pass through a small block that stays in the cache and
        // are appended from there, so the elements are written once and
        // never zero-filled first.
        const std::size_t count = static_cast<std::size_t>(m_count);
        const std::size_t blockElements = std::min(count, BlockBytes / sizeof(T));
        const std::unique_ptr<T[]> block(new T[blockElements]);
        auto elements = std::make_shared<Elements>();
        elements->reserve(count);
        for (std::size_t done = 0; done < count;) {
            const std::size_t part = std::min(count - done, blockElements);
            if (!file.read(block.get(), sizeof(T), part))
                return false;
            elements->insert(elements->end(), block.get(), block.get() + part);
            done += part;
        }
        m_elements = std::move(elements);
        m_loaded = true;
        return true;
    }

    // Takes the elements from `file`, the first `fileSize` bytes of the file
    // the vector was read from, held in memory (a whole-file load); false,
    // with the vector unchanged, when they do not lie inside those bytes.
    bool LoadFrom(const unsigned char* file, std::int64_t fileSize)
    {
        if (m_count == 0)
            m_loaded = true;
        if (m_loaded)
            return true;
        const std::int64_t bytes = static_cast<std::int64_t>(m_count) * static_cast<std::int64_t>(sizeof(T));
        if (!file || m_count < 0 || m_position < 0 || fileSize < 0 || m_position > fileSize - bytes)
            return false;
        // Elements that lie at an offset aligned for T are taken straight
        // from the bytes; others pass through a small aligned block that
        // stays in the cache. Either way the new elements are written once
        // and never zero-filled.
        const unsigned char* first = file + m_position;
        if (reinterpret_cast<std::uintptr_t>(first) % alignof(T) == 0) {
            const T* elements = reinterpret_cast<const T*>(first);
            m_elements = std::make_shared<Elements>(elements, elements + m_count);
            m_loaded = true;
            return true;
        }
        const std::size_t count = static_cast<std::size_t>(m_count);
        const std::size_t blockElements = std::min(count, BlockBytes / sizeof(T));
        const std::unique_ptr<T[]> block(new T[blockElements]);
        const unsigned char* from = first;
        auto elements = std::make_shared<Elements>();
        elements->reserve(count);
        for (std::size_t left = count; left > 0;) {
            const std::size_t part = std::min(left, blockElements);
            std::memcpy(block.get(), from, part * sizeof(T));
            elements->insert(elements->end(), block.get(), block.get() + part);
            from += part * sizeof(T);
            left -= part;
        }
        m_elements = std::move(elements);
        m_loaded = true;
        return true;
    }

    // Replaces the elements; the vector then counts as loaded. Those who
    // share the previous elements keep them.
    void Assign(const Elements& elements)
    {
        m_elements = std::make_shared<Elements>(elements);
        m_loaded = true;
    }

    // The elements in memory (empty while not loaded).
    const Elements& GetElements() const { return m_elements ? *m_elements : Empty(); }

    // The elements for sharing without a copy; null while not loaded.
    std::shared_ptr<const Elements> Share() const
    {
        if (m_loaded && !m_elements)
            m_elements = std::make_shared<Elements>();
        return m_elements;
    }

    bool IsLoaded() const { return m_loaded; }
    std::int32_t Count() const { return m_count; }
    std::int64_t Position() const { return m_position; }

private:
    // Bytes pass through a block of this size on their way into the
    // elements: small enough to stay in the cache.
    static constexpr std::size_t BlockBytes = 64 * 1024;

    static const Elements& Empty()
    {
        static const Elements empty;
        return empty;
    }

    const LogSource* m_source = nullptr;           // the reading LogFile's; null when made in memory
    std::int64_t m_position = 0;                   // absolute offset of the first element in the file
    std::int32_t m_count = 0;                      // number of elements the file names
    mutable std::shared_ptr<Elements> m_elements;  // null until read (or while empty)
    bool m_loaded = false;                         // the elements are in memory
};

} // namespace Vaskel::Storage
