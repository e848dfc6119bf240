#include "Data/CalendarItems.h"

#include <cmath>
#include <ctime>

namespace Vaskel::Calendar {

CalendarTime DateTimeToTimeT(SwToolkit::TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    SwToolkit::DecodeDate(value, year, month, day);
    SwToolkit::DecodeTime(value, hour, minute, second, millisecond);
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Asking the C library for the state of this very time (rather than of
    // one hour of the day) keeps the local times of a changeover day.
    parts.tm_isdst = -1;
    return static_cast<CalendarTime>(std::mktime(&parts));
}

SwToolkit::TDateTime TimeTToDateTime(CalendarTime time)
{
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm parts{};
    localtime_r(&value, &parts);
    return SwToolkit::EncodeDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday) +
           SwToolkit::EncodeTime(parts.tm_hour, parts.tm_min, parts.tm_sec, 0);
}

} // namespace Vaskel::Calendar
