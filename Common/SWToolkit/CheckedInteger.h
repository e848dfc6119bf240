#pragma once
// CheckedInteger: the one way a number read from outside text (a file, a
// service answer, a device) becomes an integer. A value that is no number,
// or lies outside the range the caller allows, is refused (none), so that
// the caller treats it as a bad field instead of letting it wrap around or
// overflow later arithmetic.
//
// Three sources: the text itself (decimal digits, an optional sign, blanks
// around them), a real already read from text (its whole part toward zero;
// "12.9" gives 12), and an integer of another width. The range defaults to
// the whole range of the target type. Pure functions, any thread.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace Vaskel::SwToolkit {

namespace CheckedIntegerDetail {
// The decimal whole number the text holds, or none (not a number, or beyond 64 bits).
std::optional<std::int64_t> ParseWhole(std::string_view text);
}

template <std::integral Int>
std::optional<Int> CheckedInteger(std::string_view text, Int min = std::numeric_limits<Int>::min(),
                                  Int max = std::numeric_limits<Int>::max())
{
    const std::optional<std::int64_t> value = CheckedIntegerDetail::ParseWhole(text);
    if (!value || std::cmp_less(*value, min) || std::cmp_greater(*value, max))
        return std::nullopt;
    return static_cast<Int>(*value);
}

template <std::integral Int>
std::optional<Int> CheckedInteger(double value, Int min = std::numeric_limits<Int>::min(),
                                  Int max = std::numeric_limits<Int>::max())
{
    // Compared as reals before the cast: a cast of an out-of-range real is
    // undefined. max + 1 stays exact where max itself would round up.
    const double whole = std::trunc(value);
    if (!(whole >= static_cast<double>(min)) || !(whole < static_cast<double>(max) + 1.0))
        return std::nullopt;
    return static_cast<Int>(whole);
}

template <std::integral Int, std::integral From>
    requires(!std::same_as<From, bool>)
std::optional<Int> CheckedInteger(From value, Int min = std::numeric_limits<Int>::min(),
                                  Int max = std::numeric_limits<Int>::max())
{
    if (std::cmp_less(value, min) || std::cmp_greater(value, max))
        return std::nullopt;
    return static_cast<Int>(value);
}

} // namespace Vaskel::SwToolkit
