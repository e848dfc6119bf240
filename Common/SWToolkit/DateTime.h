#pragma once
// DateTime: an exact moment as a signed 64-bit count of 100-ns ticks since
// 0001-01-01 00:00:00 (proleptic Gregorian calendar, no time zone: wall-clock
// time as given). -1 marks an invalid date. TimeSpan: a signed duration in the
// same ticks. Both are plain values, copyable, with no shared state.
//
// Their texts are how dates and durations travel as text (device values,
// settings): DateTime "2008-03-05 14:07:09[.250]", TimeSpan "[-][d.]hh:mm[:ss.f]".
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Vaskel::SwToolkit {

inline constexpr std::int64_t TicksPerMillisecond = 10'000;
inline constexpr std::int64_t TicksPerSecond = 10'000'000;
inline constexpr std::int64_t TicksPerMinute = 600'000'000;
inline constexpr std::int64_t TicksPerHour = 36'000'000'000;
inline constexpr std::int64_t TicksPerDay = 864'000'000'000;

bool IsLeapYear(int year);
// Days of a month (1-12) in a common or leap year.
int monthDays(bool isLeap, int month);

class DateTime {
public:
    constexpr DateTime() = default;
    explicit constexpr DateTime(std::int64_t ticks) : m_ticks(ticks) {}

    static constexpr std::int64_t Invalid = -1;
    // 1970-01-01 00:00:00, the origin of Format's C-library time.
    static constexpr std::int64_t EpochTicks = 621'355'968'000'000'000;

    // The moment of the parts. A part out of range writes a VERIFY line for
    // the first failing check and gives the invalid value -1.
    static DateTime FromFields(int years, int months, int days, int hours, int minutes,
                               int seconds, int milliseconds);
    // The current local time in whole seconds.
    static DateTime Now();

    std::int64_t Ticks() const { return m_ticks; }
    int Year() const;
    int Month() const;
    int Day() const;

    // The moment formatted by strftime in the classic "C" locale; the parts
    // come back as stored (no time-zone shift). Empty when the result is empty
    // or longer than 10239 characters.
    std::string Format(const char* pattern) const;

    // "%04d-%02d-%02d %02d:%02d:%02d", with ".%03d" milliseconds when the
    // moment is not a whole second, or seconds "%02.7f" when not a whole millisecond.
    std::ostream& Write(std::ostream& stream) const;
    // Reads a moment written by Write; missing trailing parts keep their
    // defaults (month 1, day 1, hour 0, minute 1, second 0). Malformed text
    // is not reported: the result is built from what was read.
    std::istream& Read(std::istream& stream);
    // Reads the text with Read, in the classic locale when the flag is set,
    // else in the global locale.
    void Parse(const std::string& text, bool classicLocale);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    std::int64_t m_ticks = 0;
};

std::ostream& operator<<(std::ostream& stream, const DateTime& value);
std::istream& operator>>(std::istream& stream, DateTime& value);

class TimeSpan {
public:
    constexpr TimeSpan() = default;
    explicit constexpr TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}

    std::int64_t Ticks() const { return m_ticks; }

    // Reads "[-]days", "[-]days.hh[:mm[:ss.f]]" or "hh:mm[:ss.f]" (not after
    // a minus sign, where the first number is always days).
    std::istream& Read(std::istream& stream);
    void Parse(const std::string& text, bool classicLocale);

    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

private:
    std::int64_t m_ticks = 0;
};

std::istream& operator>>(std::istream& stream, TimeSpan& value);

} // namespace Vaskel::SwToolkit
