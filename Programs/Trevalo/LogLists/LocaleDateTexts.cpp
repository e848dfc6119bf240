#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include "Common/Ui/QtText.h"

#include <QLocale>

namespace Vaskel::ZkTools {

std::string DateToStr(SwToolkit::TDateTime value)
{
    try {
        return QLocale().toString(Ui::ToQDateTime(value).date(), QLocale::ShortFormat).toStdString();
    } catch (const SwToolkit::EConvertError&) {
        return {};
    }
}

std::string TimeToStr(SwToolkit::TDateTime value)
{
    try {
        // Without a zone: a log's time is the wall-clock time it was recorded at.
        QString format = QLocale().timeFormat(QLocale::LongFormat);
        format.remove(QLatin1Char('t'));
        return QLocale().toString(Ui::ToQDateTime(value).time(), format.trimmed()).toStdString();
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
        value = Ui::FromQDateTime(QDateTime(date, QTime(0, 0)));
        return true;
    }
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    const QTime time = locale.toTime(input, format.trimmed());
    if (time.isValid()) {
        value = time.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    return false;
}

} // namespace Vaskel::ZkTools
