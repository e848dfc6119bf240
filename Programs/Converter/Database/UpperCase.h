#pragma once
// Names of the old system (files, tables, columns) compare without regard
// to ASCII case.
#include <cctype>
#include <string>

namespace Vaskel::Converter {

inline std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace Vaskel::Converter
