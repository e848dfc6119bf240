#pragma once
// BaseGridAdapter: what the adapters that fill a summary tree grid with the
// selected items share: the 25 data columns with their captions and totalling
// rules, the texts (and the numbers behind them) of one row in the user's
// units, and the order of item types among rows.
//
// The adapter refers to the grid it fills (not owned; the frame holding both
// owns it). Main thread only, but for the grid's OnWriteTexts, which several
// threads may call at once while no fill runs. Not copyable.
#include "Programs/Trevalo/LogLists/Model/GridRecords.h"

#include "Data/UpperGridData.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vaskel::ZkTools {

class CellKeys;
class TfraTreeGrid;

class BaseGridAdapter {
public:
    // Becomes the grid's maker of the texts its entries were handed over
    // without (TreeGridContent::OnWriteTexts).
    explicit BaseGridAdapter(TfraTreeGrid& grid);
    BaseGridAdapter(const BaseGridAdapter&) = delete;
    BaseGridAdapter& operator=(const BaseGridAdapter&) = delete;

    // The process-wide order of item types: 0, 1, 2, 4, 3, 6, 10, 11, 5, 12,
    // 8, 7. Filled once, whatever number of adapters is made.
    static void InitColumns();
    static const std::vector<int>& typeOrder();
    // The position of the type in the order; past the end when not listed.
    static int TypePosition(int itemType);

    // Adds column `id` (0 to 24) with its caption and rule to the grid; any
    // other id adds an empty caption totalled by nothing.
    void GetColumnInfo(int id);
    static std::string ColumnCaption(int id);
    static GridSumMethod ColumnSumMethod(int id);

    // A band (entry) for the row: its start, item id, name, type icon and
    // colour; no texts yet.
    static GridBand NewBand(const UpperGridData& row);

    // Append one text (and its number) per column name of the grid to the
    // band: every column (full logs); the average-heart-rate columns (logs
    // without beat data); the short columns (plans); the name only; nothing.
    // While the grid controller redraws its views, a band of one of its rows
    // keeps only the texts of the columns its grid shows (see KeepTexts);
    // the grid has the others made from the row when it needs them, in the
    // units of the fill.
    void FillRowTexts(GridBand& band, const UpperGridData& row) const;
    void FillAvgHrRowTexts(GridBand& band, const UpperGridData& row) const;
    void FillShortRowTexts(GridBand& band, const UpperGridData& row) const;
    void FillNameRowTexts(GridBand& band, const UpperGridData& row) const;
    void AddEmptyTexts(GridBand& band) const;

    // The analysis grid's strict order: by athlete name (equal names of
    // different athletes by athlete id), later item types first, then start,
    // name and item id.
    static bool CompareRowsByAthlete(const UpperGridData& a, const UpperGridData& b);

    using RowOrder = bool (*)(const UpperGridData& a, const UpperGridData& b);
    // The rows in the order `less` gives (equal rows as they came), seen in
    // place: a selection of 20,000 rows is ordered without copying a row.
    static std::vector<const UpperGridData*> SortedRows(const std::vector<UpperGridData>& rows, RowOrder less);

    // The training effect shown for a log's EPOC peak and its four levels;
    // NaN without four levels. A level no higher than the one below counts
    // as reached.
    static double TrainingEffect(double peakEpoc, std::span<const double> levels);

protected:
    ~BaseGridAdapter();

    // Which texts a band of the grid controller's rows keeps: those of the
    // grid's visible columns (every one while none is chosen), or none, for
    // a list that shows a few of its many rows at a time.
    enum class KeptTexts { Shown, None };
    void KeepTexts(KeptTexts kept) { m_kept = kept; }

    TfraTreeGrid& m_grid;

private:
    enum class Kind { Full, AvgHr, Short, Name };
    // The units the texts are written in, as chosen when a fill began.
    struct FillUnits {
        int distance = 0;
        int speed = 0;
        int altitude = 0;
        bool pounds = false;
        static FillUnits Current();
    };
    void Fill(GridBand& band, const UpperGridData& row, Kind kind) const;
    // The data indices whose texts a band of the controller's rows keeps.
    std::uint32_t KeptColumns(std::size_t count) const;
    // Adds the `count` texts of the row to `texts`, those of the columns in
    // `columns` (a bit per data index below 32; every one past it) written,
    // the others empty.
    // With `known`, a cell whose value `known` had for its column and kind
    // is left empty. The rows of one `pass` (a number of CellKeys::NewPass;
    // 0 for a row alone) share the locale's date writer of their thread.
    // Any thread may write while no fill runs: the rows are only read.
    void Write(GridTextsBuilder& texts, const UpperGridData& row, Kind kind, int itemType, std::size_t count,
               std::uint32_t columns, const FillUnits& units, CellKeys* known, std::uint64_t pass) const;
    // The grid's OnWriteTexts: the texts of the columns in `columns` of a
    // band kept partly, made from its row again; false when the controller
    // holds that row no more.
    bool WriteRowTexts(const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts, CellKeys* known) const;

    KeptTexts m_kept = KeptTexts::Shown;
    mutable FillUnits m_fillUnits;

    mutable GridTextsBuilder m_texts;   // scratch of Fill
};

} // namespace Vaskel::ZkTools
