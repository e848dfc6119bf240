#pragma once
// SharedRowTexts: the texts the log grids make of the grid controller's
// rows, kept while the controller redraws its views for one selection. The
// bottom log list and the analysis grid show the same rows with the same
// cells: the second grid takes the first one's texts (a shared block each)
// instead of formatting every row again. Outside such a redraw, or for rows
// that are not the controller's, nothing is kept or found, so a grid
// refilled for any other reason (units, grouping) makes its texts anew.
//
// What was kept goes when the redraw is over: a selection of 80,000 rows
// would keep megabytes for nothing.
//
// Main thread only.
#include "Programs/Trevalo/LogLists/Model/GridTexts.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/UpperGridData.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Vaskel::ZkTools {

class SharedRowTexts {
public:
    static SharedRowTexts& Instance();

    // While the controller redraws its views: whether `row` is one of its
    // rows, and which (its index).
    static bool ControllerRow(const UpperGridData& row, std::size_t& index);

    // The texts a grid of `columns` columns made in this redraw for `row`
    // filled as `kind` (the adapter's own code of what it fills); false when
    // there are none.
    bool Find(const UpperGridData& row, int kind, std::size_t columns, GridTexts& texts, GridValues& values);
    // Keeps them for the other grids of this redraw.
    void Keep(const UpperGridData& row, int kind, std::size_t columns, const GridTexts& texts,
              const GridValues& values);

private:
    struct Entry {
        int kind = -1;   // none kept
        std::size_t columns = 0;
        GridTexts texts;
        GridValues values;
    };
    // The entry of the row in this redraw, the entries of an earlier one
    // dropped first; none outside a redraw or for another vector's row.
    Entry* EntryOf(const UpperGridData& row);
    void OnRedrawDone(const Training::GridRedrawDoneEvent& event);

    std::uint64_t m_pass = 0;
    std::vector<Entry> m_entries;   // by the row's index in the controller's rows
    SwToolkit::TValueEventObserverProxy<SharedRowTexts, Training::GridRedrawDoneEvent> m_redrawDone{
        this, &SharedRowTexts::OnRedrawDone};
};

} // namespace Vaskel::ZkTools
