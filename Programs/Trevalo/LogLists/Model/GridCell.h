#pragma once
// GridCell: the text of one cell of the summary tree grid and the number it
// shows (NaN when it shows none). Totals and orderings read the number; the
// text is what the user sees. A plain value.
#include "Programs/Trevalo/LogLists/Model/GridRecords.h"

#include <string>

namespace Vaskel::ZkTools {

struct GridCell {
    std::string text;
    double value = NoValue;

    bool HasValue() const { return !std::isnan(value); }
    bool Empty() const { return text.empty(); }
};

} // namespace Vaskel::ZkTools
