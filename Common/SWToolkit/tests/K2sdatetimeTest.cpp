/*
 * Checks the date helpers that work on TDateTime, a count of days since 1899-12-30 whose fraction
 * is the time of day. Covered are reading and writing texts, durations in seconds, calendar steps,
 * and the exchange with time_type. Bad input is reported through the message handler with the
 * function name in front; the text and duration helpers then return 0 or an empty text, while the
 * calendar steps also throw. The fixture swaps in a handler that collects the messages, so tests
 * can count them.
 */
#include "Common/SWToolkit/K2sdatetime.h"

#include "Common/SWToolkit/ShowMessage.h"

#include "LogCapture.h"
#include "NumberLocaleFixture.h"

#include <cmath>
#include <vector>

using namespace Vaskel::SwToolkit;
using Vaskel::SwToolkit::Testing::LogCapture;
using Vaskel::SwToolkit::Testing::NumberLocaleTest;

namespace {

// Adds the day count and the day fraction; impossible parts throw EConvertError.
TDateTime MomentAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// Date-times compare to the millisecond, as the VCL decodes them.
#define EXPECT_SAME_MOMENT(actual, expected) EXPECT_NEAR((actual), (expected), 0.5 / 86400000.0)

// Collects what the helpers show instead of opening a message box.
class K2sdatetimeTest : public NumberLocaleTest {
protected:
    // The base SetUp is called explicitly because this override hides it, and the locale choice
    // depends on it. The handler captures this, so it must not outlive the test object.
    void SetUp() override
    {
        NumberLocaleTest::SetUp();
        m_previous = SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp.
        SetMessageHandler(m_previous);
        NumberLocaleTest::TearDown();
    }

    std::vector<std::string> messages;

private:
    MessageHandler m_previous;
};

TEST_P(K2sdatetimeTest, DateTexts)
{
    struct Case {
        const char* text;
        TDateTime expected;
        bool message;
    };
    // A one- or two-digit year is placed in this century, 99 as 2099 and 08 as 2008, while 150 is
    // taken as it stands. Empty text is a valid "no date" and gives 0 in silence; a missing part,
    // an impossible day or a year that is far too long gives 0 with a message.
    const Case cases[] = {
        {"31.12.99", MomentAt(2099, 12, 31), false},
        {"1.2.150", MomentAt(150, 2, 1), false},
        {"5.3.08", MomentAt(2008, 3, 5), false},
        {" 05.03.2008 ", MomentAt(2008, 3, 5), false},
        {"05.03.2008 14:07", MomentAt(2008, 3, 5), false},   // later digits join the year: 20081407 is impossible
        {"", 0, false},
        {"5.2008", 0, true},
        {"31.2.2008", 0, true},
        {"1.1.99999999999999", 0, true},
    };
    for (const Case& c : cases) {
        messages.clear();
        // This row is compared with 0 and one message here; its expected and message columns are
        // not read.
        if (std::string(c.text) == "05.03.2008 14:07") {
            EXPECT_EQ(StrFiToDate(c.text), 0) << c.text;
            EXPECT_EQ(messages.size(), 1u);
            continue;
        }
        EXPECT_EQ(StrFiToDate(c.text), c.expected) << c.text;
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u) << c.text;
    }
    messages.clear();
    StrFiToDate("5.2008");
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the function name.
    EXPECT_EQ(messages[0].rfind("StrFiToDate -> ", 0), 0u) << messages[0];
}

