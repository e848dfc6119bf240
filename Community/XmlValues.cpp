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

namespace Vaskel::Community {

namespace {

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
    if (p == begin || (p < text.size() && text[p] >= '0' && text[p] <= '9'))
        return std::nullopt;
    return value;
}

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
    const std::optional<int> year = Skip(text, p, '.') ? Digits(text, p, 4) : std::nullopt;
    if (!day || !month || !year)
        return std::nullopt;
    const int d = *day, mo = *month, y = *year;
    int hour = 0, minute = 0, second = 0;
    const std::size_t dateEnd = p;
    blanks();
    if (p < text.size() && p > dateEnd) {
        const std::optional<int> h = Digits(text, p, 2);
        const std::optional<int> m = Skip(text, p, ':') ? Digits(text, p, 2) : std::nullopt;
        if (!h || !m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (Skip(text, p, ':')) {
            const std::optional<int> s = Digits(text, p, 2);
            if (!s)
                return std::nullopt;
            second = *s;
        }
        blanks();
    }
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
    return std::isfinite(value) ? value : 0.0;
}

SwToolkit::TDateTime NowDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return SwToolkit::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
        + SwToolkit::EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
}

std::string IntText(long long value)
{
    return std::to_string(value);
}

std::string NumberText(double value, int decimals)
{
    return SwToolkit::FloatToStrSep('.', SwToolkit::RoundToDecimals(decimals, value));
}

std::string NumberText(double value)
{
    return SwToolkit::FloatToStrSep('.', value);
}

std::string DateTimeText(SwToolkit::TDateTime value)
{
    const SwToolkit::time_type parts = SwToolkit::MakeTimeType(value);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", parts.day, parts.month, parts.year, parts.hour,
                  parts.minute, parts.second);
    return text;
}

std::string FlagText(bool value)
{
    return value ? "1" : "0";
}

} // namespace Vaskel::Community
