#pragma once
// GridTexts: the texts of one grid entry, one per data column, kept in one
// block: where each text ends, then the characters of all texts end to end.
// The ends take one byte each where the characters are fewer than 256 (a
// log's row), two where they are fewer than 65,536, four otherwise: a grid
// of 80,000 entries of 25 texts keeps every byte of them.
//
// The blocks a GridTextsBuilder gives lie end to end in large shared chunks
// of fresh memory, backed by huge pages where the system offers them: a fill
// of many thousand entries touches a handful of pages instead of a small
// allocation per entry, which a first fill in a fresh process would pay for
// in page faults. A chunk lives as long as any entry in it (or the builder
// still fills it); then it stays with the process, and the next builder
// that needs a chunk fills it again from its start (GridMemory.h).
//
// A plain value: a copy shares the block, which is never changed in place
// (texts pushed or resized move to a block of their own). Copies may be read
// and dropped on any thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vaskel::ZkTools {

class GridTexts {
public:
    GridTexts() = default;
    GridTexts(std::initializer_list<std::string_view> texts);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    std::string_view operator[](std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : End(index - 1);
        return std::string_view(m_data.get() + Characters() + begin, End(index) - begin);
    }

    void push_back(std::string_view text);
    // Adds empty texts up to `count`, or drops the last ones.
    void resize(std::size_t count);

    bool operator==(const GridTexts& other) const;

private:
    friend class GridTextsBuilder;
    // The bytes of one end for texts of `characters` characters in all.
    static std::uint8_t EndBytes(std::size_t characters)
    {
        return characters <= 0xFF ? 1 : (characters <= 0xFFFF ? 2 : 4);
    }
    // Writes the ends in `endBytes` bytes each.
    static void PutEnds(char* out, const std::uint32_t* ends, std::size_t count, std::uint8_t endBytes);

    std::size_t Characters() const { return std::size_t(m_count) * m_endBytes; }
    std::uint32_t End(std::size_t index) const
    {
        if (m_endBytes == 1)
            return static_cast<unsigned char>(m_data.get()[index]);
        if (m_endBytes == 2) {
            std::uint16_t end = 0;
            std::memcpy(&end, m_data.get() + index * 2, 2);
            return end;
        }
        std::uint32_t end = 0;
        std::memcpy(&end, m_data.get() + index * 4, 4);
        return end;
    }
    // The texts given by their ends and characters, in a block of their own.
    void Assign(const std::uint32_t* ends, std::size_t count, std::string_view characters);

    std::shared_ptr<const char> m_data;   // the end of each text, then the characters
    std::uint32_t m_count = 0;
    std::uint8_t m_endBytes = 4;          // of each end in the block
};

// GridValues: the numbers behind an entry's texts, by data index; placed by
// a GridTextsBuilder beside the texts, shared by copies as they are.
//
// Up to 32 numbers are kept in few bytes, as most are whole (beats, metres,
// seconds) or none at all, and most whole ones are small: which are none,
// which need a double and which fit two bytes, in three masks, then the
// doubles, then the other whole numbers in four bytes each, then those of
// two bytes. Every number comes back exactly as given (NaN for none). More
// than 32 take a double each.
class GridValues {
public:
    GridValues() = default;
    GridValues(std::initializer_list<double> values);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    double operator[](std::size_t index) const;

private:
    friend class GridTextsBuilder;
    static constexpr std::size_t kMasked = 32;   // most numbers kept in the masked form
    // The bytes the numbers take in a block.
    static std::size_t BlockBytes(const double* values, std::size_t count);
    // Writes them into a block of BlockBytes, aligned for a double.
    static void Encode(const double* values, std::size_t count, char* out);
    void Assign(const double* values, std::size_t count);

    std::shared_ptr<const char> m_data;
    std::uint32_t m_count = 0;
};

// Collects texts one after another, each at the cost of an append, and gives
// them as GridTexts placed in the builder's current chunk. Reused, it
// allocates nothing once it has held the longest set of texts and its chunks
// are free again.
class GridTextsBuilder {
public:
    // The size of one chunk: one huge page.
    static constexpr std::size_t kChunkBytes = std::size_t(2) << 20;

    GridTextsBuilder();
    ~GridTextsBuilder();
    GridTextsBuilder(const GridTextsBuilder&) = delete;
    GridTextsBuilder& operator=(const GridTextsBuilder&) = delete;

    void Clear()
    {
        m_ends.clear();
        m_chars.clear();
        m_values.clear();
    }

    // A text and the number behind it (NaN for none).
    void Add(std::string_view text, double value = std::numeric_limits<double>::quiet_NaN())
    {
        m_chars.append(text);
        m_ends.push_back(static_cast<std::uint32_t>(m_chars.size()));
        m_values.push_back(value);
    }

    // The next text written in place: appended to the string Open gives
    // (which holds the texts so far; only append to it), then closed with
    // the number behind it. A text left empty has no number.
    std::string& Open() { return m_chars; }
    void Close(double value)
    {
        const std::size_t begin = m_ends.empty() ? 0 : m_ends.back();
        m_ends.push_back(static_cast<std::uint32_t>(m_chars.size()));
        m_values.push_back(m_chars.size() == begin ? std::numeric_limits<double>::quiet_NaN() : value);
    }

    // `count` empty texts, without numbers.
    void AddEmpty(std::size_t count)
    {
        m_ends.insert(m_ends.end(), count, static_cast<std::uint32_t>(m_chars.size()));
        m_values.insert(m_values.end(), count, std::numeric_limits<double>::quiet_NaN());
    }

    std::size_t size() const { return m_ends.size(); }
    // The text and number at `index` (below size()), as added.
    std::string_view Text(std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_chars).substr(begin, m_ends[index] - begin);
    }
    double Value(std::size_t index) const { return m_values[index]; }

    void AssignTo(GridTexts& texts);
    // The texts and their numbers, side by side in one block.
    void AssignTo(GridTexts& texts, GridValues& values);
    // The texts and their numbers in blocks of their own, outside the
    // chunks: for the few entries made one at a time.
    void AssignApart(GridTexts& texts, GridValues& values) const;

    // Chunks the builder has filled, fresh or used again (for the tests).
    std::size_t ChunksFilled() const { return m_chunksFilled; }

private:
    // Room for `bytes` in a chunk, aligned for `alignment` (at most a
    // double's): the rest of the current one, or the start of another;
    // nullptr when the block is too large for a chunk or no memory could be
    // mapped.
    char* Room(std::size_t bytes, std::size_t alignment);

    std::vector<std::uint32_t> m_ends;
    std::string m_chars;
    std::vector<double> m_values;
    std::shared_ptr<char> m_chunk;    // the one being filled
    std::size_t m_used = 0;           // bytes of it given out
    std::size_t m_chunksFilled = 0;
};

} // namespace Vaskel::ZkTools
