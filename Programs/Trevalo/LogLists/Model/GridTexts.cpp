/*
 * Packs an entry's texts into one block, their end offsets followed by all characters, and its
 * numbers into another, each in the fewest bytes that keep it exactly. GridTextsBuilder cuts such
 * blocks one after another from a large chunk, and every block handed out shares ownership of that
 * chunk, so the last holder gives it back. Where the chunk offers no room, Assign makes a heap
 * block of the same layout, and readers need not know which they have. Changing texts builds a new
 * block and never writes into one that others may share.
 */
#include "Programs/Trevalo/LogLists/Model/GridTexts.h"

#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

namespace Vaskel::ZkTools {

namespace {

// A chunk to fill from its start, given back to the process's free chunks
// by the last entry in it; empty when nothing could be mapped.
std::shared_ptr<char> TakeChunk()
{
    // Room measures what is left by the builder's constant while the chunk is mapped by the other;
    // if they differed, blocks could run past the mapping.
    static_assert(GridTextsBuilder::kChunkBytes == kGridChunkBytes);
    char* const chunk = TakeGridChunk();
    if (chunk == nullptr)
        return {};
    return std::shared_ptr<char>(chunk, [](char* taken) { GiveBackGridChunk(taken); });
}

// Whether the number is kept in four bytes: a whole number of int32_t's
// range that is not minus zero.
bool Whole(double value)
{
    // NaN fails the first comparison and infinity the second. -2147483648 is turned away as well
    // and stays a double. Minus zero would lose its sign as an integer.
    return value == std::trunc(value) && std::fabs(value) < 2147483648.0 && !(value == 0 && std::signbit(value));
}

// The bits of the first `count` numbers of a mask.
std::uint32_t Used(std::size_t count)
{
    // Shifting a 32-bit number by 32 is undefined, so a full mask is its own case. A count of 3
    // gives binary 111.
    return count >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << count) - 1;
}

// Whether a whole number is kept in two bytes.
bool Short(double value)
{
    // Asked only of numbers that passed Whole, so the conversion to int16_t loses nothing.
    return value >= -32768.0 && value <= 32767.0;
}

} // namespace

// Each end is the running length of all texts so far: "ab", "" and "c" give the ends 2, 2, 3 over
// the characters "abc".
GridTexts::GridTexts(std::initializer_list<std::string_view> texts)
{
    std::vector<std::uint32_t> ends;
    std::string characters;
    for (std::string_view text : texts) {
        characters.append(text);
        ends.push_back(static_cast<std::uint32_t>(characters.size()));
    }
    Assign(ends.data(), ends.size(), characters);
}

// `ends` must not decrease, and its last value must equal the length of `characters`. The input is
// copied before m_data is replaced, so it may point into the old block.
void GridTexts::Assign(const std::uint32_t* ends, std::size_t count, std::string_view characters)
{
    if (count == 0) {
        m_data.reset();
        m_count = 0;
        return;
    }
    const std::uint8_t endBytes = EndBytes(characters.size());
    // Three texts of three characters together, with one-byte ends, take 3 * 1 + 3 = 6 bytes.
    const std::size_t bytes = count * endBytes + characters.size();
    std::shared_ptr<char[]> block(new char[bytes]);
    PutEnds(block.get(), ends, count, endBytes);
    if (!characters.empty())
        std::memcpy(block.get() + count * endBytes, characters.data(), characters.size());
    // Points at the characters of the block while sharing ownership of the array, the same form
    // the builder uses for a piece of a chunk.
    m_data = std::shared_ptr<const char>(block, block.get());
    m_count = static_cast<std::uint32_t>(count);
    m_endBytes = endBytes;
}

// Writes count * endBytes bytes. The width must be 1, 2 or 4 and wide enough for the last end, as
// the casts drop higher bits.
void GridTexts::PutEnds(char* out, const std::uint32_t* ends, std::size_t count, std::uint8_t endBytes)
{
    if (endBytes == 4) {
        std::memcpy(out, ends, count * 4);
        return;
    }
    if (endBytes == 1) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<char>(static_cast<unsigned char>(ends[i]));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto end = static_cast<std::uint16_t>(ends[i]);
        // Copied bytewise because a text block may start at an odd address in a chunk.
        std::memcpy(out + i * 2, &end, 2);
    }
}

