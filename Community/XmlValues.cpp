/*
 * Turns the text of a record's child elements into typed values and typed values back into text.
 * The readers fetch the child's text through one helper, then hand it to a conversion that picks
 * the default where the text is empty. Whole numbers pass through the same real-number conversion
 * as reals, and only then are cut down and checked against a range. The strict date-time parser
 * stands apart: it takes a bare string and walks one position through it. Nothing is kept between
 * calls.
 */
#include "Community/XmlValues.h"

#include "Common/SWToolkit/CheckedInteger.h"
#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Community/KvMessages.h"

#include <cmath>
#include <ctime>
#include <cstdio>
#include <limits>
#include <algorithm>
#include <charconv>

namespace Vaskel::Community {

namespace {

// A missing child and a child without text both come back as an empty string, so callers cannot
// tell the two apart and treat both as absent.
std::string Content(const TXml& parent, const std::string& tag)
{
    const std::optional<TXml> child = parent.FindChild(tag);
    return child ? child->GetContent() : std::string();
}

// The digits at `p` (at most `most`) as a number; none when there are none
// or more than that.
std::optional<int> Digits(const std::string& text, std::size_t& p, std::size_t most)
{
    const std::size_t begin = p;
    int value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && p - begin < most)
        value = value * 10 + (text[p++] - '0');
    // Stopping at the limit is not enough: for "123" with `most` 2 the loop ends before the 3, and
    // the digit still waiting there refuses the whole run. `p` stays moved even on refusal.
    if (p == begin || (p < text.size() && text[p] >= '0' && text[p] <= '9'))
        return std::nullopt;
    return value;
}

// Steps over `c` only when it stands at `p`; otherwise `p` stays put, which lets the caller test
// for an optional separator.
bool Skip(const std::string& text, std::size_t& p, char c)
{
    if (p >= text.size() || text[p] != c)
        return false;
    ++p;
    return true;
}

} // namespace

std::string ReadText(const TXml& parent, const std::string& tag, const std::string& defaultValue)
{
    const std::string text = Content(parent, tag);
    return text.empty() ? defaultValue : text;
}

