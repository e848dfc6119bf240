/*
 * Converts between TDateTime values, seconds, separate parts and day-first texts, and steps dates
 * through weeks, months and years. A TDateTime counts days with the time of day as its fraction,
 * so days and weeks are added as plain numbers, while month and year steps decode the date and
 * encode it again. Conversions that can fail mostly run as a lambda inside one of two wrappers,
 * which show the error and then answer with a neutral value or throw it on. MakeDateTime and
 * MakeTimeType handle errors themselves and show no message.
 */
#include "Common/SWToolkit/K2sdatetime.h"

#include "Common/SWToolkit/ClassicCLocale.h"
#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/ShowMessage.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>

namespace Vaskel::SwToolkit {
namespace {

// Runs the body; a conversion error is shown with the prefix and answered
// with the fallback.
template <class R, class Body>
R Reporting(const char* prefix, R fallback, Body body)
{
    // Only EConvertError is handled here; any other exception passes through to the caller without
    // a message.
    try {
        return body();
    } catch (const EConvertError& error) {
        ShowMessage(prefix + std::string(error.what()));
        return fallback;
    }
}

// Runs the body; a conversion error is shown with the prefix and thrown on.
template <class Body>
auto Rethrowing(const char* prefix, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const EConvertError& error) {
        ShowMessage(prefix + std::string(error.what()));
        // A bare throw passes on the original exception object, so callers can still catch it by
        // its own type.
        throw;
    }
}

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

DateParts DateOf(TDateTime value)
{
    DateParts parts;
    DecodeDate(value, parts.year, parts.month, parts.day);
    return parts;
}

int Month(TDateTime value)
{
    return DateOf(value).month;
}

// The date's day in another month or year, lowered to that month's length.
TDateTime SameDayIn(int year, int month, int day)
{
    // Without the cap, 31 January plus one month would ask for 31 February, which is no date; it
    // becomes 28 or 29 February.
    const int length = monthDays(IsLeapYear(year), month);
    return EncodeDate(year, month, day > length ? length : day);
}

// A tenths digit as milliseconds; more than one digit makes an impossible
// time (1000 ms) rather than an overflow.
int TenthsToMilliseconds(int tenths)
{
    return tenths > 9 ? 1000 : tenths * 100;
}

// Adds a digit to a number being collected; long runs of digits saturate
// (and so make an impossible date) instead of overflowing.
void AddDigit(int& number, char digit)
{
    // Up to 99,999,999 another digit still fits: the largest result is 999,999,999, within a
    // 32-bit int.
    number = number > 99'999'999 ? 999'999'999 : number * 10 + (digit - '0');
}

} // namespace

TDateTime StrFiToDate(const std::string& text)
{
    return Reporting("StrFiToDate -> ", 0.0, [&] {
        const std::string trimmed = Trim(text);
        if (trimmed.empty()) {
            return 0.0;
        }
        int number = 0;
        int day = 0;
        int month = 0;
        bool daySet = false;
        bool monthSet = false;
        // Any character that is not a digit closes the current field: the first one ends the day,
        // the second the month. Later ones are ignored, so a trailing dot as in "5.3.08." does no
        // harm. The year is whatever number is still being collected at the end.
        for (const char c : trimmed) {
            if (c >= '0' && c <= '9') {
                AddDigit(number, c);
            } else if (!daySet) {
                day = number;
                daySet = true;
                number = 0;
            } else if (!monthSet) {
                month = number;
                monthSet = true;
                number = 0;
            }
        }
        // 8 becomes 2008 and 99 becomes 2099; from 100 on the year is taken as written.
        const int year = number < 100 ? 2000 + number : number;
        return EncodeDate(year, month, day);
    });
}

TDateTime StrFiToDateTime(const std::string& text)
{
    return Reporting("StrFiToDateTime -> ", 0.0, [&] {
        int day = 1;
        int month = 1;
        int year = 2004;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int milliseconds = 0;
        std::string rest = text;
        const std::size_t colon = text.find(':');
        // The date comes first when there is no colon or when a dot stands before the first colon.
        // A text with a colon and no dot counts as time first, because npos is larger than any
        // position.
        if (colon == std::string::npos || colon > text.find('.')) {
            int* const parts[] = {&day, &month, &year, &hour, &minute, &second};
            bool all = true;
            // Each call takes one number and the single character after it off the front of rest.
            // The first missing part ends the loop, so that part and the later ones keep their
            // defaults: "05.03.2008 14" gives 14:00:00.
            for (int* part : parts) {
                if (!ExtractLeadingInt(*part, rest)) {
                    all = false;
                    break;
                }
            }
            int tenths = 0;
            if (all && ExtractLeadingInt(tenths, rest)) {
                milliseconds = TenthsToMilliseconds(tenths);
            }
        } else {
            ExtractLeadingInt(hour, rest);
            ExtractLeadingInt(minute, rest);
            // A space still left in rest means that another time part stands before the date.
            // After "14:07" is taken from "14:07 05.03.2008", rest is "05.03.2008" and the seconds
            // are skipped; from "14:07:09,5 05.03.2008" the rest is "09,5 05.03.2008", so 9 is
            // read as seconds and then 5 as tenths. Without this test the day would be read as
            // seconds.
            if (rest.find(' ') != std::string::npos) {
                ExtractLeadingInt(second, rest);
                int tenths = 0;
                if (rest.find(' ') != std::string::npos && ExtractLeadingInt(tenths, rest)) {
                    milliseconds = TenthsToMilliseconds(tenths);
                }
            }
            ExtractLeadingInt(day, rest);
            ExtractLeadingInt(month, rest);
            ExtractLeadingInt(year, rest);
        }
        return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, milliseconds);
    });
}

