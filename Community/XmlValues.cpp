#include "Community/XmlValues.h"

#include "Common/SWToolkit/CheckedInteger.h"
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
