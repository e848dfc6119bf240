#include "Common/Ui/RefreshAdapters.h"

#include <cmath>

namespace Vaskel::BuilderToolkit {

QString TimeText(double value)
{
    // The time of day counts forward from midnight, also before 1899-12-30.
    double fraction = std::fabs(value - std::trunc(value));
    if (!std::isfinite(fraction))
        fraction = 0;
    int milliseconds = int(std::lround(fraction * 86400000.0));
    if (milliseconds >= 86400000)
        milliseconds = 86400000 - 1;
    // The long format without its zone: hours, minutes and seconds.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t')).replace(QLatin1String("  "), QLatin1String(" "));
    return QLocale().toString(QTime::fromMSecsSinceStartOfDay(milliseconds), format.trimmed());
}

} // namespace Vaskel::BuilderToolkit