TDateTime StrFiToTime(const std::string& text)
{
    return Reporting("StrFiToTime -> ", 0.0, [&] {
        std::string rest = Trim(text);
        // The parts start at 0 because reading stops at the first missing one: "5:30" is five
        // hours and thirty minutes.
        int hourPart = 0;
        int minutePart = 0;
        int secondPart = 0;
        int tenths = 0;
        (void)(ExtractLeadingInt(hourPart, rest) && ExtractLeadingInt(minutePart, rest) &&
               ExtractLeadingInt(secondPart, rest) && ExtractLeadingInt(tenths, rest));
        // Carries seconds into minutes and minutes into hours: 1:75:90 becomes 76 minutes and 30
        // seconds, then 2:16:30. The sums use long long because the parts may be as large as an
        // int allows.
        long long seconds = secondPart;
        long long minutes = minutePart + seconds / 60;
        seconds %= 60;
        const long long hours = hourPart + minutes / 60;
        minutes %= 60;
        // The hours are added as a fraction of a day and not passed to EncodeTime, so a duration
        // may exceed 24 hours: 36 hours give 1.5.
        return static_cast<double>(hours) / 24.0 +
               EncodeTime(0, static_cast<int>(minutes), static_cast<int>(seconds), TenthsToMilliseconds(tenths));
    });
}

TDateTime SecToTime(double seconds)
{
    return seconds / 86400.0;
}

double TimeToSec(TDateTime value)
{
    return Reporting("TimeToSec -> ", 0.0, [&] {
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        DecodeTime(value, hour, minute, second, millisecond);
        // The whole days are added separately because DecodeTime yields only the time of day: 1.5
        // gives 86400 + 43200 = 129600 seconds.
        return std::trunc(value) * 86400.0 + hour * 3600 + minute * 60 + second + millisecond * 0.001;
    });
}

std::string SecToTimeText(double seconds, bool tenths, bool withSeconds)
{
    // Written as a negated range test so that NaN, which fails every comparison, is caught as
    // well. The limit also keeps the hour count within an int: 1.8e9 seconds are 500,000 hours.
    if (!(seconds <= 1.8e9 && seconds >= -1.8e9)) {
        return "00:00";
    }
    const bool negative = !(seconds >= 0);
    const double absolute = std::fabs(seconds);
    auto whole = static_cast<long long>(absolute);
    double fraction = absolute - static_cast<double>(whole);
    // A fraction this close to the next second is taken as that second, in the formats without
    // tenths too.
    if (fraction > 0.99) {
        ++whole;
        fraction = 0;
    }
    auto tenth = static_cast<int>(fraction * 10 + 0.5);
    // Rounding can give ten tenths, which must carry into the seconds: 59.96 has tenth 10 and
    // becomes 60 seconds, shown as "00:01:00,0". The carry has to come before the split into
    // hours, minutes and seconds below. Smaller fractions are cut off when no tenths are shown, so
    // 59.6 reads "00:00:59".
    if (tenth >= 10) {
        ++whole;
        tenth = 0;
    }
    const auto second = static_cast<int>(whole % 60);
    const auto minute = static_cast<int>(whole / 60 % 60);
    const auto hour = static_cast<int>(whole / 3600);
    char text[256];
    // The tenths format includes the seconds, so withSeconds has no effect when tenths is set.
    if (tenths) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d,%1d", hour, minute, second, tenth);
    } else if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    }
    return negative ? "-" + std::string(text) : std::string(text);
}

std::string DateTimeToStrDateTime(TDateTime value)
{
    return Reporting("DateTimeToStrDateTime -> ", std::string(), [&] {
        const DateParts date = DateOf(value);
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        DecodeTime(value, hour, minute, second, millisecond);
        char text[64];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d.%02d", date.day, date.month, date.year, hour,
                      minute, second);
        std::string result = text;
        if (millisecond != 0) {
            // The tenths are cut off, not rounded: 250 ms gives ",2", and 50 ms gives ",0".
            result += "," + std::to_string(millisecond / 100);
        }
        return result;
    });
}

