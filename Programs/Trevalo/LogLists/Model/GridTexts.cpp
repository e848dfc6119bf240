#include "Programs/Trevalo/LogLists/Model/GridTexts.h"

#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::ZkTools {

namespace {

// A chunk whose first touch maps it whole where huge pages are offered;
// empty when nothing could be mapped.
std::shared_ptr<char> MapChunk()
{
    static_assert(GridTextsBuilder::kChunkBytes == kGridChunkBytes);
    char* const chunk = MapGridChunk();
    if (chunk == nullptr)
        return {};
    return std::shared_ptr<char>(chunk, [](char* mapped) { UnmapGridChunk(mapped); });
}

} // namespace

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

void GridTexts::Assign(const std::uint32_t* ends, std::size_t count, std::string_view characters)
{
    if (count == 0) {
        m_data.reset();
        m_count = 0;
        return;
    }
    const std::size_t bytes = count * kEnd + characters.size();
    std::shared_ptr<char[]> block(new char[bytes]);
    std::memcpy(block.get(), ends, count * kEnd);
    if (!characters.empty())
        std::memcpy(block.get() + count * kEnd, characters.data(), characters.size());
    m_data = std::shared_ptr<const char>(block, block.get());
    m_count = static_cast<std::uint32_t>(count);
}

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
    const std::size_t bytes = Characters() + End(m_count - 1);
    return End(m_count - 1) == other.End(m_count - 1) && std::memcmp(m_data.get(), other.m_data.get(), bytes) == 0;
}

GridValues::GridValues(std::initializer_list<double> values)
{
    if (values.size() == 0)
        return;
    std::shared_ptr<double[]> block(new double[values.size()]);
    std::copy(values.begin(), values.end(), block.get());
    m_data = std::shared_ptr<const double>(block, block.get());
    m_count = static_cast<std::uint32_t>(values.size());
}

GridTextsBuilder::GridTextsBuilder() = default;
GridTextsBuilder::~GridTextsBuilder() = default;

char* GridTextsBuilder::Room(std::size_t bytes)
{
    if (bytes > kChunkBytes / 8)
        return nullptr;   // rare long texts take a block of their own
    m_used = (m_used + alignof(double) - 1) / alignof(double) * alignof(double);
    if (!m_chunks.empty() && m_used <= kChunkBytes && kChunkBytes - m_used >= bytes) {
        char* room = m_chunks.back().get() + m_used;
        m_used += bytes;
        return room;
    }
    // A chunk no entry holds any more is used again from its start, before a
    // new one is mapped.
    std::size_t chunk = 0;
    while (chunk < m_chunks.size() && m_chunks[chunk].use_count() != 1)
        ++chunk;
    if (chunk == m_chunks.size()) {
        std::shared_ptr<char> mapped = MapChunk();
        if (!mapped)
            return nullptr;
        m_chunks.push_back(std::move(mapped));
    } else {
        std::rotate(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk),
                    m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, m_chunks.end());
    }
    m_used = bytes;
    return m_chunks.back().get();
}

void GridTextsBuilder::AssignTo(GridTexts& texts)
{
    const std::size_t count = m_ends.size();
    if (count == 0) {
        texts.Assign(nullptr, 0, {});
        return;
    }
    const std::size_t bytes = count * GridTexts::kEnd + m_chars.size();
    char* room = Room(bytes);
    if (room == nullptr) {
        texts.Assign(m_ends.data(), count, m_chars);
        return;
    }
    std::memcpy(room, m_ends.data(), count * GridTexts::kEnd);
    if (!m_chars.empty())
        std::memcpy(room + count * GridTexts::kEnd, m_chars.data(), m_chars.size());
    texts.m_data = std::shared_ptr<const char>(m_chunks.back(), room);
    texts.m_count = static_cast<std::uint32_t>(count);
}

void GridTextsBuilder::AssignTo(GridTexts& texts, GridValues& values)
{
    const std::size_t count = m_ends.size();
    if (count == 0) {
        texts.Assign(nullptr, 0, {});
        values = GridValues();
        return;
    }
    const std::size_t numbers = count * sizeof(double);
    char* room = Room(numbers);
    if (room == nullptr) {
        std::shared_ptr<double[]> block(new double[count]);
        std::copy(m_values.begin(), m_values.end(), block.get());
        values.m_data = std::shared_ptr<const double>(block, block.get());
    } else {
        std::memcpy(room, m_values.data(), numbers);
        values.m_data = std::shared_ptr<const double>(m_chunks.back(), reinterpret_cast<const double*>(room));
    }
    values.m_count = static_cast<std::uint32_t>(count);
    AssignTo(texts);   // right after the numbers, in the same chunk as a rule
}

} // namespace Vaskel::ZkTools
