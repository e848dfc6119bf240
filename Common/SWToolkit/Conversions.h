#pragma once
// Values to text and text to values through a string stream made for each
// call. The stream takes a copy of the process's global standard-library
// locale, which LocaleSettings sets to the user's locale without digit
// grouping; the reading forms can ask for the classic "C" locale instead, for
// texts the program stored itself with a point as the decimal separator.
//
// None of them reports an error or throws: a text that does not begin with a
// number reads as 0, and reading stops at the first character that cannot
// continue the number.
#include <climits>
#include <ios>
#include <locale>
#include <sstream>
#include <string>

namespace Vaskel::SwToolkit {

// The precision argument of ToFixedString that leaves the stream's default (6).
inline constexpr int NoPrecision = INT_MAX;

template <class T>
std::string ToString(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Fixed notation with `precision` decimals; integers are written as plain
// digits whatever the precision.
template <class T>
std::string ToFixedString(const T& value, int precision)
{
    std::ostringstream stream;
    if (precision != NoPrecision) {
        stream.precision(precision);
    }
    stream.setf(std::ios_base::fixed, std::ios_base::floatfield);
    stream << value;
    return stream.str();
}

// Reads one T from the start of the text into `value`, which is 0 when no
// number could be read. An int beyond the 32-bit range saturates.
template <class T>
void ParseString(T& value, const std::string& text, bool classicLocale)
{
    std::istringstream stream(text);
    if (classicLocale) {
        stream.imbue(std::locale::classic());
    }
    value = T();
    stream >> value;
}

template <class T>
T FromString(const std::string& text, bool classicLocale)
{
    T value{};
    ParseString(value, text, classicLocale);
    return value;
}

} // namespace Vaskel::SwToolkit
