#pragma once
// The captions under which the device frame and the transfer wizard list a
// log stored on a device: its start in the user's short date and wall-clock
// time (as every date of the diary reads), then its duration in parentheses, shown as a time of day in the user's long time
// format (hours within a day, minutes, seconds).
#include "Common/SWToolkit/DateTime.h"

#include <string>

namespace Vaskel::Devices {

// The duration as a time of day in the default locale's long time format,
// without a time-zone part: 90 minutes reads "1:30:00" where that format is
// h:mm:ss. Whole days are dropped; a negative duration counts as 0.
std::string DurationText(SwToolkit::TimeSpan duration);

// "<short date> <time of day> (<duration>)"; the start keeps the watch's
// clock, whatever the machine's time zone.
std::string LogCaption(SwToolkit::DateTime start, SwToolkit::TimeSpan duration);

} // namespace Vaskel::Devices
