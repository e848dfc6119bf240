/*
 * Checks DateTime and TimeSpan, which hold time as a count of 100-nanosecond ticks, and the byte
 * layout of time_type. The plain tests cover building from fields, the way back to calendar parts,
 * and Format. The parameterised ones write and read texts in both number locales, since the
 * separator before the fraction of a second can depend on the locale. At builds the expected
 * values through FromFields, so a fault there shows up in nearly every other test as well.
 */
#include "Common/SWToolkit/DateTime.h"

#include "Common/SWToolkit/TimeType.h"

#include "LogCapture.h"
#include "NumberLocaleFixture.h"

#include <sstream>
#include <vector>

using namespace Vaskel::SwToolkit;
using Vaskel::SwToolkit::Testing::LogCapture;
using Vaskel::SwToolkit::Testing::NumberLocaleTest;

namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return DateTime::FromFields(y, mo, d, h, mi, s, ms);
}

// Sends the value through a newly made stream without imbuing it, so the comparison covers what
// operator<< does with a stream in its default state.
std::string Written(const DateTime& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(DateTime, FromFieldsCountsTicksSinceYearOne)
{
    EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(At(1970, 1, 1).Ticks(), DateTime::EpochTicks);
    EXPECT_EQ(At(1970, 1, 1).Ticks(), 621'355'968'000'000'000);
    // One unit of each size is added to day zero, so a wrong factor for any single unit changes
    // the sum.
    EXPECT_EQ(At(1, 1, 2, 1, 1, 1, 1).Ticks(), TicksPerDay + TicksPerHour + TicksPerMinute + TicksPerSecond +
                                                   TicksPerMillisecond);
    // Both years are leap years: 2008 divides by 4, and 2000 divides by 100 but also by 400.
    EXPECT_NE(At(2008, 2, 29).Ticks(), DateTime::Invalid);
    EXPECT_NE(At(2000, 2, 29).Ticks(), DateTime::Invalid);
}

TEST(DateTime, AnImpossiblePartLogsItsCheckAndGivesMinusOne)
{
    struct Case {
        int y, mo, d, h, mi, s, ms;
        const char* check;
    };
    // A row breaks exactly one part and names the check that must catch it. The texts repeat the
    // conditions as they are spelled in DateTime.cpp, so renaming a variable or reordering a
    // condition there means changing them here too. The year 1900 has no 29 February because it
    // divides by 100 but not by 400.
    const Case cases[] = {
        {0, 1, 1, 0, 0, 0, 0, "years >= 1 && years <= 9999"},
        {2007, 13, 1, 0, 0, 0, 0, "months >= 1 && months <= 12"},
        {2007, 2, 29, 0, 0, 0, 0, "days >= 1 && days <= monthDays(isLeap, months)"},
        {1900, 2, 29, 0, 0, 0, 0, "days >= 1 && days <= monthDays(isLeap, months)"},
        {2007, 2, 1, 24, 0, 0, 0, "hours >= 0 && hours <= 23"},
        {2007, 2, 1, 0, 60, 0, 0, "minutes >= 0 && minutes <= 59"},
        {2007, 2, 1, 0, 0, -1, 0, "seconds >= 0 && seconds <= 59"},
        {2007, 2, 1, 0, 0, 0, 1000, "milliseconds >= 0 && milliseconds <= 999"},
    };
    for (const Case& c : cases) {
        // A new capture per row keeps the lines of earlier rows out of the text searched below.
        LogCapture log;
        EXPECT_EQ(DateTime::FromFields(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).Ticks(), -1) << c.check;
        const std::string text = log.Text();
        EXPECT_NE(text.find(std::string("VERIFY(") + c.check + ") failed: file: DateTime.cpp"), std::string::npos)
            << text;
        // Searches again from just behind the first VERIFY; finding none proves that the first
        // failed check ends the work.
        EXPECT_EQ(text.find("VERIFY", text.find("VERIFY") + 1), std::string::npos) << "one line only";
    }
}

TEST(DateTime, CalendarPartsAtYearBoundaries)
{
    struct Case {
        int y, mo, d;
    };
    const Case cases[] = {{2008, 12, 31}, {2009, 1, 1}, {2008, 2, 29}, {2008, 3, 1}, {1, 1, 1},
                          {9999, 12, 31}, {2000, 12, 31}, {1900, 3, 1}, {2400, 12, 31}};
    for (const Case& c : cases) {
        // The last millisecond of the day is used so that rounding up anywhere would move the
        // result to the next date.
        const DateTime value = At(c.y, c.mo, c.d, 23, 59, 59, 999);
        EXPECT_EQ(value.Year(), c.y);
        EXPECT_EQ(value.Month(), c.mo);
        EXPECT_EQ(value.Day(), c.d);
    }
}

TEST(DateTime, EveryDayOfFourCenturiesComesBack)
{
    // 146,097 days are one full Gregorian cycle, 400 * 365 + 97 leap days. The count starts 36,500
    // days before 1970, on 25 January 1870, so it passes 1900 (no leap year) and 2000 (leap year).
    for (std::int64_t day = 0; day < 146'097; ++day) {
        const DateTime value((DateTime::EpochTicks / TicksPerDay - 100 * 365 + day) * TicksPerDay);
        // ASSERT ends the test at the first wrong day; EXPECT could print a failure for every day
        // that follows.
        ASSERT_EQ(At(value.Year(), value.Month(), value.Day()), value) << day;
    }
}

TEST(DateTime, FormatShowsTheStoredWallClockInTheCLocale)
{
    EXPECT_EQ(At(1999, 7, 4, 13, 5, 9).Format("%c"), "Sun Jul  4 13:05:09 1999");
    EXPECT_EQ(At(2008, 3, 5, 14, 7, 9, 500).Format("%Y-%m-%d %H:%M:%S"), "2008-03-05 14:07:09");
    // Beyond the 32-bit C time range the wide time_t still gives the parts.
    EXPECT_EQ(At(2100, 1, 2, 3, 4, 5).Format("%Y-%m-%d %H:%M:%S"), "2100-01-02 03:04:05");
    // Half a second before 1970 must round down to 23:59:59. Dividing the negative tick difference
    // towards zero would give 1970-01-01 00:00:00.
    EXPECT_EQ(At(1969, 12, 31, 23, 59, 59, 500).Format("%Y-%m-%d %H:%M:%S"), "1969-12-31 23:59:59");
    EXPECT_EQ(At(2008, 3, 5).Format(""), "");
}

TEST(DateTime, NowHasWholeSeconds)
{
    const DateTime now = DateTime::Now();
    // The remainder is zero only if the fraction of the current second has been dropped.
    EXPECT_EQ(now.Ticks() % TicksPerSecond, 0);
    EXPECT_GE(now.Year(), 2024);
}

class DateTimeTextTest : public NumberLocaleTest {};

TEST_P(DateTimeTextTest, WrittenTextsReadBackExactly)
{
    struct Case {
        DateTime value;
        const char* text;
    };
    // The fraction has three forms: none for whole seconds, three digits for whole milliseconds,
    // and seven digits once single ticks matter. In the seven-digit form a second below ten is
    // written with one digit, 9.1234567, and the reader has to accept that too.
    const Case cases[] = {
        {At(2008, 3, 5, 14, 7, 9), "2008-03-05 14:07:09"},
        {At(2008, 3, 5, 14, 7, 9, 250), "2008-03-05 14:07:09.250"},
        {DateTime(At(2008, 3, 5, 14, 7, 9).Ticks() + 1'234'567), "2008-03-05 14:07:9.1234567"},
        {DateTime(At(2008, 3, 5, 14, 7, 19).Ticks() + 1), "2008-03-05 14:07:19.0000001"},
        {At(1, 1, 1), "0001-01-01 00:00:00"},
        {At(9999, 12, 31, 23, 59, 59, 999), "9999-12-31 23:59:59.999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.value), c.text);
        DateTime read;
        read.Parse(c.text, true);
        EXPECT_EQ(read, c.value) << c.text;
    }
}

TEST_P(DateTimeTextTest, MissingPartsKeepTheirDefaults)
{
    struct Case {
        const char* text;
        DateTime expected;
    };
    // A missing month or day becomes 1, a missing hour 0, and a missing minute 1, not 0: "2008"
    // reads as 2008-01-01 00:01. Empty text gives the same defaults in year 1, while a part that
    // is present but impossible makes the whole value Invalid.
    const Case cases[] = {
        {"2008", At(2008, 1, 1, 0, 1)},
        {"2008-03", At(2008, 3, 1, 0, 1)},
        {"2008-03-05 14", At(2008, 3, 5, 14, 1)},
        {"2008-03-05 14:07", At(2008, 3, 5, 14, 7)},
        {"", At(1, 1, 1, 0, 1)},
        {"2008-13-05 14:07", DateTime(DateTime::Invalid)},
    };
    for (const Case& c : cases) {
        LogCapture log;   // the impossible month writes its check line here
        // Starts from a value that no row expects, so a Parse that left its target alone would be
        // noticed.
        DateTime read(42);
        read.Parse(c.text, true);
        EXPECT_EQ(read, c.expected) << c.text;
    }
}

TEST_P(DateTimeTextTest, TheGlobalLocaleDecidesTheSecondsSeparator)
{
    DateTime read;
    read.Parse(Local("2008-03-05 14:07:09.250"), false);
    EXPECT_EQ(read, At(2008, 3, 5, 14, 7, 9, 250));
    // In the comma locale the seconds end at the point: 09 is read and .250 is dropped, without
    // making the value invalid.
    read.Parse("2008-03-05 14:07:09.250", false);
    EXPECT_EQ(read, Pick(At(2008, 3, 5, 14, 7, 9, 250), At(2008, 3, 5, 14, 7, 9)));
}

TEST_P(DateTimeTextTest, ASequenceReadsUntilTheStreamEnds)
{
    std::istringstream in("2008-03-05 14:07:09 2009-01-01 00:00:00.5", std::ios::in);
    // A stream takes the global locale when it is made; without this call the .5 at the end would
    // not be read in the comma run.
    in.imbue(std::locale::classic());
    std::vector<DateTime> values;
    DateTime value;
    // A value spans two blank-separated words, so one extraction must take the date and the time
    // and leave the next date in the stream. The second value ends exactly where the stream does
    // and still has to count as read; only the following attempt may end the loop.
    while (in >> value) {
        values.push_back(value);
    }
    EXPECT_EQ(values, (std::vector<DateTime>{At(2008, 3, 5, 14, 7, 9), At(2009, 1, 1, 0, 0, 0, 500)}));
}

TEST_P(DateTimeTextTest, TimeSpanTexts)
{
    struct Case {
        const char* text;
        std::int64_t ticks;
    };
    // A number followed by a point is the day count, a lone number is days too, and a leading
    // minus applies to the whole span. The 4.5 seconds are written as 45 * TicksPerSecond / 10 to
    // stay in integers. A day count too large for the tick range ends at the largest 64-bit value.
    const Case cases[] = {
        {"1.02:03:04.5", TicksPerDay + 2 * TicksPerHour + 3 * TicksPerMinute + 45 * TicksPerSecond / 10},
        {"02:03", 2 * TicksPerHour + 3 * TicksPerMinute},
        {"02:03:04", 2 * TicksPerHour + 3 * TicksPerMinute + 4 * TicksPerSecond},
        {"7", 7 * TicksPerDay},
        {"-1.00:00:10", -(TicksPerDay + 10 * TicksPerSecond)},
        {"-02:03", -2 * TicksPerDay},
        {"0.00:00:00.0000001", 1},
        {"", 0},
        {"99999999999999999.0", 9'223'372'036'854'775'807},
    };
    for (const Case& c : cases) {
        TimeSpan span(42);
        span.Parse(c.text, true);
        EXPECT_EQ(span.Ticks(), c.ticks) << c.text;
    }
    // Three spans of different shape follow each other, so a read must stop at the blank and not
    // take the next span's sign or digits.
    std::istringstream in("02:03 -1.00:00:10 7");
    in.imbue(std::locale::classic());
    std::vector<std::int64_t> spans;
    TimeSpan span;
    while (in >> span) {
        spans.push_back(span.Ticks());
    }
    EXPECT_EQ(spans, (std::vector<std::int64_t>{2 * TicksPerHour + 3 * TicksPerMinute,
                                                -(TicksPerDay + 10 * TicksPerSecond), 7 * TicksPerDay}));
}

INSTANTIATE_IN_BOTH_LOCALES(DateTimeTextTest);

TEST(TimeType, IsAFourteenByteRecordInFieldOrder)
{
    // Seven two-byte fields without padding make 14 bytes, with the year at offset 0 and the
    // milliseconds at offset 12. The low byte comes first: 2008 is 0x07D8 and is stored as D8 07.
    time_type parts{2008, 3, 5, 14, 7, 9, 250};
    const auto* bytes = reinterpret_cast<const unsigned char*>(&parts);
    EXPECT_EQ(sizeof parts, 14u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 2008);
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 250);
}

} // namespace
