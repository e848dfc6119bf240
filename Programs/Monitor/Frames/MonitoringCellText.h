#pragma once
// What a monitoring cell shows, without widgets: the heart-rate text of a
// view mode and the zone band of a value.
#include <array>
#include <string>

namespace Vaskel::Monitor {

// View 0 percent, 1 heart rate, 2 both. A heart rate below 1 is "N/A", or
// "Gap" while a session records (the recording has no beats of the athlete
// then); the percentage of the maximum is truncated ("-- %" when it is 0 or
// there is no maximum).
std::string MonitoringText(int heartRate, int maxHeartRate, int view, bool recording = false);

// The band of a value between five limits: 1 below limit 1, 2 from limit 1
// up to limit 2, 3 to 5 up to limits 3 to 5, 6 above limit 5; a limit of 0
// skips its band; 0 when no rule matches (unordered limits).
int ZoneBand(int value, const std::array<int, 5>& limits);

} // namespace Vaskel::Monitor
