/*
 * Turns text into a 64-bit integer, all or nothing: outer blanks and one plus sign are dropped,
 * and the rest must be consumed whole.
 */
#include "Common/SWToolkit/CheckedInteger.h"

#include <charconv>

namespace Vaskel::SwToolkit::CheckedIntegerDetail {

std::optional<std::int64_t> ParseWhole(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts no plus sign, so it is removed here; the inner check keeps "+-5" from
    // passing as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, overflow and leftovers such as the ".9" of "12.9".
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace Vaskel::SwToolkit::CheckedIntegerDetail
