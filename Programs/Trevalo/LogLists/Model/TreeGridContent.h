#pragma once
// TreeGridContent: everything the summary tree grid knows without a window.
// Owners declare the data columns with their totalling rules (AddColumn),
// set the switches, give the period (SetPeriod) and hand over group records
// (SetNodes); the content builds the period bands and their columns, places
// every entry into the column of its period (stacking entries of one period
// into child rows), writes the totals once per group row, orders rows and
// entries after a column click (TreeGridCommands.cpp, with the check boxes,
// hints and the column chooser), and sizes the columns (ColumnWidthPass).
//
// The window (TfraTreeGrid) derives from it, draws rows and columns from it
// and is told of every rebuild through the update hooks, which nest: only
// the outermost BeginUpdate/EndUpdate pair reaches them.
//
// Ownership: the content owns its rows and, while ownsNodes is set, every
// GridNode handed to SetNodes (created with new); ClearNodes deletes them.
// A node of entry rows (GridNode::entryRows) stands behind many rows and is
// deleted once.
// Main thread only. Not copyable.
#include "Programs/Trevalo/LogLists/Model/CellKeys.h"
#include "Programs/Trevalo/LogLists/Model/GridCell.h"
#include "Programs/Trevalo/LogLists/Model/GridEntryTable.h"
#include "Programs/Trevalo/LogLists/Model/GridList.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vaskel::ZkTools {

// One row: a group row (parent == nullptr) or one of its child rows. A list
// of 80,000 logs holds one per log: its fields are packed into 48 bytes.
struct GridRow {
    GridNode* node = nullptr;        // the group's record; child rows carry their group's
    GridRow* parent = nullptr;
    std::int32_t stateIndex = -1;    // the entry's id in the one-band style
    int position = 0;                // among its siblings; numbered by the view after each rebuild
    std::int32_t slot = -1;          // the row's line in the content's table of shown entries
    std::int16_t imageIndex = -1;    // an icon of the grid's few (GridRow::Image)
    bool expanded = false;
    // cells[0] is the caption (child rows of a dated band style have none;
    // an entry row, GridNode::entryRows, has no cells and shows its entry's
    // caption: read it through TreeGridContent::CellText).
    // Only a row given cells of its own (totals) holds one per column; what
    // an entry shows is read from the entry itself through the content
    // (TreeGridContent::CellAt).
    GridList<GridCell> cells;
    GridList<std::unique_ptr<GridRow>> children;

    GridNode* OwnNode() const { return parent != nullptr ? parent->node : node; }
    // A record's image index as a row keeps it; none (-1) beyond the range.
    static std::int16_t Image(std::int32_t index)
    {
        constexpr std::int32_t kLargest = std::numeric_limits<std::int16_t>::max();
        return index >= -1 && index <= kLargest ? static_cast<std::int16_t>(index) : std::int16_t(-1);
    }

    // A long grid holds many thousand rows: they live in the grid's pool.
    static void* operator new(std::size_t bytes) { return GridAllocate(bytes); }
    static void operator delete(void* row, std::size_t bytes) noexcept { GridFree(row, bytes); }
};
static_assert(sizeof(GridRow) <= 48, "a row of a long list takes one 48-byte block of the grid's memory");

// A tree-list band: the caption band, a period band or the summary band.
struct GridBandHeader {
    enum Kind { Caption, Period, Summary };
    Kind kind = Period;
    std::string caption;
};

struct GridColumn {
    std::string caption;
    int band = 0;                    // index into the bands
    int position = 0;                // position inside its band
    bool hasProps = false;
    ColProps props;
    int width = 80;
    int minWidth = 20;
};

// A row of the column chooser: "True" or "False", and the column's name.
struct ChooserRow {
    std::string check;
    std::string name;
};

class TreeGridContent {
public:
    // The comparator the list sorts its rows by in the one-band style.
    enum class Comparator { None, Captions, SubNodes, Summaries, External };

