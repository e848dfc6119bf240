/*
 * Keeps one rectangle of the grid with its row and column, and hands that rectangle to the window
 * attached to it. Attaching and changing the geometry may come in either order: both end in a
 * Place call with the current rectangle, so window and cell agree.
 */
#pragma once
// WindowCell: one cell of the monitoring grid, with the window in it (not
// owned). Both edges count as inside, so neighbours share their common edge.
#include "Programs/Monitor/GridManager/DataWindow.h"

namespace Vaskel::Monitor {

class WindowCell {
public:
    WindowCell(int left, int top, int width, int height, int row, int column)
    {
        SetGeometry(left, top, width, height, row, column);
    }

    // With left 0 and width 233, x = 233 is inside this cell and also inside a neighbour that
    // starts at 233; the caller's search order decides which one gets the point.
    bool Contains(int x, int y) const { return m_left <= x && x <= m_right && m_top <= y && y <= m_bottom; }
    void Attach(DataWindow* window)
    {
        // The window must not be null, as it is placed at once. An earlier occupant is replaced
        // without a call to it.
        m_occupied = true;
        m_window = window;
        m_window->Place(m_left, m_top, m_width, m_height);
    }
    void Release()
    {
        m_occupied = false;
        m_window = nullptr;
    }
    bool IsFree() const { return !m_occupied; }
    // For nullptr this is true of a cell without a window.
    bool Holds(const DataWindow* window) const { return m_window == window; }
    void SetGeometry(int left, int top, int width, int height, int row, int column)
    {
        m_row = row;
        m_column = column;
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        m_right = left + width;
        m_bottom = top + height;
        // During construction there is no window yet, so this matters for later changes of
        // geometry.
        if (m_window != nullptr)
            m_window->Place(m_left, m_top, m_width, m_height);
    }

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    DataWindow* Occupant() const { return m_window; }

private:
    bool m_occupied = false;
    int m_row = 0;
    int m_column = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    DataWindow* m_window = nullptr;   // not owned
};

} // namespace Vaskel::Monitor
