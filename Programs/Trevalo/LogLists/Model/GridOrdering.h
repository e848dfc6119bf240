#pragma once
// Orderings and widths of the summary tree grid that do not need a window:
// the three-way comparison of two cells of one data column, and a column's
// automatic width from its widest measured cell and its longest text.
#include "Programs/Trevalo/LogLists/Model/GridCell.h"

#include <cstddef>
#include <string_view>

namespace Vaskel::ZkTools {

// -1, 0 or 1. Durations (smAverageTime, smSumTime) compare by length with an
// empty cell first; owner-sorted columns (smExternal) are all equal; other
// columns compare by number, and on equal numbers an empty cell first. The
// cell's own number is used where it has one, the text read as a number
// where not. Equal texts are equal. Antisymmetric, so sorts stay defined.
int CompareCells(GridSumMethod method, const GridCell& a, const GridCell& b);

// The number a non-empty cell compares by in CompareCells: its own number,
// else its text read as a duration in seconds or as a number.
double CellNumber(GridSumMethod method, const GridCell& cell);

// The width of a column whose widest cell measured `best` pixels (-1: no
// cell measured) and whose longest text or caption has `length` characters:
// a text is counted at 5.3 pixels a character when that is wider, 30 pixels
// of margin come on top, and the result lies within 50 to 200.
int AutoColumnWidth(int best, int length, int minimumWidth);

// The characters of a UTF-8 text, as a column's width counts them.
std::size_t CharacterCount(std::string_view text);

} // namespace Vaskel::ZkTools
