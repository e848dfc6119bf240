#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include "Programs/Trevalo/LogLists/Model/GridOrdering.h"
#include "Programs/Trevalo/LogLists/Model/GridPeriods.h"
#include "Programs/Trevalo/LogLists/Model/GridTotals.h"
#include "Programs/Trevalo/LogLists/Model/HelperThreads.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/SWToolkit/TDateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <functional>

namespace Vaskel::ZkTools {

namespace {

constexpr int kHideColumns = 19;
constexpr int kShowColumns = 21;
constexpr int kColumnLimit = 926;

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Byte-wise, unsigned; an empty text is the smallest.
int CompareBytes(std::string_view a, std::string_view b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;   // 1970-01-01 in days since 1899-12-30
}

} // namespace

// Keeps one update of the list open for its lifetime, also when a step throws.
class TreeGridContent::UpdateScope {
public:
    explicit UpdateScope(TreeGridContent& content) : m_content(content) { m_content.BeginUpdate(); }
    ~UpdateScope() { m_content.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TreeGridContent& m_content;
};

TreeGridContent::TreeGridContent() : periodFrom(Now()), periodTo(periodFrom + 7)
{
    m_bands.push_back({GridBandHeader::Caption, SwToolkit::FormatResString(kHideColumns)});
    GridColumn caption;
    caption.caption = "Items";
    caption.width = 127;
    caption.minWidth = 120;
    m_columns.push_back(caption);
}

TreeGridContent::~TreeGridContent()
{
    try {
        RemoveRows(ownsNodes);
    } catch (...) {
        // A destructor reports nothing; the rows go with the object.
    }
}

void TreeGridContent::BeginUpdate()
{
    if (m_updates++ == 0)
        ContentAboutToChange();
}

void TreeGridContent::EndUpdate()
{
    if (--m_updates == 0)
        ContentChanged();
}

int TreeGridContent::MeasureCell(std::string_view text, int, bool) const
{
    return static_cast<int>(CharacterCount(text)) * 7;
}

int TreeGridContent::MeasureLimit(std::size_t, int, bool) const
{
    return std::numeric_limits<int>::max();
}

int TreeGridContent::MeasureCaption(const std::string&, int) const
{
    return 0;
}

void TreeGridContent::Log(const std::string& text)
{
    SwToolkit::ShowMessage(text);
}

void TreeGridContent::ShowRefusal(const std::string& text)
{
    SwToolkit::ShowMessage(text);
}

std::string TreeGridContent::ShortDate(TDateTime date) const
{
    int year = 0, month = 0, day = 0;
    SwToolkit::DecodeDate(date, year, month, day);
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return text;
}

bool TreeGridContent::ReadDateTime(const std::string& text, TDateTime& value) const
{
    value = SwToolkit::StrFiToDateTime(text);
    return value != 0;
}

void TreeGridContent::AddColumn(const std::string& name, GridSumMethod method)
{
    columnNames.push_back(name);
    sumMethods.push_back(method);
}

void TreeGridContent::ResetGrid()
{
    UpdateScope update(*this);
    ClearNodes();
    ClearGrid();
    columnNames.clear();
    visibleColumns.clear();
    sumMethods.clear();
}

void TreeGridContent::SetPeriod(TDateTime from, TDateTime to, bool refresh)
{
    const bool changed = from != periodFrom || to != periodTo;
    periodFrom = from;
    periodTo = to;
    if (refresh && changed)
        PopulateGrid();
}

void TreeGridContent::RemoveRows(bool deleteNodes)
{
    if (deleteNodes) {
        for (auto& row : m_rows) {
            if (RunOf(*row) == nullptr)
                delete row->node;
            row->node = nullptr;
        }
        for (const EntryRun& run : m_runs)
            delete run.node;
    }
    m_rows.clear();
    m_runs.clear();
    m_entries.Clear();
}

const TreeGridContent::EntryRun* TreeGridContent::RunOf(const GridRow& row) const
{
    if (row.parent != nullptr || row.node == nullptr || !row.node->entryRows)
        return nullptr;
    // Runs take slots in increasing order: the last one starting at or
    // before the row's slot is the only one that can hold it.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), row.slot,
                                        [](std::int32_t slot, const EntryRun& run) { return slot < run.firstSlot; });
    if (after == m_runs.begin())
        return nullptr;
    const EntryRun& run = *(after - 1);
    return run.node == row.node && row.slot - run.firstSlot < run.count ? &run : nullptr;
}

const GridBand* TreeGridContent::RowEntry(const GridRow& row) const
{
    const EntryRun* run = RunOf(row);
    if (run == nullptr)
        return nullptr;
    const auto entry = static_cast<std::size_t>(row.slot - run->firstSlot);
    return entry < run->node->bands.size() ? &run->node->bands[entry] : nullptr;
}

// An entry row's caption: its entry's while the list shows the entry, else
// its node's, as a node of that one entry would show.
std::string_view TreeGridContent::OwnCaption(const GridRow& row) const
{
    if (row.node == nullptr || RunOf(row) == nullptr)
        return {};
    const GridBand* shown = m_columns.size() > 1 ? ShownEntry(row, m_columns[1].band) : nullptr;
    return shown != nullptr ? std::string_view(shown->caption) : std::string_view(row.node->caption);
}

int TreeGridContent::PeriodBandCount() const
{
    return static_cast<int>(std::count_if(m_bands.begin(), m_bands.end(),
                                          [](const GridBandHeader& band) { return band.kind == GridBandHeader::Period; }));
}

void TreeGridContent::ResetEntries()
{
    m_entries.Reset(PeriodBandCount());
}

std::int32_t& TreeGridContent::EntryOf(const GridRow& row, int band)
{
    return m_entries.At(row.slot, band);
}

std::int32_t TreeGridContent::EntryOf(const GridRow& row, int band) const
{
    return m_entries.At(row.slot, band);
}

const GridBand* TreeGridContent::ShownEntry(const GridRow& row, int band) const
{
    const std::int32_t entry = EntryOf(row, band);
    const GridNode* node = entry >= 0 ? row.OwnNode() : nullptr;
    return node != nullptr && static_cast<std::size_t>(entry) < node->bands.size()
               ? &node->bands[static_cast<std::size_t>(entry)]
               : nullptr;
}

const GridBand& TreeGridContent::Whole(const GridBand& band, std::size_t dataIndex) const
{
    if (Holds(band, dataIndex))
        return band;
    // The grid's records are its own (the nodes it was handed): a band read
    // through a constant path is completed in place, once.
    auto& whole = const_cast<GridBand&>(band);
    if (WriteEntry(band, ~std::uint32_t(0)))
        m_written.AssignApart(whole.texts, whole.values);
    whole.textSource = 0;
    return band;
}

bool TreeGridContent::WriteEntry(const GridBand& band, std::uint32_t columns) const
{
    if (OnWriteTexts && OnWriteTexts(band, columns, m_written, nullptr))
        return true;
    // Asked once: an owner that cannot make them leaves the texts it gave.
    const_cast<GridBand&>(band).textSource = 0;
    return false;
}

GridCell TreeGridContent::SortCell(const GridBand& band, std::size_t dataIndex) const
{
    GridCell cell;
    // An ordering reads one column of every entry of a node, thousands of
    // them: the others are not written, and what is written is not kept.
    const std::uint32_t columns = dataIndex < 32 ? std::uint32_t(1) << dataIndex : 0;
    if (!Holds(band, dataIndex) && WriteEntry(band, columns)) {
        if (dataIndex < m_written.size()) {
            cell.text = m_written.Text(dataIndex);
            cell.value = m_written.Value(dataIndex);
        }
    } else if (dataIndex < band.texts.size()) {
        cell.text = band.texts[dataIndex];
        cell.value = band.ValueAt(dataIndex);
    }
    if (cell.Empty())
        cell.value = NoValue;
    return cell;
}

// An entry fills as many columns of its band as it has texts.
std::string_view TreeGridContent::EntryText(const GridBand& entry, const GridColumn& column) const
{
    if (column.props.dataIndex < 0)
        return {};
    return HeldText(Whole(entry, static_cast<std::size_t>(column.props.dataIndex)), column);
}

std::string_view TreeGridContent::HeldText(const GridBand& band, const GridColumn& column) const
{
    if (column.props.dataIndex < 0)
        return {};
    const auto position = static_cast<std::size_t>(column.position);
    const auto dataIndex = static_cast<std::size_t>(column.props.dataIndex);
    if (position >= band.texts.size() || dataIndex >= band.texts.size())
        return {};
    return band.texts[dataIndex];
}

GridCellRef TreeGridContent::EntryCell(const GridBand& band, const GridColumn& column) const
{
    const std::string_view text = EntryText(band, column);
    return {text, text.empty() ? NoValue : band.ValueAt(static_cast<std::size_t>(column.props.dataIndex))};
}

std::string_view TreeGridContent::CellText(const GridRow& row, std::size_t column) const
{
    // Only the text: the entry's numbers lie elsewhere in memory.
    if (column > 0 && column < m_columns.size()) {
        const GridColumn& col = m_columns[column];
        if (const GridBand* band = ShownEntry(row, col.band))
            return EntryText(*band, col);
    }
    if (column < row.cells.size())
        return row.cells[column].text;
    return column == 0 ? OwnCaption(row) : std::string_view();
}

GridCellRef TreeGridContent::CellRefAt(const GridRow& row, std::size_t column) const
{
    if (column > 0 && column < m_columns.size()) {
        const GridColumn& col = m_columns[column];
        if (const GridBand* band = ShownEntry(row, col.band))
            return EntryCell(*band, col);
    }
    if (column < row.cells.size())
        return {row.cells[column].text, row.cells[column].value};
    if (column == 0)
        return {OwnCaption(row), NoValue};
    return {};
}

bool TreeGridContent::ShowsText(const GridRow& row, int column) const
{
    return !CellText(row, static_cast<std::size_t>(column)).empty();
}

// The row's own cells take over what its entry shows in the band, so that a
// total can replace one of them.
void TreeGridContent::KeepEntryCells(GridRow& row, int band)
{
    if (EntryOf(static_cast<const GridRow&>(row), band) < 0)
        return;
    row.cells.resize(m_columns.size());
    for (std::size_t c = 1; c < m_columns.size(); ++c)
        if (m_columns[c].band == band)
            row.cells[c] = CellAt(row, c);
    EntryOf(row, band) = -1;
}

void TreeGridContent::ClearNodes()
{
    UpdateScope update(*this);
    m_fillPass = CellKeys::NewPass();
    try {
        RemoveRows(ownsNodes);
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::ClearNodes :") + error.what());
    }
}

void TreeGridContent::SetNodes(const std::vector<GridNode*>& nodes)
{
    UpdateScope update(*this);
    RemoveRows(false);   // the nodes being shown may be among the new ones
    for (std::size_t i = 0; i < nodes.size(); ++i)
        AddNode(nodes[i], i + 1 == nodes.size());
    if (!nodes.empty() && periodMode == pmUser)
        SortRows();
}

void TreeGridContent::ClearGrid()
{
    UpdateScope update(*this);
    try {
        m_columns.resize(1);
        m_bands.resize(1);
        m_summaryColumns = 0;
        m_summaryBand = -1;
        templatePending = true;
        for (auto& row : m_rows) {
            row->cells.resize(std::min<std::size_t>(row->cells.size(), 1));
            for (auto& child : row->children)
                child->cells.resize(std::min<std::size_t>(child->cells.size(), 1));
        }
        ResetEntries();
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::ClearGrid :") + error.what());
    }
}

std::string TreeGridContent::BandCaption(TDateTime from) const
{
    switch (periodMode) {
    case pmDaily:
        return ShortDate(from);
    case pmWeekly:
        return std::to_string(IsoWeekNumber(from));
    case pmMonthly:
        return SwToolkit::MonthString(from);
    case pmYearly:
        return SwToolkit::YearString(from);
    case pmUser:
        break;
    }
    return singleBandCaption;
}

void TreeGridContent::AddColumns(TDateTime from, TDateTime to)
{
    UpdateScope update(*this);
    try {
        if (visibleColumns.empty())
            return;
        const auto makeColumn = [&](int band, int position) {
            GridColumn column;
            const int dataIndex = visibleColumns[static_cast<std::size_t>(position)];
            column.caption = dataIndex >= 0 && static_cast<std::size_t>(dataIndex) < columnNames.size()
                                 ? columnNames[static_cast<std::size_t>(dataIndex)]
                                 : std::string();
            column.band = band;
            column.position = position;
            column.hasProps = true;
            column.props = {from, to, dataIndex};
            return column;
        };
        const int count = static_cast<int>(visibleColumns.size());
        if (templatePending) {
            templatePending = false;
            if (showSummaryBand) {
                m_bands.push_back({GridBandHeader::Summary, "Summary"});
                m_summaryBand = static_cast<int>(m_bands.size()) - 1;
                for (int k = 0; k < count; ++k) {
                    GridColumn column = makeColumn(m_summaryBand, k);
                    column.width = 81;
                    m_columns.push_back(column);
                    if (sortKind == 2 && k == sortColIndex) {
                        m_sortedColumn = static_cast<int>(m_columns.size()) - 1;
                        m_sortedUp = sortDescending;
                    }
                }
                m_summaryColumns = count;
            }
        }
        // Period bands go before the summary band, which stays at the right.
        const int band = m_summaryBand >= 0 ? m_summaryBand : static_cast<int>(m_bands.size());
        m_bands.insert(m_bands.begin() + band, {GridBandHeader::Period, BandCaption(from)});
        if (m_summaryBand >= 0) {
            ++m_summaryBand;
            for (auto& column : m_columns)
                if (column.band >= band)
                    ++column.band;
        }
        std::vector<GridColumn> added;
        for (int k = 0; k < count; ++k)
            added.push_back(makeColumn(band, k));
        m_columns.insert(m_columns.end() - m_summaryColumns, added.begin(), added.end());
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::AddColumns :") + error.what());
    }
}

void TreeGridContent::PopulateGrid()
{
    UpdateScope update(*this);
    try {
        TDateTime a = std::trunc(periodFrom);
        TDateTime b = std::trunc(periodTo);
        if (periodMode != pmUser && a == 0 && b == 0)
            return;
        const double span = std::fabs(a - b);
        const int days = span < 1e9 ? static_cast<int>(span) : 1000000000;
        periodMode = CoarsenedMode(periodMode, days);
        if (periodMode == pmUser) {
            a = 1;
            b = 2;
        }
        if (visibleColumns.empty())
            for (std::size_t i = 0; i < columnNames.size(); ++i)
                visibleColumns.push_back(static_cast<int>(i));
        ClearGrid();
        for (TDateTime start = a; start <= b;) {
            const TDateTime end = PeriodBandEnd(periodMode, start, b);
            if (!(end > start))
                break;
            AddColumns(start, end);
            start = end;
        }
        ResetEntries();
        m_chooser.clear();
        if (columnChooser) {
            for (std::size_t i = 0; i < columnNames.size(); ++i)
                m_chooser.push_back({Contains(visibleColumns, static_cast<int>(i)) ? "True" : "False", columnNames[i]});
        } else {
            m_chooserWidth = 0;
            m_bands[0].caption.clear();
        }
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::PopulateGrid :") + error.what());
    }
}

GridRow& TreeGridContent::NewChild(GridRow& group)
{
    auto child = std::make_unique<GridRow>();
    child->parent = &group;
    child->slot = m_entries.NewSlot();
    group.children.push_back(std::move(child));
    return *group.children.back();
}

void TreeGridContent::AddValueToCol(GridRow& group, const GridBand& band, std::int32_t entry, int column,
                                    std::size_t& firstOpen)
{
    try {
        GridRow* target = &group;
        if (valuesInChildRows)
            target = group.children.empty() ? &NewChild(group) : group.children.front().get();
        if (ShowsText(*target, column)) {
            // The first child row still empty in the column; the ones before
            // firstOpen were all filled by earlier entries of this group.
            target = nullptr;
            for (std::size_t i = firstOpen; i < group.children.size(); ++i)
                if (!ShowsText(*group.children[i], column)) {
                    target = group.children[i].get();
                    firstOpen = i;
                    break;
                }
            if (target == nullptr) {
                target = &NewChild(group);
                firstOpen = group.children.size() - 1;
            }
        }
        if (periodMode == pmUser) {
            target->stateIndex = band.id;
            target->imageIndex = GridRow::Image(band.imageIndex);
            if (target->cells.empty())
                target->cells.resize(1);
            target->cells[0] = {band.caption, NoValue};
        } else {
            target->imageIndex = -1;
        }
        // The row shows the entry's texts in the band's columns, read from
        // the entry when asked for.
        EntryOf(*target, m_columns[static_cast<std::size_t>(column)].band) = entry;
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::AddValueToCol :") + error.what());
    }
}

GridSumMethod TreeGridContent::MethodOf(int dataIndex) const
{
    return dataIndex >= 0 && static_cast<std::size_t>(dataIndex) < sumMethods.size()
               ? sumMethods[static_cast<std::size_t>(dataIndex)]
               : smNone;
}

GridCell TreeGridContent::Total(int dataIndex, int position, std::span<const GridCellRef> cells,
                                std::string* caption) const
{
    const GridSumMethod method = MethodOf(dataIndex);
    if (method != smExternal)
        return GridTotal(method, cells);
    std::vector<std::string> texts;
    for (const GridCellRef& cell : cells)
        texts.emplace_back(cell.text);
    if (caption != nullptr)
        return {OnTotalSummary ? OnTotalSummary(texts, position, dataIndex, *caption) : std::string(), NoValue};
    return {OnPeriodSummary ? OnPeriodSummary(texts, position, dataIndex) : std::string(), NoValue};
}

void TreeGridContent::AddEntryRows(GridNode* node)
{
    const auto count = static_cast<std::int32_t>(node->bands.size());
    m_runs.push_back({node, m_entries.Slots(), count});
    m_rows.reserve(m_rows.size() + node->bands.size());
    // The one band's column: where every entry the list shows stands.
    const bool placed = m_columns.size() > 1 && m_columns[1].hasProps && m_columns[1].band != m_summaryBand;
    for (std::int32_t entry = 0; entry < count; ++entry) {
        auto owned = std::make_unique<GridRow>();
        GridRow& row = *owned;
        row.node = node;
        row.imageIndex = GridRow::Image(node->imageIndex);
        row.expanded = node->expanded;
        row.slot = m_entries.NewSlot();
        m_rows.push_back(std::move(owned));
        const GridBand& band = node->bands[static_cast<std::size_t>(entry)];
        if (!placed || (!node->allBands && !band.included) ||
            (!bandTypeFilter.empty() && !Contains(bandTypeFilter, band.itemType)))
            continue;
        row.stateIndex = band.id;
        row.imageIndex = GridRow::Image(band.imageIndex);
        EntryOf(row, m_columns[1].band) = entry;
    }
}

void TreeGridContent::AddNode(GridNode* node, bool last)
{
    UpdateScope update(*this);
    try {
        if (node->entryRows && periodMode == pmUser) {
            AddEntryRows(node);
            return;
        }
        auto owned = std::make_unique<GridRow>();
        GridRow& row = *owned;
        row.node = node;
        row.imageIndex = GridRow::Image(node->imageIndex);
        row.slot = m_entries.NewSlot();
        row.cells.resize(1);
        row.cells[0] = {node->caption, NoValue};
        m_rows.push_back(std::move(owned));

        // The first column of each period band, in increasing time.
        std::vector<std::size_t> firstColumns;
        for (std::size_t c = 1; c < m_columns.size(); ++c)
            if (m_columns[c].hasProps && m_columns[c].band != m_summaryBand &&
                (firstColumns.empty() || m_columns[firstColumns.back()].band != m_columns[c].band))
                firstColumns.push_back(c);
        std::vector<std::size_t> firstOpen(static_cast<std::size_t>(m_entries.PeriodBands()) + 1, 0);
        for (std::size_t entry = 0; entry < node->bands.size(); ++entry) {
            const GridBand& band = node->bands[entry];
            const auto index = static_cast<std::int32_t>(entry);
            if (!node->allBands && !band.included)
                continue;
            if (!bandTypeFilter.empty() && !Contains(bandTypeFilter, band.itemType))
                continue;
            if (periodMode == pmUser) {
                if (m_columns.size() > 1 && m_columns[1].hasProps && m_columns[1].band != m_summaryBand)
                    AddValueToCol(row, band, index, 1, firstOpen[static_cast<std::size_t>(m_columns[1].band)]);
                continue;
            }
            // The bands follow each other without overlap: the last one that
            // starts no later than the date is the only one that can hold it.
            const auto after = std::upper_bound(firstColumns.begin(), firstColumns.end(), band.date,
                                                [&](TDateTime date, std::size_t c) { return date < m_columns[c].props.from; });
            if (after == firstColumns.begin())
                continue;
            const GridColumn& column = m_columns[*(after - 1)];
            if (column.props.from <= band.date && band.date < column.props.to)
                AddValueToCol(row, band, index, static_cast<int>(*(after - 1)),
                              firstOpen[static_cast<std::size_t>(column.band)]);
        }
        row.expanded = node->expanded;

        const bool totals = columnNames.size() == sumMethods.size() || showNodeSums || showSummaryBand || last;
        if (!totals || row.children.empty())
            return;
        if (showNodeSums || showSummaryBand)
            row.cells.resize(m_columns.size());
        // Kept from node to node: freeing them would hand their pages back
        // to the system and take fresh ones for the next node.
        auto& perPosition = m_perPosition;
        for (auto& cells : perPosition)
            cells.clear();
        // The columns of a period band stand side by side, one per position.
        // Each child's entry is read once for all of them (its texts lie
        // together), its non-empty cells appended to the lists by position:
        // what a band's column adds to its position's list is the column's
        // own list, which the group row's total is taken over.
        for (std::size_t first = 1, end = 1; first < m_columns.size(); first = end) {
            const int band = m_columns[first].band;
            end = first + 1;
            while (end < m_columns.size() && m_columns[end].band == band)
                ++end;
            if (band == 0 || band == m_summaryBand)
                continue;
            m_starts.clear();
            for (std::size_t c = first; c < end; ++c) {
                const auto position = static_cast<std::size_t>(m_columns[c].position);
                if (perPosition.size() <= position)
                    perPosition.resize(position + 1);
                m_starts.push_back(perPosition[position].size());
            }
            for (const auto& child : row.children) {
                const GridBand* entry = ShownEntry(*child, band);
                // Completed before any of its cells is taken: completing it
                // later would move the texts taken before.
                for (std::size_t c = first; entry != nullptr && c < end; ++c)
                    if (m_columns[c].props.dataIndex >= 0)
                        Whole(*entry, static_cast<std::size_t>(m_columns[c].props.dataIndex));
                for (std::size_t c = first; c < end; ++c) {
                    const GridCellRef cell = entry != nullptr ? EntryCell(*entry, m_columns[c]) : CellRefAt(*child, c);
                    if (!cell.Empty())
                        perPosition[static_cast<std::size_t>(m_columns[c].position)].push_back(cell);
                }
            }
            if (!showNodeSums)
                continue;
            for (std::size_t c = first; c < end; ++c) {
                const GridColumn& column = m_columns[c];
                const auto& cells = perPosition[static_cast<std::size_t>(column.position)];
                const std::span<const GridCellRef> collected(cells.data() + m_starts[c - first], cells.data() + cells.size());
                if (collected.empty())
                    continue;
                KeepEntryCells(row, band);
                row.cells[c] = Total(DataIndexAt(column.position), column.position, collected, nullptr);
            }
        }
        if (showSummaryBand && m_summaryBand >= 0) {
            const std::size_t firstSummary = m_columns.size() - static_cast<std::size_t>(m_summaryColumns);
            for (std::size_t p = 0; p < perPosition.size() && p < static_cast<std::size_t>(m_summaryColumns); ++p) {
                if (perPosition[p].empty())
                    continue;
                GridColumn& column = m_columns[firstSummary + p];
                const bool external = MethodOf(column.props.dataIndex) == smExternal;
                row.cells[firstSummary + p] = Total(column.props.dataIndex, static_cast<int>(p), perPosition[p],
                                                    external ? &column.caption : nullptr);
            }
        }
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::AddNode :") + error.what());
    }
}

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
    const bool byDate = Contains(dateColumns, sortDataIndex);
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

// Measuring every cell of a long grid costs more than the whole fill, so
// the widest cell of a column is looked for among a sample: every group row,
// the first and last rows, evenly spaced rows between them, and every text
// longer than all before it in its column (so the longest text of a column
// is always measured). The longest text's length counts in full.
//
// What a column's width comes from depends on that column's texts alone, in
// the order of the rows: a long list has its columns shared among a few
// threads, each going over every row for its own columns (writing only
// their texts), and the grid's thread measures what they found. Each
// column sees the same texts in the same order as on one thread, so the
// widths are the same.
struct TreeGridContent::WidthPass {
    static constexpr std::size_t kEnds = 64;
    static constexpr std::size_t kSpread = 256;
    std::size_t total = 0;   // rows, group rows and child rows together
    std::size_t step = 1;
    std::size_t count = 0;   // columns
    // The columns of each period band: [first, end).
    std::vector<std::pair<std::size_t, std::size_t>> bandColumns;
};

struct TreeGridContent::WidthShare {
    // Per column: whether this share takes it. Per period band: the data
    // indices of its columns taken (a bit each; every one past 31).
    std::vector<std::uint8_t> takes;
    std::vector<std::uint32_t> wanted;
    // Per column: the most characters of a text.
    std::vector<std::size_t> longest;
    // The texts to measure, per column in the order of the rows, copied
    // into one buffer.
    struct Text {
        std::uint32_t column;
        bool groupRow;
        std::size_t begin;
        std::size_t size;
    };
    std::vector<Text> measured;
    std::string characters;
    // Entries whose owner could not write their texts: they keep those
    // they hold and are not asked again.
    std::vector<const GridBand*> givenUp;
    std::exception_ptr error;
};

namespace {

// Lists shorter than this are sized on the grid's thread alone: starting
// threads would cost more than they save.
constexpr std::size_t kSharedFromRows = 2048;
constexpr unsigned kMostWidthThreads = 4;

unsigned WidthThreadCount(int asked, std::size_t rows, std::size_t columns)
{
    if (rows < kSharedFromRows)
        return 1;
    const unsigned threads = asked > 0 ? static_cast<unsigned>(asked) : HelperThreads::Usable(kMostWidthThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(1, columns)));
}

} // namespace

