#pragma once
// GridTexts: the texts of one grid entry, one per data column, kept in one
// block: where each text ends, then the characters of all texts end to end.
// A grid of many thousand entries holds them in one small allocation per
// entry instead of a string object per column, which a first fill would have
// to allocate and touch. A plain value; a copy takes just the room it needs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Vaskel::ZkTools {

class GridTexts {
public:
    GridTexts() = default;
    GridTexts(std::initializer_list<std::string_view> texts)
    {
        for (std::string_view text : texts)
            push_back(text);
    }

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    std::string_view operator[](std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : End(index - 1);
        return std::string_view(m_data).substr(Characters() + begin, End(index) - begin);
    }

    void reserve(std::size_t count, std::size_t characters) { m_data.reserve(count * kEnd + characters); }

    void push_back(std::string_view text)
    {
        const std::uint32_t end = (m_count == 0 ? 0 : End(m_count - 1)) + static_cast<std::uint32_t>(text.size());
        char bytes[kEnd];
        std::memcpy(bytes, &end, kEnd);
        m_data.insert(Characters(), bytes, kEnd);
        ++m_count;
        m_data.append(text);
    }

    // Adds empty texts up to `count`, or drops the last ones.
    void resize(std::size_t count)
    {
        while (m_count < count)
            push_back({});
        if (count < m_count) {
            const std::uint32_t characters = count == 0 ? 0 : End(count - 1);
            std::string kept = m_data.substr(0, count * kEnd);
            kept.append(m_data, Characters(), characters);
            m_data = std::move(kept);
            m_count = count;
        }
    }

    bool operator==(const GridTexts& other) const { return m_count == other.m_count && m_data == other.m_data; }

private:
    friend class GridTextsBuilder;
    static constexpr std::size_t kEnd = sizeof(std::uint32_t);

    std::size_t Characters() const { return m_count * kEnd; }
    std::uint32_t End(std::size_t index) const
    {
        std::uint32_t end = 0;
        std::memcpy(&end, m_data.data() + index * kEnd, kEnd);
        return end;
    }

    std::string m_data;          // the end of each text, then the characters
    std::size_t m_count = 0;
};

// Collects texts one after another, each at the cost of an append, and gives
// them as GridTexts of just the size they need. Reused, it allocates nothing
// once it has held the longest set of texts.
class GridTextsBuilder {
public:
    void Clear()
    {
        m_ends.clear();
        m_chars.clear();
    }

    void Add(std::string_view text)
    {
        m_chars.append(text);
        m_ends.push_back(static_cast<std::uint32_t>(m_chars.size()));
    }

    std::size_t size() const { return m_ends.size(); }

    void AssignTo(GridTexts& texts) const
    {
        texts.m_data.clear();
        texts.m_data.reserve(m_ends.size() * GridTexts::kEnd + m_chars.size());
        texts.m_data.append(reinterpret_cast<const char*>(m_ends.data()), m_ends.size() * GridTexts::kEnd);
        texts.m_data.append(m_chars);
        texts.m_count = m_ends.size();
    }

private:
    std::vector<std::uint32_t> m_ends;
    std::string m_chars;
};

} // namespace Vaskel::ZkTools
