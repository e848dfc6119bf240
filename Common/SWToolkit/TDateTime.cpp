/*
 * Converts between calendar parts and day counts by way of a day number from 0001-01-01, the count
 * DateTime ticks use. The decoders share Decode, which rounds to whole milliseconds before it
 * splits off the day, so date and time of one value agree even when rounding carries past
 * midnight.
 */
#include "Common/SWToolkit/TDateTime.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace Vaskel::SwToolkit {
namespace {

constexpr std::int64_t MsPerDay = 86'400'000;
constexpr std::int64_t DaysTo18991230 = 693'593;    // day number of 1899-12-30 counted from 0001-01-01
constexpr std::int64_t DaysTo99991231 = 3'652'058;  // day number of 9999-12-31

struct Decoded {
    std::int64_t dayNumber;    // days since 0001-01-01
    std::int64_t msOfDay;
};

Decoded Decode(TDateTime value)
{
    const double ms = std::round(value * static_cast<double>(MsPerDay));
    // Beyond 9999-12-31 (or NaN) there is no date; the bound also keeps the
    // integer conversion below defined.
    if (!(std::fabs(ms) < 3.0e17)) {
        throw EConvertError("Invalid argument to date decode");
    }
    const auto total = static_cast<std::int64_t>(ms);
    // Division truncates toward zero and the time comes from the absolute value. So -1.25 is
    // -108,000,000 ms: day -1 (1899-12-29) and 21,600,000 ms, 06:00.
    const Decoded decoded{total / MsPerDay + DaysTo18991230, (total < 0 ? -total : total) % MsPerDay};
    if (decoded.dayNumber < 0 || decoded.dayNumber > DaysTo99991231) {
        throw EConvertError("Invalid argument to date decode");
    }
    return decoded;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    // The month is tested before monthDays is asked about it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > monthDays(IsLeapYear(year), month)) {
        throw EConvertError("Invalid argument to date encode");
    }
    const DateTime date = DateTime::FromFields(year, month, day, 0, 0, 0, 0);
    // 1970-01-01 has day number 719,162, which gives 25,569.
    return static_cast<double>(date.Ticks() / TicksPerDay - DaysTo18991230);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        throw EConvertError("Invalid argument to time encode");
    }
    // The sum is at most 86,399,999 and fits an int; 18:00 gives 64,800,000 / 86,400,000 = 0.75.
    return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / MsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    const DateTime date(Decode(value).dayNumber * TicksPerDay);
    year = date.Year();
    month = date.Month();
    day = date.Day();
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond)
{
    // For 45,296,789 ms the parts are 12, 34, 56 and 789.
    const std::int64_t ms = Decode(value).msOfDay;
    hour = static_cast<int>(ms / 3'600'000);
    minute = static_cast<int>(ms / 60'000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime value)
{
    // 0001-01-01 was a Monday.
    return static_cast<int>((Decode(value).dayNumber + 1) % 7) + 1;
}

TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local offset from UTC in seconds, daylight saving included, so the result
    // is local time. The fraction of a second comes from the clock, as time_t has none.
    const double sinceEpoch = std::chrono::duration<double>(now.time_since_epoch()).count() + local.tm_gmtoff;
    // 25569 is 1970-01-01 as a TDateTime.
    return 25569.0 + sinceEpoch / 86400.0;
}

} // namespace Vaskel::SwToolkit