int ReadInt(const TXml& parent, const std::string& tag, int defaultValue)
{
    return ReadCheckedInt(parent, tag, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
        .value_or(defaultValue);
}

std::optional<int> ReadCheckedInt(const TXml& parent, const std::string& tag, int min, int max)
{
    const std::string text = Content(parent, tag);
    if (text.empty())
        return std::nullopt;
    // A value that is not finite has become 0 by now, so it is checked as 0: with `min` 1 it gives
    // none, with `min` 0 it gives 0.
    return SwToolkit::CheckedInteger<int>(ReadNumberText(text), min, max);
}

double ReadReal(const TXml& parent, const std::string& tag, double defaultValue)
{
    const std::string text = Content(parent, tag);
    return text.empty() ? defaultValue : ReadNumberText(text);
}

SwToolkit::TDateTime ReadDateTime(const TXml& parent, const std::string& tag, SwToolkit::TDateTime defaultValue)
{
    const std::string text = Content(parent, tag);
    return text.empty() ? defaultValue : SwToolkit::StrFiToDateTime(text);
}

std::optional<SwToolkit::TDateTime> DateTimeFromText(const std::string& text)
{
    std::size_t p = 0;
    const auto blanks = [&] {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
    };
    blanks();
    const std::optional<int> day = Digits(text, p, 2);
    const std::optional<int> month = Skip(text, p, '.') ? Digits(text, p, 2) : std::nullopt;
    // The year is taken as written, with no century added: "05.03.08" gives year 8, which passes
    // the range check below.
    const std::optional<int> year = Skip(text, p, '.') ? Digits(text, p, 4) : std::nullopt;
    if (!day || !month || !year)
        return std::nullopt;
    const int d = *day, mo = *month, y = *year;
    int hour = 0, minute = 0, second = 0;
    const std::size_t dateEnd = p;
    blanks();
    // A time is looked for only after at least one blank. "05.03.2008x" leaves `p` on the x and
    // fails the end check below, while trailing blanks alone still give midnight.
    if (p < text.size() && p > dateEnd) {
        const std::optional<int> h = Digits(text, p, 2);
        const std::optional<int> m = Skip(text, p, ':') ? Digits(text, p, 2) : std::nullopt;
        if (!h || !m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        // Seconds are optional, but a second colon commits to them: "14:07" is accepted, "14:07:"
        // is not.
        if (Skip(text, p, ':')) {
            const std::optional<int> s = Digits(text, p, 2);
            if (!s)
                return std::nullopt;
            second = *s;
        }
        blanks();
    }
    // The month is checked before monthDays is called with it, so that call sees only 1 to 12.
    // Text left over after the last part refuses the whole.
    if (p != text.size() || y < 1 || mo < 1 || mo > 12 || d < 1 || d > SwToolkit::monthDays(SwToolkit::IsLeapYear(y), mo)
        || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return SwToolkit::EncodeDate(y, mo, d) + SwToolkit::EncodeTime(hour, minute, second, 0);
}

bool ReadBool(const TXml& parent, const std::string& tag, bool defaultValue)
{
    const std::string text = Content(parent, tag);
    if (text.empty())
        return defaultValue;
    return ParseBoolean(text).value_or(defaultValue);
}

double ReadNumberText(const std::string& text)
{
    const double value = SwToolkit::MakeDouble(text, true);
    // Infinity and NaN become 0, so callers get a finite number to compare or store.
    return std::isfinite(value) ? value : 0.0;
}

SwToolkit::TDateTime NowDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 108 and 2 mean March 2008. A leap second,
    // given as 60, is held at 59.
    return SwToolkit::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
        + SwToolkit::EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
}

std::string IntText(long long value)
{
    return std::to_string(value);
}

std::string NumberText(double value, int decimals)
{
    return NumberText(SwToolkit::RoundToDecimals(decimals, value));
}

std::string NumberText(double value)
{
    // The toolkit's float text (fifteen significant digits as "%.15G" in the
    // C locale, the exponent without '+' and leading zeros), made without
    // switching the locale: a record writes one for every value it holds.
    char text[64];
    // Fifteen digits hide binary noise: the sum 0.1 + 0.2 comes out as 0.3. Two doubles that
    // differ only beyond that give the same text.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    if (written.ec != std::errc())
        return SwToolkit::FloatToStrSep('.', value);
    std::string out;
    for (const char* c = text; c != written.ptr; ++c) {
        if (*c == 'e') {
            out += 'E';
            ++c;
            // The exponent comes with a sign and at least two digits. The minus is kept, the plus
            // dropped and leading zeros skipped up to the last digit: "1e+20" becomes "1E20",
            // "1e-05" becomes "1E-5".
            if (*c == '-')
                out += '-';
            ++c;
            while (*c == '0' && c + 1 != written.ptr)
                ++c;
            out.append(c, static_cast<std::size_t>(written.ptr - c));
            break;
        }
        out += *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    return out;
}

std::string DateTimeText(SwToolkit::TDateTime value)
{
    const SwToolkit::time_type parts = SwToolkit::MakeTimeType(value);
    const auto within = [](int part, int most) { return part >= 0 && part <= most; };
    // The digit writer below has fixed room and would cut a longer part or garble a negative one;
    // such parts go to snprintf, whose widths are minimums.
    if (!within(parts.day, 99) || !within(parts.month, 99) || !within(parts.year, 9999) || !within(parts.hour, 99)
        || !within(parts.minute, 99) || !within(parts.second, 99)) {
        char text[64];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", parts.day, parts.month, parts.year,
                      parts.hour, parts.minute, parts.second);
        return text;
    }
    // One for every sample of a log: written digit by digit.
    std::string text = "00.00.0000 00:00:00";
    // Fills a field from its last digit leftwards, `end` being the position just past it. put(10,
    // 2008, 4) writes 8, 0, 0, 2 into positions 9 down to 6; a day of 5 becomes "05", and the
    // separators stay untouched.
    const auto put = [&text](std::size_t end, int part, int digits) {
        for (int k = 1; k <= digits; ++k, part /= 10)
            text[end - static_cast<std::size_t>(k)] = static_cast<char>('0' + part % 10);
    };
    put(2, parts.day, 2);
    put(5, parts.month, 2);
    put(10, parts.year, 4);
    put(13, parts.hour, 2);
    put(16, parts.minute, 2);
    put(19, parts.second, 2);
    return text;
}

std::string FlagText(bool value)
{
    return value ? "1" : "0";
}

} // namespace Vaskel::Community
