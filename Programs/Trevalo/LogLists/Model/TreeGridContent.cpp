/*
 * Keeps the rows, bands and columns of a tree grid that lists nodes and their entries, and works
 * out the group and summary totals. PopulateGrid lays out bands and columns for the period, then
 * SetNodes turns nodes into rows; the layout must come first, because AddNode places entries by
 * the columns' dates. Rows mostly hold no texts: m_entries maps a row's slot and a band to an
 * entry index in the row's node, and CellText and CellRefAt read through it on demand, asking
 * OnWriteTexts for texts not yet written.
 */
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include "Programs/Trevalo/LogLists/Model/ColumnWidthPass.h"
#include "Programs/Trevalo/LogLists/Model/GridOrdering.h"
#include "Programs/Trevalo/LogLists/Model/GridPeriods.h"
#include "Programs/Trevalo/LogLists/Model/GridTotals.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/SWToolkit/TDateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace Vaskel::ZkTools {

namespace {

// Counts days in UTC, with no time zone applied: noon on 1970-01-02 is 129600 seconds, giving
// 25569 + 1.5 = 25570.5.
TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;   // 1970-01-01 in days since 1899-12-30
}

} // namespace

bool TreeGridContent::Listed(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// periodTo is computed from periodFrom, so periodFrom must be declared first in the class: members
// are initialised in declaration order, whatever order is written here.
TreeGridContent::TreeGridContent() : periodFrom(Now()), periodTo(periodFrom + 7)
{
    // Band 0 and column 0 are permanent: ClearGrid cuts both lists back to one element, and the
    // loops over data columns start at 1.
    m_bands.push_back({GridBandHeader::Caption, ChooserCaption(true)});
    GridColumn caption;
    caption.caption = "Items";
    caption.width = 127;
    caption.minWidth = 120;
    m_columns.push_back(caption);
}

TreeGridContent::~TreeGridContent()
{
    // Goes straight to RemoveRows, since ClearNodes would also open an update scope and report a
    // failure through Log. Without ownsNodes the nodes outlive the grid.
    try {
        RemoveRows(ownsNodes);
    } catch (...) {
        // A destructor reports nothing; the rows go with the object.
    }
}

// Pairs may nest: after two calls, the first EndUpdate leaves the counter at 1 and ContentChanged
// waits for the second. SetNodes relies on this, as AddNode opens a scope of its own for each
// node.
void TreeGridContent::BeginUpdate()
{
    if (m_updates++ == 0)
        ContentAboutToChange();
}

// Needs a matching BeginUpdate: an extra call takes the counter to -1, and the next BeginUpdate
// would then not see zero and would not announce the change.
void TreeGridContent::EndUpdate()
{
    if (--m_updates == 0)
        ContentChanged();
}

// Estimates 7 units per character whatever the column, so a text of 4 characters measures 28.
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
    // The usual result, such as 05.03.2024, takes 10 characters and the terminator; snprintf would
    // cut a longer one rather than overrun the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return text;
}

// Zero stands for unreadable text, so a text that really means day zero is refused too. value is
// overwritten in either case.
bool TreeGridContent::ReadDateTime(const std::string& text, TDateTime& value) const
{
    value = SwToolkit::StrFiToDateTime(text);
    return value != 0;
}

// The two lists grow together, so one index, the data index, finds both a column's name and its
// sum method. visibleColumns holds such indices.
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
    // Compared before the fields are overwritten; afterwards the old period would be lost.
    const bool changed = from != periodFrom || to != periodTo;
    periodFrom = from;
    periodTo = to;
    if (refresh && changed)
        PopulateGrid();
}

