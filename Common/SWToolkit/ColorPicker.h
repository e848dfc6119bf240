#pragma once
// TColorPicker: a stable colour per integer key for the life of the process.
// The log graphs colour the series of a log without a stored colour with it,
// keyed by the log id, so that a log keeps its colour on every redraw.
//
// The palette holds nine fixed colours followed by 100 random ones (made
// afresh in every run). New keys take the palette entries from index 1 on,
// in the order in which they are first asked for; once the palette is used
// up every new key gets red. A key keeps its colour until the process ends
// (only the keys of palette colours are remembered: red stays red).
//
// One process-wide instance through TSingleton. Main thread only.
#include "Common/OS/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vaskel::BuilderToolkit {

// Red in the low byte, green in the second, blue in the third.
using TColor = std::int32_t;

class TColorPicker : public SwToolkit::TSingleton<TColorPicker> {
public:
    static constexpr TColor Red = 255;

    // Fills the palette. Programs use the instance; tests may make their own.
    TColorPicker();
    TColorPicker(const TColorPicker&) = delete;
    TColorPicker& operator=(const TColorPicker&) = delete;

    // The colour of the key, assigned on the first request.
    TColor GetColor(int key);

    const std::vector<TColor>& Palette() const { return m_palette; }

private:
    void FillPalette();

    std::vector<TColor> m_palette;
    std::map<int, TColor> m_assigned;
};

} // namespace Vaskel::BuilderToolkit
