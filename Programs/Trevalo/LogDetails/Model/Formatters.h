#pragma once
// Formatters: the texts that the log views make of durations, shares, times
// of day and dates. Durations are hours:minutes:seconds with tenths; times
// and dates follow the user's locale: the program's global locale, unless
// the user interface hands in the texts it shows everywhere else
// (UseDateTimeTexts), so that a date reads the same in every view. A value
// that is no date gives the empty text. Any thread once the texts are set;
// they are set on the main thread before the views are built.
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

    // The writers of dates and of times of day; null restores the global
    // locale's. Process-wide.
    using DateTimeWriter = std::string (*)(double dateTime);
    static void UseDateTimeTexts(DateTimeWriter date, DateTimeWriter time);
};

} // namespace Vaskel::Training
