#include "Common/Ui/WallClockTexts.h"

#include <QDate>
#include <QTime>

namespace Vaskel::Ui {

QString WallClockTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            result += c;
        } else if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t'))
                ++i;
            // A zone written in brackets goes with its brackets.
            if (result.endsWith(QLatin1Char('(')) && i + 1 < format.size() && format[i + 1] == QLatin1Char(')')) {
                result.chop(1);
                ++i;
            }
        } else {
            result += c;
        }
    }
    return result.simplified();
}

QString ShortDateText(SwToolkit::TDateTime value)
{
    try {
        int year = 0, month = 0, day = 0;
        SwToolkit::DecodeDate(value, year, month, day);
        return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
    } catch (const SwToolkit::EConvertError&) {
        return {};
    }
}

QString WallClockTimeText(SwToolkit::TDateTime value)
{
    try {
        int hour = 0, minute = 0, second = 0, millisecond = 0;
        SwToolkit::DecodeTime(value, hour, minute, second, millisecond);
        const QLocale locale;
        return locale.toString(QTime(hour, minute, second, millisecond), WallClockTimeFormat(locale));
    } catch (const SwToolkit::EConvertError&) {
        return {};
    }
}

QString WallClockDateTimeText(SwToolkit::TDateTime value)
{
    const QString date = ShortDateText(value);
    return date.isEmpty() ? date : date + QLatin1Char(' ') + WallClockTimeText(value);
}

} // namespace Vaskel::Ui
