#include "Programs/Converter/Database/TKoiraTimer.h"

#include <cmath>
#include <cstdint>

namespace Vaskel::Converter {

int TKoiraTimer::Elapsed() const
{
    if (!m_started)
        return 0;
    const auto span = std::chrono::steady_clock::now() - m_start;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

int TKoiraTimer::AnnaEro(double later, double earlier)
{
    const double span = later - earlier;
    if (!std::isfinite(span) || span < 0 || span >= 65536.0)
        return -1;
    const auto days = static_cast<std::uint16_t>(span);
    // The time of day of the fraction, rounded to the millisecond as a
    // date-time's time is decoded.
    const auto milliseconds = static_cast<std::int64_t>(std::llround((span - days) * 86400000.0));
    const std::int64_t total = static_cast<std::int64_t>(days) * 86400000 + milliseconds;
    return total > INT32_MAX ? -1 : static_cast<int>(total);
}

} // namespace Vaskel::Converter
