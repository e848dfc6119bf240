#include "PropertyLibrary/DateTimeText.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstdio>

namespace Vaskel::Fenwyr {
namespace {

constexpr std::int64_t DaysFrom0001To1970 = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

std::int64_t DateTimeFromFields(int year, int month, int day, int hour, int minute, int second,
                                int millisecond)
{
    const bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 &&
                       minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
                       millisecond >= 0 && millisecond <= 999;
    if (!VERIFY(valid))
        return -1;
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        DaysFrom0001To1970;
    return days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
           second * TicksPerSecond + millisecond * TicksPerMillisecond;
}

DateTimeFields DateTimeSplit(std::int64_t ticks)
{
    DateTimeFields f;
    if (ticks < 0)
        return f;
    CivilFromDays(ticks / TicksPerDay - DaysFrom0001To1970, f.year, f.month, f.day);
    const std::int64_t rest = ticks % TicksPerDay;
    f.hour = static_cast<int>(rest / TicksPerHour);
    f.minute = static_cast<int>(rest % TicksPerHour / TicksPerMinute);
    f.second = static_cast<int>(rest % TicksPerMinute / TicksPerSecond);
    f.millisecond = static_cast<int>(rest % TicksPerSecond / TicksPerMillisecond);
    return f;
}

void WriteDateTime(std::ostream& out, std::int64_t ticks)
{
    const DateTimeFields f = DateTimeSplit(ticks);
    const std::int64_t fraction = ticks < 0 ? 0 : ticks % TicksPerSecond;
    char text[64];
    if (fraction == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day,
                      f.hour, f.minute, f.second);
    } else if (fraction % TicksPerMillisecond == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f.year, f.month,
                      f.day, f.hour, f.minute, f.second, f.millisecond);
    } else {
        const double seconds = static_cast<double>(ticks % TicksPerMinute) / TicksPerSecond;
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02.7f", f.year, f.month,
                      f.day, f.hour, f.minute, seconds);
    }
    out << text;
}

bool ReadDateTime(std::istream& in, std::int64_t& ticks)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char dash1 = 0, dash2 = 0, colon = 0;
    in >> year >> dash1 >> month >> dash2 >> day >> hour >> colon >> minute;
    if (!in || dash1 != '-' || dash2 != '-' || colon != ':') {
        in.setstate(std::ios::failbit);
        return false;
    }
    double seconds = 0;
    if (in.peek() == ':') {
        in.get();
        in >> seconds;
        if (!in)
            return false;
    }
    if (seconds < 0 || seconds >= 60) {
        in.setstate(std::ios::failbit);
        return false;
    }
    const std::int64_t base = DateTimeFromFields(year, month, day, hour, minute, 0);
    if (base < 0) {
        in.setstate(std::ios::failbit);
        return false;
    }
    ticks = base + static_cast<std::int64_t>(seconds * TicksPerSecond + 0.5);
    return true;
}

} // namespace Vaskel::Fenwyr
