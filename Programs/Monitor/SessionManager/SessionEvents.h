#pragma once
// Events of the recording side that only the session manager and its
// collectors share. AthleteRemovedData is observed by both but published by
// nothing yet: a collector stops sampling once its athlete is removed.
#include "Programs/Monitor/MonitorEvents.h"

namespace Vaskel::Monitor {

struct AthleteRemovedData { int AthleteId; };
using AthleteRemovedEvent = Event<AthleteRemovedData>;

} // namespace Vaskel::Monitor
