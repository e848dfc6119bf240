#pragma once
// GridCell: the text of one cell of the summary tree grid and the number it
// shows (NaN when it shows none). Totals and orderings read the number; the
// text is what the user sees. A plain value.
#include "Programs/Trevalo/LogLists/Model/GridRecords.h"

#include <string>
#include <string_view>

namespace Vaskel::ZkTools {

struct GridCell {
    std::string text;
    double value = NoValue;

    bool HasValue() const { return !std::isnan(value); }
    bool Empty() const { return text.empty(); }
};

// A cell seen where its text is kept (a group row's own cell or the entry a
// child row shows), without copying the text. Valid while the rows stand.
struct GridCellRef {
    std::string_view text;
    double value = NoValue;

    bool HasValue() const { return !std::isnan(value); }
    bool Empty() const { return text.empty(); }
    GridCell Copy() const { return {std::string(text), value}; }
};

} // namespace Vaskel::ZkTools
