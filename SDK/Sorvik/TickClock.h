#pragma once
// The millisecond tick the receiver side measures time with. A plain function
// so that tests can hand in a clock they move by hand; the programs use the
// system's tick. Differences of two readings are taken as unsigned 32-bit
// values, so the counter's wrap does no harm.
#include "Common/OS/TickCount.h"

#include <cstdint>

namespace Vaskel::Sorvik {

using TickClock = std::uint32_t (*)();

inline constexpr TickClock SystemTick = &Os::GetTickCount;

} // namespace Vaskel::Sorvik
