/*
 * Converts between calendar parts, text and a count of 100-ns ticks, using a day number as the
 * step in between. Building a moment checks the parts and adds them up; the calendar getters go
 * the other way, dividing ticks down to a day number and searching the same month table. Reading
 * text is a chain of optional parts: the next part is tried only after its separator, and what was
 * read before the chain stops still counts. A moment read this way passes through the same range
 * checks as one built directly, while a duration is summed with saturation.
 */
#include "Common/SWToolkit/DateTime.h"

#include "Common/SWToolkit/ClassicCLocale.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <utility>

namespace Vaskel::SwToolkit {
namespace {

// Entry m - 1 holds the days before month m, and the second row is for leap years. The 13th entry
// is the length of the year, so December needs no special case.
constexpr int DaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Days in all the years before this one, so year 1 gives 0. For 2008, y is 2007: 732555 + 501 - 20
// + 5 = 733041.
std::int64_t DaysBeforeYear(std::int64_t year)
{
    const std::int64_t y = year - 1;
    return 365 * y + y / 4 - y / 100 + y / 400;
}

// Ticks of a number of seconds, rounded half up; saturates instead of
// overflowing for texts with absurd numbers, and reads NaN as 0.
std::int64_t SecondsToTicks(double seconds)
{
    const double ticks = seconds * static_cast<double>(TicksPerSecond) + 0.5;
    // Only NaN differs from itself; it must be caught here because it would slip past both limit
    // checks below into an undefined cast.
    if (!(ticks == ticks)) {
        return 0;
    }
    // Slightly below the 64-bit maximum of about 9.223e18, so the final cast stays defined. A text
    // of 1e15 seconds would be 1e22 ticks and is cut to this.
    constexpr double limit = 9.2e18;
    if (ticks >= limit) {
        return static_cast<std::int64_t>(limit);
    }
    if (ticks <= -limit) {
        return -static_cast<std::int64_t>(limit);
    }
    return static_cast<std::int64_t>(ticks);
}

// Adds up count * unit pairs and stops at the first overflow.
std::int64_t SaturatingSum(std::initializer_list<std::pair<std::int64_t, std::int64_t>> products)
{
    std::int64_t sum = 0;
    for (const auto& [count, unit] : products) {
        std::int64_t product = 0;
        if (__builtin_mul_overflow(count, unit, &product) || __builtin_add_overflow(sum, product, &sum)) {
            // The sign of the failing product gives the direction; this also holds for the
            // addition, which overflows only when both operands have the same sign. 20,000,000
            // days would be 1.728e19 ticks and gives the maximum.
            return (count < 0) != (unit < 0) ? std::numeric_limits<std::int64_t>::min()
                                             : std::numeric_limits<std::int64_t>::max();
        }
    }
    return sum;
}

// Reads one number into `target` only when the read succeeds, so that a
// part that is not there keeps its default.
template <class T>
bool ReadPart(std::istream& stream, T& target)
{
    // A failed extraction still writes to its variable, hence the local copy. A number too large
    // for T counts as failed too, and failbit then makes the later parts of the chain fail as
    // well.
    T value{};
    if (stream >> value) {
        target = value;
        return true;
    }
    return false;
}

// Takes the next character when it is `expected`. Uses peek so that the end
// of the text sets only eofbit and a sequence reader sees the last value as read.
bool Take(std::istream& stream, char expected)
{
    // At the end (eofbit) a peek would set failbit as well.
    if (!stream.good()) {
        return false;
    }
    if (stream.peek() == std::char_traits<char>::to_int_type(expected)) {
        stream.get();
        return true;
    }
    return false;
}

// A stream over the text in the classic locale, or in the global one.
std::istringstream TextStream(const std::string& text, bool classicLocale)
{
    std::istringstream stream(text);
    if (classicLocale) {
        // Must precede the first read, since the locale decides the decimal separator and digit
        // grouping.
        stream.imbue(std::locale::classic());
    }
    return stream;
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthDays(bool isLeap, int month)
{
    if (month < 1 || month > 12) {
        return 0;
    }
    // The difference of neighbouring entries: February of a leap year is 60 - 31 = 29.
    return DaysBefore[isLeap ? 1 : 0][month] - DaysBefore[isLeap ? 1 : 0][month - 1];
}

DateTime DateTime::FromFields(int years, int months, int days, int hours, int minutes, int seconds,
                              int milliseconds)
{
    const bool isLeap = IsLeapYear(years);
    // The order matters: the month is checked before monthDays uses it, and all checks come before
    // the month indexes the table.
    if (!VERIFY(years >= 1 && years <= 9999) || !VERIFY(months >= 1 && months <= 12) ||
        !VERIFY(days >= 1 && days <= monthDays(isLeap, months)) || !VERIFY(hours >= 0 && hours <= 23) ||
        !VERIFY(minutes >= 0 && minutes <= 59) || !VERIFY(seconds >= 0 && seconds <= 59) ||
        !VERIFY(milliseconds >= 0 && milliseconds <= 999)) {
        return DateTime(Invalid);
    }
    // Zero-based day number, hence the - 1. 2008-03-05 gives 733041 + 60 + 5 - 1 = 733105.
    const std::int64_t dayNumber = DaysBeforeYear(years) + DaysBefore[isLeap ? 1 : 0][months - 1] + days - 1;
    return DateTime(dayNumber * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                    seconds * TicksPerSecond + milliseconds * TicksPerMillisecond);
}

DateTime DateTime::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. A leap second (60) becomes 59, because
    // FromFields would refuse it.
    return FromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec > 59 ? 59 : local.tm_sec, 0);
}

int DateTime::Year() const
{
    const std::int64_t dayNumber = m_ticks / TicksPerDay;
    // Dividing by the mean year length can land one year too low, never too high, so one
    // correction upward is enough. Day 365 is 0002-01-01: 365 / 365.2425 truncates to 0, the
    // estimate is 1, and 365 >= 365 moves it to year 2.
    const auto estimate = static_cast<std::int64_t>(static_cast<double>(dayNumber) * (1 / 365.2425)) + 1;
    const std::int64_t length = IsLeapYear(static_cast<int>(estimate)) ? 366 : 365;
    return static_cast<int>(dayNumber - DaysBeforeYear(estimate) >= length ? estimate + 1 : estimate);
}

int DateTime::Month() const
{
    const int year = Year();
    const auto dayOfYear = m_ticks / TicksPerDay - DaysBeforeYear(year);
    const int* before = DaysBefore[IsLeapYear(year) ? 1 : 0];
    int month = 1;
    // before[month] is the first day of the following month, so an equal day moves on: day 31 of
    // the year, counted from 0, is 1 February.
    while (month < 12 && before[month] <= dayOfYear) {
        ++month;
    }
    return month;
}

int DateTime::Day() const
{
    const int year = Year();
    const auto dayOfYear = m_ticks / TicksPerDay - DaysBeforeYear(year);
    return static_cast<int>(dayOfYear - DaysBefore[IsLeapYear(year) ? 1 : 0][Month() - 1] + 1);
}

std::string DateTime::Format(const char* pattern) const
{
    if (pattern == nullptr) {
        return {};
    }
    // Floor rather than truncate, so that a moment before 1970 with a
    // fraction of a second does not move into the next second.
    std::int64_t seconds = (m_ticks - EpochTicks) / TicksPerSecond;
    // Half a second before 1970 is -5,000,000 ticks: the division gives 0, the negative remainder
    // lowers it to -1, and the text shows 23:59:59.
    if ((m_ticks - EpochTicks) % TicksPerSecond < 0) {
        --seconds;
    }
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // gmtime_r rather than localtime_r, because the ticks already hold wall-clock time and must
    // not be shifted again.
    if (gmtime_r(&time, &parts) == nullptr) {
        return {};
    }
    char buffer[10240];
    const std::size_t length = strftime_l(buffer, sizeof buffer, pattern, &parts, ScopedClassicCLocale::Classic());
    return std::string(buffer, length);
}

std::ostream& DateTime::Write(std::ostream& stream) const
{
    const int hour = static_cast<int>((m_ticks % TicksPerDay) / TicksPerHour);
    const int minute = static_cast<int>((m_ticks % TicksPerHour) / TicksPerMinute);
    const int second = static_cast<int>((m_ticks % TicksPerMinute) / TicksPerSecond);
    char text[96];
    // Keeps the decimal point of the %f form below a point, whatever locale the process has set.
    ScopedClassicCLocale classic;
    if (m_ticks % TicksPerSecond == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), hour, minute,
                      second);
    } else if (m_ticks % TicksPerMillisecond == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Year(), Month(), Day(), hour,
                      minute, second, static_cast<int>((m_ticks % TicksPerSecond) / TicksPerMillisecond));
    } else {
        // Seconds and fraction come from one remainder, and the seven decimals reach down to a
        // single tick: 123,456,789 ticks into the minute print as 12.3456789.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02.7f", Year(), Month(), Day(), hour, minute,
                      static_cast<double>(m_ticks % TicksPerMinute) / TicksPerSecond);
    }
    return stream << text;
}

