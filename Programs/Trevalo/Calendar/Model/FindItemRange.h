#pragma once
// FindItemRange: in a list of calendar items ordered by start time, the
// items with from <= start < to, as a pair of positions (both the end when
// none). The list holds no empty pointers.
#include "Data/CalendarItems.h"

#include <utility>

namespace Vaskel::Calendar {

using ItemRange = std::pair<CalendarItems::const_iterator, CalendarItems::const_iterator>;

ItemRange FindItemRange(const CalendarItems& items, CalendarTime from, CalendarTime to);

} // namespace Vaskel::Calendar
