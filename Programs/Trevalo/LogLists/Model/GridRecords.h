#pragma once
// The records the summary tree grid is fed with and keeps per column: the
// group rows (GridNode) with their entries (GridBand), the totalling rule of
// a data column (GridSumMethod), the band style (PeriodMode) and what a
// period column shows (ColProps). Plain values; a GridNode handed to the
// grid belongs to it while the grid owns its nodes.
#include "Programs/Trevalo/LogLists/Model/GridMemory.h"
#include "Programs/Trevalo/LogLists/Model/GridTexts.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Vaskel::ZkTools {

using TDateTime = double;

// How the grid totals a data column; stored as one byte per column.
enum GridSumMethod : std::uint8_t {
    smNone = 0,
    smAverageTime = 1,
    smSumTime = 2,
    smAverageUnit = 3,
    smSumUnit = 4,
    smMaximum = 5,
    smMinimum = 6,
    smCount = 7,
    smExternal = 8,
};

// The band style: one band per day, ISO week, month, year, or one for all.
enum PeriodMode : std::uint8_t { pmDaily = 0, pmWeekly = 1, pmMonthly = 2, pmYearly = 3, pmUser = 4 };

// The number behind a cell text; NaN where the text carries none.
inline constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// One entry of a group: usually one log or item.
// The fields are ordered so that no padding lies between them: a grid holds
// one per log, tens of thousands of them.
struct GridBand {
    TDateTime date = 0;          // decides the entry's period band
    std::string caption;         // the entry row's caption in the one-band style
    GridTexts texts;             // one text per data column, by data index
    // The number each text shows (seconds for durations), by data index; NaN
    // or missing where there is none. Totals add these, never the texts, so
    // a text in exponent notation or with a unit still totals right.
    GridValues values;
    std::int32_t id = 0;         // the item id; leads a row back to its entry
    std::int32_t imageIndex = -1;
    std::int32_t itemType = 0;   // matched against the type filter and the check-box types
    std::int32_t color = 0;      // icon and check-box colour (red in the low byte)
    // How its owner makes the texts it was handed over without (0: it holds
    // every text it has), and the row they are made of: a grid of tens of
    // thousands of entries keeps only the texts it shows at once. The grid
    // asks its owner for the rest (TreeGridContent::OnWriteTexts).
    std::uint32_t sourceRow = 0;
    bool included = false;       // shown even when its node's allBands is off
    bool ticked = false;         // check-box state
    std::uint8_t textSource = 0;

    double ValueAt(std::size_t dataIndex) const
    {
        return dataIndex < values.size() ? values[dataIndex] : NoValue;
    }
};

// One group row of the grid.
struct GridNode {
    std::string caption;
    bool expanded = false;       // kept up to date while shown
    bool allBands = true;        // every band of the node is shown
    // In the one-band style (pmUser): every entry is a group row of its own,
    // captioned by the entry, instead of the node being one row. A list of
    // tens of thousands of entries then holds one record per entry rather
    // than a node, an entry list and a caption each. Such rows have no child
    // rows and no totals; an entry the list leaves out shows the node's
    // caption.
    bool entryRows = false;
    std::int32_t imageIndex = -1;
    // In the order in which they are placed; in the grid's pool, as a long
    // grid holds tens of thousands.
    std::vector<GridBand, GridAllocator<GridBand>> bands;

    // A grid holds a node per group row, thousands of them: they live in
    // the grid's pool.
    static void* operator new(std::size_t bytes) { return GridAllocate(bytes); }
    static void operator delete(void* node, std::size_t bytes) noexcept { GridFree(node, bytes); }
};

// What one period or summary column shows.
struct ColProps {
    TDateTime from = 0;
    TDateTime to = 0;            // exclusive
    std::int32_t dataIndex = 0;
};

} // namespace Vaskel::ZkTools