    using ExternalCompare = std::function<void(int sortedColumn, const GridRow& first, bool up, int& result,
                                               const GridRow& second)>;
    // Told that a sort by an external column starts (true) and ends
    // (false): the comparisons in between belong to one sort, so the owner
    // may prepare what it compares once per row and drop it at the end.
    using ExternalSort = std::function<void(bool starts)>;
    using CheckBoxToggled = std::function<void(GridBand& band)>;
    using PeriodSummary = std::function<std::string(const std::vector<std::string>& texts, int position,
                                                    int dataIndex)>;
    using TotalSummary = std::function<std::string(const std::vector<std::string>& texts, int position,
                                                   int dataIndex, std::string& caption)>;
    // Writes into `texts` the texts of an entry that holds only some of
    // them (its textSource is not 0), one per data column with the numbers
    // behind them: those of the data indices in `columns` (a bit each below
    // 32; those past 31 are always written), the others left empty;
    // false when its owner can make them no more. With `known`, for column
    // widths: a text whose value `known` already had (CellKeys::First) is
    // left empty.
    using WriteTexts =
        std::function<bool(const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts, CellKeys* known)>;

    TreeGridContent();
    virtual ~TreeGridContent();
    TreeGridContent(const TreeGridContent&) = delete;
    TreeGridContent& operator=(const TreeGridContent&) = delete;

    // Owners' set-up and feeding.
    void AddColumn(const std::string& name, GridSumMethod method);
    void ResetGrid();
    void SetPeriod(TDateTime from, TDateTime to, bool refresh);
    void SetNodes(const std::vector<GridNode*>& nodes);
    void ClearNodes();
    void PopulateGrid();
    // The pass (CellKeys::NewPass) the owner's texts of the fill begun by the
    // last ClearNodes belong to: they share what the writer keeps per pass.
    std::uint64_t FillPass() const { return m_fillPass; }

    // Rebuilds the visible columns from the chooser, orders groups and
    // entries by the sort state, repopulates and sizes the columns.
    void GroupByPeriod();
    // Sets every column's width from the texts it shows (ColumnWidthPass).
    void AutoSizeColumns();

    // A click on the header of the column; stores the sort state and sorts
    // or regroups.
    void ColumnClick(int column);
    // Sorts the rows with the current comparator (the list's own sort).
    void SortRows();

    // Whether the row shows a check box, and its entry (nullptr when none).
    GridBand* CheckBoxEntry(const GridRow& row);
    // Inverts the entry's tick and tells OnCheckBoxToggled; false when the
    // row has no check box.
    bool ToggleCheckBox(const GridRow& row);

    // The hint over the cell (trimmed; empty for none).
    std::string HintText(const GridRow& row, int column) const;

    // A press on the chooser's tick of the data index; false when refused
    // (message 926 shown) or out of range.
    bool ToggleChooserRow(int row);
    // The caption of band 0 after the chooser slid open or closed.
    static std::string ChooserCaption(bool open);

    // The group row's expanded state, copied into its node.
    void SetExpanded(GridRow& row, bool expanded);

    // The entry a row of a node of entry rows stands for, shown or left out
    // by the list; nullptr for any other row.
    const GridBand* RowEntry(const GridRow& row) const;

    // Three-way comparison of two cells of the column sortDataIndex.
    int CompareCellTexts(const GridCell& a, const GridCell& b) const;

    // What the row shows in the column: its own cell, or the text and number
    // of the entry it shows in the column's period band. Empty past the end.
    GridCellRef CellRefAt(const GridRow& row, std::size_t column) const;
    std::string_view CellText(const GridRow& row, std::size_t column) const;
    GridCell CellAt(const GridRow& row, std::size_t column) const { return CellRefAt(row, column).Copy(); }

    // Read access for the window and the tests.
    const std::vector<GridColumn>& Columns() const { return m_columns; }
    const std::vector<GridBandHeader>& Bands() const { return m_bands; }
    const std::vector<std::unique_ptr<GridRow>>& Rows() const { return m_rows; }
    const std::vector<ChooserRow>& Chooser() const { return m_chooser; }
    int SummaryColumnCount() const { return m_summaryColumns; }
    Comparator CurrentComparator() const { return m_comparator; }
    int SortedColumn() const { return m_sortedColumn; }
    bool SortedUp() const { return m_sortedUp; }
    int ChooserWidth() const { return m_chooserWidth; }
    void SetChooserWidth(int width) { m_chooserWidth = width; }
    void SetBandCaption(std::size_t band, const std::string& caption)
    {
        if (band < m_bands.size())
            m_bands[band].caption = caption;
    }

