/*
 * Converts between TDateTime and QDateTime by splitting a value into calendar date and clock time
 * and rebuilding it from those parts.
 */
#include "Common/Ui/QtText.h"

namespace Vaskel::Ui {

QDateTime ToQDateTime(SwToolkit::TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    SwToolkit::DecodeDate(value, year, month, day);
    SwToolkit::DecodeTime(value, hour, minute, second, millisecond);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond));
}

SwToolkit::TDateTime FromQDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const SwToolkit::TDateTime day = SwToolkit::EncodeDate(date.year(), date.month(), date.day());
    // For 1899-12-29 06:00 the day is -1 and the fraction 0.25, so the result is -1 - 0.25 =
    // -1.25.
    const SwToolkit::TDateTime fraction =
        SwToolkit::EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
    // Before 1899-12-30 the whole part counts back while the fraction counts forward.
    return day < 0 ? day - fraction : day + fraction;
}

} // namespace Vaskel::Ui
