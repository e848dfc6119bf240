// The summary tree grid content's answers to the user: the order of groups
// and entries after a column click (regrouping in the dated band styles,
// the list's own sort in the one-band style), the check boxes of entry
// rows, cell hints and the column chooser.
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include "Programs/Trevalo/LogLists/Model/GridOrdering.h"
#include "Programs/Trevalo/LogLists/Model/GridPeriods.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Vaskel::ZkTools {

namespace {

constexpr int kHideColumns = 19;
constexpr int kShowColumns = 21;
constexpr int kColumnLimit = 926;

// Byte-wise, unsigned; an empty text is the smallest.
int CompareBytes(std::string_view a, std::string_view b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

int TreeGridContent::DataIndexAt(int position) const
{
    return position >= 0 && static_cast<std::size_t>(position) < visibleColumns.size()
               ? visibleColumns[static_cast<std::size_t>(position)]
               : 0;
}

bool TreeGridContent::IsSummaryColumn(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < m_columns.size() &&
           m_columns[static_cast<std::size_t>(column)].band == m_summaryBand && m_summaryBand >= 0;
}

int TreeGridContent::CompareCellTexts(const GridCell& a, const GridCell& b) const
{
    return CompareCells(MethodOf(sortDataIndex), a, b);
}

void TreeGridContent::OrderBands(GridNode& node) const
{
    const bool byDate = Listed(dateColumns, sortDataIndex);
    // Each entry's cell and the number it compares by are made once, not at
    // every comparison: a node of 20,000 entries is compared some 300,000
    // times. The number is the one the cell was written with; only a cell
    // written without one (a name, an activity) has its text read.
    const std::size_t count = node.bands.size();
    std::vector<GridCell> cells;
    // Ordered by date, the entries' texts are not read: those not shown
    // are left unwritten.
    if (!byDate) {
        const GridSumMethod method = MethodOf(sortDataIndex);
        cells.reserve(count);
        for (const GridBand& band : node.bands) {
            GridCell cell = sortDataIndex >= 0 ? SortCell(band, static_cast<std::size_t>(sortDataIndex)) : GridCell();
            if (!cell.Empty() && !cell.HasValue())
                cell.value = CellNumber(method, cell);
            cells.push_back(std::move(cell));
        }
    }
    // Newest period first and increasing cells inside a period; the flag
    // turns both round. Ties keep the item ids in order, so the order is
    // always a strict weak one.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const GridBand& x = node.bands[i];
        const GridBand& y = node.bands[j];
        int result = 0;
        if (byDate || !SamePeriod(periodMode, x.date, y.date))
            result = x.date > y.date ? -1 : (x.date < y.date ? 1 : 0);
        else
            result = CompareCellTexts(cells[i], cells[j]);
        if (sortDescending)
            result = -result;
        return result != 0 ? result < 0 : x.id < y.id;
    });
    decltype(node.bands) ordered(node.bands.get_allocator());
    ordered.reserve(count);
    for (const std::size_t i : order)
        ordered.push_back(std::move(node.bands[i]));
    node.bands.swap(ordered);
}

void TreeGridContent::GroupByPeriod()
{
    UpdateScope update(*this);
    // Without a chooser (the bottom log list) the owner's columns stand.
    if (!m_chooser.empty()) {
        visibleColumns.clear();
        for (std::size_t i = 0; i < m_chooser.size(); ++i)
            if (m_chooser[i].check == "True")
                visibleColumns.push_back(static_cast<int>(i));
    }

    std::vector<std::pair<double, GridNode*>> keyed;
    // A node of entry rows is handed over again once, where its first row stood.
    std::vector<const EntryRun*> added;
    for (const auto& row : m_rows) {
        if (row->node == nullptr)
            continue;
        if (const EntryRun* run = RunOf(*row)) {
            if (std::find(added.begin(), added.end(), run) != added.end())
                continue;
            added.push_back(run);
        }
        double key = 0;
        if (sortColumnIndex >= 0 && static_cast<std::size_t>(sortColumnIndex) < m_columns.size()) {
            const GridCell cell = CellAt(*row, static_cast<std::size_t>(sortColumnIndex));
            key = cell.HasValue() ? cell.value : SwToolkit::MakeDouble(cell.text, false);
        }
        keyed.emplace_back(key, row->node);
    }
    // A node of entry rows of which the list shows none has no row to find it by.
    for (const EntryRun& run : m_runs)
        if (run.count == 0)
            keyed.emplace_back(0, run.node);
    if (periodMode != pmUser) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        if (sortDescending)
            std::reverse(keyed.begin(), keyed.end());
        for (auto& entry : keyed)
            OrderBands(*entry.second);
    }
    std::vector<GridNode*> nodes;
    for (auto& entry : keyed)
        nodes.push_back(entry.second);
    PopulateGrid();
    SetNodes(nodes);
    AutoSizeColumns();
}