// With deleteNodes false the nodes are left alive and merely forgotten, which SetNodes needs when
// it shows some of them again.
void TreeGridContent::RemoveRows(bool deleteNodes)
{
    if (deleteNodes) {
        for (auto& row : m_rows) {
            // Rows of one run share a single node, so it is deleted once, through m_runs below;
            // deleting it per row would free it repeatedly. RunOf reads both the row's node and
            // m_runs, so it must be asked before either is cleared.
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

// Finds the run by slot and not by the row's place in m_rows, so reordering rows does no harm.
// With runs at slots 0 (3 rows) and 3 (2 rows), slot 4 finds the second run, as 4 - 3 = 1 is below
// 2; slot 5 finds none. Child rows and rows of ordinary nodes give null.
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

// The entry follows from the slot alone, so it is found even when a filter keeps the list from
// showing it; ShownEntry would give null there.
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
    // Column 1 is the first after the caption column, and its band is where AddEntryRows records
    // the shown entry.
    const GridBand* shown = m_columns.size() > 1 ? ShownEntry(row, m_columns[1].band) : nullptr;
    return shown != nullptr ? std::string_view(shown->caption) : std::string_view(row.node->caption);
}

int TreeGridContent::PeriodBandCount() const
{
    return static_cast<int>(std::count_if(m_bands.begin(), m_bands.end(),
                                          [](const GridBandHeader& band) { return band.kind == GridBandHeader::Period; }));
}

// The table is sized by the number of period bands, so this must run again whenever those bands
// change.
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

// A negative index means the row shows no entry in this band. An index beyond the node's bands
// also gives null, so callers need only test the pointer.
const GridBand* TreeGridContent::ShownEntry(const GridRow& row, int band) const
{
    const std::int32_t entry = EntryOf(row, band);
    const GridNode* node = entry >= 0 ? row.OwnNode() : nullptr;
    return node != nullptr && static_cast<std::size_t>(entry) < node->bands.size()
               ? &node->bands[static_cast<std::size_t>(entry)]
               : nullptr;
}

// Completing a band replaces its texts, so string views taken from it earlier become invalid; take
// views only after this call. Clearing textSource records that the texts are now in place.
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

// columns is a bit mask of the data indices wanted, all bits set for a whole entry. The result
// lands in m_written, which is shared, so it must be used or copied before the next call.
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
    // An empty cell gets NoValue whichever path was taken, so that it is told apart from a real
    // number such as 0.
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

// Both the position and the data index must lie within the texts. With 2 texts and columns showing
// data indices 2, 0, 1, the first is blank (index 2) and so is the third (position 2), though its
// index 1 exists.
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
    // Must come before the value is read: it completes the entry, and a non-empty text proves that
    // dataIndex is neither negative nor beyond the texts.
    const std::string_view text = EntryText(band, column);
    return {text, text.empty() ? NoValue : band.ValueAt(static_cast<std::size_t>(column.props.dataIndex))};
}

// An entry shown in the column's band wins over the row's own cell, even where its text is empty.
// A total written to a cell therefore stays hidden until KeepEntryCells drops the entry.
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

// Follows the same order as CellText, and the two must stay in step. The result refers to texts
// held by the entry or the row, so it lasts only while those are unchanged.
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
    // The cast picks the overload that returns a plain value. Once the entry is dropped a second
    // call for the band ends here, so it cannot overwrite a total already placed.
    if (EntryOf(static_cast<const GridRow&>(row), band) < 0)
        return;
    row.cells.resize(m_columns.size());
    for (std::size_t c = 1; c < m_columns.size(); ++c)
        if (m_columns[c].band == band)
            row.cells[c] = CellAt(row, c);
    // Dropped only after the copying, since CellAt would otherwise no longer find the entry's
    // texts.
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

// Expects the layout from PopulateGrid. Nodes that were shown before and are not in the new list
// are not deleted here.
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
        // Only the caption column and its band survive, and rows are cut to their caption cell to
        // match.
        m_columns.resize(1);
        m_bands.resize(1);
        m_summaryColumns = 0;
        m_summaryBand = -1;
        // Makes the next AddColumns call build the summary band again, if one is wanted.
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
        // A data index outside columnNames gives a column without a caption rather than an error.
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
        // Runs for the first period after ClearGrid only, so there is one summary band however
        // many periods follow.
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
        // The new band took the summary's index, so the summary and its columns move up by one.
        // With the caption at 0 and the summary at 1, the first period becomes 1 and the summary
        // 2; the next period becomes 2 and the summary 3. Earlier period columns have lower
        // numbers and stay.
        if (m_summaryBand >= 0) {
            ++m_summaryBand;
            for (auto& column : m_columns)
                if (column.band >= band)
                    ++column.band;
        }
        std::vector<GridColumn> added;
        for (int k = 0; k < count; ++k)
            added.push_back(makeColumn(band, k));
        // The summary columns are the last m_summaryColumns ones, so new columns go just before
        // them, or at the end when there are none. This keeps period columns in increasing time,
        // which the search in AddNode needs.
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
        // Converting a double too large for int is undefined, so long spans are capped first; a
        // span that is not a number fails the comparison and gets the cap as well.
        const int days = span < 1e9 ? static_cast<int>(span) : 1000000000;
        // The coarser mode is stored, so it also governs captions and the placing of nodes
        // afterwards.
        periodMode = CoarsenedMode(periodMode, days);
        if (periodMode == pmUser) {
            // Undated mode needs no real period; these fixed bounds merely drive the loop below.
            a = 1;
            b = 2;
        }
        if (visibleColumns.empty())
            for (std::size_t i = 0; i < columnNames.size(); ++i)
                visibleColumns.push_back(static_cast<int>(i));
        ClearGrid();
        for (TDateTime start = a; start <= b;) {
            const TDateTime end = PeriodBandEnd(periodMode, start, b);
            // A band that does not move forward would repeat for ever, so the loop stops there.
            if (!(end > start))
                break;
            AddColumns(start, end);
            start = end;
        }
        // ClearGrid sized the table while no period band existed; now that the bands are known it
        // is sized again.
        ResetEntries();
        m_chooser.clear();
        if (columnChooser) {
            for (std::size_t i = 0; i < columnNames.size(); ++i)
                m_chooser.push_back({Listed(visibleColumns, static_cast<int>(i)) ? "True" : "False", columnNames[i]});
        } else {
            m_chooserWidth = 0;
            m_bands[0].caption.clear();
        }
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::PopulateGrid :") + error.what());
    }
}

