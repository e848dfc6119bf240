#include "Programs/Trevalo/Devices/LogCaption.h"

#include "Common/Ui/QtText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace Vaskel::Devices {

using SwToolkit::TicksPerDay;
using SwToolkit::TicksPerHour;
using SwToolkit::TicksPerMillisecond;
using SwToolkit::TicksPerMinute;
using SwToolkit::TicksPerSecond;

std::string DurationText(SwToolkit::TimeSpan duration)
{
    std::int64_t ticks = duration.Ticks() < 0 ? 0 : duration.Ticks() % TicksPerDay;
    QTime time(static_cast<int>(ticks / TicksPerHour), static_cast<int>(ticks % TicksPerHour / TicksPerMinute),
               static_cast<int>(ticks % TicksPerMinute / TicksPerSecond),
               static_cast<int>(ticks % TicksPerSecond / TicksPerMillisecond));
    QLocale locale;
    // Qt's long format names the time zone, which a duration does not have.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*(\\(t+\\)|\\bt+\\b)")));
    return Ui::FromQString(locale.toString(time, format.trimmed()));
}

std::string LogCaption(SwToolkit::DateTime start, SwToolkit::TimeSpan duration)
{
    return start.Format("%c") + " (" + DurationText(duration) + ")";
}

} // namespace Vaskel::Devices
