/*
 * Expands a printf-style format against typed arguments, so that the argument's own kind, not the
 * format text, decides what type snprintf is told to read. FormatChecked copies literal text and
 * passes a conversion to Parse, which splits it into parts; Render matches its letter with the
 * argument's kind and builds a new spec for Print, which runs snprintf. A conversion that cannot
 * be rendered stays in the result as written. The result is cut to FormatLimit bytes at the end.
 */
#include "Common/SWToolkit/SafeFormat.h"

#include "Common/SWToolkit/ClassicCLocale.h"

#include <cstdio>
#include <vector>

namespace Vaskel::SwToolkit {
namespace {

constexpr long MaxWidth = 4096;   // wider fields are surely a broken text

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One conversion "%[flags][width][.precision][length]conversion" of the format.
struct Conversion {
    std::string flags;
    std::string width;
    std::string precision;   // with its "."
    char conversion = '\0';
    bool usable = true;      // false: "*", "$", absurd widths, unknown conversion
};

// Parses the conversion that starts at format[start] == '%'; returns the index after it.
std::size_t Parse(std::string_view format, std::size_t start, Conversion& conversion)
{
    std::size_t i = start + 1;
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) {
        conversion.flags += format[i++];
    }
    while (i < format.size() && (IsAsciiDigit(format[i]) || format[i] == '*' || format[i] == '$')) {
        conversion.usable = conversion.usable && IsAsciiDigit(format[i]);
        conversion.width += format[i++];
    }
    if (i < format.size() && format[i] == '.') {
        conversion.precision += format[i++];
        while (i < format.size() && (IsAsciiDigit(format[i]) || format[i] == '*' || format[i] == '$')) {
            conversion.usable = conversion.usable && IsAsciiDigit(format[i]);
            conversion.precision += format[i++];
        }
    }
    while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos) {
        ++i;   // sizes are the argument's business, not the text's
    }
    // The format ended inside a conversion, as in "50%". The letter stays '\0', which tells
    // FormatChecked not to use up an argument.
    if (i >= format.size()) {
        conversion.usable = false;
        return format.size();
    }
    conversion.conversion = format[i++];
    const auto tooWide = [](const std::string& digits) {
        // The length test comes first so that std::stol never sees a number too long for it:
        // "4096" passes, "4097" and "00005" do not.
        return digits.size() > 4 || (!digits.empty() && std::stol(digits) > MaxWidth);
    };
    const std::string precisionDigits = conversion.precision.empty() ? "" : conversion.precision.substr(1);
    // Testing usable first keeps "*" and "$" away from std::stol, which would throw on a text like
    // "*".
    if (conversion.usable && (tooWide(conversion.width) || tooWide(precisionDigits))) {
        conversion.usable = false;
    }
    // The "'" grouping flag depends on the C locale; it is kept out.
    if (conversion.flags.find('\'') != std::string::npos) {
        conversion.usable = false;
    }
    return i;
}

// The spec must hold exactly one conversion, and it must match T, since snprintf cannot check it.
// The first call only measures, the second writes; the extra byte takes the terminator. Building
// the result from the length keeps a zero byte printed by "%c".
template <class T>
std::string Print(const std::string& spec, T value)
{
    ScopedClassicCLocale classic;
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length < 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The conversion applied to the argument, or false when they do not fit.
bool Render(const Conversion& conversion, const FormatArg& argument, std::string& out)
{
    using Kind = FormatArg::Kind;
    // The length letters are left out here; each case adds the one that fits the type it passes,
    // so "%hhd" and "%ld" print alike.
    const std::string head = "%" + conversion.flags + conversion.width + conversion.precision;
    const Kind kind = argument.GetKind();
    switch (conversion.conversion) {
    case 'd':
    case 'i':
        if (kind == Kind::Signed) {
            out += Print(head + "lld", argument.Signed());
            return true;
        }
        if (kind == Kind::Unsigned) {
            // Printed as unsigned even for "%d", so values above the signed range do not turn
            // negative.
            out += Print(head + "llu", argument.Unsigned());
            return true;
        }
        return false;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (kind == Kind::Signed || kind == Kind::Unsigned) {
            // A negative value shows its 64-bit pattern: -1 under "%x" gives ffffffffffffffff.
            const auto value = kind == Kind::Signed ? static_cast<unsigned long long>(argument.Signed())
                                                    : argument.Unsigned();
            out += Print(head + "ll" + conversion.conversion, value);
            return true;
        }
        return false;
    case 'c':
        if (kind == Kind::Signed || kind == Kind::Unsigned) {
            const auto value = kind == Kind::Signed ? argument.Signed() : static_cast<long long>(argument.Unsigned());
            // Only the low byte counts: 321 prints as "A" (65).
            out += Print(head + "c", static_cast<int>(static_cast<unsigned char>(value)));
            return true;
        }
        return false;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (kind == Kind::Floating) {
            out += Print(head + conversion.conversion, argument.Floating());
            return true;
        }
        return false;
    case 's':
        if (kind == Kind::Text) {
            const std::string text(argument.Text());
            out += Print(head + "s", text.c_str());
            return true;
        }
        return false;
    // Letters such as "n" and "p" end here and never reach snprintf.
    default:
        return false;
    }
}

// Cuts the text to the limit, backing up to the start of a UTF-8 character.
void CutToLimit(std::string& text)
{
    if (text.size() <= FormatLimit) {
        return;
    }
    // text[end] is the first byte to go. If it continues a character, the cut moves back to that
    // character's lead byte, so the character is dropped whole.
    std::size_t end = FormatLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

} // namespace

std::string FormatChecked(std::string_view format, std::initializer_list<FormatArg> arguments)
{
    std::string out;
    const FormatArg* next = arguments.begin();
    std::size_t i = 0;
    // The limit is checked between pieces, so out may overshoot by one piece until CutToLimit
    // trims it.
    while (i < format.size() && out.size() <= FormatLimit) {
        const std::size_t percent = format.find('%', i);
        out.append(format.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
        if (percent == std::string_view::npos) {
            break;
        }
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            i = percent + 2;
            continue;
        }
        Conversion conversion;
        i = Parse(format, percent, conversion);
        const bool haveArgument = next != arguments.end();
        // Render leaves out untouched when it returns false, so the original text can simply be
        // appended instead.
        if (!(conversion.usable && haveArgument && Render(conversion, *next, out))) {
            out.append(format.substr(percent, i - percent));
        }
        // A conversion that failed still uses up its argument, which keeps the later ones aligned:
        // "%d %s" with the texts "a" and "b" gives "%d b".
        if (haveArgument && conversion.conversion != '\0') {
            ++next;
        }
    }
    CutToLimit(out);
    return out;
}

} // namespace Vaskel::SwToolkit
