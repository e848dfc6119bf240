#pragma once
// ChartColorPicker: the colours of the live chart's heart-rate lines: 23
// fixed colours, then random colours unlike every colour handed out before.
// Reset starts again at the first colour; the random colours drawn so far
// come again, in their order, after the fixed ones. Colours are 0x00BBGGRR.
// A process-wide singleton; user-interface thread only.
#include "Common/SWToolkit/Singleton.h"

#include <cstdint>
#include <vector>

namespace Vaskel::Monitor {

class ChartColorPicker : public SwToolkit::TSingleton<ChartColorPicker>, private SwToolkit::NoCopy {
public:
    ChartColorPicker();

    std::uint32_t NextColor();
    void Reset() { m_cursor = 0; }

private:
    std::vector<std::uint32_t> m_colors;
    std::size_t m_cursor = 0;
};

} // namespace Vaskel::Monitor
