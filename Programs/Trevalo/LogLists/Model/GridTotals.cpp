#include "Programs/Trevalo/LogLists/Model/GridTotals.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"

namespace Vaskel::ZkTools {

namespace {

std::string WithUnit(double value, const std::string& unit)
{
    std::string text = SwToolkit::FloatToStr(value);
    if (!unit.empty())
        text += " " + unit;
    return text;
}

// The earliest cell whose number beats all others (larger when `largest`).
GridCell Extreme(std::span<const GridCellRef> cells, bool largest)
{
    const GridCellRef* best = nullptr;
    for (const GridCellRef& cell : cells) {
        if (!cell.HasValue())
            continue;
        if (best == nullptr || (largest ? cell.value > best->value : cell.value < best->value))
            best = &cell;
    }
    return best != nullptr ? best->Copy() : GridCell{};
}

} // namespace

std::string CellUnit(const GridCell& cell)
{
    std::string text = SwToolkit::Trim(cell.text);
    if (cell.HasValue()) {
        const auto blank = text.find(' ');
        return blank == std::string::npos ? std::string() : SwToolkit::Trim(text.substr(blank + 1));
    }
    // A cell without a known number: the integer part and the fraction, each
    // with the character after it, go.
    int number = 0;
    SwToolkit::ExtractLeadingInt(number, text);
    SwToolkit::ExtractLeadingInt(number, text);
    return SwToolkit::Trim(text);
}

GridCell GridTotal(GridSumMethod method, const std::vector<GridCell>& cells)
{
    std::vector<GridCellRef> refs;
    refs.reserve(cells.size());
    for (const GridCell& cell : cells)
        refs.push_back({cell.text, cell.value});
    return GridTotal(method, refs);
}

GridCell GridTotal(GridSumMethod method, std::span<const GridCellRef> cells)
{
    double sum = 0;
    int numbers = 0;
    for (const GridCellRef& cell : cells) {
        if (cell.HasValue()) {
            sum += cell.value;
            ++numbers;
        }
    }
    const bool unitTotal = method == smAverageUnit || method == smSumUnit;
    const std::string unit = cells.empty() || !unitTotal ? std::string() : CellUnit(cells.front().Copy());
    switch (method) {
    case smAverageTime: {
        const double mean = numbers == 0 || sum == 0 ? 0 : sum / numbers;
        return {SwToolkit::SecToTimeText(mean, true, true), mean};
    }
    case smSumTime:
        return {SwToolkit::SecToTimeText(sum, true, true), sum};
    case smAverageUnit: {
        if (numbers == 0)
            return {};
        const double mean = SwToolkit::RoundToDecimals(1, sum / numbers);
        return {WithUnit(mean, unit), mean};
    }
    case smSumUnit:
        if (numbers == 0)
            return {};
        return {WithUnit(sum, unit), sum};
    case smMaximum:
        return Extreme(cells, true);
    case smMinimum:
        return Extreme(cells, false);
    case smCount:
        return {std::to_string(cells.size()), static_cast<double>(cells.size())};
    case smNone:
    case smExternal:
        break;
    }
    return {};
}

} // namespace Vaskel::ZkTools
