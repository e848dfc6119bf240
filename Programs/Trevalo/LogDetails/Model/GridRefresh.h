#pragma once
// GridRefresh: a grid view that the grid controller redraws after every
// selection (the bottom log grid, the analysis grid, the log book). Refresh
// is Redraw; a view reads GridController's rows in its Redraw and must not
// register views from there. GridRedrawDoneEvent: the end of such a redraw.
#include "Common/SWToolkit/ValueEvent.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"

#include <cstdint>

namespace Vaskel::Training {

class GridRefresh : public IRefresh {
public:
    void Refresh() override { Redraw(); }
};

// Published by the grid controller once every view of a redraw is drawn:
// what the views shared within that redraw may go.
struct GridRedrawDone {
    std::uint64_t pass = 0;   // the redraw's number (GridController::RedrawPass)
};
using GridRedrawDoneEvent = SwToolkit::TValueEvent<GridRedrawDone>;

} // namespace Vaskel::Training
