#include "Programs/Trevalo/LogLists/Model/GridTotals.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace Vaskel::ZkTools {

namespace {

std::string WithUnit(double value, const std::string& unit)
{
    std::string text = SwToolkit::FloatToStr(value);
    if (!unit.empty())
        text += " " + unit;
    return text;
}

// How many decimals the cell's number is written with: "11.52 km" has 2,
// "152 bpm" none, "1.2346e+05 m" none (its last digit stands for tens).
int WrittenDecimals(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" +-");
    if (at == std::string_view::npos)
        return 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    int decimals = 0;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            ++decimals;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::string_view rest = text.substr(at + 1);
        if (!rest.empty() && rest.front() == '+')
            rest.remove_prefix(1);
        int exponent = 0;
        if (std::from_chars(rest.data(), rest.data() + rest.size(), exponent).ec == std::errc())
            decimals -= exponent;
    }
    return std::clamp(decimals, 0, 15);
}

// A sum written as a person adds the cells: to the finest decimal any of them
// shows, so that adding 17.28 a thousand times gives 17280, not the binary
// remainder the additions leave behind.
double SumAsWritten(double sum, std::span<const GridCellRef> cells)
{
    int decimals = 0;
    for (const GridCellRef& cell : cells)
        if (cell.HasValue())
            decimals = std::max(decimals, WrittenDecimals(cell.text));
    return SwToolkit::RoundToDecimals(decimals, sum);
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
    case smSumUnit: {
        if (numbers == 0)
            return {};
        const double total = SumAsWritten(sum, cells);
        return {WithUnit(total, unit), total};
    }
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
