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
#include "Common/Storage/Series.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
    using Elements = Series<T>;

    // A vector entry read from `source`: `count` elements from the absolute
    // byte offset `position`, not yet read.
    TLogVector(const LogSource& source, std::int64_t position, std::int32_t count)
        : m_source(&source), m_position(position), m_count(count)
    {
    }
    // Elements handed over whole: loaded, nothing to read, nothing copied.
    explicit TLogVector(std::shared_ptr<Elements> elements) : m_elements(std::move(elements)), m_loaded(true) {}
    // A vector made in memory (a std::vector or a Series of T): loaded,
    // nothing to read.
    template <class Range>
    explicit TLogVector(const Range& elements)
        : m_elements(std::make_shared<Elements>(std::span<const T>(elements))), m_loaded(true)
    {
    }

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
        auto elements = MakeRoom();
        if (!file.read(elements->data(), sizeof(T), elements->size()))
            return false;
        m_elements = std::move(elements);
        m_loaded = true;
        return true;
    }

    // For a read of many vectors at once: an unread vector's room for its
    // elements, to be filled by the caller's read and installed by Adopt.
    // Null when there is nothing to read. The room's elements are unset
    // (see Series): the read overwrites every one of them.
    std::shared_ptr<Elements> Room() const
    {
        if (m_loaded || m_count <= 0)
            return nullptr;
        return MakeRoom();
    }
    void Adopt(std::shared_ptr<Elements> elements)
    {
        m_elements = std::move(elements);
        m_loaded = true;
    }

    // Replaces the elements (a std::vector or a Series of T); the vector
    // then counts as loaded. Those who share the previous elements keep them.
    template <class Range>
    void Assign(const Range& elements)
    {
        m_elements = std::make_shared<Elements>(std::span<const T>(elements));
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
    // The bytes of the elements in memory (those shared with readers too).
    std::size_t HeldBytes() const { return m_elements ? m_elements->capacity() * sizeof(T) : 0; }
    std::int32_t Count() const { return m_count; }
    std::int64_t Position() const { return m_position; }

private:
    // Unset elements, placed in memory for the copy from the file (see Series).
    std::shared_ptr<Elements> MakeRoom() const
    {
        return std::make_shared<Elements>(static_cast<std::size_t>(m_count),
                                          typename Elements::allocator_type(m_position));
    }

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
