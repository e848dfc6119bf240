#pragma once
// A written document as a reader that shares nothing with the diary's sees
// it: the C library's iconv turns the declared ISO-8859-15 into UTF-8, and
// pugixml parses the result on its own (character references expanded).
#include <iconv.h>

#include <stdexcept>
#include <string>

#include <pugixml.hpp>

namespace Vaskel::Community::Support {

inline std::string Latin9BytesAsUtf8(const std::string& bytes)
{
    iconv_t converter = iconv_open("UTF-8", "ISO-8859-15");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv knows no ISO-8859-15");
    std::string in = bytes;
    std::string out(in.size() * 3 + 16, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t result = iconv(converter, &from, &fromLeft, &to, &toLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("not ISO-8859-15");
    out.resize(out.size() - toLeft);
    return out;
}

// The document of the written bytes; an empty one when it does not parse.
inline void ParseIndependently(const std::string& bytes, pugi::xml_document& document)
{
    const std::string text = Latin9BytesAsUtf8(bytes);
    // The declaration still names ISO-8859-15: the text is read as the UTF-8 it now is.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
        document.reset();
}

} // namespace Vaskel::Community::Support
