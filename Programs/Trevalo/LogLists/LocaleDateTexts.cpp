#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include "Common/Ui/QtText.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace Vaskel::ZkTools {

namespace {

// The long time format of the default locale without its zone part: a log's
// time is the wall-clock time it was recorded at.
QString TimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

std::string DateToStr(SwToolkit::TDateTime value)
{
    try {
        int year = 0, month = 0, day = 0;
        SwToolkit::DecodeDate(value, year, month, day);
        thread_local QString localeName;
        thread_local QString format;
        const QLocale locale;
        if (format.isEmpty() || locale.name() != localeName) {
            localeName = locale.name();
            format = locale.dateFormat(QLocale::ShortFormat);
        }
        return locale.toString(QDate(year, month, day), format).toStdString();
    } catch (const SwToolkit::EConvertError&) {
        return {};
    }
}

std::string TimeToStr(SwToolkit::TDateTime value)
{
    try {
        int hour = 0, minute = 0, second = 0, millisecond = 0;
        SwToolkit::DecodeTime(value, hour, minute, second, millisecond);
        // The format is looked up once per locale: grids write many times.
        thread_local QString localeName;
        thread_local QString format;
        const QLocale locale;
        if (format.isEmpty() || locale.name() != localeName) {
            localeName = locale.name();
            format = TimeFormat(locale);
        }
        return locale.toString(QTime(hour, minute, second, millisecond), format).toStdString();
    } catch (const SwToolkit::EConvertError&) {
        return {};
    }
}

bool StrToDateTime(const std::string& text, SwToolkit::TDateTime& value)
{
    const QLocale locale;
    const QString input = Ui::ToQString(text);
    const QDate date = locale.toDate(input, QLocale::ShortFormat);
    if (date.isValid()) {
        value = SwToolkit::EncodeDate(date.year(), date.month(), date.day());
        return true;
    }
    const QTime time = locale.toTime(input, TimeFormat(locale));
    if (time.isValid()) {
        value = time.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    return false;
}

} // namespace Vaskel::ZkTools
