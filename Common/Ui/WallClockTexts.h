#pragma once
// Dates and times of day as the user reads them: the locale's short date and
// the locale's long time without its zone. A log's times are the watch's wall
// clock, so they are decoded field by field and never pass through the
// machine's time zone (no shift, no "UTC", no gap at a summer-time change).
// A value that has no date gives an empty text. Main thread or any thread
// that may use QLocale.
#include "Common/SWToolkit/TDateTime.h"

#include <QLocale>
#include <QString>

#include <string>

namespace Vaskel::Ui {

// The locale's long time format without its zone part ("t", "(t)", " tttt").
QString WallClockTimeFormat(const QLocale& locale = QLocale());
// The locale's short date of a TDateTime (days since 1899-12-30).
QString ShortDateText(SwToolkit::TDateTime value);
// The time of day of a TDateTime as written by WallClockTimeFormat.
QString WallClockTimeText(SwToolkit::TDateTime value);
// Short date, a blank, wall-clock time.
QString WallClockDateTimeText(SwToolkit::TDateTime value);

// A log named by its download after its start ("Mon Dec 14 09:05:00 2026",
// the C library's "%c") is shown as WallClockDateTimeText of that moment,
// followed by any suffix a split or a merge gave it ("_2", "_merged");
// any other name as it stands. Only the text shown changes: stored names
// stay. Cheap for names of another length, so that it can run per cell
// while a view paints.
QString ShownLogName(const QString& name);
std::string ShownLogName(const std::string& name);
// The moment such a name carries and where its suffix starts (its length
// when it has none); false for a name ShownLogName shows as it stands.
bool ReadLogNameMoment(const QString& name, SwToolkit::TDateTime& moment, qsizetype& suffix);

} // namespace Vaskel::Ui
