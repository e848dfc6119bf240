#pragma once
// Date and time text helpers between TDateTime, seconds, time_type and the
// texts the program reads and shows: dates day first with dots
// (day.month.year), times of day and durations as hours:minutes:seconds with
// tenths after a comma, and the calendar steps of the calendar and summary
// views (weeks run Monday to Sunday).
//
// A conversion error inside a helper is shown with ShowMessage as the
// helper's prefix ("StrFiToDate -> ") and the error's text; the helper then
// returns its neutral value or throws the error on, as each says.
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/TimeType.h"

#include <string>

namespace Vaskel::SwToolkit {

// "5.3.08" or "05.03.2008": day, month, year (a year below 100 is 20xx), at
// midnight. Empty text gives 0; an impossible date shows the error and gives 0.
TDateTime StrFiToDate(const std::string& text);
// "05.03.2008 14:07:09,5" (date first) or "14:07[:09[,5]] 05.03.2008" (time
// first); missing parts default to 1.1.2004 00:00:00. Errors: message, 0.
TDateTime StrFiToDateTime(const std::string& text);
// "h:m:s,t" as a duration (may exceed a day); seconds and minutes of 60 or
// more carry over. Errors: message, 0.
TDateTime StrFiToTime(const std::string& text);

TDateTime SecToTime(double seconds);
// Errors (a value with no date): message, 0.
double TimeToSec(TDateTime value);
// "hh:mm:ss,t", "hh:mm:ss" or "hh:mm", hours not limited to 24, "-" in front
// of a negative value; "00:00" beyond +-1.8e9 seconds and for NaN.
std::string SecToTimeText(double seconds, bool tenths, bool withSeconds);
// "dd.mm.yyyy hh:mm.ss" and ",t" tenths when the milliseconds are not 0.
// Errors: message, empty text.
std::string DateTimeToStrDateTime(TDateTime value);

// The week's Monday (Sunday), time of day kept; without crossMonth the search
// stops at the first (last) day of the month. Errors: message, thrown on.
TDateTime DateToWeekMonday(TDateTime value, bool crossMonth);
TDateTime DateToWeekSunday(TDateTime value, bool crossMonth);
// First day of the month (year), at midnight. Errors: message, thrown on.
TDateTime DateToFirstDayOfMonth(TDateTime value);
TDateTime DateToFirstDayOfYear(TDateTime value);
// Plus one day (week), time of day kept.
TDateTime AddOneDay(TDateTime value);
TDateTime AddOneWeek(TDateTime value);
// The same day of the next month (year), lowered to the month's length, at
// midnight. Errors: message, thrown on.
TDateTime AddOneMonth(TDateTime value);
TDateTime AddOneYear(TDateTime value);
// The abbreviated month name of the user's locale; the year as digits.
// Errors: message, thrown on.
std::string MonthString(TDateTime value);
std::string YearString(TDateTime value);

// An impossible time_type writes a "Date error: " trace line and gives the
// obviously wrong 2006-01-01 11:11:11.011.
TDateTime MakeDateTime(const time_type& parts);
// The parts of the value; all zero for a value that has no date.
time_type MakeTimeType(TDateTime value);

} // namespace Vaskel::SwToolkit
