/*
 * Converts a storage entry between its text form and a heap object, with one template instance per
 * tag row, and publishes the instances as tables. Loading parses a scalar at once, but for a
 * vector it records only where the elements lie. LoadVector must therefore succeed before
 * SaveValue runs on an unread vector, since the saver takes whatever is in memory. Each object a
 * loader returns is owned by the caller and must be freed through the destroyer of the same row.
 */
#include "Common/Storage/LogFileTables.h"

#include "Common/Storage/ValueText.h"

#include <array>
#include <cstring>
#include <limits>

namespace Vaskel::Storage {
namespace {

// ---- loaders ----

template <std::size_t I>
void* LoadValue(const char* text, [[maybe_unused]] std::int64_t binaryOffset,
                [[maybe_unused]] const LogSource& source, [[maybe_unused]] std::int64_t fileSize)
{
    using T = typename TagTypeOf<I>::type;
    // The branches not chosen are discarded at compile time, which is what lets T::value_type
    // appear below although int or bool has none.
    if constexpr (I == 0)
        return new int(ValueText::ParseInt(text));
    else if constexpr (I == 1)
        return new unsigned int(ValueText::ParseUInt(text));
    else if constexpr (I == 2)
        return new double(ValueText::ParseDouble(text));
    else if constexpr (I == 3)
        return new bool(ValueText::ParseBool(text));
    else if constexpr (I == 4)
        return new std::string(text);
    else {
        using E = typename T::value_type;
        std::uint64_t count = 0;
        std::uint64_t offset = 0;
        ValueText::ParseCountOffset(text, count, offset);
        if (count == 0)   // never read, wherever it points
            return new TLogVector<E>(source, binaryOffset, 0);
        // A damaged count or offset must not make anyone allocate or seek
        // beyond the file: such an entry is not taken at all.
        constexpr std::uint64_t limit = std::numeric_limits<std::int32_t>::max();
        // The last test keeps the subtraction below from going negative, which would turn into a
        // huge unsigned room.
        if (count > limit || offset > limit || fileSize < binaryOffset)
            return nullptr;
        const std::uint64_t room = static_cast<std::uint64_t>(fileSize - binaryOffset);
        // Testing the offset first keeps room - offset from wrapping, and dividing avoids an
        // overflow in count * sizeof(E). With a file of 1000 bytes, a binary part at 200 and an
        // offset of 760, 40 of the 800 bytes remain: five doubles pass, six are refused.
        if (offset > room || count > (room - offset) / sizeof(E))
            return nullptr;
        // The offset in the text is relative to the binary part, while the vector wants an
        // absolute one. The count fits 32 bits because of the limit above.
        return new TLogVector<E>(source, binaryOffset + static_cast<std::int64_t>(offset),
                                 static_cast<std::int32_t>(count));
    }
}

// ---- savers ----

void BeginEntry(LogWriter& writer, std::size_t tag, std::string_view name)
{
    // An int 42 named width ends up as "@INTVALUE width 42" plus the EntryEnd byte.
    std::string& text = writer.Text();
    text.append(TypeTags[tag]);
    text.push_back(' ');
    text.append(name);
    text.push_back(' ');
}

template <std::size_t I>
void SaveValue(LogWriter& writer, void* object, std::string_view name)
{
    using T = typename TagTypeOf<I>::type;
    BeginEntry(writer, I, name);
    std::string& text = writer.Text();
    if constexpr (I == 0)
        ValueText::AppendInt(text, *static_cast<int*>(object));
    else if constexpr (I == 1)
        ValueText::AppendUInt(text, *static_cast<unsigned int*>(object));
    else if constexpr (I == 2)
        ValueText::AppendDouble(text, *static_cast<double*>(object));
    else if constexpr (I == 3)
        text.push_back(*static_cast<bool*>(object) ? '1' : '0');
    else if constexpr (I == 4) {
        // The format cannot carry these two bytes; a space in their place
        // keeps a foreign text (an imported name) from forging entries.
        const std::size_t first = text.size();
        // Only the bytes from `first` on are scanned, so the entries already in the text keep
        // their EntryEnd bytes.
        text.append(*static_cast<std::string*>(object));
        for (std::size_t i = first; i < text.size(); ++i) {
            if (text[i] == EntryEnd || text[i] == '\0')
                text[i] = ' ';
        }
    } else {
        using E = typename T::value_type;
        // An unread vector yields an empty series here and would be saved with a count of 0.
        const auto& elements = static_cast<TLogVector<E>*>(object)->GetElements();
        ValueText::AppendUInt(text, elements.size());
        text.push_back(' ');
        // The offset must be taken before AppendBinary moves the end. Three ints followed by two
        // doubles are written as "3 0" and "2 12".
        ValueText::AppendUInt(text, writer.BinarySize());
        writer.AppendBinary(reinterpret_cast<const unsigned char*>(elements.data()), elements.size() * sizeof(E));
    }
    text.push_back(EntryEnd);
}

// ---- destroyers and vector loaders ----

template <std::size_t I>
void DestroyValue(void* object)
{
    using T = typename TagTypeOf<I>::type;
    // For vector rows the object is a TLogVector, not the std::vector that TagTypeOf names, so the
    // delete needs its own cast.
    if constexpr (I < FirstVectorTag)
        delete static_cast<T*>(object);
    else
        delete static_cast<TLogVector<typename T::value_type>*>(object);
}

template <std::size_t I>
bool LoadVector(void* object)
{
    using E = typename TagTypeOf<I>::type::value_type;
    return static_cast<TLogVector<E>*>(object)->Load();
}


} // namespace

// One index picks both the tag and the instance, so a row cannot pair a tag with another type's
// function.
#define ROW(fn, i) {TypeTags[i], &fn<i>}
#define ROWS13(fn)                                                                                           \
    ROW(fn, 0), ROW(fn, 1), ROW(fn, 2), ROW(fn, 3), ROW(fn, 4), ROW(fn, 5), ROW(fn, 6), ROW(fn, 7),         \
        ROW(fn, 8), ROW(fn, 9), ROW(fn, 10), ROW(fn, 11), ROW(fn, 12)

const std::pair<const char*, Loader> loaded[TagCount] = {ROWS13(LoadValue)};
const std::pair<const char*, Saver> saved[TagCount] = {ROWS13(SaveValue)};
const std::pair<const char*, Destroyer> doomed[TagCount] = {ROWS13(DestroyValue)};
// Indexed by tag row minus FirstVectorTag: row 12 is found at index 7.
const std::pair<const char*, VectorLoader> preloaded[TagCount - FirstVectorTag] = {
    ROW(LoadVector, 5), ROW(LoadVector, 6),  ROW(LoadVector, 7),  ROW(LoadVector, 8),
    ROW(LoadVector, 9), ROW(LoadVector, 10), ROW(LoadVector, 11), ROW(LoadVector, 12)};

#undef ROWS13
#undef ROW

std::size_t FindTag(std::string_view tag)
{
    // The tags with their lengths, so that a lookup measures no text.
    static constexpr auto tags = [] {
        std::array<std::string_view, TagCount> views;
        for (std::size_t i = 0; i < TagCount; ++i)
            views[i] = TypeTags[i];
        return views;
    }();
    for (std::size_t i = 0; i < TagCount; ++i) {
        if (tag == tags[i])
            return i;
    }
    // One past the last row, so callers must test for it before indexing a table.
    return TagCount;
}

} // namespace Vaskel::Storage
