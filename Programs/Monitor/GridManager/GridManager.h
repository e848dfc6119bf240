#pragma once
// GridManager: the process-wide face of the monitoring grid; see
// GridManagerImp. Built by the main form or the grid frame, after the
// application manager. User-interface thread only; not copyable.
#include "Programs/Monitor/GridManager/GridManagerImp.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Monitor {

class GridManager : public SwToolkit::TSingleton<GridManager>, private SwToolkit::NoCopy {
public:
    ModelToolkit::IValueModel<GridSizeData>& GridSizeModel() { return m_imp->GridSizeModel(); }

private:
    friend class SwToolkit::TSingleton<GridManager>;
    GridManager();
    ~GridManager();

    std::unique_ptr<GridManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