void TreeGridContent::ColumnClick(int column)
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size())
        return;
    const GridColumn& clicked = m_columns[static_cast<std::size_t>(column)];
    if (clicked.position == sortColIndex)
        sortDescending = !sortDescending;
    sortColumnIndex = column;
    sortColIndex = clicked.position;
    sortDataIndex = DataIndexAt(clicked.position);
    sortKind = clicked.band == 0 ? 0 : (IsSummaryColumn(column) ? 2 : 1);
    const bool external = Listed(externalSortColumns, column);
    if (external)
        sortKind = 3;
    // The list's own sort state: a second click on its column turns it round.
    if (m_sortedColumn == column) {
        m_sortedUp = !m_sortedUp;
    } else {
        m_sortedColumn = column;
        m_sortedUp = false;
    }
    if (periodMode == pmUser) {
        switch (sortKind) {
        case 0: m_comparator = Comparator::Captions; break;
        case 1: m_comparator = showNodeSums ? Comparator::Summaries : Comparator::SubNodes; break;
        case 2: m_comparator = Comparator::Summaries; break;
        default: m_comparator = Comparator::External; break;
        }
        SortRows();
    } else if (external) {
        m_comparator = Comparator::External;
        SortRows();
    } else {
        m_comparator = Comparator::None;
        GroupByPeriod();
    }
}

int TreeGridContent::CompareSubNodes(const GridRow& a, const GridRow& b) const
{
    if (valuesInChildRows && (a.parent == nullptr || a.parent != b.parent))
        return 0;
    const auto column = static_cast<std::size_t>(m_sortedColumn);
    const GridCell x = CellAt(a, column);
    const GridCell y = CellAt(b, column);
    if (x.Empty() || y.Empty()) {
        if (x.Empty() && y.Empty())
            return 0;
        return x.Empty() ? -1 : 1;   // a filled cell before an empty one, whatever the direction
    }
    if (Listed(dateColumns, sortDataIndex)) {
        TDateTime first = 0, second = 0;
        if (!ReadDateTime(x.text, first) || !ReadDateTime(y.text, second))
            return 0;
        return SortDirection(first == second ? 0 : (first > second ? 1 : -1));
    }
    return SortDirection(CompareCellTexts(x, y));
}

int TreeGridContent::Compare(const GridRow& a, const GridRow& b) const
{
    const auto column = static_cast<std::size_t>(m_sortedColumn);
    switch (m_comparator) {
    case Comparator::None:
        return 0;
    case Comparator::Captions:
        if (a.imageIndex != b.imageIndex)
            return a.imageIndex > b.imageIndex ? -1 : 1;
        return SortDirection(CompareBytes(CellText(a, column), CellText(b, column)));
    case Comparator::SubNodes:
        return CompareSubNodes(a, b);
    case Comparator::Summaries:
        if (a.parent != nullptr && a.parent == b.parent)
            return CompareSubNodes(a, b);
        return SortDirection(CompareCellTexts(CellAt(a, column), CellAt(b, column)));
    case Comparator::External: {
        int result = 0;
        if (OnExternalCompare)
            OnExternalCompare(m_sortedColumn, a, m_sortedUp, result, b);
        return result;
    }
    }
    return 0;
}

template <class RowList>
void TreeGridContent::SortSiblings(RowList& rows)
{
    // The list shows rows in decreasing order of the comparison; rows that
    // compare equal keep their entries' ids in order.
    const auto before = [&](const auto& x, const auto& y) {
        const int result = Compare(*x, *y);
        return result != 0 ? result > 0 : x->stateIndex < y->stateIndex;
    };
    // Owners mostly hand over their rows in the list's order already: one
    // look at each neighbour then instead of a sort.
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::stable_sort(rows.begin(), rows.end(), before);
    for (auto& row : rows)
        SortSiblings(row->children);
}

void TreeGridContent::SortRows()
{
    if (m_columns.empty() || static_cast<std::size_t>(m_sortedColumn) >= m_columns.size())
        return;
    UpdateScope update(*this);
    if (m_comparator != Comparator::External || !OnExternalSort) {
        SortSiblings(m_rows);
        return;
    }
    // The end is told however the sort leaves, so the owner never keeps
    // what it made for a sort that is over.
    struct SortScope {
        const ExternalSort& tell;
        explicit SortScope(const ExternalSort& told) : tell(told) { tell(true); }
        ~SortScope() { tell(false); }
        SortScope(const SortScope&) = delete;
        SortScope& operator=(const SortScope&) = delete;
    } scope(OnExternalSort);
    SortSiblings(m_rows);
}

