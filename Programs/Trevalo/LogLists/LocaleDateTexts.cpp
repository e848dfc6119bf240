/*
 * Turns TDateTime values into date and time texts in the default locale, and reads such texts
 * back. A LocaleDateTexts takes its thread's Texts from CurrentTexts: the locale, its two formats,
 * a parsed time pattern and the dates written so far. Times go through TimePattern when it has
 * proved to match QLocale, and through QLocale otherwise; dates go through QLocale once per
 * calendar day and then come from the map. DateToStr and TimeToStr wrap this for a single value,
 * while StrToDateTime works with a QLocale of its own.
 */
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include "Common/Ui/QtText.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Vaskel::ZkTools {

namespace {

// The long time format of the default locale without its zone part: a log's
// time is the wall-clock time it was recorded at.
QString TimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    // Taking out the zone letters can leave the space that stood before them: "HH:mm:ss t" becomes
    // "HH:mm:ss " and then "HH:mm:ss".
    return format.trimmed();
}

// A locale's time pattern taken apart once, so that a grid of thousands of
// times writes each without going through QLocale. Patterns it cannot write
// exactly as QLocale does (other digits, symbols it does not know) are left
// to QLocale: Usable() is false then.
class TimePattern {
public:
    TimePattern(const QLocale& locale, const QString& format)
    {
        // Set before the probes below run, because Write reads both texts for an AM/PM token.
        m_am = locale.amText().toStdString();
        m_pm = locale.pmText().toStdString();
        // Number writes ASCII digits only, so a locale with another zero digit is turned down
        // before its format is parsed.
        m_usable = locale.zeroDigit() == QLatin1String("0") && Parse(format);
        // Proof by example: a pattern that writes any of these times other
        // than QLocale does is not used.
        const QTime probes[] = {QTime(0, 0, 0), QTime(9, 5, 7, 40), QTime(12, 30, 59, 999), QTime(13, 7, 8, 5),
                                QTime(23, 59, 59, 100)};
        // Between them the probes cover midnight and noon on a twelve-hour clock, the wrap from 13
        // to 1, one-digit values that may need a leading zero, and milliseconds of one, two and
        // three digits. After the first mismatch the rest are skipped.
        for (const QTime& probe : probes)
            if (m_usable && Write(probe.hour(), probe.minute(), probe.second(), probe.msec()) !=
                                locale.toString(probe, format).toStdString())
                m_usable = false;
    }

    bool Usable() const { return m_usable; }

    std::string Write(int hour, int minute, int second, int millisecond) const
    {
        std::string text;
        Append(text, hour, minute, second, millisecond);
        return text;
    }

    // Adds to the end of the text and keeps what is there, so a caller can build a longer text in
    // one string. The tokens are written in pattern order: "HH:mm:ss" at 9:05:07 gives "09:05:07".
    void Append(std::string& text, int hour, int minute, int second, int millisecond) const
    {
        for (const Token& token : m_tokens) {
            switch (token.kind) {
            case Kind::Literal: text += token.text; break;
            case Kind::Hour: Number(text, m_twelveHours ? TwelveHour(hour) : hour, token.digits); break;
            case Kind::Hour24: Number(text, hour, token.digits); break;
            case Kind::Minute: Number(text, minute, token.digits); break;
            case Kind::Second: Number(text, second, token.digits); break;
            case Kind::Millisecond: Number(text, millisecond, 3); break;
            case Kind::AmPm: text += AmPm(hour < 12 ? m_am : m_pm, token.digits); break;
            }
        }
    }

private:
    enum class Kind { Literal, Hour, Hour24, Minute, Second, Millisecond, AmPm };
    struct Token {
        Kind kind;
        int digits = 0;      // 1 or 2 (hours, minutes, seconds); the case of AM/PM: 1 upper, 2 lower, 0 as given
        std::string text;    // a literal's text
    };

