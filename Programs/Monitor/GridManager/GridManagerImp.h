#pragma once
// GridManagerImp: the monitoring grid. The frame is divided into rows x
// columns equal cells (integer division; left-over pixels stay empty at the
// right and bottom); a new window takes the first free cell, a full grid
// grows by a row or a column (9, 12, 16, 20, 25, ...: 12 is 4 rows of 3), a
// window leaving shrinks it one step while the rest still fit, never below
// the user's choice. Free cells are dropped from the front, so windows close
// up towards the top left in their order. After every layout it publishes
// SetFontSizeData with the cell width less 4.
//
// A grid of no rows or columns never reaches the layout: such a choice is
// taken as the smallest grid. User-interface thread only; not copyable.
#include "Programs/Monitor/GridManager/WindowCell.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <vector>

namespace Vaskel::Monitor {

class GridManagerImp : private ModelToolkit::IValueModel<GridSizeData>::Observer {
    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<GridManagerImp, E>;

public:
    // The user's choice (the coach file's grid size), not owned; it outlives the manager.
    explicit GridManagerImp(ModelToolkit::IValueModel<GridSizeData>* userChoice);
    ~GridManagerImp();
    GridManagerImp(const GridManagerImp&) = delete;
    GridManagerImp& operator=(const GridManagerImp&) = delete;

    ModelToolkit::IValueModel<GridSizeData>& GridSizeModel() { return m_gridSize; }

    const std::vector<std::unique_ptr<WindowCell>>& Cells() const { return m_cells; }
    unsigned WindowCount() const { return m_windowCount; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }

private:
    void Notify(const ModelToolkit::IValueModel<GridSizeData>::Event&) override { ApplyUserChoice(); }

    void OnFrameMoved(const frameMovedEvent& event);
    void OnNewWindow(const CreateNewDataWindowEvent& event);
    void OnResize(const GridResizeEvent& event);
    void OnRemove(const RemoveWinFromGridEvent& event);
    void OnMinimumSize(const SetMinGridSizeEvent& event);
    void OnClear(const ClearGridEvent& event);

    void ApplyUserChoice();
    void Grow();
    void Shrink();
    // Cells sized to the frame, free ones dropped from the front, then the font width.
    void Layout();
    void PlaceCells();
    void PublishSize();

    Proxy<frameMovedEvent> m_frameMoved{this, &GridManagerImp::OnFrameMoved};
    Proxy<CreateNewDataWindowEvent> m_newWindow{this, &GridManagerImp::OnNewWindow};
    Proxy<GridResizeEvent> m_resize{this, &GridManagerImp::OnResize};
    Proxy<RemoveWinFromGridEvent> m_remove{this, &GridManagerImp::OnRemove};
    Proxy<SetMinGridSizeEvent> m_minimumSize{this, &GridManagerImp::OnMinimumSize};
    Proxy<ClearGridEvent> m_clear{this, &GridManagerImp::OnClear};
    std::vector<std::unique_ptr<WindowCell>> m_cells;
    int m_frameWidth = 700;
    int m_frameHeight = 500;
    int m_cellCount = 9;
    int m_columns = 3;
    int m_rows = 3;
    int m_cellWidth = 700 / 3;
    int m_cellHeight = 500 / 3;
    int m_minColumns = 3;
    int m_minRows = 3;
    unsigned m_windowCount = 0;
    ModelToolkit::TValueModel<GridSizeData> m_gridSize{GridSizeData{9, 3, 3}};
    bool m_inLayout = false;
    ModelToolkit::IValueModel<GridSizeData>* m_userChoice;   // not owned
};

} // namespace Vaskel::Monitor
