/*
 * Picks the first caption in a longest-first list whose pixel advance fits; an advance equal to
 * the room still fits.
 */
#include "Programs/Trevalo/Calendar/CalendarCaptions.h"

#include <QFontMetrics>

namespace Vaskel::Calendar {

QString LongestFitting(const QStringList& forms, const QFontMetrics& metrics, int room)
{
    for (const QString& form : forms)
        if (metrics.horizontalAdvance(form) <= room)
            return form;
    return forms.isEmpty() ? QString() : forms.back();
}

} // namespace Vaskel::Calendar
