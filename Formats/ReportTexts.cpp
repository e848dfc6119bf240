/*
 * Writes numbers, durations, dates, times and names as report texts. Date, time and log name first
 * try the function that UseScreenTexts stored in one shared set, and fall back to a default when
 * it is empty. Storing takes no lock, so it has to happen before other threads ask for texts.
 */
#include "Formats/ReportTexts.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/PlanListDatePersistent.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace Vaskel::Reports {

std::string GeneralNotation(double value, int precision)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    char text[64];
    // to_chars ignores the locale, so the decimal separator stays a point.
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, precision);
    return std::string(text, result.ptr);
}

std::string DurationText(double seconds)
{
    return SwToolkit::SecToTimeText(seconds, true, true);
}

namespace {

ScreenTexts& Screen()
{
    static ScreenTexts texts;
    return texts;
}

} // namespace

void UseScreenTexts(ScreenTexts texts)
{
    Screen() = std::move(texts);
}

std::string LogNameText(const std::string& name)
{
    return Screen().logName ? Screen().logName(name) : name;
}

std::string ShortDate(double dateTime)
{
    if (Screen().date)
        return Screen().date(dateTime);
    return BuilderToolkit::ShortDateText(dateTime);
}

std::string LongTime(double dateTime)
{
    if (Screen().time)
        return Screen().time(dateTime);
    std::tm parts{};
    // A value that cannot be split into a date and time gives an empty text instead of an
    // exception.
    try {
        int year = 0, month = 0, day = 0, millisecond = 0;
        SwToolkit::DecodeDate(dateTime, year, month, day);
        SwToolkit::DecodeTime(dateTime, parts.tm_hour, parts.tm_min, parts.tm_sec, millisecond);
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
    } catch (const SwToolkit::EConvertError&) {
        return std::string();
    }
    std::ostringstream text;   // the program's global locale: the user's
    text << std::put_time(&parts, "%X");
    return text.str();
}

std::string CutToSlot(const std::string& text, std::size_t size)
{
    if (text.size() <= size)
        return text;
    // text[end] is the first byte cut off; if it continues a character, the cut moves back to that
    // character's start. "abcé" has 5 bytes, so a size of 4 moves end from 4 to 3 and leaves
    // "abc".
    std::size_t end = size;
    // Step back over continuation bytes so that no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace Vaskel::Reports