void TreeGridContent::ScanWidths(const WidthPass& pass, WidthShare& share) const
{
    const std::size_t count = pass.count;
    share.longest.assign(count, 0);
    std::vector<std::size_t> measuredBytes(count, 0);
    CellKeys known;
    GridTextsBuilder written;
    std::size_t index = 0;
    const auto visit = [&](const GridRow& row, bool groupRow) {
        const bool sampled = groupRow || index < pass.kEnds || index + pass.kEnds >= pass.total || index % pass.step == 0;
        ++index;
        const auto consider = [&](std::size_t c, std::string_view text) {
            if (text.empty() || share.takes[c] == 0)
                return;
            if (text.size() > share.longest[c])   // a text has no more characters than bytes
                share.longest[c] = std::max(share.longest[c], CharacterCount(text));
            if (!sampled && text.size() <= measuredBytes[c])
                return;
            measuredBytes[c] = std::max(measuredBytes[c], text.size());
            share.measured.push_back({static_cast<std::uint32_t>(c), groupRow, share.characters.size(), text.size()});
            share.characters.append(text);
        };
        // The row's own cells, where no entry shows instead, then the entries.
        if (count > 0)
            consider(0, CellText(row, 0));
        for (std::size_t c = 1; c < row.cells.size() && c < count; ++c)
            if (share.takes[c] != 0 && ShownEntry(row, m_columns[c].band) == nullptr)
                consider(c, row.cells[c].text);
        for (int b = 1; b <= m_entries.PeriodBands(); ++b) {
            if (share.wanted[static_cast<std::size_t>(b)] == 0)
                continue;
            const GridBand* band = ShownEntry(row, b);
            if (band == nullptr)
                continue;
            const auto& range = pass.bandColumns[static_cast<std::size_t>(b)];
            // An entry that holds only some of its texts has them written
            // for the measure and then dropped: a long list keeps the texts
            // of the rows it shows, not of every row. A text that an earlier
            // entry of the band gave its column, for the same kind of row,
            // changes nothing here (it was measured, or no longer than one
            // measured, and counted): the owner leaves it out unwritten.
            bool holdsAll = true;
            for (std::size_t c = range.first; band->textSource != 0 && holdsAll && c < range.second; ++c)
                holdsAll = m_columns[c].props.dataIndex < 0 ||
                           Holds(*band, static_cast<std::size_t>(m_columns[c].props.dataIndex));
            // Only texts to be written need the keys of the ones before.
            const auto keyed = [&] {
                known.SetScope(static_cast<std::uint32_t>(b) * 2 + (groupRow ? 1 : 0));
                known.SetWanted(share.wanted[static_cast<std::size_t>(b)]);
                return true;
            };
            if (!holdsAll && OnWriteTexts && keyed() && OnWriteTexts(*band, known.Wanted(), written, &known)) {
                for (std::size_t c = range.first; c < range.second; ++c) {
                    const GridColumn& column = m_columns[c];
                    const auto position = static_cast<std::size_t>(column.position);
                    const auto dataIndex = static_cast<std::size_t>(column.props.dataIndex);
                    if (column.props.dataIndex >= 0 && position < written.size() && dataIndex < written.size())
                        consider(c, written.Text(dataIndex));
                }
                continue;
            }
            // Its owner has them no more: it keeps what it holds.
            if (!holdsAll)
                share.givenUp.push_back(band);
            for (std::size_t c = range.first; c < range.second; ++c)
                consider(c, HeldText(*band, m_columns[c]));
        }
    };
    for (const auto& row : m_rows) {
        visit(*row, true);
        for (const auto& child : row->children)
            visit(*child, false);
    }
}

