/*
 * Converts between tick counts, calendar fields and text, leaving the calendar rules to the
 * toolkit's DateTime. A negative count marks a date that does not exist: DateTimeFromFields
 * returns it for fields out of range, and ReadDateTime tests for it before it accepts what it
 * parsed.
 */
#include "PropertyLibrary/DateTimeText.h"

#include "Common/SWToolkit/DateTime.h"

namespace Vaskel::Fenwyr {

using SwToolkit::DateTime;

std::int64_t DateTimeFromFields(int year, int month, int day, int hour, int minute, int second,
                                int millisecond)
{
    return DateTime::FromFields(year, month, day, hour, minute, second, millisecond).Ticks();
}

DateTimeFields DateTimeSplit(std::int64_t ticks)
{
    DateTimeFields f;
    if (ticks < 0)
        return f;
    const DateTime value(ticks);
    f.year = value.Year();
    f.month = value.Month();
    f.day = value.Day();
    // The remainder of a day is the time since midnight, and each smaller unit comes from the
    // remainder of the one above. 03:04:05 is 11045 s: 3 h, then 245 s left gives 4 min, then 5 s.
    const std::int64_t rest = ticks % TicksPerDay;
    f.hour = static_cast<int>(rest / TicksPerHour);
    f.minute = static_cast<int>(rest % TicksPerHour / TicksPerMinute);
    f.second = static_cast<int>(rest % TicksPerMinute / TicksPerSecond);
    f.millisecond = static_cast<int>(rest % TicksPerSecond / TicksPerMillisecond);
    return f;
}

void WriteDateTime(std::ostream& out, std::int64_t ticks)
{
    DateTime(ticks).Write(out);
}

bool ReadDateTime(std::istream& in, std::int64_t& ticks)
{
    // Stricter than DateTime::Read: a text without a whole date and time is
    // refused rather than read as whatever parts were there.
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
    // Adding 0.5 before the cast rounds to the nearest tick: 5.25 s adds 52,500,000 ticks to the
    // whole minute in base.
    ticks = base + static_cast<std::int64_t>(seconds * TicksPerSecond + 0.5);
    return true;
}

} // namespace Vaskel::Fenwyr