std::istream& DateTime::Read(std::istream& stream)
{
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 1;   // one, not zero, when the text stops before the minutes
    double seconds = 0.0;
    ReadPart(stream, year);
    // The dash has to be consumed as a separator, or the next read would take it as the sign of
    // the month. When the text ends early the defaults remain: "2008-03" becomes 2008-03-01
    // 00:01:00.
    if (Take(stream, '-')) {
        ReadPart(stream, month);
        if (Take(stream, '-')) {
            ReadPart(stream, day);
            ReadPart(stream, hour);
            if (Take(stream, ':')) {
                ReadPart(stream, minute);
                if (Take(stream, ':')) {
                    ReadPart(stream, seconds);
                }
            }
        }
    }
    // Seconds are left out here and added as ticks, since FromFields takes whole seconds only:
    // 9.25 adds 92,500,000 ticks.
    const DateTime whole = FromFields(year, month, day, hour, minute, 0, 0);
    // An impossible date stays invalid instead of turning into a moment
    // just after the invalid marker.
    m_ticks = whole.m_ticks == Invalid ? Invalid : whole.m_ticks + SecondsToTicks(seconds);
    return stream;
}

void DateTime::Parse(const std::string& text, bool classicLocale)
{
    m_ticks = 0;
    std::istringstream stream = TextStream(text, classicLocale);
    Read(stream);
}

