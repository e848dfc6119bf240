#pragma once
// The samples of a log record (the SAMPLE children of the root's first MSG)
// as two readers see them: the streaming reader behind TXml, and pugixml
// parsing the whole text on its own (its default options, whitespace text
// kept so that texts join as they stand). Each sample is its child
// elements' tags and texts (character data and CDATA joined). Shared by the
// tests and the fuzz target that compare the two.
#include "Community/Latin9.h"
#include "Community/Xml.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace Vaskel::Community::Support {

struct TSampleValue {
    std::string Tag;
    std::string Text;
};
using TSample = std::vector<TSampleValue>;

inline bool IsXmlBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The same samples: texts equal, or both blank (a blank text is none).
inline bool SameSamples(const std::vector<TSample>& a, const std::vector<TSample>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (std::size_t k = 0; k < a[i].size(); ++k)
            if (a[i][k].Tag != b[i][k].Tag
                || (a[i][k].Text != b[i][k].Text && !(IsXmlBlank(a[i][k].Text) && IsXmlBlank(b[i][k].Text))))
                return false;
    }
    return true;
}

inline std::vector<TSample> StreamedSamples(const TXml& document)
{
    std::vector<TSample> samples;
    const std::optional<TXml> msg = document.FindChild("MSG");
    if (!msg)
        return samples;
    msg->ForEachStreamed([&](const TXml& sample) {
        TSample values;
        for (const TXml& child : sample.Children())
            values.push_back({child.Tag(), child.GetContent()});
        samples.push_back(std::move(values));
    });
    return samples;
}

// pugixml's reading of the whole text; none when it refuses the text.
// pugixml knows no Latin-9 and only one name of Latin-1: a text declaring
// either is turned into UTF-8 first.
inline std::optional<std::vector<TSample>> WholeParseSamples(std::string_view text)
{
    const unsigned int options = pugi::parse_default | pugi::parse_ws_pcdata;
    pugi::xml_document declaration;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    std::string converted;
    if (declaration.load_buffer(text.data(), text.size(), pugi::parse_declaration)) {
        const std::string declared = declaration.child("xml").attribute("encoding").value();
        if (IsLatin9Name(declared) || IsLatin1Name(declared)) {
            for (const char byte : text) {
                const char32_t c = IsLatin9Name(declared) ? Latin9Character(static_cast<unsigned char>(byte))
                                                          : static_cast<unsigned char>(byte);
                if (c < 0x80) {
                    converted += static_cast<char>(c);
                } else if (c < 0x800) {
                    converted += static_cast<char>(0xC0 | (c >> 6));
                    converted += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    converted += static_cast<char>(0xE0 | (c >> 12));
                    converted += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    converted += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            text = converted;
            encoding = pugi::encoding_utf8;
        }
    }
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), options, encoding) || !document.document_element())
        return std::nullopt;
    std::vector<TSample> samples;
    for (const pugi::xml_node& sample : document.document_element().child("MSG").children("SAMPLE")) {
        TSample values;
        for (const pugi::xml_node& child : sample.children()) {
            if (child.type() != pugi::node_element)
                continue;
            std::string joined;
            for (const pugi::xml_node& part : child.children())
                if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
                    joined += part.value();
            values.push_back({child.name(), joined});
        }
        samples.push_back(std::move(values));
    }
    return samples;
}

} // namespace Vaskel::Community::Support
