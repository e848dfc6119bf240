#pragma once
// GridTexts: the texts of one grid entry, one per data column, kept end to
// end in one buffer. A grid of many thousand entries holds them in two small
// blocks per entry instead of a string object per column, which a first fill
// would have to allocate and touch. A plain value.
#include <cstddef>
#include <cstdint>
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

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }

    std::string_view operator[](std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_chars).substr(begin, m_ends[index] - begin);
    }

    void reserve(std::size_t count, std::size_t characters)
    {
        m_ends.reserve(count);
        m_chars.reserve(characters);
    }

    void push_back(std::string_view text)
    {
        m_chars.append(text);
        m_ends.push_back(static_cast<std::uint32_t>(m_chars.size()));
    }

    // Adds empty texts up to `count`, or drops the last ones.
    void resize(std::size_t count)
    {
        if (count < m_ends.size())
            m_chars.resize(count == 0 ? 0 : m_ends[count - 1]);
        m_ends.resize(count, static_cast<std::uint32_t>(m_chars.size()));
    }

    bool operator==(const GridTexts& other) const { return m_ends == other.m_ends && m_chars == other.m_chars; }

private:
    std::string m_chars;
    std::vector<std::uint32_t> m_ends;   // where each text ends in m_chars
};

} // namespace Vaskel::ZkTools
