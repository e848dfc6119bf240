/*
 * Formats TDateTime values with the current locale and recognises log names that spell out their
 * start. The text functions decode a value into fields first and turn an EConvertError into an
 * empty text. For a name, ReadLogNameMoment checks the shape and the calendar and hands back the
 * moment with the offset of the suffix; ShownLogName then formats the moment and appends the rest
 * of the name unchanged.
 */
#include "Common/Ui/WallClockTexts.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace Vaskel::Ui {

QString WallClockTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Copies the format without its zone: "HH:mm:ss (t)" loses the bracket already copied, the 't'
    // and the closing bracket, leaving "HH:mm:ss " for simplified() to trim.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text is literal, so a 't' inside it stays. A doubled quote flips the flag
            // twice and changes nothing.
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
    // An empty date means that the value could not be decoded, so no blank and no time follow it.
    const QString date = ShortDateText(value);
    return date.isEmpty() ? date : date + QLatin1Char(' ') + WallClockTimeText(value);
}

bool ReadLogNameMoment(const QString& name, SwToolkit::TDateTime& moment, qsizetype& suffix)
{
    // "Www Mmm dd hh:mm:ss yyyy", the day padded with a blank; a split part
    // or a merged log carries its suffix after it ("_1", "_merged").
    constexpr qsizetype ClockNameLength = 24;
    // Turns most names away before the pattern runs. The size test comes first, so name[24] is
    // read only when it exists.
    if (name.size() < ClockNameLength || (name.size() > ClockNameLength && name[ClockNameLength] != QLatin1Char('_')))
        return false;
    static const QRegularExpression pattern(
        QStringLiteral("^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                       "([ 123]\\d) (\\d\\d):(\\d\\d):(\\d\\d) (\\d{4})(_.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // Monday comes first because QDate::dayOfWeek() counts from Monday as 1: "Mon" has index 0,
    // plus 1 gives 1.
    static const QStringList weekdays = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                         QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                         QStringLiteral("Sun")};
    // Captures run from 1, the weekday, to 7, the year. "Dec" has index 11, hence month 12.
    const QDate date(match.captured(7).toInt(), static_cast<int>(months.indexOf(match.captured(2))) + 1,
                     match.captured(3).trimmed().toInt());
    // The pattern still admits day 39 or hour 31; the validity checks below refuse them.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // A name that only looks like a moment (a day that does not exist, a
    // wrong weekday) is the user's and stays.
    if (!date.isValid() || !time.isValid() || weekdays.indexOf(match.captured(1)) + 1 != date.dayOfWeek())
        return false;
    // Both outputs are written only on the way to true, so a caller's values survive a refusal.
    try {
        moment = SwToolkit::EncodeDate(date.year(), date.month(), date.day()) +
                 SwToolkit::EncodeTime(time.hour(), time.minute(), time.second(), 0);
    } catch (const SwToolkit::EConvertError&) {
        return false;
    }
    suffix = ClockNameLength;
    return true;
}

QString ShownLogName(const QString& name)
{
    SwToolkit::TDateTime moment = 0;
    qsizetype suffix = 0;
    if (!ReadLogNameMoment(name, moment, suffix))
        return name;
    return WallClockDateTimeText(moment) + name.mid(suffix);
}

std::string ShownLogName(const std::string& name)
{
    // Spares other names the conversion to QString. Counting bytes loses no match: the 24
    // characters the pattern accepts are all ASCII, one byte each in UTF-8.
    if (name.size() < 24 || (name.size() > 24 && name[24] != '_'))
        return name;
    return ShownLogName(QString::fromStdString(name)).toStdString();
}

} // namespace Vaskel::Ui
