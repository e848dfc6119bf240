#pragma once
// The thirteen type tags of storage entries and the four tables that bind
// each tag to its loader, saver, destroyer and (for vectors) vector loader.
// Every table lists the tags in the same order; a tag is looked up by
// comparing it, whole and case-sensitively, with each row's tag, first row
// first. Value objects travel as untyped pointers; the row of their tag is
// the only code that knows their type.
#include "Common/Storage/LogVector.h"
#include "Common/Storage/LogWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vaskel::Storage {

inline constexpr std::size_t TagCount = 13;
inline constexpr std::size_t FirstVectorTag = 5;

// The byte that ends each entry of the text part.
inline constexpr char EntryEnd = '\x1E';

inline constexpr const char* TypeTags[TagCount] = {
    "@INTVALUE",   "@UINTVALUE",   "@FLOATVALUE",  "@BOOLVALUE",  "@STRINGVALUE",
    "@INTVECTOR",  "@UINTVECTOR",  "@CHARVECTOR",  "@BYTEVECTOR", "@SHORTVECTOR",
    "@WORDVECTOR", "@FLOATVECTOR", "@DOUBLEVECTOR",
};

// The in-memory type of each tag's value: TagType<i> for i in 0..12.
template <std::size_t I> struct TagTypeOf;
template <> struct TagTypeOf<0> { using type = int; };
template <> struct TagTypeOf<1> { using type = unsigned int; };
template <> struct TagTypeOf<2> { using type = double; };
template <> struct TagTypeOf<3> { using type = bool; };
template <> struct TagTypeOf<4> { using type = std::string; };
template <> struct TagTypeOf<5> { using type = std::vector<int>; };
template <> struct TagTypeOf<6> { using type = std::vector<unsigned int>; };
template <> struct TagTypeOf<7> { using type = std::vector<char>; };
template <> struct TagTypeOf<8> { using type = std::vector<unsigned char>; };
template <> struct TagTypeOf<9> { using type = std::vector<short>; };
template <> struct TagTypeOf<10> { using type = std::vector<unsigned short>; };
template <> struct TagTypeOf<11> { using type = std::vector<float>; };
template <> struct TagTypeOf<12> { using type = std::vector<double>; };

namespace Detail {
template <class T, std::size_t I = 0>
constexpr std::size_t IndexOf()
{
    if constexpr (I == TagCount)
        return TagCount;
    else if constexpr (std::is_same_v<T, typename TagTypeOf<I>::type>)
        return I;
    else
        return IndexOf<T, I + 1>();
}
} // namespace Detail

// The tag row of a value type; TagCount when the type has no tag.
template <class T>
inline constexpr std::size_t TagIndexOf = Detail::IndexOf<T>();

template <class T>
concept StorageValue = TagIndexOf<T> < TagCount;

template <class T>
inline constexpr bool IsVectorTag = TagIndexOf<T> >= FirstVectorTag && TagIndexOf<T> < TagCount;

// Row index of `tag`, TagCount when it is none of the thirteen.
std::size_t FindTag(std::string_view tag);

// (value text (NUL-terminated), absolute offset of the binary part, the
// file read, its size) -> new value object, or null when the entry cannot
// be taken (a vector whose elements would lie beyond the end of the file).
using Loader = void* (*)(const char* valueText, std::int64_t binaryOffset, const LogSource& source,
                         std::int64_t fileSize);
// (writer, value object, name): appends the entry.
using Saver = void (*)(LogWriter& writer, void* object, std::string_view name);
using Destroyer = void (*)(void* object);
// Reads a vector's elements; false when they cannot be read.
using VectorLoader = bool (*)(void* object);

extern const std::pair<const char*, Loader> loaded[TagCount];
extern const std::pair<const char*, Saver> saved[TagCount];
extern const std::pair<const char*, Destroyer> doomed[TagCount];
extern const std::pair<const char*, VectorLoader> preloaded[TagCount - FirstVectorTag];

} // namespace Vaskel::Storage
