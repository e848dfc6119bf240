#pragma once
// Upper-casing for the converter's comparisons. Names of the old system's
// files, tables and columns are ASCII and compare without regard to ASCII
// case; names users typed (profiles, athletes, folders) are UTF-8 text and
// must pair "Jürgen" with "JÜRGEN" too.
#include <cctype>
#include <string>

namespace Vaskel::Converter {

inline std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Upper-cases UTF-8 text letter by letter with the Unicode case mapping; bytes
// that are not valid UTF-8 are kept as they are.
std::string UpperCaseText(const std::string& text);

} // namespace Vaskel::Converter
