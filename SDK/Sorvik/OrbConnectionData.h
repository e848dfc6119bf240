#pragma once
// Records the receiver side publishes for the presentation, each as a
// TValueEvent through the process-wide publisher of its type, on the
// provider's functor thread.
#include <cstdint>

namespace Vaskel::Sorvik {

// One connection attempt's progress.
struct OrbConnectionData {
    enum State : std::uint8_t { Starting = 0, Connecting = 1, Connected = 2, Failed = 3 };
    std::uint8_t state = Starting;
    std::int32_t step = 0;        // in Connecting: attempts, then the waits after the reset
    std::int32_t stepCount = 0;   // 20 in Connecting

    bool operator==(const OrbConnectionData&) const = default;
};

// The result of a port search.
struct OrbConfigData {
    std::int32_t receiverCount = 0;   // open receivers, 0 or 1
    bool isTeam = false;              // the receiver's port is named a team receiver

    bool operator==(const OrbConfigData&) const = default;
};

} // namespace Vaskel::Sorvik