    // Settings the owners set directly.
    PeriodMode periodMode = pmDaily;
    TDateTime periodFrom = 0;
    TDateTime periodTo = 0;
    std::vector<std::string> columnNames;
    std::vector<GridSumMethod> sumMethods;
    std::vector<int> visibleColumns;
    std::vector<int> dateColumns;
    std::vector<int> bandTypeFilter;
    std::vector<int> checkBoxTypes;
    std::vector<int> externalSortColumns;   // columns of the list (0 is the caption column)
    bool showNodeSums = true;
    bool showSummaryBand = true;
    bool columnChooser = true;
    bool bandStyleMenu = false;
    bool showHints = false;
    bool checkBoxes = false;
    bool valuesInChildRows = true;
    std::string singleBandCaption;
    int maxVisibleColumns = -1;
    bool ownsNodes = true;
    bool templatePending = false;

    // Sort state (Part of the frame, kept across ResetGrid).
    std::uint8_t sortKind = 0;
    int sortColumnIndex = 0;
    int sortColIndex = 0;
    int sortDataIndex = 0;
    bool sortDescending = false;

    ExternalCompare OnExternalCompare;
    ExternalSort OnExternalSort;
    CheckBoxToggled OnCheckBoxToggled;
    PeriodSummary OnPeriodSummary;
    TotalSummary OnTotalSummary;
    // The texts an entry with a textSource was handed over without are made
    // by this, when a cell shows one: kept in the entry from then on. Column
    // widths take the texts of the columns shown from it, an order the text
    // of the column it orders by, without keeping them.
    WriteTexts OnWriteTexts;
    // The data indices (a bit each, below 32) whose texts such entries hold.
    std::uint32_t keptColumns = 0;
    // The threads the widths of a long list (thousands of rows) are found
    // on, each taking some of the columns over every row: 0 for as many as
    // the process may run at once, up to 4. OnWriteTexts is then called on
    // all of them at once (never MeasureCell, which the grid's own thread
    // calls alone); the widths are the same on any number.
    int widthThreads = 0;

protected:
    // Told around every rebuild; the window resets its views.
    virtual void ContentAboutToChange() {}
    virtual void ContentChanged() {}
    // Told after the column widths changed.
    virtual void WidthsChanged() {}
    // Pixels the text needs in the column (0 for an empty text). Column
    // widths measure a sample of the texts (AutoSizeColumns).
    virtual int MeasureCell(std::string_view text, int column, bool groupRow) const;
    // A width MeasureCell gives no text of `bytes` printable ASCII characters
    // (at most 16) in the column beyond; column widths pass over the texts
    // that cannot be the widest. The default, INT_MAX, has every text measured.
    virtual int MeasureLimit(std::size_t bytes, int column, bool groupRow) const;
    // Pixels the column's header needs to show its caption whole (with a
    // sort mark); 0 without a window.
    virtual int MeasureCaption(const std::string& caption, int column) const;
    // Shows an error of a rebuild step; the default uses the plain message.
    virtual void Log(const std::string& text);
    // Shows message 926; the default uses the plain message.
    virtual void ShowRefusal(const std::string& text);
    // The short date of a daily band caption and a date-column text read back.
    virtual std::string ShortDate(TDateTime date) const;
    virtual bool ReadDateTime(const std::string& text, TDateTime& value) const;

    void BeginUpdate();
    void EndUpdate();

private:
    // Keeps one update of the list open for its lifetime, also when a step throws.
    class UpdateScope {
    public:
        explicit UpdateScope(TreeGridContent& content) : m_content(content) { m_content.BeginUpdate(); }
        ~UpdateScope() { m_content.EndUpdate(); }
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;

    private:
        TreeGridContent& m_content;
    };
    // The width pass reads the rows and entries as the content shows them
    // and sets the columns' widths.
    friend class ColumnWidthPass;