// Rebuilds the whole block for each added text, so the cost grows with what is already held; long
// runs are better collected in a builder.
void GridTexts::push_back(std::string_view text)
{
    std::vector<std::uint32_t> ends(m_count + std::size_t(1));
    for (std::size_t i = 0; i < m_count; ++i)
        ends[i] = End(i);
    const std::uint32_t before = m_count == 0 ? 0 : ends[m_count - 1];
    ends[m_count] = before + static_cast<std::uint32_t>(text.size());
    std::string characters = m_count == 0 ? std::string() : std::string(m_data.get() + Characters(), before);
    characters.append(text);
    Assign(ends.data(), ends.size(), characters);
}

// Texts past the new count are dropped with their characters, and added ones are empty because
// they repeat the last end. The ends 2, 2, 3 become 2, 2 for a count of 2, and 2, 2, 3, 3 for a
// count of 4.
void GridTexts::resize(std::size_t count)
{
    if (count == m_count)
        return;
    std::vector<std::uint32_t> ends(count);
    const std::size_t kept = count < m_count ? count : m_count;
    for (std::size_t i = 0; i < kept; ++i)
        ends[i] = End(i);
    const std::uint32_t characters = kept == 0 ? 0 : ends[kept - 1];
    for (std::size_t i = kept; i < count; ++i)
        ends[i] = characters;
    const std::string_view old = m_count == 0 ? std::string_view() : std::string_view(m_data.get() + Characters(), characters);
    const std::string copy(old);   // the old block goes with the assignment
    Assign(ends.data(), count, copy);
}

bool GridTexts::operator==(const GridTexts& other) const
{
    if (m_count != other.m_count)
        return false;
    if (m_count == 0 || m_data == other.m_data)
        return true;
    // The width of the ends follows from the characters: equal texts have equal blocks.
    if (m_endBytes != other.m_endBytes)
        return false;
    const std::size_t bytes = Characters() + End(m_count - 1);
    // The last ends are compared first: only when they agree are both blocks `bytes` long, so that
    // memcmp stays inside the other one. It then covers ends and characters in one go.
    return End(m_count - 1) == other.End(m_count - 1) && std::memcmp(m_data.get(), other.m_data.get(), bytes) == 0;
}

GridValues::GridValues(std::initializer_list<double> values)
{
    Assign(values.begin(), values.size());
}

void GridValues::Assign(const double* values, std::size_t count)
{
    if (count == 0) {
        m_data.reset();
        m_count = 0;
        return;
    }
    // The size is rounded up to whole doubles: 26 bytes take (26 + 7) / 8 = 4 of them.
    std::shared_ptr<double[]> block(new double[(BlockBytes(values, count) + sizeof(double) - 1) / sizeof(double)]);
    Encode(values, count, reinterpret_cast<char*>(block.get()));
    m_data = std::shared_ptr<const char>(block, reinterpret_cast<const char*>(block.get()));
    m_count = static_cast<std::uint32_t>(count);
}

// The exact size Encode writes for the same numbers. Both must choose the width of a number alike,
// or Encode would overrun the block. NaN costs only its mask bit: NaN, 2.5, 7 and 100000 take 12 +
// 0 + 8 + 2 + 4 = 26 bytes.
std::size_t GridValues::BlockBytes(const double* values, std::size_t count)
{
    if (count > kMasked)
        return count * sizeof(double);
    std::size_t bytes = 3 * sizeof(std::uint32_t);
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isnan(values[i]))
            bytes += !Whole(values[i]) ? sizeof(double)
                                       : (Short(values[i]) ? sizeof(std::int16_t) : sizeof(std::int32_t));
    return bytes;
}

