#pragma once
// The record that hands an athlete created in the monitor to the diary,
// filled from its entry, and the checks it must pass before it goes out.
#include "Programs/Monitor/AthleteManager/AthleteEntry.h"
#include "MonitorLink/Files/MonitorRecords.h"

namespace Vaskel::Monitor {

inline constexpr int MinHeightCm = 100;
inline constexpr int MaxHeightCm = 300;

// Team edition: TeamId is the coach id; training edition: -1.
AthleteCopyRecord MakeAthleteCopyRecord(AthleteEntry& entry, bool isCorvane, int coachId);

// The diary cannot store an athlete without a weight, a height and an
// activity level; nor should it get one it already knows.
bool IsReadyForDiary(AthleteEntry& entry);

} // namespace Vaskel::Monitor
