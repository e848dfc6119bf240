/*
 * Converts property values to text and back. The writers go through a stream fixed to the classic
 * locale or through std::to_string, and the vector writers share one template that takes the
 * element format as a callable. The integer readers share one digit scanner that works in 64 bits,
 * so that each applies its own range to the result. No state is kept between calls, and a reader
 * meets unusable text with a fallback value or false.
 */
#include "PropertyLibrary/ValueText.h"

#include "PropertyLibrary/DateTimeText.h"
#include "PropertyLibrary/TimeSpanText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace Vaskel::Fenwyr {
namespace {

// A new stream takes the global locale, which the host program may have changed; without the
// classic one, 1234.5 could come out as "1.234,5".
std::ostringstream ClassicStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

std::istringstream ClassicInput(const char* text)
{
    std::istringstream in(text ? text : "");
    in.imbue(std::locale::classic());
    return in;
}

// Reads an optional sign and decimal digits after leading white space, as
// the C++ stream does, into a 64-bit value; false when no digit follows or
// the value does not fit 64 bits.
bool ReadInteger(const char* text, bool& negative, std::uint64_t& magnitude)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    negative = false;
    // A sign not directly followed by a digit fails the test below, so "- 5" is no number.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // Tested before multiplying, because unsigned overflow would wrap unnoticed. For digit 5
        // the bound is 1844674407370955161, so 18446744073709551615 is still read, while a last
        // digit of 6 lowers the bound by one and is refused.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

template <class T, class Write>
std::string VectorText(const std::vector<T>& values, Write write)
{
    std::ostringstream out = ClassicStream();
    for (const T& value : values) {
        out << ' ';
        write(out, value);
    }
    return out.str();
}

} // namespace

int CopyToBuffer(char* buffer, int size, const std::string& text)
{
    if (!buffer || size <= 0)
        return 0;
    // The size is at least 1 here, so size - 1 cannot go negative before the unsigned comparison.
    // Ten characters into a buffer of 4 give three characters and the zero.
    const int count = static_cast<int>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

std::string UnsignedText(std::uint32_t value)
{
    return std::to_string(value);
}

std::string SignedText(std::int64_t value)
{
    return std::to_string(value);
}

std::string RealText(double value)
{
    std::ostringstream out = ClassicStream();
    out << value;   // default notation, 6 significant digits
    return out.str();
}

std::string RealFixedText(double value, int decimals)
{
    std::ostringstream out = ClassicStream();
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

std::string DateTimeText(std::int64_t ticks)
{
    std::ostringstream out = ClassicStream();
    WriteDateTime(out, ticks);
    return out.str();
}

std::string IntVectorText(const std::vector<std::int64_t>& values)
{
    return VectorText(values, [](std::ostream& out, std::int64_t v) { out << v; });
}

std::string RealVectorText(const std::vector<double>& values, int fixedDecimals)
{
    return VectorText(values, [fixedDecimals](std::ostream& out, double v) {
        out << (fixedDecimals < 0 ? RealText(v) : RealFixedText(v, fixedDecimals));
    });
}

std::string DateTimeVectorText(const std::vector<std::int64_t>& ticks)
{
    return VectorText(ticks, [](std::ostream& out, std::int64_t v) { WriteDateTime(out, v); });
}

std::string TimeSpanVectorText(const std::vector<std::int64_t>& ticks)
{
    return VectorText(ticks, [](std::ostream& out, std::int64_t v) { WriteTimeSpan(out, v); });
}

std::int32_t ReadSignedInt(const char* text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ReadInteger(text, negative, magnitude))
        return 0;
    // The negative range reaches one further: "-2147483648" is read, "2147483648" gives 0.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit)
        return 0;
    // Negated in 64 bits, since 2147483648 has no positive 32-bit form.
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

std::uint32_t ReadUnsignedInt(const char* text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ReadInteger(text, negative, magnitude) || magnitude > 0xFFFFFFFFull)
        return 0;
    const auto value = static_cast<std::uint32_t>(magnitude);
    // A negative number wraps modulo 2^32, so "-1" reads as 4294967295.
    return negative ? 0u - value : value;
}

double ReadReal(const char* text)
{
    std::istringstream in = ClassicInput(text);
    double value = 0;
    in >> value;
    // An overflowing number such as "1e999" leaves the largest double in the value, so the
    // stream's state decides, not the value.
    return in.fail() ? 0.0 : value;
}

int ReadSelection(const char* text, const std::vector<std::string>& options)
{
    if (!text)
        return -1;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::int32_t> ReadNumberList(const char* text)
{
    std::vector<std::int32_t> numbers;
    if (!text)
        return numbers;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        if (!*p)
            break;
        bool negative = false;
        std::uint64_t magnitude = 0;
        // The range is checked here because ReadSignedInt answers 0 for a number out of range,
        // which could not be told from a real 0. ReadInteger does not move p, hence the skipping
        // of sign and digits below. "1 2 x 3" gives 1 and 2.
        if (!ReadInteger(p, negative, magnitude) ||
            magnitude > (negative ? 2147483648ull : 2147483647ull))
            break;
        numbers.push_back(ReadSignedInt(p));
        if (*p == '+' || *p == '-')
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    return numbers;
}

bool ReadDateTimeValue(const char* text, std::int64_t& ticks)
{
    std::istringstream in = ClassicInput(text);
    return ReadDateTime(in, ticks);
}

} // namespace Vaskel::Fenwyr
