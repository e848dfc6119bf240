#pragma once
// UpperGridAdapter: the analysis grid of the graph holder: the selected logs
// (and item type 9) under one top node per athlete, with up to three value
// columns the user chooses and period bands with totals. The visible
// columns come from the ini file ([Settings] VisibleAnalyzeColumns, "1,2,5"
// by default) when the adapter is made; the holder writes them back. The
// grouping follows the grid mode of ZkTools::CommonModels, the user period
// the selected time range.
//
// The grid is not owned; whoever registers the adapter with the grid
// controller removes it before it dies. Main thread only; not copyable.
#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"

#include "Common/SWToolkit/MemberObserverProxy.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::ZkTools {

struct GridRow;

class UpperGridAdapter : public BaseGridAdapter, public Training::GridRefresh {
public:
    UpperGridAdapter(TfraTreeGrid& grid, std::filesystem::path iniFile);
    ~UpperGridAdapter() override;

    void BuildColumns();
    void Redraw() override;
    void FillRows(const std::vector<UpperGridData>& rows);
    void OnGroupingChanged(const ModelToolkit::IValueModel<int>::Event& event);
    void OnSelectionTimeRange(const ValueEvents::SelectionTimeRangeEvent& event);
    // The caption column's order: names without case in the default
    // locale's collation; equal names leave `result` as it is, `up`
    // reverses. Collates both names on every call; while the grid sorts,
    // the adapter compares keys made once per row instead, in the same order.
    static void CompareNames(int sortedColumn, const GridRow& first, bool up, int& result, const GridRow& second);

    // The visible columns of an ini value: the ids 0 to 24 taken off its
    // front up to the first bad token; 1, 2, 5 when none was taken.
    static std::vector<int> ParseVisibleColumns(std::string text);
    // "1,2,5" for the ids 1, 2 and 5.
    static std::string VisibleColumnsText(const std::vector<int>& columns);
    // Writes the grid's visible columns to the ini file.
    void SaveVisibleColumns() const;

private:
    class NameKeys;

    std::filesystem::path iniFile;
    std::unique_ptr<NameKeys> nameKeys;   // the rows' name keys during a sort
    SwToolkit::TMemberObserverProxy<UpperGridAdapter, const ModelToolkit::IValueModel<int>::Event&> groupingObserver;
    SwToolkit::TValueEventObserverProxy<UpperGridAdapter, ValueEvents::SelectionTimeRangeEvent>
        selectionTimeRangeObserver;
};

} // namespace Vaskel::ZkTools
