#pragma once
// The messages that name the allowed range of a refused field of the log
// edit and hand-entered log dialogs, with the bounds in the user's current
// unit, truncated to whole numbers. Main thread (the units are read at each
// call).
#include <string>

namespace Vaskel::Training {

enum class RangeField { RestingHr, AvgHr, Weight, Distance };

std::string RangeMessage(RangeField field);

} // namespace Vaskel::Training
