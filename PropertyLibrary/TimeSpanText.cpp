/*
 * Turns signed 100-nanosecond tick counts into text and builds such counts from separate parts.
 * WriteTimeSpan() splits the magnitude into fields by taking remainders, keeps the sign apart and
 * picks one of three layouts by how fine the fraction is. TimeSpanText() runs the same writer into
 * a string. No state is kept between calls.
 */
#include "PropertyLibrary/TimeSpanText.h"

#include "PropertyLibrary/DateTimeText.h"

#include <cstdio>
#include <sstream>

namespace Vaskel::Fenwyr {

void WriteTimeSpan(std::ostream& out, std::int64_t ticks)
{
    const bool negative = ticks < 0;
    // The magnitude as unsigned, so that the most negative span does not overflow.
    const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(ticks)
                                     : static_cast<std::uint64_t>(ticks);
    const std::uint64_t fraction = a % TicksPerSecond;
    const auto days = static_cast<long long>(a / TicksPerDay);
    const int hours = static_cast<int>(a % TicksPerDay / TicksPerHour);
    const int minutes = static_cast<int>(a % TicksPerHour / TicksPerMinute);
    const int seconds = static_cast<int>(a % TicksPerMinute / TicksPerSecond);
    // A negative span takes the days field even at zero days, because the sign is printed only in
    // that layout.
    const bool withDays = days != 0 || negative;
    const char* sign = negative ? "-" : "";

    char text[96];
    if (fraction == 0) {
        if (withDays)
            std::snprintf(text, sizeof text, "%s%lld.%02d:%02d:%02d", sign, days, hours, minutes,
                          seconds);
        else
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    } else if (a % TicksPerMillisecond == 0) {
        const int ms = static_cast<int>(fraction / TicksPerMillisecond);
        if (withDays)
            std::snprintf(text, sizeof text, "%s%lld.%02d:%02d:%02d.%03d", sign, days, hours,
                          minutes, seconds, ms);
        else
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hours, minutes, seconds, ms);
    } else {
        // Seconds and fraction come as one number from the minute's remainder: 123456789 ticks
        // give 12.3456789.
        const double s = static_cast<double>(a % TicksPerMinute) * 1e-7;
        if (withDays)
            std::snprintf(text, sizeof text, "%s%lld.%02d:%02d:%02.7f", sign, days, hours,
                          minutes, s);
        else
            std::snprintf(text, sizeof text, "%02d:%02d:%02.7f", hours, minutes, s);
    }
    out << text;
}

std::string TimeSpanText(std::int64_t ticks)
{
    std::ostringstream out;
    WriteTimeSpan(out, ticks);
    return out.str();
}

std::int64_t TimeSpanFromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                               std::int64_t seconds, std::int64_t milliseconds)
{
    // Parts may be negative or exceed their usual range, since they are simply summed: 36 hours
    // equal 1 day and 12 hours, 1296000000000 ticks. The caller keeps the total within 64 signed
    // bits.
    return ((((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds) *
           TicksPerMillisecond;
}

} // namespace Vaskel::Fenwyr
