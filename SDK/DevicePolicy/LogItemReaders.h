#pragma once
// Readers of single date-times, time spans and number lists from an item's
// cache, of the same kind as DeviceItem's own: false and the target
// untouched when the name is not cached; otherwise the cached text parsed in
// the program's global locale (lists: whitespace-separated elements up to
// the first that does not read, the list emptied first) and true, also when
// the text does not parse. Main thread, like the item.
#include "Common/SWToolkit/DateTime.h"

#include <string>
#include <vector>

namespace Vaskel {

class DeviceItem;

namespace Training::LogDownload {

bool getDateTime(const DeviceItem& item, SwToolkit::DateTime& value, const std::string& name);
bool getTimeSpan(const DeviceItem& item, SwToolkit::TimeSpan& value, const std::string& name);
bool getInts(const DeviceItem& item, std::vector<int>& values, const std::string& name);
bool getReals(const DeviceItem& item, std::vector<double>& values, const std::string& name);

} // namespace Training::LogDownload
} // namespace Vaskel
