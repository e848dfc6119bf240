#pragma once
// GridRefresh: a grid view that the grid controller redraws after every
// selection (the bottom log grid, the analysis grid, the log book). Refresh
// is Redraw; a view reads GridController's rows in its Redraw and must not
// register views from there.
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"

namespace Vaskel::Training {

class GridRefresh : public IRefresh {
public:
    void Refresh() override { Redraw(); }
};

} // namespace Vaskel::Training