std::ostream& operator<<(std::ostream& stream, const DateTime& value)
{
    return value.Write(stream);
}

// Reads in the stream's own locale. A part that could not be read leaves failbit set, which ends a
// loop over the stream, yet value has been overwritten by then.
std::istream& operator>>(std::istream& stream, DateTime& value)
{
    return value.Read(stream);
}

std::istream& TimeSpan::Read(std::istream& stream)
{
    // Blanks before the sign belong to the separation of a sequence of spans.
    stream >> std::ws;
    // The sign is held back and applied to the finished sum, so "-1.12:00" means minus 36 hours
    // rather than minus one day plus twelve hours.
    const bool negative = Take(stream, '-');
    std::int64_t first = 0;
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    double seconds = 0.0;
    ReadPart(stream, first);
    // The point separates days from hours and is no decimal point: "1.5" is one day and five
    // hours.
    if (Take(stream, '.')) {
        days = first;
        ReadPart(stream, hours);
        if (Take(stream, ':')) {
            ReadPart(stream, minutes);
            if (Take(stream, ':')) {
                ReadPart(stream, seconds);
            }
        }
    } else if (!negative && Take(stream, ':')) {
        // Only now is it known that the first number meant hours.
        hours = first;
        ReadPart(stream, minutes);
        if (Take(stream, ':')) {
            ReadPart(stream, seconds);
        }
    } else {
        days = first;
    }
    // Parts are not limited to their usual ranges, they simply add up: "36:90" gives 37 hours 30
    // minutes.
    const std::int64_t ticks =
        SaturatingSum({{days, TicksPerDay}, {hours, TicksPerHour}, {minutes, TicksPerMinute}, {SecondsToTicks(seconds), 1}});
    // The 64-bit minimum has no positive counterpart, so negating it would overflow; the maximum
    // stands in for it.
    m_ticks = negative ? (ticks == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -ticks)
                       : ticks;
    return stream;
}

void TimeSpan::Parse(const std::string& text, bool classicLocale)
{
    m_ticks = 0;
    std::istringstream stream = TextStream(text, classicLocale);
    Read(stream);
}

std::istream& operator>>(std::istream& stream, TimeSpan& value)
{
    return value.Read(stream);
}

} // namespace Vaskel::SwToolkit
