#pragma once
// Durations as the library writes them: a signed count of 100-nanosecond
// ticks as "hh:mm:ss", with ".mmm" for whole milliseconds or seven decimals
// of seconds otherwise, and "[-]d." in front for a day or more or a negative
// span ("1.12:00:00", "-0.00:01:30").
#include <cstdint>
#include <ostream>
#include <string>

namespace Vaskel::Fenwyr {

void WriteTimeSpan(std::ostream& out, std::int64_t ticks);
std::string TimeSpanText(std::int64_t ticks);

// ((((days x 24 + hours) x 60 + minutes) x 60 + seconds) x 1000 + ms) x 10000.
std::int64_t TimeSpanFromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                               std::int64_t seconds, std::int64_t milliseconds);

} // namespace Vaskel::Fenwyr
