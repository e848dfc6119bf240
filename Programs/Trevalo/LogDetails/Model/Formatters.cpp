/*
 * Turns durations, percentages and date-times into display text. Dates and times go through the
 * writers that UseDateTimeTexts stores for the whole process; while a writer is null, LocaleText
 * does the work instead.
 */
#include "Programs/Trevalo/LogDetails/Model/Formatters.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/TDateTime.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace Vaskel::Training {

namespace {

std::string LocaleText(double dateTime, const char* format)
{
    std::tm parts{};
    try {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
        SwToolkit::DecodeDate(dateTime, year, month, day);
        SwToolkit::DecodeTime(dateTime, hour, minute, second, millisecond);
        // std::tm counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4.
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
    } catch (const SwToolkit::EConvertError&) {
        // A date-time that cannot be decoded gives an empty text, so callers see no exception from
        // it.
        return {};
    }
    std::ostringstream text;
    // The stream takes the global C++ locale at its construction, and that decides how %x and %X
    // look.
    text << std::put_time(&parts, format);
    return text.str();
}

Formatters::DateTimeWriter g_dateWriter = nullptr;
Formatters::DateTimeWriter g_timeWriter = nullptr;

} // namespace

// Either writer may be null, which brings LocaleText back for that text alone.
void Formatters::UseDateTimeTexts(DateTimeWriter date, DateTimeWriter time)
{
    g_dateWriter = date;
    g_timeWriter = time;
}

std::string Formatters::FormatDuration(double seconds)
{
    return SwToolkit::SecToTimeText(seconds, true, true);
}

std::string Formatters::FormatSeconds(int seconds)
{
    return FormatDuration(seconds);
}

std::string Formatters::FormatPercent(int percent)
{
    return std::to_string(percent) + " %";
}

std::string Formatters::FormatTime(double dateTime)
{
    return g_timeWriter != nullptr ? g_timeWriter(dateTime) : LocaleText(dateTime, "%X");
}

std::string Formatters::FormatDate(double dateTime)
{
    return g_dateWriter != nullptr ? g_dateWriter(dateTime) : LocaleText(dateTime, "%x");
}

} // namespace Vaskel::Training
