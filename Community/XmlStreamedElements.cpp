#include "Community/XmlStreamedElements.h"

namespace Vaskel::Community {

namespace {

// A record's samples use a dozen tags; a text with thousands of different
// ones keeps the rest within the elements, so that the table stays small.
const std::size_t MaxTableTags = 256;

void AppendNumber(std::string& out, std::size_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::size_t ReadNumber(std::string_view bytes, std::size_t& at)
{
    std::size_t value = 0;
    for (int shift = 0; at < bytes.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return value;
}

std::string_view ReadBytes(std::string_view bytes, std::size_t& at)
{
    const std::size_t size = ReadNumber(bytes, at);
    const std::string_view read = bytes.substr(at, size);
    at += read.size();
    return read;
}

} // namespace

void TXmlStreamedElements::BeginElement()
{
    m_starts.push_back(static_cast<std::uint32_t>(m_arena.size()));
}

void TXmlStreamedElements::Add(std::size_t depth, std::string_view tag, std::string_view text)
{
    AppendNumber(m_arena, depth);
    // Number 0: the tag follows; any other: the table's tag of that number.
    auto known = m_tagNumbers.find(std::string(tag));
    if (known == m_tagNumbers.end() && m_tags.size() < MaxTableTags) {
        m_tags.emplace_back(tag);
        known = m_tagNumbers.emplace(std::string(tag), static_cast<std::uint32_t>(m_tags.size())).first;
    }
    if (known != m_tagNumbers.end()) {
        AppendNumber(m_arena, known->second);
    } else {
        AppendNumber(m_arena, 0);
        AppendNumber(m_arena, tag.size());
        m_arena += tag;
    }
    AppendNumber(m_arena, text.size());
    m_arena += text;
}

void TXmlStreamedElements::ForEach(const std::function<void(const pugi::xml_node&)>& visit) const
{
    pugi::xml_document document;
    std::vector<pugi::xml_node> open;  // the open elements by depth
    std::string tag;
    for (std::size_t i = 0; i < m_starts.size(); ++i) {
        const std::string_view bytes = std::string_view(m_arena).substr(
            m_starts[i], (i + 1 < m_starts.size() ? m_starts[i + 1] : m_arena.size()) - m_starts[i]);
        document.reset();
        open.assign(1, document);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t depth = ReadNumber(bytes, at);
            const std::size_t number = ReadNumber(bytes, at);
            if (number == 0)
                tag.assign(ReadBytes(bytes, at));
            const std::string_view text = ReadBytes(bytes, at);
            // The elements come in document order: the parent of one at
            // depth d is the last one opened at depth d - 1.
            open.resize(depth + 1);
            pugi::xml_node element = open[depth].append_child(number == 0 ? tag.c_str() : m_tags[number - 1].c_str());
            if (!text.empty())
                element.text().set(text.data(), text.size());
            open.push_back(element);
        }
        visit(document.document_element());
    }
}

} // namespace Vaskel::Community