TDateTime DateToWeekMonday(TDateTime value, bool crossMonth)
{
    return Rethrowing("DateToWeekMonday -> ", [&] {
        const int month = Month(value);
        TDateTime day = value;
        // DayOfWeek counts Sunday as 1 and Monday as 2. Going back in whole days keeps the time of
        // day and takes at most six steps. For Thursday 2 May 2024 the result is 29 April with
        // crossMonth and 1 May without it.
        while (DayOfWeek(day) != 2) {
            if (!crossMonth && Month(day - 1) != month) {
                break;
            }
            day -= 1;
        }
        return day;
    });
}

TDateTime DateToWeekSunday(TDateTime value, bool crossMonth)
{
    return Rethrowing("DateToWeekSunday -> ", [&] {
        const int month = Month(value);
        TDateTime day = value;
        // Goes forward to Sunday in the same way: Tuesday 30 April 2024 gives 5 May with
        // crossMonth and stays 30 April without it.
        while (DayOfWeek(day) != 1) {
            if (!crossMonth && Month(day + 1) != month) {
                break;
            }
            day += 1;
        }
        return day;
    });
}

TDateTime DateToFirstDayOfMonth(TDateTime value)
{
    return Rethrowing("DateToFirstDayOfMonth -> ", [&] {
        const DateParts date = DateOf(value);
        return EncodeDate(date.year, date.month, 1);
    });
}

TDateTime DateToFirstDayOfYear(TDateTime value)
{
    return Rethrowing("DateToFirstDayOfYear -> ", [&] {
        return EncodeDate(DateOf(value).year, 1, 1);
    });
}

TDateTime AddOneDay(TDateTime value)
{
    return value + 1;
}

TDateTime AddOneWeek(TDateTime value)
{
    return value + 7;
}

TDateTime AddOneMonth(TDateTime value)
{
    return Rethrowing("AddOneMonth -> ", [&] {
        const DateParts date = DateOf(value);
        return date.month == 12 ? SameDayIn(date.year + 1, 1, date.day)
                                : SameDayIn(date.year, date.month + 1, date.day);
    });
}

TDateTime AddOneYear(TDateTime value)
{
    return Rethrowing("AddOneYear -> ", [&] {
        const DateParts date = DateOf(value);
        // 29 February 2024 becomes 28 February 2025.
        return SameDayIn(date.year + 1, date.month, date.day);
    });
}

std::string MonthString(TDateTime value)
{
    return Rethrowing("MonthString -> ", [&] {
        // The month is decoded before the locale is created, so a conversion error cannot leave a
        // locale unfreed.
        const int month = Month(value);
        std::string name;
        // An empty name selects the locale from the user's environment without changing the
        // process's own. It fails when that locale is not installed, and the classic names are
        // used instead.
        const locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        const locale_t names = user != static_cast<locale_t>(nullptr) ? user : ScopedClassicCLocale::Classic();
        // The text belongs to the locale, so it is copied into name before the locale is freed.
        name = ::nl_langinfo_l(static_cast<nl_item>(ABMON_1 + month - 1), names);
        if (user != static_cast<locale_t>(nullptr)) {
            ::freelocale(user);
        }
        return name;
    });
}

std::string YearString(TDateTime value)
{
    return Rethrowing("YearString -> ", [&] {
        return std::to_string(DateOf(value).year);
    });
}

TDateTime MakeDateTime(const time_type& parts)
{
    // Any exception ends in the fixed date below, so a bad record never stops the caller; the
    // rejected parts go to the trace line.
    try {
        return EncodeDate(parts.year, parts.month, parts.day) +
               EncodeTime(parts.hour, parts.minute, parts.second, parts.millisecond);
    } catch (...) {
        DebugTrace trace;
        trace << "Date error: " << parts.day << "." << parts.month << "." << parts.year << " " << parts.hour << ":"
              << parts.minute << "," << parts.second << "." << parts.millisecond << "\n";
        return EncodeDate(2006, 1, 1) + EncodeTime(11, 11, 11, 11);
    }
}

time_type MakeTimeType(TDateTime value)
{
    time_type parts;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    // Both decodes fill local ints first, and parts is filled only after both succeed, so a
    // failure cannot return a half-filled result.
    try {
        DecodeDate(value, year, month, day);
        DecodeTime(value, hour, minute, second, millisecond);
    } catch (const EConvertError&) {
        return parts;
    }
    parts.year = static_cast<std::int16_t>(year);
    parts.month = static_cast<std::int16_t>(month);
    parts.day = static_cast<std::int16_t>(day);
    parts.hour = static_cast<std::int16_t>(hour);
    parts.minute = static_cast<std::int16_t>(minute);
    parts.second = static_cast<std::int16_t>(second);
    parts.millisecond = static_cast<std::int16_t>(millisecond);
    return parts;
}

} // namespace Vaskel::SwToolkit