void TreeGridContent::AutoSizeColumns()
{
    WidthPass pass;
    for (const auto& row : m_rows)
        pass.total += 1 + row->children.size();
    pass.step = std::max<std::size_t>(1, pass.total / WidthPass::kSpread);
    const std::size_t count = m_columns.size();
    pass.count = count;
    pass.bandColumns.assign(static_cast<std::size_t>(m_entries.PeriodBands()) + 1, {0, 0});
    for (std::size_t c = 1; c < count; ++c) {
        const int band = m_columns[c].band;
        if (band < 1 || band > m_entries.PeriodBands())
            continue;
        auto& range = pass.bandColumns[static_cast<std::size_t>(band)];
        if (range.second == 0)
            range.first = c;
        range.second = c + 1;
    }
    // The data indices shown, shared out in turn: neighbouring columns
    // (a date and its times) go to different threads. A column of no data
    // index below 32 stays with the first share.
    std::vector<int> dataIndices;
    for (std::size_t c = 1; c < count; ++c) {
        const int dataIndex = m_columns[c].props.dataIndex;
        if (dataIndex >= 0 && dataIndex < 32 && !Contains(dataIndices, dataIndex))
            dataIndices.push_back(dataIndex);
    }
    // Entries that hold the texts of every column shown are only read: a
    // few threads, each visiting every row, would cost more than they save.
    std::uint32_t shown = 0;
    for (const int dataIndex : dataIndices)
        shown |= std::uint32_t(1) << dataIndex;
    const bool writes = OnWriteTexts && (shown & ~keptColumns) != 0;
    const unsigned threads =
        writes || widthThreads > 0
            ? WidthThreadCount(widthThreads, pass.total, std::max<std::size_t>(1, dataIndices.size()))
            : 1;
    std::vector<WidthShare> shares(threads);
    for (std::size_t s = 0; s < shares.size(); ++s) {
        shares[s].takes.assign(count, 0);
        shares[s].wanted.assign(pass.bandColumns.size(), 0);
    }
    const auto shareOf = [&](int dataIndex) -> std::size_t {
        if (dataIndex < 0 || dataIndex >= 32)
            return 0;
        const auto at = std::find(dataIndices.begin(), dataIndices.end(), dataIndex) - dataIndices.begin();
        return static_cast<std::size_t>(at) % shares.size();
    };
    if (count > 0)
        shares[0].takes[0] = 1;
    for (std::size_t c = 1; c < count; ++c) {
        const int dataIndex = m_columns[c].props.dataIndex;
        WidthShare& share = shares[shareOf(dataIndex)];
        share.takes[c] = 1;
        const int band = m_columns[c].band;
        if (band < 1 || band > m_entries.PeriodBands() || dataIndex < 0)
            continue;
        std::uint32_t& wanted = share.wanted[static_cast<std::size_t>(band)];
        wanted |= dataIndex >= 32 ? ~std::uint32_t(0) : std::uint32_t(1) << dataIndex;
    }

    std::vector<std::size_t> longest(count, 0);
    std::vector<int> best(count, -1);
    // Per kind of row (child, group) and column: the length up to which a
    // printable ASCII text cannot be wider than the widest measured so far.
    constexpr std::size_t kLimitBytes = 16;
    std::vector<std::size_t> narrowUpTo[2] = {std::vector<std::size_t>(count, 0), std::vector<std::size_t>(count, 0)};
    const auto plainAscii = [](std::string_view text) {
        for (const char character : text) {
            const auto code = static_cast<unsigned char>(character);
            if (code < 32 || code >= 128)
                return false;
        }
        return true;
    };
    // A share's columns are its own: what it found is measured on its own,
    // the first share's while the others still go over the rows.
    const auto measure = [&](WidthShare& share) {
        if (share.error)
            std::rethrow_exception(share.error);
        for (std::size_t c = 0; c < count; ++c)
            if (share.takes[c] != 0)
                longest[c] = share.longest[c];
        for (const WidthShare::Text& measured : share.measured) {
            const std::size_t c = measured.column;
            const std::string_view text(share.characters.data() + measured.begin, measured.size);
            if (text.size() <= narrowUpTo[measured.groupRow ? 1 : 0][c] && plainAscii(text))
                continue;
            const int fit = MeasureCell(text, static_cast<int>(c), measured.groupRow);
            if (fit != 0 && fit > best[c]) {
                best[c] = fit;
                for (int kind = 0; kind < 2; ++kind) {
                    std::size_t& upTo = narrowUpTo[kind][c];
                    while (upTo < kLimitBytes && MeasureLimit(upTo + 1, static_cast<int>(c), kind == 1) <= fit)
                        ++upTo;
                }
            }
        }
        share.measured = {};
        share.characters = {};
    };
    std::exception_ptr firstError;
    const std::function<void(std::size_t)> scan = [&](std::size_t s) {
        WidthShare& share = shares[s];
        try {
            ScanWidths(pass, share);
        } catch (...) {
            share.error = std::current_exception();
        }
        if (s == 0) {
            try {
                measure(share);
            } catch (...) {
                firstError = std::current_exception();
            }
        }
    };
    if (shares.size() == 1)
        scan(0);
    else
        HelperThreads::Instance().Run(shares.size(), scan);
    if (firstError)
        std::rethrow_exception(firstError);
    for (std::size_t s = 1; s < shares.size(); ++s)
        measure(shares[s]);
    // Once no thread reads them any more.
    for (const WidthShare& share : shares)
        for (const GridBand* band : share.givenUp)
            const_cast<GridBand*>(band)->textSource = 0;
    for (std::size_t c = 0; c < count; ++c) {
        GridColumn& column = m_columns[c];
        const std::size_t length = std::max(CharacterCount(column.caption), longest[c]);
        // A column never goes below its own minimum (the caption column's
        // 120), nor below what its widest text and its caption need: the
        // rule's upper bound would cut long values.
        column.width = std::max({AutoColumnWidth(best[c], static_cast<int>(length), column.minWidth), column.minWidth,
                                 best[c], MeasureCaption(column.caption, static_cast<int>(c))});
    }
    WidthsChanged();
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
    const bool external = Contains(externalSortColumns, column);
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
    if (Contains(dateColumns, sortDataIndex)) {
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
        return Contains(checkBoxTypes, entry->itemType) ? const_cast<GridBand*>(entry) : nullptr;
    for (GridBand& band : node->bands)
        if (band.id == row.stateIndex)
            return Contains(checkBoxTypes, band.itemType) ? &band : nullptr;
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
