#include "Programs/Trevalo/LogLists/Model/GridOrdering.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"

#include <algorithm>

namespace Vaskel::ZkTools {

double CellNumber(GridSumMethod method, const GridCell& cell)
{
    if (cell.HasValue())
        return cell.value;
    if (method == smAverageTime || method == smSumTime)
        return SwToolkit::StrFiToTime(cell.text) * 86400.0;
    // A text without a digit carries no number: MakeDouble reads it as 0
    // whatever the locale, and its locale lookups are spared for the names
    // and activities a column of them orders by.
    if (std::none_of(cell.text.begin(), cell.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return SwToolkit::MakeDouble(cell.text, false);
}

int CompareCells(GridSumMethod method, const GridCell& a, const GridCell& b)
{
    if (a.text == b.text)
        return 0;
    if (method == smExternal)
        return 0;
    if (method == smAverageTime || method == smSumTime) {
        if (a.Empty())
            return -1;
        if (b.Empty())
            return 1;
    }
    const double x = a.Empty() ? 0 : CellNumber(method, a);
    const double y = b.Empty() ? 0 : CellNumber(method, b);
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    if (a.Empty() != b.Empty())
        return a.Empty() ? -1 : 1;
    return 0;
}

int AutoColumnWidth(int best, int length, int minimumWidth)
{
    if (best == -1)
        return minimumWidth;
    const double byText = length * 5.3;
    if (byText > best)
        best = static_cast<int>(byText);
    return std::clamp(best + 30, 50, 200);
}

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace Vaskel::ZkTools