// Rows are held by pointer, so the returned reference stays valid when the list of children grows.
// The child gets no node, just its parent and a slot of its own.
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
        // A row can hold one entry per band. Without valuesInChildRows, three entries with text in
        // one band go to the group row, a first child and a second child, while an entry of
        // another band can reuse those same rows.
        GridRow* target = &group;
        if (valuesInChildRows)
            target = group.children.empty() ? &NewChild(group) : group.children.front().get();
        if (ShowsText(*target, column)) {
            // The first child row still empty in the column; the ones before
            // firstOpen were all filled by earlier entries of this group.
            target = nullptr;
            // firstOpen belongs to one band of one group and only moves forward, which spares
            // rescanning the filled children for each entry.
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
            // The target may be the group row itself, which then loses the image taken from its
            // node.
            target->imageIndex = -1;
        }
        // The row shows the entry's texts in the band's columns, read from
        // the entry when asked for.
        EntryOf(*target, m_columns[static_cast<std::size_t>(column)].band) = entry;
    } catch (const std::exception& error) {
        Log(std::string("TfraTreeGrid::AddValueToCol :") + error.what());
    }
}

// An index without a method gives smNone, so callers need no range check of their own.
GridSumMethod TreeGridContent::MethodOf(int dataIndex) const
{
    return dataIndex >= 0 && static_cast<std::size_t>(dataIndex) < sumMethods.size()
               ? sumMethods[static_cast<std::size_t>(dataIndex)]
               : smNone;
}

// External totals come from the owner's callbacks, which receive copies of the texts. A caption
// pointer selects the summary callback, which may rewrite that caption; with no callback set, the
// total is empty.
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
    // Recorded before the rows take their slots, so that firstSlot is the first of them. The slots
    // must then be taken without a gap, because RunOf and RowEntry count from it: with firstSlot
    // 10, slot 12 is entry 2.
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
        // A filtered entry keeps its row and slot, or the later ones would be misnumbered; it just
        // shows no entry and falls back to the node's caption and image.
        if (!placed || (!node->allBands && !band.included) ||
            (!bandTypeFilter.empty() && !Listed(bandTypeFilter, band.itemType)))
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
        // In the dated modes such a node gets one group row like any other.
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
        // Indexed by band number. Period bands are numbered from 1, after the caption band, hence
        // the extra element.
        std::vector<std::size_t> firstOpen(static_cast<std::size_t>(m_entries.PeriodBands()) + 1, 0);
        for (std::size_t entry = 0; entry < node->bands.size(); ++entry) {
            const GridBand& band = node->bands[entry];
            const auto index = static_cast<std::int32_t>(entry);
            if (!node->allBands && !band.included)
                continue;
            if (!bandTypeFilter.empty() && !Listed(bandTypeFilter, band.itemType))
                continue;
            // Without dates there is nothing to search: each entry goes to the first data column,
            // unless that belongs to the summary.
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
            // Bands include their start and exclude their end. With bands from 10, 17 and 24, date
            // 18.5 falls in the second and 24 in the third; a date past the last end is not shown.
            if (column.props.from <= band.date && band.date < column.props.to)
                AddValueToCol(row, band, index, static_cast<int>(*(after - 1)),
                              firstOpen[static_cast<std::size_t>(column.band)]);
        }
        row.expanded = node->expanded;

        const bool totals = columnNames.size() == sumMethods.size() || showNodeSums || showSummaryBand || last;
        // Totals are collected from child rows, so without any there is nothing to do.
        if (!totals || row.children.empty())
            return;
        // Makes room for writing totals by column index below.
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
            // Notes how long each position's list is before this band adds to it. If position 0
            // already holds 4 cells and the band adds 2, the band's total takes cells 4 and 5,
            // while the summary later takes all 6.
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
                // Needed before the total is stored: an entry still shown on the group row would
                // hide it.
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
                // Only an external total gets the column's caption, so other methods leave the
                // heading alone.
                const bool external = MethodOf(column.props.dataIndex) == smExternal;
                row.cells[firstSummary + p] = Total(column.props.dataIndex, static_cast<int>(p), perPosition[p],
                                                    external ? &column.caption : nullptr);
            }
        }
    } catch (const std::exception& error) {
        // The row was already added to m_rows, so after a failure it stays in the list with
        // whatever was filled in.
        Log(std::string("TfraTreeGrid::AddNode :") + error.what());
    }
}

void TreeGridContent::AutoSizeColumns()
{
    // The pass must finish before WidthsChanged is called, so that the new widths are in place by
    // then.
    ColumnWidthPass(*this).Run();
    WidthsChanged();
}

} // namespace Vaskel::ZkTools