GridBand* TreeGridContent::CheckBoxEntry(const GridRow& row)
{
    if (!checkBoxes || periodMode != pmUser)
        return nullptr;
    if (row.parent == nullptr && valuesInChildRows)
        return nullptr;
    GridNode* node = row.OwnNode();
    if (node == nullptr || m_columns.size() < 2 || !ShowsText(row, 1))
        return nullptr;
    // An entry row knows its entry: no look through the node's thousands.
    if (const GridBand* entry = RowEntry(row))
        return Listed(checkBoxTypes, entry->itemType) ? const_cast<GridBand*>(entry) : nullptr;
    for (GridBand& band : node->bands)
        if (band.id == row.stateIndex)
            return Listed(checkBoxTypes, band.itemType) ? &band : nullptr;
    return nullptr;
}

bool TreeGridContent::ToggleCheckBox(const GridRow& row)
{
    GridBand* band = CheckBoxEntry(row);
    if (band == nullptr)
        return false;
    band->ticked = !band->ticked;
    if (OnCheckBoxToggled)
        OnCheckBoxToggled(*band);
    return true;
}

std::string TreeGridContent::HintText(const GridRow& row, int column) const
{
    try {
        if (column <= 0 || static_cast<std::size_t>(column) >= m_columns.size())
            return {};
        const GridColumn& col = m_columns[static_cast<std::size_t>(column)];
        if (!col.hasProps)
            return {};
        std::string text;
        if (row.parent == nullptr) {
            const std::string caption = col.caption;
            switch (MethodOf(col.props.dataIndex)) {
            case smAverageTime:
            case smAverageUnit: text = SwToolkit::FormatResString(11) + " " + caption; break;
            case smSumTime:
            case smSumUnit: text = SwToolkit::FormatResString(12) + " " + caption; break;
            case smMaximum: text = SwToolkit::FormatResString(13) + " " + caption; break;
            case smMinimum: text = SwToolkit::FormatResString(14) + " " + caption; break;
            case smCount: text = SwToolkit::FormatResString(15); break;
            case smNone:
            case smExternal: return {};
            }
            text = std::string(CellText(row, 0)) + ":\n" + text;
            if (col.band == m_summaryBand)
                text = SwToolkit::FormatResString(16) + " " + text;
            else if (periodMode != pmUser)
                text += " " + SwToolkit::FormatResString(17) + " " + m_bands[static_cast<std::size_t>(col.band)].caption;
        } else {
            const GridNode* node = row.parent->node;
            if (node == nullptr)
                return {};
            std::size_t first = node->bands.size();
            for (std::size_t i = 0; i < node->bands.size(); ++i)
                if (col.props.from <= node->bands[i].date && node->bands[i].date < col.props.to) {
                    first = i;
                    break;
                }
            std::size_t sibling = 0;
            while (sibling < row.parent->children.size() && row.parent->children[sibling].get() != &row)
                ++sibling;
            const std::size_t entry = first + sibling;
            const auto dataIndex = static_cast<std::size_t>(col.props.dataIndex);
            if (entry >= node->bands.size() || Whole(node->bands[entry], dataIndex).texts.size() <= dataIndex)
                return {};
            const std::string value = SwToolkit::Trim(std::string(node->bands[entry].texts[dataIndex]));
            if (value.empty() || value == "-")
                return {};
            text = node->caption + ":\n" + node->bands[entry].caption;
        }
        return SwToolkit::Trim(text);
    } catch (...) {
        return {};   // a hint is never worth an error
    }
}

bool TreeGridContent::ToggleChooserRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_chooser.size())
        return false;
    ChooserRow& chooser = m_chooser[static_cast<std::size_t>(row)];
    const std::string value = chooser.check == "True" ? "False" : "True";
    const bool lastOne = value == "False" && visibleColumns.size() == 1;
    const bool tooMany = maxVisibleColumns != -1 && value == "True" &&
                         static_cast<int>(visibleColumns.size()) >= maxVisibleColumns;
    if (lastOne || tooMany) {
        ShowRefusal(SwToolkit::FormatResString(kColumnLimit, 1, maxVisibleColumns));
        return false;
    }
    chooser.check = value;
    return true;
}

std::string TreeGridContent::ChooserCaption(bool open)
{
    return SwToolkit::FormatResString(open ? kHideColumns : kShowColumns);
}

void TreeGridContent::SetExpanded(GridRow& row, bool expanded)
{
    row.expanded = expanded;
    // The node of entry rows is shared by all of them.
    if (row.parent == nullptr && row.node != nullptr && RunOf(row) == nullptr)
        row.node->expanded = expanded;
}

} // namespace Vaskel::ZkTools
