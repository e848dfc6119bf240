/*
 * Converts numbers to entry text and back without depending on the process's locale. The writers
 * use std::to_chars, which knows no locale, and append to the caller's string. The parsers call
 * the C library's _l conversions with the pinned classic locale. No parser reports an error, so
 * callers cannot tell a damaged text from a stored 0.
 */
#include "Common/Storage/ValueText.h"

#include "Common/SWToolkit/ClassicCLocale.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace Vaskel::Storage::ValueText {
namespace {

// The C library's conversions use the process's LC_NUMERIC; this locale
// object pins them to "C".
locale_t ClassicLocale()
{
    return SwToolkit::ScopedClassicCLocale::Classic();
}

template <class T>
void Append(std::string& text, T value)
{
    // The longest 64-bit texts, such as -9223372036854775808, take 20 characters, so the
    // conversion cannot run out of room and its error code is not looked at.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

long long ParseLong(const char* text)
{
    char* end = nullptr;
    const long long value = ::strtoll_l(text, &end, 10, ClassicLocale());
    return end == text ? 0 : value;
}

} // namespace

void AppendInt(std::string& text, std::int64_t value) { Append(text, value); }

void AppendUInt(std::string& text, std::uint64_t value) { Append(text, value); }

void AppendDouble(std::string& text, double value)
{
    // A sign, 30 digits, a point and an exponent such as e-308 come to 37 characters, so 64
    // suffice.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 30);
    text.append(buffer, result.ptr);
}

int ParseInt(const char* text)
{
    // Beyond 64 bits strtoll_l returns its own largest or smallest value, so the clamping below
    // holds for any number of digits.
    const long long value = ParseLong(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

unsigned int ParseUInt(const char* text)
{
    char* end = nullptr;
    // strtoull_l sets errno on overflow but does not clear it on success; a leftover ERANGE would
    // turn a good value into UINT_MAX.
    errno = 0;
    const unsigned long long value = ::strtoull_l(text, &end, 10, ClassicLocale());
    if (end == text)
        return 0;
    // strtoull takes "-1" as the largest value, as the input stream does.
    if (errno == ERANGE || value > UINT_MAX) {
        // Find the sign behind the white space strtoull_l skipped: "-5" wraps to 2^64 - 5 and
        // narrows to 4294967291, while "4294967296" is merely too large and gives UINT_MAX.
        const char* first = text;
        while (*first == ' ' || (*first >= '\t' && *first <= '\r'))
            ++first;
        return *first == '-' ? static_cast<unsigned int>(value) : UINT_MAX;
    }
    return static_cast<unsigned int>(value);
}

double ParseDouble(const char* text)
{
    char* end = nullptr;
    const double value = ::strtod_l(text, &end, ClassicLocale());
    return end == text ? 0.0 : value;
}

bool ParseBool(const char* text)
{
    // Compares the number, not the text: "01" is true as well, "2" and "true" are false.
    return ParseLong(text) == 1;
}

void ParseCountOffset(const char* text, std::uint64_t& count, std::uint64_t& offset)
{
    char* end = nullptr;
    count = ::strtoull_l(text, &end, 10, ClassicLocale());
    if (end == text) {
        count = offset = 0;
        return;
    }
    // The second conversion starts where the first stopped, so "14 0" gives count 14 and offset 0.
    const char* rest = end;
    offset = ::strtoull_l(rest, &end, 10, ClassicLocale());
    if (end == rest)
        offset = 0;
}

} // namespace Vaskel::Storage::ValueText
