#include "Programs/Trevalo/Calendar/Model/FindItemRange.h"

#include <algorithm>

namespace Vaskel::Calendar {

ItemRange FindItemRange(const CalendarItems& items, CalendarTime from, CalendarTime to)
{
    const auto before = [](const auto& item, CalendarTime time) { return item->StartTime < time; };
    const auto first = std::lower_bound(items.begin(), items.end(), from, before);
    // The end is searched from the first position on, so a to below from
    // gives an empty range rather than a reversed one.
    const auto last = std::lower_bound(first, items.end(), to, before);
    return {first, last};
}

} // namespace Vaskel::Calendar