TEST_P(K2sdatetimeTest, DateTimeTexts)
{
    struct Case {
        const char* text;
        TDateTime expected;
    };
    // Date and time may come in either order. Parts that are missing are taken from 2004-01-01
    // 00:00, so "7.4" is 7 April 2004 and empty text is that date itself. The digit after the
    // comma counts tenths: ",5" is 500 ms.
    const Case cases[] = {
        {"05.03.2008 14:07:09,5", MomentAt(2008, 3, 5, 14, 7, 9, 500)},
        {"05.03.2008 14:07:09", MomentAt(2008, 3, 5, 14, 7, 9)},
        {"14:07 05.03.2008", MomentAt(2008, 3, 5, 14, 7)},
        {"14:07:09 05.03.2008", MomentAt(2008, 3, 5, 14, 7, 9)},
        {"14:07:09,5 05.03.2008", MomentAt(2008, 3, 5, 14, 7, 9, 500)},
        {"7.4", MomentAt(2004, 4, 7)},
        {"05.03.08 10:00", MomentAt(8, 3, 5, 10)},   // no two-digit year adjustment here
        {"", MomentAt(2004, 1, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_SAME_MOMENT(StrFiToDateTime(c.text), c.expected) << c.text;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(StrFiToDateTime("32.01.2008"), 0);
    EXPECT_EQ(StrFiToDateTime("01.01.2008 10:00:00,15"), 0);   // two tenths digits make 1500 ms
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("StrFiToDateTime -> ", 0), 0u);
}

TEST_P(K2sdatetimeTest, DurationTexts)
{
    // A duration is added up, not checked as a time of day. 75 minutes carry into the hours, so
    // 1:75:30 is 2:15:30; 30 hours are 1.25 days; a lone number means hours. Only the tenths are
    // limited to one digit, as ",12" shows below.
    EXPECT_SAME_MOMENT(StrFiToTime("1:75:30"), EncodeTime(2, 15, 30, 0));
    EXPECT_SAME_MOMENT(StrFiToTime("30:00:00"), 1.25);
    EXPECT_SAME_MOMENT(StrFiToTime("0:0:90,5"), EncodeTime(0, 1, 30, 500));
    EXPECT_SAME_MOMENT(StrFiToTime(" 2 "), 2.0 / 24);
    EXPECT_EQ(StrFiToTime(""), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(StrFiToTime("0:0:0,12"), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("StrFiToTime -> ", 0), 0u);
}

TEST_P(K2sdatetimeTest, SecondsAsText)
{
    struct Case {
        double seconds;
        bool tenths;
        bool withSeconds;
        const char* text;
    };
    // Rounding comes before the split into fields: 59.97 becomes 60.0 and carries to 00:01:00,0
    // instead of showing 60 seconds. Hours are not folded into days and may take more than two
    // digits, as 360000 / 3600 = 100 shows. NaN and values as large as 2e9 give the short 00:00,
    // whatever the flags ask for, while 1.8e9 is still written in full.
    const Case cases[] = {
        {3725.3, true, true, "01:02:05,3"},   {3725.3, false, true, "01:02:05"},
        {3725.3, false, false, "01:02"},      {59.97, true, false, "00:01:00,0"},
        {5.995, false, true, "00:00:06"},     {-90, false, true, "-00:01:30"},
        {2e9, true, true, "00:00"},           {-2e9, false, true, "00:00"},
        {360000, false, true, "100:00:00"},   {0, true, true, "00:00:00,0"},
        {NAN, true, true, "00:00"},           {1.8e9, false, true, "500000:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecToTimeText(c.seconds, c.tenths, c.withSeconds), c.text) << c.seconds;
    }
}

TEST_P(K2sdatetimeTest, SecondsAndTimeRoundTripToTheMillisecond)
{
    // The values include both sides of a full day, 86399.999 and 86400, and a span of over a
    // hundred days, where the day fraction has less precision left. The tolerance is half a
    // millisecond.
    for (const double seconds : {0.0, 0.001, 59.999, 3725.3, 86399.999, 86400.0, 90061.5, 1e7 + 0.123}) {
        EXPECT_NEAR(TimeToSec(SecToTime(seconds)), seconds, 0.0005) << seconds;
    }
    EXPECT_EQ(TimeToSec(NAN), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("TimeToSec -> ", 0), 0u);
}

TEST_P(K2sdatetimeTest, DateTimeAsText)
{
    // The separator before the seconds is a point. The tenth appears only if the milliseconds are
    // not zero, and it is cut, not rounded: 250 ms gives ,2 and 50 ms gives ,0.
    EXPECT_EQ(DateTimeToStrDateTime(MomentAt(2008, 3, 5, 14, 7, 9, 250)), "05.03.2008 14:07.09,2");
    EXPECT_EQ(DateTimeToStrDateTime(MomentAt(2008, 3, 5, 14, 7, 9)), "05.03.2008 14:07.09");
    EXPECT_EQ(DateTimeToStrDateTime(MomentAt(2008, 3, 5, 14, 7, 9, 50)), "05.03.2008 14:07.09,0");
    EXPECT_EQ(DateTimeToStrDateTime(MomentAt(150, 2, 1)), "01.02.0150 00:00.00");
    // A day count of 1e10 lies far beyond year 9999; the result is an empty text and one message.
    EXPECT_EQ(DateTimeToStrDateTime(1e10), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("DateTimeToStrDateTime -> ", 0), 0u);
}

TEST_P(K2sdatetimeTest, CalendarSteps)
{
    struct Case {
        const char* what;
        TDateTime actual;
        TDateTime expected;
    };
    // 2 April 2008 is a Wednesday whose Monday is 31 March. With false the result stops at the
    // edge of the month, 1 April; with true it crosses. Day and week steps keep the time of day,
    // whereas the month and year steps and the first-day functions drop it. A day that the target
    // month lacks becomes its last one: 31 January goes to 29 February 2008, and 29 February 2008
    // goes to 28 February 2009.
    const Case cases[] = {
        {"Monday, not crossing", DateToWeekMonday(MomentAt(2008, 4, 2, 10), false), MomentAt(2008, 4, 1, 10)},
        {"Monday, crossing", DateToWeekMonday(MomentAt(2008, 4, 2, 10), true), MomentAt(2008, 3, 31, 10)},
        {"Monday of a Monday", DateToWeekMonday(MomentAt(2008, 3, 31), false), MomentAt(2008, 3, 31)},
        {"Sunday, not crossing", DateToWeekSunday(MomentAt(2008, 4, 29), false), MomentAt(2008, 4, 30)},
        {"Sunday, crossing", DateToWeekSunday(MomentAt(2008, 4, 29), true), MomentAt(2008, 5, 4)},
        {"first of month", DateToFirstDayOfMonth(MomentAt(2008, 4, 29, 18)), MomentAt(2008, 4, 1)},
        {"first of year", DateToFirstDayOfYear(MomentAt(2008, 4, 29, 18)), MomentAt(2008, 1, 1)},
        {"next day", AddOneDay(MomentAt(2008, 2, 28, 18)), MomentAt(2008, 2, 29, 18)},
        {"next week", AddOneWeek(MomentAt(2008, 12, 29, 6)), MomentAt(2009, 1, 5, 6)},
        {"month end", AddOneMonth(MomentAt(2008, 1, 31)), MomentAt(2008, 2, 29)},
        {"year end", AddOneMonth(MomentAt(2008, 12, 15, 18)), MomentAt(2009, 1, 15)},
        {"common February", AddOneMonth(MomentAt(2009, 1, 31)), MomentAt(2009, 2, 28)},
        {"leap day", AddOneYear(MomentAt(2008, 2, 29, 12)), MomentAt(2009, 2, 28)},
        {"next year", AddOneYear(MomentAt(2008, 7, 1)), MomentAt(2009, 7, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_SAME_MOMENT(c.actual, c.expected) << c.what;
    }
    EXPECT_EQ(YearString(MomentAt(2008, 7, 1)), "2008");
    EXPECT_EQ(MonthString(MomentAt(2008, 3, 1)), "Mar");   // the test's environment has the C locale
    EXPECT_TRUE(messages.empty());
}

TEST_P(K2sdatetimeTest, CalendarStepsShowAndThrowOnImpossibleDates)
{
    const TDateTime beyond = 1e10;
    EXPECT_THROW(DateToWeekMonday(beyond, true), EConvertError);
    EXPECT_THROW(DateToFirstDayOfMonth(beyond), EConvertError);
    // Both steps start from a valid date but end in year 10000, so the result has to be checked as
    // well as the input.
    EXPECT_THROW(AddOneMonth(MomentAt(9999, 12, 1)), EConvertError);
    EXPECT_THROW(AddOneYear(MomentAt(9999, 1, 1)), EConvertError);
    EXPECT_THROW(MonthString(NAN), EConvertError);
    const std::vector<std::string> prefixes = {"DateToWeekMonday -> ", "DateToFirstDayOfMonth -> ", "AddOneMonth -> ",
                                               "AddOneYear -> ", "MonthString -> "};
    // The index below is used on both lists, so the test must end here if their sizes differ. The
    // messages are expected in the order of the calls above.
    ASSERT_EQ(messages.size(), prefixes.size());
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        EXPECT_EQ(messages[i].rfind(prefixes[i], 0), 0u) << messages[i];
    }
}

TEST_P(K2sdatetimeTest, TimeTypeConversions)
{
    const time_type parts{2008, 3, 5, 14, 7, 9, 250};
    EXPECT_SAME_MOMENT(MakeDateTime(parts), MomentAt(2008, 3, 5, 14, 7, 9, 250));
    EXPECT_EQ(MakeTimeType(MomentAt(2008, 3, 5, 14, 7, 9, 250)), parts);
    // The last millisecond of a day must not round up into the next date on its way through the
    // day fraction.
    EXPECT_EQ(MakeTimeType(MomentAt(2008, 3, 5, 23, 59, 59, 999)), (time_type{2008, 3, 5, 23, 59, 59, 999}));
    // A value that is no number gives a record of zeros, without a message.
    EXPECT_EQ(MakeTimeType(NAN), time_type{});

    LogCapture log;
    const time_type impossible{2008, 13, 5, 14, 7, 9, 250};
    EXPECT_SAME_MOMENT(MakeDateTime(impossible), MomentAt(2006, 1, 1, 11, 11, 11, 11));
    EXPECT_NE(log.Text().find("Date error: 5.13.2008 14:7,9.250\n"), std::string::npos) << log.Text();
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_IN_BOTH_LOCALES(K2sdatetimeTest);

TEST(TDateTime, EncodesDaysSince18991230)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    // 39512 days lie between 1899-12-30 and 5 March 2008.
    EXPECT_EQ(EncodeDate(2008, 3, 5), 39512);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(DayOfWeek(EncodeDate(2008, 4, 2)), 4);   // Wednesday; 1 is Sunday
    EXPECT_THROW(EncodeDate(2008, 13, 1), EConvertError);
    // Unlike the duration texts, EncodeTime carries nothing over: 60 minutes or 1000 milliseconds
    // are refused.
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(-1.25, h, m, s, ms);   // before 1899-12-30 the fraction still counts forward
    EXPECT_EQ(h, 6);
}

} // namespace

#undef EXPECT_SAME_MOMENT