// Up to kMasked numbers are stored as three masks, then the doubles, the four-byte and the
// two-byte numbers, each group in index order. A number in no mask is a four-byte one. The masks
// have 32 bits, so kMasked must not exceed 32. More numbers than that are stored as plain doubles.
void GridValues::Encode(const double* values, std::size_t count, char* out)
{
    if (count > kMasked) {
        std::memcpy(out, values, count * sizeof(double));
        return;
    }
    std::uint32_t none = 0;
    std::uint32_t wide = 0;
    std::uint32_t narrow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(values[i]))
            none |= std::uint32_t(1) << i;
        else if (!Whole(values[i]))
            wide |= std::uint32_t(1) << i;
        else if (Short(values[i]))
            narrow |= std::uint32_t(1) << i;
    }
    std::memcpy(out, &none, sizeof none);
    std::memcpy(out + sizeof none, &wide, sizeof wide);
    std::memcpy(out + sizeof none + sizeof wide, &narrow, sizeof narrow);
    char* doubles = out + sizeof none + sizeof wide + sizeof narrow;
    // For NaN, 2.5, 7 and 100000 the masks are 1, 2 and 4; the double starts at byte 12, the
    // four-byte number at 20 and the two-byte one at 24.
    char* whole = doubles + std::size_t(std::popcount(wide)) * sizeof(double);
    char* shorts = whole + std::size_t(std::popcount(~(none | wide | narrow) & Used(count))) * sizeof(std::int32_t);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bit = std::uint32_t(1) << i;
        if (none & bit)
            continue;
        if (wide & bit) {
            std::memcpy(doubles, &values[i], sizeof(double));
            doubles += sizeof(double);
        } else if (narrow & bit) {
            const auto number = static_cast<std::int16_t>(values[i]);
            std::memcpy(shorts, &number, sizeof number);
            shorts += sizeof number;
        } else {
            const auto number = static_cast<std::int32_t>(values[i]);
            std::memcpy(whole, &number, sizeof number);
            whole += sizeof number;
        }
    }
}

// Finds a number without unpacking the others: the set bits below its own in its group's mask say
// how many of that group precede it. The index must be below the count, as nothing is checked
// here. In the block of NaN, 2.5, 7 and 100000, index 2 skips one double and one four-byte number
// and is read at 12 + 8 + 4 = 24.
double GridValues::operator[](std::size_t index) const
{
    const char* const block = m_data.get();
    double value = 0;
    if (m_count > kMasked) {
        std::memcpy(&value, block + index * sizeof(double), sizeof value);
        return value;
    }
    std::uint32_t none = 0;
    std::uint32_t wide = 0;
    std::uint32_t narrow = 0;
    std::memcpy(&none, block, sizeof none);
    std::memcpy(&wide, block + sizeof none, sizeof wide);
    std::memcpy(&narrow, block + sizeof none + sizeof wide, sizeof narrow);
    const std::uint32_t bit = std::uint32_t(1) << index;
    if (none & bit)
        return std::numeric_limits<double>::quiet_NaN();
    const std::uint32_t before = bit - 1;
    const char* const doubles = block + sizeof none + sizeof wide + sizeof narrow;
    if (wide & bit) {
        std::memcpy(&value, doubles + std::size_t(std::popcount(wide & before)) * sizeof(double), sizeof value);
        return value;
    }
    // Used clears the bits past the count, which the inversion would otherwise turn into four-byte
    // numbers that do not exist and shift the two-byte group.
    const std::uint32_t whole = ~(none | wide | narrow) & Used(m_count);
    const char* const wholes = doubles + std::size_t(std::popcount(wide)) * sizeof(double);
    if (narrow & bit) {
        std::int16_t number = 0;
        std::memcpy(&number,
                    wholes + std::size_t(std::popcount(whole)) * sizeof(std::int32_t) +
                        std::size_t(std::popcount(narrow & before)) * sizeof number,
                    sizeof number);
        return number;
    }
    std::int32_t number = 0;
    std::memcpy(&number, wholes + std::size_t(std::popcount(whole & before)) * sizeof number, sizeof number);
    return number;
}

GridTextsBuilder::GridTextsBuilder() = default;
// Lets go of the builder's own hold on its chunk; entries filled from it keep it alive.
GridTextsBuilder::~GridTextsBuilder() = default;

