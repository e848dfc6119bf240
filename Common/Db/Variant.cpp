/*
 * Converts a stored value to the type a reader asks for, by testing which alternative the variant
 * holds and falling through to the Null result when none matches. Whole-number reads of
 * floating-point values and texts go through RoundHalfEven, and texts are parsed by one strict
 * helper that throws on anything but a number. Number conversions do not depend on the program's
 * locale in either direction.
 */
#include "Common/Db/Variant.h"

#include "Common/Db/DatabaseError.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace Vaskel::Db {

// Works from the floor, so negative halves come out right too: 2.5 has the even floor 2 and stays
// 2, 3.5 goes up to 4, and -2.5 has the odd floor -3 and goes up to -2.
std::int64_t RoundHalfEven(double value)
{
    double whole = std::floor(value);
    double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<std::int64_t>(whole);
}

namespace {

double ParseNumber(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        throw EDatabaseError("'' is not a valid number");
    double value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The number must fill the text between the outer spaces: " 12 " is accepted, "12a" stops
    // before the end and throws.
    if (ec != std::errc() || ptr != last)
        throw EDatabaseError("'" + text + "' is not a valid number");
    return value;
}

} // namespace

std::int64_t Variant::AsInt64() const
{
    if (auto* i = std::get_if<std::int64_t>(&m_value))
        return *i;
    if (auto* d = std::get_if<double>(&m_value))
        return RoundHalfEven(*d);
    // Parsed as a floating-point number first, so the text "2.5" is accepted and reads as 2.
    if (auto* s = std::get_if<std::string>(&m_value))
        return RoundHalfEven(ParseNumber(*s));
    return 0;
}

int Variant::AsInteger() const
{
    std::int64_t value = AsInt64();
    // Checked at 64 bits, since narrowing first would hide the overflow.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EDatabaseError("Value " + std::to_string(value) + " is out of the integer range");
    return static_cast<int>(value);
}

double Variant::AsFloat() const
{
    if (auto* i = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&m_value))
        return *d;
    if (auto* s = std::get_if<std::string>(&m_value))
        return ParseNumber(*s);
    return 0.0;
}

bool Variant::AsBoolean() const
{
    // Only these spellings count as words; other texts must be numbers, so "0.5" is true and "yes"
    // throws.
    if (auto* s = std::get_if<std::string>(&m_value)) {
        if (*s == "True" || *s == "true" || *s == "TRUE")
            return true;
        if (*s == "False" || *s == "false" || *s == "FALSE" || s->empty())
            return false;
    }
    return AsFloat() != 0.0;
}

std::string Variant::AsString() const
{
    if (auto* i = std::get_if<std::int64_t>(&m_value))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&m_value)) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as "0.3".
        out.precision(15);
        out << *d;
        return out.str();
    }
    if (auto* s = std::get_if<std::string>(&m_value))
        return *s;
    return std::string();
}

} // namespace Vaskel::Db
