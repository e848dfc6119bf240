#include "Programs/Trevalo/Devices/LogCaption.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace Vaskel::Devices {
namespace {

using SwToolkit::DateTime;
using SwToolkit::TicksPerMillisecond;
using SwToolkit::TicksPerMinute;
using SwToolkit::TicksPerSecond;
using SwToolkit::TimeSpan;

// Makes a locale the default for one test.
class LogCaptionTest : public ::testing::Test {
protected:
    void Use(const char* name) { QLocale::setDefault(QLocale(QString::fromUtf8(name))); }
    ~LogCaptionTest() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

TEST_F(LogCaptionTest, DurationReadsAsATimeOfDayInTheLongTimeFormat)
{
    struct Case {
        const char* locale;
        std::int64_t ticks;
        const char* text;
    };
    const Case cases[] = {
        {"cs_CZ", 90 * TicksPerMinute, "1:30:00"},                 // H:mm:ss and a time zone
        {"cs_CZ", 25 * 60 * TicksPerMinute, "1:00:00"},            // whole days are dropped
        {"cs_CZ", 61 * TicksPerSecond + 500 * TicksPerMillisecond, "0:01:01"},
        {"cs_CZ", -TicksPerMinute, "0:00:00"},
        {"es_ES", 90 * TicksPerMinute, "1:30:00"},                 // the time zone in parentheses
        {"de_DE", 90 * TicksPerMinute, "01:30:00"},
        {"fi_FI", 90 * TicksPerMinute, "1.30.00"},
    };
    for (const Case& c : cases) {
        Use(c.locale);
        EXPECT_EQ(DurationText(TimeSpan(c.ticks)), c.text) << c.locale << " " << c.ticks;
    }
}

TEST_F(LogCaptionTest, CaptionIsTheStartThenTheDurationInParentheses)
{
    Use("cs_CZ");
    DateTime start = DateTime::FromFields(2008, 5, 14, 10, 0, 0, 0);
    // The Czech short date and the long time without its zone.
    EXPECT_EQ(LogCaption(start, TimeSpan(90 * TicksPerMinute)), "14.05.08 10:00:00 (1:30:00)");
    Use("de_DE");
    EXPECT_EQ(LogCaption(DateTime::FromFields(2026, 12, 13, 14, 7, 0, 0), TimeSpan(40 * TicksPerMinute)),
              "13.12.26 14:07:00 (00:40:00)");
}

} // namespace
} // namespace Vaskel::Devices