    // Hours 0 and 12 both show as 12; 13 shows as 1 and 23 as 11.
    static int TwelveHour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

    // Pads with zeros up to `digits` but never cuts a longer value: 7 gives "7" with one digit and
    // "07" with two, 12 gives "12" with either, and 40 gives "040" with three. Values must lie
    // between 0 and 999.
    static void Number(std::string& text, int value, int digits)
    {
        char buffer[4];
        int length = 0;
        if (digits == 3 || value >= 100) {
            buffer[length++] = static_cast<char>('0' + value / 100 % 10);
            buffer[length++] = static_cast<char>('0' + value / 10 % 10);
        } else if (digits == 2 || value >= 10) {
            buffer[length++] = static_cast<char>('0' + value / 10 % 10);
        }
        buffer[length++] = static_cast<char>('0' + value % 10);
        text.append(buffer, static_cast<std::size_t>(length));
    }

    static std::string AmPm(const std::string& text, int letterCase)
    {
        if (letterCase == 0)
            return text;
        // The case is changed in a QString because the locale's text may hold letters outside
        // ASCII, which take several bytes in UTF-8.
        const QString converted = QString::fromStdString(text);
        return (letterCase == 1 ? converted.toUpper() : converted.toLower()).toStdString();
    }

    void AddLiteral(const QString& text)
    {
        // Adjoining literals, such as quoted text beside punctuation, are merged so that Append
        // has fewer tokens to go through.
        if (!m_tokens.empty() && m_tokens.back().kind == Kind::Literal)
            m_tokens.back().text += text.toStdString();
        else
            m_tokens.push_back({Kind::Literal, 0, text.toStdString()});
    }

    // Hours, minutes and seconds of one or two letters, zzz, AP/ap/A/a and
    // quoted text; any other letter gives up.
    bool Parse(const QString& format)
    {
        const int size = static_cast<int>(format.size());
        for (int i = 0; i < size;) {
            const QChar c = format[i];
            int run = 1;
            while (i + run < size && format[i + run] == c)
                ++run;
            if (c == QLatin1Char('\'')) {
                const int close = static_cast<int>(format.indexOf(QLatin1Char('\''), i + 1));
                if (close < 0)
                    return false;
                // Two quotes with nothing between them stand for one quote character; otherwise
                // the text between the quotes is taken as it is, letters included.
                AddLiteral(close == i + 1 ? QStringLiteral("'") : format.mid(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
                // Only the letter after the A counts here, not `run`: "AP" gives upper case, "ap"
                // lower case, a mixed pair the locale's own spelling, and a lone A or a its own
                // case.
                const bool two = i + 1 < size && (format[i + 1] == QLatin1Char('P') || format[i + 1] == QLatin1Char('p'));
                const int letterCase =
                    !two ? (c == QLatin1Char('A') ? 1 : 2)
                         : (c == QLatin1Char('A') && format[i + 1] == QLatin1Char('P')   ? 1
                            : c == QLatin1Char('a') && format[i + 1] == QLatin1Char('p') ? 2
                                                                                           : 0);
                m_tokens.push_back({Kind::AmPm, letterCase, {}});
                // Holds for the whole pattern, including an hour token already stored: in "h:mm
                // AP" the h comes first, yet Append writes 13 as 1. H tokens stay on the 24-hour
                // clock.
                m_twelveHours = true;
                i += two ? 2 : 1;
                continue;
            }
            // Runs of z are let through here because three of them mean milliseconds; one or two
            // end at the letter check below, which gives up.
            if (run > 2 && c.isLetter() && c != QLatin1Char('z'))
                return false;
            if (c == QLatin1Char('h'))
                m_tokens.push_back({Kind::Hour, run, {}});
            else if (c == QLatin1Char('H'))
                m_tokens.push_back({Kind::Hour24, run, {}});
            else if (c == QLatin1Char('m'))
                m_tokens.push_back({Kind::Minute, run, {}});
            else if (c == QLatin1Char('s'))
                m_tokens.push_back({Kind::Second, run, {}});
            else if (c == QLatin1Char('z') && run == 3)
                m_tokens.push_back({Kind::Millisecond, 3, {}});
            else if (c.isLetter())
                return false;
            else
                AddLiteral(format.mid(i, run));
            i += run;
        }
        return true;
    }

    std::vector<Token> m_tokens;
    std::string m_am, m_pm;
    bool m_twelveHours = false;
    bool m_usable = false;
};

} // namespace

// What the texts of the current default locale need, made again when the
// default locale changes. One per thread.
struct LocaleDateTexts::Texts {
    QLocale locale;
    QString dateFormat;
    QString timeFormat;
    // Must stay declared after timeFormat: members are initialised in order of declaration, and
    // the pattern is built from that string.
    TimePattern time;
    std::unordered_map<int, std::string> dates;   // by year * 10000 + month * 100 + day

