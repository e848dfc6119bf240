#pragma once
// Milliseconds on a steady clock, the stand-in for the Windows tick count.
// The value wraps after about 49.7 days like its model; compute differences
// as unsigned 32-bit values.
#include <chrono>
#include <cstdint>

namespace Vaskel::Os {

inline std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace Vaskel::Os
