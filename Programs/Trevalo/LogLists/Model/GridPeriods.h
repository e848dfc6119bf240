#pragma once
// The calendar of the summary tree grid's period bands: how a long period
// coarsens the band style, where a band that starts on a day ends, whether
// two dates share a band, and the ISO 8601 week number of band captions.
// Dates are TDateTime (days since 1899-12-30); band bounds are midnights.
#include "Programs/Trevalo/LogLists/Model/GridRecords.h"

namespace Vaskel::ZkTools {

// The style a span of `days` whole days is shown in: a daily view holds at
// most 61 days, a weekly one at most 420 days, a monthly one at most 900.
// The one-band style never changes.
PeriodMode CoarsenedMode(PeriodMode mode, int days);

// The exclusive end of the band that starts at `start`: the next day, the
// next Monday, the first of the next month, the next 1 January; in the
// one-band style `lastDay` + 1.
TDateTime PeriodBandEnd(PeriodMode mode, TDateTime start, TDateTime lastDay);

// Whether the dates lie in the same period of the style (whole days; ISO
// week numbers; month numbers; years). Always true in the one-band style.
bool SamePeriod(PeriodMode mode, TDateTime a, TDateTime b);

// ISO 8601 week number (1 to 53) of the date.
int IsoWeekNumber(TDateTime date);

} // namespace Vaskel::ZkTools