// Room for one block in the current chunk, or nullptr when the caller must use the heap. The block
// has to be attached to an entry before the next call: until then the builder may be the chunk's
// sole holder, and that call would start over and hand out the same bytes.
char* GridTextsBuilder::Room(std::size_t bytes, std::size_t alignment)
{
    // The limit also bounds what is lost when a chunk is left: the unused tail is too short for a
    // block of at most an eighth of a chunk.
    if (bytes > kChunkBytes / 8)
        return nullptr;   // rare long texts take a block of their own
    // A chunk the builder alone holds (its entries all gone, as when a
    // grid is filled anew) is filled again from its start: a fill then
    // needs no more chunks than its texts take. The fence orders the writes
    // after the last reads of the thread that dropped the last entry.
    if (m_chunk && m_chunk.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        m_used = 0;
    }
    // Rounds up to the alignment: 13 becomes 16 for doubles.
    m_used = (m_used + alignment - 1) / alignment * alignment;
    // The first size test keeps the unsigned subtraction from wrapping around.
    if (m_chunk && m_used <= kChunkBytes && kChunkBytes - m_used >= bytes) {
        char* room = m_chunk.get() + m_used;
        m_used += bytes;
        return room;
    }
    // The full chunk stays with its entries. Each block is written whole
    // before any entry reads it, so a chunk used again shows nothing of the
    // texts it held.
    std::shared_ptr<char> next = TakeChunk();
    // The current chunk is kept when no new one can be had, so smaller blocks may still fit into
    // it.
    if (!next)
        return nullptr;
    m_chunk = std::move(next);
    ++m_chunksFilled;
    m_used = bytes;
    return m_chunk.get();
}

void GridTextsBuilder::AssignTo(GridTexts& texts)
{
    const std::size_t count = m_ends.size();
    if (count == 0) {
        texts.Assign(nullptr, 0, {});
        return;
    }
    const std::uint8_t endBytes = GridTexts::EndBytes(m_chars.size());
    const std::size_t bytes = count * endBytes + m_chars.size();
    // The texts are read byte by byte: no alignment needed.
    char* room = Room(bytes, 1);
    // The heap block has the same layout, so the entry reads alike either way.
    if (room == nullptr) {
        texts.Assign(m_ends.data(), count, m_chars);
        return;
    }
    GridTexts::PutEnds(room, m_ends.data(), count, endBytes);
    if (!m_chars.empty())
        std::memcpy(room + count * endBytes, m_chars.data(), m_chars.size());
    // Points at the block but counts as a holder of the whole chunk.
    texts.m_data = std::shared_ptr<const char>(m_chunk, room);
    texts.m_count = static_cast<std::uint32_t>(count);
    texts.m_endBytes = endBytes;
}

// Gives the entry heap blocks of its own and leaves the chunk untouched, so an entry filled this
// way does not keep a whole chunk alive.
void GridTextsBuilder::AssignApart(GridTexts& texts, GridValues& values) const
{
    texts.Assign(m_ends.data(), m_ends.size(), m_chars);
    values.Assign(m_values.data(), m_values.size());
}

// The count comes from the texts, so m_values must hold a number, NaN included, for each of them.
void GridTextsBuilder::AssignTo(GridTexts& texts, GridValues& values)
{
    const std::size_t count = m_ends.size();
    if (count == 0) {
        texts.Assign(nullptr, 0, {});
        values = GridValues();
        return;
    }
    char* room = Room(GridValues::BlockBytes(m_values.data(), count), alignof(double));
    if (room == nullptr) {
        values.Assign(m_values.data(), count);
    } else {
        GridValues::Encode(m_values.data(), count, room);
        // Attached before the texts ask for room: this second holder keeps Room from starting the
        // chunk over and writing the texts on top of the numbers.
        values.m_data = std::shared_ptr<const char>(m_chunk, room);
        values.m_count = static_cast<std::uint32_t>(count);
    }
    AssignTo(texts);   // right after the numbers, in the same chunk as a rule
}

} // namespace Vaskel::ZkTools
