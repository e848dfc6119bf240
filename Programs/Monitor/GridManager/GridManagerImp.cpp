/*
 * Keeps a list of equal cells over the monitoring frame and reacts to windows coming, going and
 * being dragged, to frame resizes and to the user's grid choice. Handlers that change the grid's
 * shape settle rows, columns and cell count first and then call Layout, which places the cells and
 * announces the font width. Rows and columns must stay at least 1, because PlaceCells divides by
 * them, and the cell count must not fall below the window count, because occupied cells are not
 * dropped.
 */
#include "Programs/Monitor/GridManager/GridManagerImp.h"

#include "Programs/Monitor/GridManager/GridManager.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"

namespace Vaskel::Monitor {

GridManagerImp::GridManagerImp(ModelToolkit::IValueModel<GridSizeData>* userChoice) : m_userChoice(userChoice)
{
    m_gridSize.SetValue(GridSizeData{9, 3, 3});
    // Builds the first nine cells, 233 x 166 pixels from the default 700 x 500 frame, without the
    // font event that Layout would send.
    PlaceCells();
    if (m_userChoice != nullptr) {
        ApplyUserChoice();
        m_userChoice->Subscribe(this);
    }
}

GridManagerImp::~GridManagerImp()
{
    if (m_userChoice != nullptr)
        m_userChoice->Unsubscribe(this);
}

void GridManagerImp::ApplyUserChoice()
{
    GridSizeData choice = m_userChoice->GetValue();
    choice.Normalize();
    m_minRows = choice.Rows;
    m_minColumns = choice.Columns;
    // The product is taken in long long so that it cannot overflow before the comparison. A choice
    // too small for the open windows only sets the minimum that limits later shrinking.
    if (static_cast<long long>(choice.Rows) * choice.Columns >= m_windowCount) {
        m_rows = choice.Rows;
        m_columns = choice.Columns;
        m_cellCount = m_rows * m_columns;
        Layout();
    }
    PublishSize();
}

void GridManagerImp::PublishSize() { m_gridSize.SetValue(GridSizeData{m_cellCount, m_rows, m_columns}); }

void GridManagerImp::Layout()
{
    PlaceCells();
    SetMonitoringFontSizeEvent event(SetFontSizeData{m_cellWidth - 4});
    SetMonitoringFontSizeEvent::Publisher().Notify(event);
}

void GridManagerImp::PlaceCells()
{
    m_cellWidth = m_frameWidth / m_columns;
    m_cellHeight = m_frameHeight / m_rows;
    // Only free cells go, and only while there are too many; erasing from the front moves later
    // windows to lower indexes, hence up and left.
    for (auto cell = m_cells.begin(); cell != m_cells.end() && int(m_cells.size()) > m_cellCount;) {
        if ((*cell)->IsFree())
            cell = m_cells.erase(cell);
        else
            ++cell;
    }
    int k = 0;
    for (const auto& cell : m_cells) {
        const int column = k % m_columns;
        const int row = k / m_columns;
        cell->SetGeometry(column * m_cellWidth, row * m_cellHeight, m_cellWidth, m_cellHeight, row + 1, column + 1);
        ++k;
    }
    for (; k < m_cellCount; ++k) {
        const int column = k % m_columns;
        const int row = k / m_columns;
        m_cells.push_back(std::make_unique<WindowCell>(column * m_cellWidth, row * m_cellHeight, m_cellWidth,
                                                       m_cellHeight, row + 1, column + 1));
    }
}

void GridManagerImp::Grow()
{
    // Runs before the new window is counted, so equal numbers mean full: 9 windows in 3 x 3 give 4
    // x 3, and 12 in 4 x 3 give 4 x 4.
    if (m_cellCount <= static_cast<int>(m_windowCount)) {
        if (m_rows == m_columns)
            ++m_rows;
        else
            ++m_columns;
        m_cellCount = m_rows * m_columns;
        Layout();
    }
    PublishSize();
}

void GridManagerImp::Shrink()
{
    if (m_cellCount > static_cast<int>(m_windowCount)) {
        int rows = m_rows;
        int columns = m_columns;
        // Undoes one step of Grow: 4 x 4 loses a column, 4 x 3 loses a row. With 10 windows left
        // in 12 cells, 3 x 3 would be too small, so the shape stays.
        if (columns == rows)
            --columns;
        else
            --rows;
        columns = std::max(columns, m_minColumns);
        rows = std::max(rows, m_minRows);
        if (rows * columns >= static_cast<int>(m_windowCount)) {
            m_rows = rows;
            m_columns = columns;
            m_cellCount = rows * columns;
            Layout();
        }
    }
    PublishSize();
}

void GridManagerImp::OnNewWindow(const CreateNewDataWindowEvent& event)
{
    if (static_cast<int>(m_windowCount) >= m_cellCount)
        Grow();
    for (const auto& cell : m_cells) {
        if (cell->IsFree()) {
            cell->Attach(event.Value().Window);
            break;
        }
    }
    ++m_windowCount;
}

void GridManagerImp::OnRemove(const RemoveWinFromGridEvent& event)
{
    for (const auto& cell : m_cells) {
        if (!cell->IsFree() && cell->Holds(event.Value().Window)) {
            cell->Release();
            break;
        }
    }
    if (m_windowCount > 0)
        --m_windowCount;
    Shrink();
}

void GridManagerImp::OnResize(const GridResizeEvent& event)
{
    const ResizeData& size = event.Value();
    if (size.Width == m_frameWidth && size.Height == m_frameHeight)
        return;
    m_frameWidth = size.Width;
    m_frameHeight = size.Height;
    // A resize that comes back from the Layout started below only records the size, since a nested
    // PlaceCells could erase cells under the running loop.
    if (m_inLayout)
        return;
    m_inLayout = true;
    Layout();
    m_inLayout = false;
}

void GridManagerImp::OnMinimumSize(const SetMinGridSizeEvent& event)
{
    const SizeData& size = event.Value();
    // Unlike ApplyUserChoice, which normalizes such a size, this refuses it and keeps the old
    // minimum.
    if (size.Rows < 1 || size.Columns < 1)
        return;
    m_minRows = size.Rows;
    m_minColumns = size.Columns;
    if (static_cast<long long>(size.Rows) * size.Columns >= m_windowCount) {
        m_rows = size.Rows;
        m_columns = size.Columns;
        m_cellCount = m_rows * m_columns;
        Layout();
    }
    PublishSize();
}

void GridManagerImp::OnClear(const ClearGridEvent&)
{
    // PlaceCells drops free cells only, so all are freed before the count falls to the minimum.
    for (const auto& cell : m_cells)
        cell->Release();
    m_rows = m_minRows;
    m_columns = m_minColumns;
    m_cellCount = m_rows * m_columns;
    m_windowCount = 0;
    Layout();
}

void GridManagerImp::OnFrameMoved(const frameMovedEvent& event)
{
    const FrameData& move = event.Value();
    WindowCell* from = nullptr;
    for (const auto& cell : m_cells)
        if (!cell->IsFree() && cell->Holds(move.Window)) {
            from = cell.get();
            break;
        }
    if (from == nullptr)
        return;
    for (const auto& cell : m_cells) {
        if (!cell->Contains(move.X, move.Y))
            continue;
        // A drop on an occupied cell, the window's own included, leaves the cells as they are.
        if (cell->IsFree()) {
            cell->Attach(move.Window);
            from->Release();
        }
        return;
    }
}

GridManager::GridManager() : m_imp(std::make_unique<GridManagerImp>(&ApplicationManager::Instance().GridSizeModel())) {}
GridManager::~GridManager() = default;

} // namespace Vaskel::Monitor
