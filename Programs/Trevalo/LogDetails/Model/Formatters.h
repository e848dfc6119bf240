#pragma once
// Formatters: the texts that the log views make of durations, shares, times
// of day and dates. Durations are hours:minutes:seconds with tenths; times
// and dates follow the user's locale (the program's global locale). A value
// that is no date gives the empty text. Stateless; any thread.
#include <string>

namespace Vaskel::Training {

class Formatters {
public:
    std::string FormatDuration(double seconds);
    std::string FormatSeconds(int seconds);
    // "25 %"
    std::string FormatPercent(int percent);
    std::string FormatTime(double dateTime);
    std::string FormatDate(double dateTime);
};

} // namespace Vaskel::Training
