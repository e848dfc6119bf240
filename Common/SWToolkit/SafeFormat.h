#pragma once
// printf-style formatting whose argument types are checked against the
// format's conversions at run time, for texts that come from a string table
// and may have been translated wrongly. A conversion that does not fit its
// argument (an integer for %s, a text for %d, a missing argument, %n, "*"
// widths, positional arguments, unknown conversions) is copied into the
// result as it stands and formats nothing, so no text can read a wrong type
// or memory. Numbers are written in the classic "C" form (decimal point).
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Vaskel::SwToolkit {

// One argument of a checked format: an integer, a floating-point number or a text.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Text };

    template <std::signed_integral T>
    FormatArg(T value) : m_kind(Kind::Signed), m_signed(value) {}
    template <std::unsigned_integral T>
    FormatArg(T value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    template <std::floating_point T>
    FormatArg(T value) : m_kind(Kind::Floating), m_floating(static_cast<double>(value)) {}
    FormatArg(const char* text) : m_kind(Kind::Text), m_text(text != nullptr ? text : "(null)") {}
    FormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text) {}
    FormatArg(std::string_view text) : m_kind(Kind::Text), m_text(text) {}

    Kind GetKind() const { return m_kind; }
    long long Signed() const { return m_signed; }
    unsigned long long Unsigned() const { return m_unsigned; }
    double Floating() const { return m_floating; }
    std::string_view Text() const { return m_text; }

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_floating = 0.0;
    std::string_view m_text;   // not owned: lives for the call that formats it
};

// The largest result in bytes (the string table's 2048-byte buffer less the
// terminating zero). Longer results are cut, never inside a UTF-8 character.
inline constexpr std::size_t FormatLimit = 2047;

std::string FormatChecked(std::string_view format, std::initializer_list<FormatArg> arguments);

} // namespace Vaskel::SwToolkit