    // Whether the list (of columns, of item types) holds the value.
    static bool Listed(const std::vector<int>& list, int value);
    void ClearGrid();
    void AddColumns(TDateTime from, TDateTime to);
    void AddNode(GridNode* node, bool last);
    void AddEntryRows(GridNode* node);
    // The run of entry rows the row belongs to; nullptr for other rows.
    struct EntryRun;
    const EntryRun* RunOf(const GridRow& row) const;
    std::string_view OwnCaption(const GridRow& row) const;
    void AddValueToCol(GridRow& group, const GridBand& band, std::int32_t entry, int column, std::size_t& firstOpen);
    std::int32_t& EntryOf(const GridRow& row, int band);
    std::int32_t EntryOf(const GridRow& row, int band) const;
    bool ShowsText(const GridRow& row, int column) const;
    const GridBand* ShownEntry(const GridRow& row, int band) const;
    std::string_view EntryText(const GridBand& band, const GridColumn& column) const;
    GridCellRef EntryCell(const GridBand& band, const GridColumn& column) const;
    // Whether the entry holds the text of the data index.
    bool Holds(const GridBand& band, std::size_t dataIndex) const
    {
        return band.textSource == 0 || (dataIndex < 32 && (keptColumns >> dataIndex & 1u) != 0);
    }
    // The entry's text of the column as it holds it (EntryText without
    // making the entry whole).
    std::string_view HeldText(const GridBand& band, const GridColumn& column) const;
    // The entry with every text, made by OnWriteTexts where it held only some.
    const GridBand& Whole(const GridBand& band, std::size_t dataIndex) const;
    // Has OnWriteTexts write the data indices `columns` of an entry into
    // m_written; false where its owner can make them no more: the entry then
    // keeps the texts it holds and is not asked again.
    bool WriteEntry(const GridBand& band, std::uint32_t columns) const;
    // The entry's cell of the data index, copied: its own, or written alone
    // by OnWriteTexts and not kept where it does not hold it.
    GridCell SortCell(const GridBand& band, std::size_t dataIndex) const;
    void KeepEntryCells(GridRow& row, int band);
    void ResetEntries();
    int PeriodBandCount() const;
    void RemoveRows(bool deleteNodes);
    GridRow& NewChild(GridRow& group);
    std::string BandCaption(TDateTime from) const;
    GridSumMethod MethodOf(int dataIndex) const;
    GridCell Total(int dataIndex, int position, std::span<const GridCellRef> cells, std::string* caption) const;
    void OrderBands(GridNode& node) const;
    int Compare(const GridRow& a, const GridRow& b) const;
    int CompareSubNodes(const GridRow& a, const GridRow& b) const;
    int SortDirection(int result) const { return m_sortedUp ? -result : result; }
    int DataIndexAt(int position) const;
    bool IsSummaryColumn(int column) const;
    template <class RowList>
    void SortSiblings(RowList& rows);

    std::vector<GridColumn> m_columns;
    std::vector<GridBandHeader> m_bands;
    std::vector<std::unique_ptr<GridRow>> m_rows;
    // The nodes of entry rows being shown: the rows of one take consecutive
    // slots, so that a row's slot leads back to its entry.
    struct EntryRun {
        GridNode* node = nullptr;
        std::int32_t firstSlot = 0;
        std::int32_t count = 0;
    };
    std::vector<EntryRun> m_runs;
    std::vector<ChooserRow> m_chooser;
    // Per row slot and period band: the index of the entry (in the bands of
    // the row's node) the row shows there.
    GridEntryTable m_entries;
    // Scratch of AddNode: the cells each total is taken over.
    template <class T>
    using Scratch = std::vector<T, GridAllocator<T>>;
    std::vector<Scratch<GridCellRef>> m_perPosition;
    // Where OnWriteTexts writes: a few entries at a time keep what it wrote.
    mutable GridTextsBuilder m_written;
    Scratch<std::size_t> m_starts;   // per column of one band: where its cells begin in its position's list
    int m_summaryColumns = 0;
    int m_summaryBand = -1;
    Comparator m_comparator = Comparator::External;
    int m_sortedColumn = 0;     // the list's sorted column; the caption column sorts down at creation
    bool m_sortedUp = false;
    int m_chooserWidth = 150;
    int m_updates = 0;
    std::uint64_t m_fillPass = CellKeys::NewPass();
};

} // namespace Vaskel::ZkTools
