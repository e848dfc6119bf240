/*
 * Tracks which calendar cells are selected, how many, and the anchor from which a Shift range
 * runs. Click chooses the path by mode; a range click goes through DeselectAllButAnchor and
 * SelectRange, which marks the cells and publishes the days they cover. Cells have to be added
 * first, since a click on an empty holder does nothing.
 */
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"

#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vaskel::Calendar {
namespace {

// Half a second before midnight: the conversion drops the fraction of a
// second, so this lands on 23:59:59 without floating-point doubt.
constexpr double g_endOfDay = 86399.5 / 86400.0;

} // namespace

void TCalendarViewHolder::Add(ICalendarCell* cell)
{
    m_frames.push_back(cell);
}

void TCalendarViewHolder::Click(ICalendarCell* cell, SelectMode mode)
{
    if (m_frames.empty())
        return;
    // The anchor stays put, so a second Shift click runs from the same cell. The count restarts at
    // zero because SelectRange counts the cells of the range again, the anchor included.
    if (mode == select_range) {
        m_selectedCount = 0;
        DeselectAllButAnchor();
        SelectRange(cell);
        return;
    }
    if (mode == select_toggle && cell != nullptr && cell->IsSelected()) {
        cell->Select(false);
        --m_selectedCount;
        return;
    }
    if (mode == select_single) {
        m_selectedCount = 0;
        DeselectAll();
    }
    if (Holds(cell)) {
        cell->Select(true);
        ++m_selectedCount;
    }
    m_anchor = cell;
}

void TCalendarViewHolder::DeselectAll()
{
    if (m_frames.empty())
        return;
    for (ICalendarCell* cell : m_frames) {
        if (!cell->IsSelected())
            continue;
        if (m_selectedCount > 0)
            --m_selectedCount;
        cell->Select(false);
    }
    m_anchor = nullptr;
}

void TCalendarViewHolder::DeselectAllButAnchor()
{
    for (ICalendarCell* cell : m_frames)
        if (cell != m_anchor && cell->IsSelected())
            cell->Select(false);
}

void TCalendarViewHolder::SelectRange(ICalendarCell* cell)
{
    if (m_frames.empty())
        return;
    // Without a held anchor the range runs from the first cell added.
    ICalendarCell* lo = Holds(m_anchor) ? m_anchor : m_frames.front();
    if (!Holds(cell))
        return;
    ICalendarCell* hi = cell;
    if (lo->StartDate() > hi->StartDate())
        std::swap(lo, hi);
    const SwToolkit::TDateTime first = lo->StartDate();
    const SwToolkit::TDateTime last = hi->StartDate();
    for (ICalendarCell* frame : m_frames) {
        if (frame->StartDate() >= first && frame->StartDate() <= last) {
            ++m_selectedCount;
            frame->Select(true);
        }
    }
    // Whole days go out: a range from 3 March 10:00 to a cell ending 5 March 14:00 gives 3 March
    // 00:00:00 to 5 March 23:59:59.
    PublishEvent<DateShiftSelectEvent>(DateShiftSelectData {DateTimeToTimeT(std::floor(first)),
                                                       DateTimeToTimeT(std::floor(hi->EndDate()) + g_endOfDay)});
}

void TCalendarViewHolder::Clear()
{
    // Walks m_frames, so it has to run before the list is emptied.
    DeselectAll();
    m_frames.clear();
}

bool TCalendarViewHolder::Holds(const ICalendarCell* cell) const
{
    return cell != nullptr && std::find(m_frames.begin(), m_frames.end(), cell) != m_frames.end();
}

} // namespace Vaskel::Calendar
