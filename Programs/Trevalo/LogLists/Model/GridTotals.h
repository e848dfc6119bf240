#pragma once
// Totals of a list of non-empty cells by a column's GridSumMethod, as the
// summary tree grid writes them into group rows and the summary band. Every
// total is computed from the cells' numbers and formatted once: a cell
// without a number counts only for smCount and for the maximum and minimum
// texts it cannot win. smExternal is the owner's; here it gives nothing.
//
// Durations are written "hh:mm:ss,t"; unit totals in general format with the
// global locale's decimal separator, then a blank and the first cell's unit.
#include "Programs/Trevalo/LogLists/Model/GridCell.h"

#include <span>
#include <vector>

namespace Vaskel::ZkTools {

GridCell GridTotal(GridSumMethod method, std::span<const GridCellRef> cells);
GridCell GridTotal(GridSumMethod method, const std::vector<GridCell>& cells);

// The unit of a cell: what follows its number ("152 bpm" gives "bpm",
// "1.2346e+05 m" gives "m"); empty when the cell shows none.
std::string CellUnit(const GridCell& cell);

} // namespace Vaskel::ZkTools
