/*
 * Reads and writes numbers as text in the user's locale, and rounds values to multiples or
 * decimals. Strict parsing in TryStrToFloat accepts a text only as a whole, and MakeDouble builds
 * on it by cleaning up the text step by step until it parses. Separators come from the global C++
 * locale, while the C printing and scanning functions run under a scoped classic locale, so their
 * point has to be exchanged for the locale's separator or the other way round. ExtractLeadingInt
 * serves parsers that consume a string number by number.
 */
#include "Common/SWToolkit/K2smath.h"

#include "Common/SWToolkit/ClassicCLocale.h"
#include "Common/SWToolkit/TDateTime.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <langinfo.h>
#include <locale>

namespace Vaskel::SwToolkit {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Rounds half up to an integer and then to a multiple of the step, in
// floating point so that values beyond the int range keep their meaning.
double RoundHalfUpToMultiple(double step, double value)
{
    // The first step sends halves upwards: 2.5 becomes 3 and -2.5 becomes -2. The second sends
    // ties away from zero: with step 10, 5 becomes 10 and -5 becomes -10. With step 15, 22.4
    // becomes 22, whose remainder 7 is below 7.5, so the result is 15; 22.5 becomes 23 with
    // remainder 8 and goes up to 30.
    const double sign = value > 0 ? 1.0 : -1.0;
    const double fraction = value - std::trunc(value);
    const double rounded = sign * 0.5 > fraction ? std::floor(value) : std::ceil(value);
    const double remainder = std::fabs(std::fmod(rounded, step));
    return step * 0.5 > remainder ? rounded - sign * remainder : rounded + sign * (step - remainder);
}

// 10 to the power |decimals|, as an integer factor.
double DecimalFactor(int decimals)
{
    const int digits = decimals < 0 ? -decimals : decimals;
    // Nine digits is the limit, as 10 to the power 9 is the last that fits a 32-bit int; more
    // throws EConvertError.
    if (digits >= 10) {
        throw EConvertError("'1" + std::string(static_cast<std::size_t>(digits), '0') +
                            "' is not a valid integer value");
    }
    double factor = 1.0;
    for (int i = 0; i < digits; ++i) {
        factor *= 10.0;
    }
    return factor;
}

} // namespace

char LocaleDecimalSeparator()
{
    return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
}

char LocaleThousandSeparator()
{
    return std::use_facet<std::numpunct<char>>(std::locale()).thousands_sep();
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
    // negative and be trimmed as blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool TryStrToFloat(const std::string& text, double& value)
{
    // std::from_chars accepts no leading plus and knows only the point as decimal separator, so
    // the number is checked and respelled first. The caller's value is written only on success.
    const std::string trimmed = Trim(text);
    const char separator = LocaleDecimalSeparator();
    std::string number;   // the same number spelled for from_chars
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) {
        if (trimmed[i] == '-') {
            number += '-';
        }
        ++i;
    }
    std::size_t digits = 0;
    for (; i < trimmed.size() && IsDigit(trimmed[i]); ++i, ++digits) {
        number += trimmed[i];
    }
    if (i < trimmed.size() && trimmed[i] == separator) {
        number += '.';
        for (++i; i < trimmed.size() && IsDigit(trimmed[i]); ++i, ++digits) {
            number += trimmed[i];
        }
    }
    // Digits on either side of the separator are enough: "5," and ",5" are numbers in a comma
    // locale, a lone "," is not.
    if (digits == 0) {
        return false;
    }
    if (i < trimmed.size() && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) {
            number += trimmed[i++];
        }
        std::size_t exponentDigits = 0;
        for (; i < trimmed.size() && IsDigit(trimmed[i]); ++i, ++exponentDigits) {
            number += trimmed[i];
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    // Anything left over refuses the text, grouping separators and units included.
    if (i != trimmed.size()) {
        return false;
    }
    double result = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    // A number out of double's range, such as 1E999, is refused here.
    if (error != std::errc() || end != number.data() + number.size()) {
        return false;
    }
    value = result;
    return true;
}

std::string FloatToStr(double value)
{
    char text[64];
    {
        ScopedClassicCLocale classic;
        std::snprintf(text, sizeof text, "%.15G", value);
    }
    std::string result;
    // The exponent is written without "+" and without leading zeros: 1E20, 1E-5.
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == 'E') {
            result += 'E';
            ++c;
            if (*c == '-') {
                result += '-';
            }
            if (*c == '+' || *c == '-') {
                ++c;
            }
            // Stops before the last character so that at least one exponent digit remains: "1E-05"
            // becomes "1E-5".
            while (*c == '0' && c[1] != '\0') {
                ++c;
            }
            result += c;
            break;
        }
        result += *c == '.' ? LocaleDecimalSeparator() : *c;
    }
    return result;
}

