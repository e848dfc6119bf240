// Dates and times in the grids are written without asking QLocale for each
// cell; they must read exactly as QLocale writes them, in every locale.
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include "Common/SWToolkit/TDateTime.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

namespace Vaskel::ZkTools {
namespace {

// Restores the default locale a test changed.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

QString LongTimeWithoutZone(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

TEST(LocaleDateTexts, TimesAndDatesReadAsQLocaleWritesThem)
{
    // 12- and 24-hour clocks, other separators and orders, AM/PM before the
    // time, other digits, a right-to-left script.
    const char* const locales[] = {"en_US", "en_GB", "de_DE", "fi_FI", "fr_CA", "ko_KR", "zh_CN",
                                   "ja_JP", "ar_EG", "fa_IR", "hi_IN", "it_IT", "C"};
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        const DefaultLocale scope(locale);
        const QString timeFormat = LongTimeWithoutZone(locale);
        // Every minute of a day with a second that moves, and some whole days.
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            const QTime time(minute / 60, minute % 60, minute % 60);
            const double value = 45000 + time.msecsSinceStartOfDay() / 86400000.0;
            ASSERT_EQ(TimeToStr(value), locale.toString(time, timeFormat).toStdString()) << minute;
        }
        for (int day = 0; day < 800; day += 13) {
            const QDate date = QDate(2024, 1, 1).addDays(day);
            const double value = SwToolkit::EncodeDate(date.year(), date.month(), date.day()) + 0.75;
            ASSERT_EQ(DateToStr(value), locale.toString(date, locale.dateFormat(QLocale::ShortFormat)).toStdString())
                << day;
        }
    }
}

TEST(LocaleDateTexts, AChangeOfTheDefaultLocaleChangesTheTexts)
{
    const double value = SwToolkit::EncodeDate(2026, 12, 13) + (14 * 3600 + 7 * 60) / 86400.0;
    std::string german;
    {
        const DefaultLocale scope(QLocale(QLocale::German, QLocale::Germany));
        german = DateToStr(value) + " " + TimeToStr(value);
    }
    const DefaultLocale scope(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::string american = DateToStr(value) + " " + TimeToStr(value);
    EXPECT_EQ(german, "13.12.26 14:07:00");
    EXPECT_EQ(american, "12/13/26 2:07:00 PM");
}

TEST(LocaleDateTexts, AWriterAppendsTheTextsOfItsLocaleToWhatIsThere)
{
    const double value = SwToolkit::EncodeDate(2026, 12, 13) + (14 * 3600 + 7 * 60) / 86400.0;
    const DefaultLocale scope(QLocale(QLocale::German, QLocale::Germany));
    const LocaleDateTexts writer;
    std::string text = "at ";
    writer.AppendDate(text, value);
    text += ' ';
    writer.AppendTime(text, value);
    EXPECT_EQ(text, "at 13.12.26 14:07:00");
    // A value before the first day the calendar knows has no date: nothing
    // is appended, as DateToStr gives an empty text.
    std::string none = "x";
    writer.AppendDate(none, -700000);
    EXPECT_EQ(none, "x");
    EXPECT_EQ(DateToStr(-700000), "");
}

} // namespace
} // namespace Vaskel::ZkTools
