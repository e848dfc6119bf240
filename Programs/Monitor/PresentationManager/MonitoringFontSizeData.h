#pragma once
// The point sizes of a monitoring cell's digits for each view mode: the
// sizes at which "199", "100_%" and "111_/_111_%" fit a cell.
#include <cstdint>

namespace Vaskel::Monitor {

struct MonitoringFontSizeData {
    std::int32_t HeartRate = 8;    // view mode 1
    std::int32_t Percentage = 8;   // view mode 0
    std::int32_t Both = 8;         // view mode 2

    bool operator==(const MonitoringFontSizeData&) const = default;
};

} // namespace Vaskel::Monitor