double MakeDouble(const std::string& text, bool dotIsDecimal)
{
    const char decimal = LocaleDecimalSeparator();
    const char thousands = LocaleThousandSeparator();
    double value = 0.0;

    std::string first = text;
    // Only this first attempt honours dotIsDecimal, and only for the first dot; the later attempts
    // start again from the original text.
    if (dotIsDecimal) {
        const std::size_t dot = first.find('.');
        if (dot != std::string::npos) {
            first[dot] = decimal;
        }
    }
    if (TryStrToFloat(first, value)) {
        return value;
    }

    std::string kept;
    // Drops units and other text, so "12,5 km" can pass as "12,5" in a comma locale. The byte 0xFF
    // is kept because it counts as a minus sign below.
    for (const char c : text) {
        if (IsDigit(c) || c == decimal || c == thousands || c == '-' || c == ',' || c == '.' || c == '\xFF') {
            kept += c;
        }
    }
    kept = Trim(kept);
    if (TryStrToFloat(kept, value)) {
        return value;
    }

    // When the locale's decimal separator occurs, all other separators are dropped: with comma as
    // decimal, "1.234,5" becomes "1234,5".
    const bool hasDecimal = kept.find(decimal) != std::string::npos;
    bool pointPlaced = false;
    std::string built;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const char c = kept[i];
        if (IsDigit(c)) {
            built += c;
        } else if (c == '-' || c == '\xFF') {
            // A minus counts only at the front; a later one is dropped.
            if (built.empty()) {
                built += '-';
            }
        } else if (pointPlaced) {
            // everything else after the decimal separator is dropped
        } else if (hasDecimal) {
            if (c == decimal) {
                built += decimal;
                pointPlaced = true;
            }
        } else if (c == thousands && kept.size() - i - 1 >= 3) {
            // digit grouping
        } else if (c == ',' || c == '.' || c == thousands) {
            // Without a decimal separator in the text, a thousands separator followed by three or
            // more characters was skipped above as grouping, and any other mark becomes the
            // decimal one. With point as thousands separator, "1.234" gives 1234 but "1.5" gives
            // 1.5.
            built += decimal;
            pointPlaced = true;
        }
    }
    built = Trim(built);
    if (built.empty()) {
        built = "0";
    }
    return TryStrToFloat(built, value) ? value : 0.0;
}

double ToDouble(const std::string& text)
{
    const char thousands = LocaleThousandSeparator();
    std::string number = Trim(text);
    for (char& c : number) {
        if (!IsDigit(c) && c != '-') {
            // sscanf stops at the space that replaces a thousands separator, so only the part
            // before it is read. Other marks become the point it expects: "12,5" gives 12.5 in a
            // comma locale.
            c = c == thousands ? ' ' : '.';
        }
    }
    double value = 0.0;
    {
        ScopedClassicCLocale classic;
        if (std::sscanf(number.c_str(), "%lf", &value) != 1) {
            value = 0.0;
        }
    }
    return value;
}

int RoundToMultiple(int step, double value)
{
    // The second test is true only for NaN. A step of 0 would make the remainder NaN.
    if (step < 1 || value != value) {
        return 0;
    }
    const double rounded = RoundHalfUpToMultiple(step, value);
    // Clamped before the cast, since converting a double beyond the int range is undefined
    // behaviour.
    if (rounded >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (rounded <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(rounded);
}

double RoundToDecimals(int decimals, double value)
{
    const double factor = DecimalFactor(decimals);
    // Negative decimals round before the point: -2 gives factor 100, so 1249 becomes 1200 and 1250
    // becomes 1300. With 2 decimals, 1.256 is scaled to 125.6, rounded to 126 and divided back to
    // 1.26.
    if (decimals < 0) {
        return RoundHalfUpToMultiple(factor, value);
    }
    return RoundHalfUpToMultiple(1.0, value * factor) / factor;
}

std::string FloatToStrSep(char separator, double value)
{
    std::string text = FloatToStr(value);
    const char decimal = LocaleDecimalSeparator();
    const std::size_t position = text.find(decimal);
    if (position != std::string::npos && separator != decimal) {
        text[position] = separator;
    }
    return text;
}

bool ExtractLeadingInt(int& number, std::string& text)
{
    const std::string trimmed = Trim(text);
    std::size_t digits = 0;
    while (digits < trimmed.size() && IsDigit(trimmed[digits])) {
        ++digits;
    }
    // A sign is not a digit, so "-5" is refused. On every failure number and text stay as they
    // were.
    if (digits == 0) {
        return false;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + digits, value);
    if (error != std::errc() || end != trimmed.data() + digits) {
        return false;
    }
    number = value;
    // Takes the one character after the digits away with them, whatever it is: "14:07" gives 14
    // and leaves "07". The size check leaves an empty text when nothing follows.
    text = trimmed.substr(digits + 1 < trimmed.size() ? digits + 1 : trimmed.size());
    return true;
}

bool IsMetricLocale()
{
    const locale_t user = ::newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
    // A user locale that cannot be loaded counts as metric.
    if (user == static_cast<locale_t>(nullptr)) {
        return true;
    }
    // glibc: 1 metric, 2 U.S. units.
    const char* measurement = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, user);
    // The item is a raw byte value, not a digit character, hence the comparison with 2 and not
    // '2'.
    const bool metric = measurement == nullptr || measurement[0] != 2;
    ::freelocale(user);
    return metric;
}

} // namespace Vaskel::SwToolkit
