#pragma once
// TCalendarViewHolder: the cells of one calendar view and their selection
// with the mouse: single, range (Shift) and toggle (Ctrl). A range of cells
// reaches the controller as one DateShiftSelectEvent.
//
// One per view strategy; the cells are not owned and are removed (Clear)
// before they die. Main thread only. Not copyable.
#include "Programs/Trevalo/Calendar/Model/ICalendarCell.h"

#include <vector>

namespace Vaskel::Calendar {

// The click mode: Ctrl gives toggle, otherwise Shift gives range.
enum SelectMode { select_single = 0, select_range = 1, select_toggle = 2 };

class TCalendarViewHolder {
public:
    TCalendarViewHolder() = default;
    TCalendarViewHolder(const TCalendarViewHolder&) = delete;
    TCalendarViewHolder& operator=(const TCalendarViewHolder&) = delete;

    void Add(ICalendarCell* cell);
    // The left mouse button went down on the cell.
    void Click(ICalendarCell* cell, SelectMode mode);
    void DeselectAll();
    void SelectRange(ICalendarCell* cell);
    void DeselectAllButAnchor();
    // Deselects every cell and forgets them all.
    void Clear();

    const ICalendarCell* Anchor() const { return m_anchor; }
    int SelectedCount() const { return m_selectedCount; }

private:
    bool Holds(const ICalendarCell* cell) const;

    std::vector<ICalendarCell*> m_frames;
    ICalendarCell* m_anchor = nullptr;
    int m_selectedCount = 0;
};

} // namespace Vaskel::Calendar