    explicit Texts(const QLocale& current)
        : locale(current)
        , dateFormat(current.dateFormat(QLocale::ShortFormat))
        , timeFormat(TimeFormat(current))
        , time(current, timeFormat)
    {
    }
};

namespace {

// The comparison on each call notices a changed default locale. A new Texts then replaces the
// thread's pointer rather than altering the old object, so whoever still shares the old one keeps
// a consistent set of formats and dates.
std::shared_ptr<LocaleDateTexts::Texts> CurrentTexts()
{
    thread_local std::shared_ptr<LocaleDateTexts::Texts> texts;
    const QLocale current;
    if (!texts || texts->locale != current)
        texts = std::make_shared<LocaleDateTexts::Texts>(current);
    return texts;
}

} // namespace

LocaleDateTexts::LocaleDateTexts() : m_texts(CurrentTexts()) {}

void LocaleDateTexts::AppendDate(std::string& text, SwToolkit::TDateTime value) const
{
    try {
        int year = 0, month = 0, day = 0;
        SwToolkit::DecodeDate(value, year, month, day);
        // A grid writes the same few hundred days again and again.
        const int key = year * 10000 + month * 100 + day;
        // The map is filled without a lock, which holds only while a LocaleDateTexts is used on
        // the thread that made it. 9 March 2024 has the key 20240309.
        auto found = m_texts->dates.find(key);
        if (found == m_texts->dates.end())
            found = m_texts->dates
                        .emplace(key,
                                 m_texts->locale.toString(QDate(year, month, day), m_texts->dateFormat).toStdString())
                        .first;
        text += found->second;
    } catch (const SwToolkit::EConvertError&) {
    }
}

// A value that cannot be decoded adds nothing, since decoding comes before any writing; AppendDate
// behaves the same way.
void LocaleDateTexts::AppendTime(std::string& text, SwToolkit::TDateTime value) const
{
    try {
        int hour = 0, minute = 0, second = 0, millisecond = 0;
        SwToolkit::DecodeTime(value, hour, minute, second, millisecond);
        if (m_texts->time.Usable())
            m_texts->time.Append(text, hour, minute, second, millisecond);
        else
            text += m_texts->locale.toString(QTime(hour, minute, second, millisecond), m_texts->timeFormat).toStdString();
    } catch (const SwToolkit::EConvertError&) {
    }
}

std::string DateToStr(SwToolkit::TDateTime value)
{
    std::string text;
    LocaleDateTexts().AppendDate(text, value);
    return text;
}

std::string TimeToStr(SwToolkit::TDateTime value)
{
    std::string text;
    LocaleDateTexts().AppendTime(text, value);
    return text;
}

// Tries the text as a date first, then as a time in the format TimeToStr uses. A date gives
// midnight of that day, a time only the fraction of a day: 06:00 is 21,600,000 ms of 86,400,000,
// so 0.25. When neither fits, the result is false and `value` is left as it was.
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
