#pragma once
// The number and time texts of the printed reports. Reals in general
// notation always carry a point; dates and times of day follow the user's
// locale (the program's global standard-library locale) unless the program
// gives the texts its screens use (UseScreenTexts), so that paper and screen
// write a day alike. Set once at start-up, before any report is made; any
// thread after that.
#include <functional>
#include <string>

namespace Vaskel::Reports {

// printf's %g with `precision` significant digits and a point: 12345 with 5
// gives "12345", 1234 with 3 gives "1.23e+03", 3.0 with 2 gives "3".
std::string GeneralNotation(double value, int precision);
// "hh:mm:ss,t", hours not wrapped, "-" in front of a negative value.
std::string DurationText(double seconds);
// The date of the value in the user's short date format; empty for a value
// without a date.
std::string ShortDate(double dateTime);
// The time of day of the value in the user's long time format (%X); empty
// for a value without a date.
std::string LongTime(double dateTime);
// The name a report prints for a log: as stored unless the program said how
// its screens show stored names.
std::string LogNameText(const std::string& name);

struct ScreenTexts {
    std::function<std::string(double)> date;         // ShortDate
    std::function<std::string(double)> time;         // LongTime
    std::function<std::string(const std::string&)> logName;   // LogNameText
};
// Empty members keep the default texts.
void UseScreenTexts(ScreenTexts texts);

// The text cut to at most `size` bytes, never inside a UTF-8 character.
std::string CutToSlot(const std::string& text, std::size_t size);

} // namespace Vaskel::Reports
