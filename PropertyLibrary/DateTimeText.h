#pragma once
// Date-times as the library hands them out: 64-bit counts of 100-nanosecond
// ticks since 0001-01-01 00:00:00, written as "YYYY-MM-DD hh:mm:ss" and read
// back from the same form. Only what the property texts need.
// The calendar itself is the toolkit's DateTime.
#include "Common/SWToolkit/DateTime.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Vaskel::Fenwyr {

using SwToolkit::TicksPerDay;
using SwToolkit::TicksPerHour;
using SwToolkit::TicksPerMillisecond;
using SwToolkit::TicksPerMinute;
using SwToolkit::TicksPerSecond;

struct DateTimeFields {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The ticks of that instant; -1 with a check line when a field is out of range.
std::int64_t DateTimeFromFields(int year, int month, int day, int hour, int minute, int second,
                                int millisecond = 0);

// The calendar fields of a date-time of 0 ticks or more.
DateTimeFields DateTimeSplit(std::int64_t ticks);

void WriteDateTime(std::ostream& out, std::int64_t ticks);

// Reads "Y-M-D h:m[:s[.fraction]]". False, and the stream's fail bit, when
// the text does not hold one or the fields are out of range.
bool ReadDateTime(std::istream& in, std::int64_t& ticks);

} // namespace Vaskel::Fenwyr
