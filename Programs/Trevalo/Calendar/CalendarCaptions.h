#pragma once
// Captions of the calendar that have shorter forms for narrow views (a
// day's date, a week row's dates, a month's title). Main thread.
#include <QStringList>

class QFontMetrics;

namespace Vaskel::Calendar {

// The first of the forms, longest first, that fits the room in the font;
// the last (shortest) when none does; empty for no forms.
QString LongestFitting(const QStringList& forms, const QFontMetrics& metrics, int room);

} // namespace Vaskel::Calendar
