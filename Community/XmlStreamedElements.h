#pragma once
// TXmlStreamedElements: the streamed elements of a read document (the
// samples of a log record), kept compact as they pass the reader and read
// back one at a time. Each element is kept as its subtree in document
// order: per element its depth below the streamed element, its tag and its
// text (character data and character data sections joined), in one arena of
// bytes. Attributes, comments and instructions are not kept: nothing reads
// them. A repeated tag is kept once, as a small number.
//
// Built by one reader and then only read; copy and move as a value.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

namespace Vaskel::Community {

class TXmlStreamedElements {
public:
    // Building: BeginElement opens the next streamed element, Add appends
    // one element of its subtree (depth 0 being the streamed element
    // itself), in document order.
    void BeginElement();
    void Add(std::size_t depth, std::string_view tag, std::string_view text);

    std::size_t Count() const { return m_starts.size(); }
    // The bytes kept for the elements so far, and for the last one alone.
    std::size_t Bytes() const { return m_arena.size(); }
    std::size_t LastBytes() const { return m_starts.empty() ? 0 : m_arena.size() - m_starts.back(); }

    // Reads each element into a small document of its own, reused from one
    // element to the next, and passes its root element.
    void ForEach(const std::function<void(const pugi::xml_node&)>& visit) const;

private:
    std::string m_arena;
    std::vector<std::uint32_t> m_starts;                   // where each element begins in the arena
    std::vector<std::string> m_tags;                       // the tags kept once, by number - 1
    std::unordered_map<std::string, std::uint32_t> m_tagNumbers;
};

} // namespace Vaskel::Community
