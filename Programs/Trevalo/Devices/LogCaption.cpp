/*
 * Builds a log's caption from tick counts: LogCaption writes the start and appends DurationText's
 * result in parentheses, and both split ticks into clock fields by successive remainders, with no
 * state kept between calls.
 */
#include "Programs/Trevalo/Devices/LogCaption.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

#include <QLocale>
#include <QTime>

namespace Vaskel::Devices {

using SwToolkit::TicksPerDay;
using SwToolkit::TicksPerHour;
using SwToolkit::TicksPerMillisecond;
using SwToolkit::TicksPerMinute;
using SwToolkit::TicksPerSecond;

std::string DurationText(SwToolkit::TimeSpan duration)
{
    // C++ remainders keep the sign, so negatives are cut off first; the rest lands within one day,
    // the range QTime accepts: 25 hours becomes 1 hour.
    std::int64_t ticks = duration.Ticks() < 0 ? 0 : duration.Ticks() % TicksPerDay;
    QTime time(static_cast<int>(ticks / TicksPerHour), static_cast<int>(ticks % TicksPerHour / TicksPerMinute),
               static_cast<int>(ticks % TicksPerMinute / TicksPerSecond),
               static_cast<int>(ticks % TicksPerSecond / TicksPerMillisecond));
    // Qt's long format names the time zone, which a duration does not have.
    const QLocale locale;
    return Ui::FromQString(locale.toString(time, Ui::WallClockTimeFormat(locale)));
}

std::string LogCaption(SwToolkit::DateTime start, SwToolkit::TimeSpan duration)
{
    // The watch's own clock, written as every other date of the diary.
    const std::int64_t ticks = start.Ticks() % TicksPerDay;
    // Just the part since midnight is split into fields, and milliseconds are passed as 0: a start
    // at 07:05:09.800 is written from 07:05:09.
    const SwToolkit::TDateTime moment =
        SwToolkit::EncodeDate(start.Year(), start.Month(), start.Day()) +
        SwToolkit::EncodeTime(static_cast<int>(ticks / TicksPerHour), static_cast<int>(ticks % TicksPerHour / TicksPerMinute),
                              static_cast<int>(ticks % TicksPerMinute / TicksPerSecond), 0);
    return Ui::FromQString(Ui::WallClockDateTimeText(moment)) + " (" + DurationText(duration) + ")";
}

} // namespace Vaskel::Devices
