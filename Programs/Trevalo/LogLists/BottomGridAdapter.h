#pragma once
// BottomGridAdapter: fills the summary tree grid of the bottom log list with
// the selected items: one group row per item with its name and type icon,
// its values in the columns "Date" to "Feeling" and, for full logs, a check
// box that shows or hides the log's series in the compare chart
// (ValueEvents::ShowLogSeries). The graph holder switches the check boxes
// with ValueEvents::ShowBottomGridButtons. The grid controller redraws it
// (Refresh) after every selection; whoever registers it removes it again
// before it dies.
//
// The grid is not owned; the bottom grid frame owns both. Main thread only;
// not copyable.
#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"
#include "Programs/Trevalo/LogLists/Model/LogListEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"

#include <vector>

namespace Vaskel::ZkTools {

struct GridRow;

class BottomGridAdapter : public BaseGridAdapter, public Training::GridRefresh {
public:
    explicit BottomGridAdapter(TfraTreeGrid& grid);
    ~BottomGridAdapter() override;

    // Fills the grid with the grid controller's current rows.
    void Redraw() override;

    // Configures the grid; called once by the constructor.
    void BuildColumns();
    // Rebuilds every group row from the rows.
    void FillRows(const std::vector<UpperGridData>& rows);
    // The strict order of the rows: later item types first, then start,
    // name and item id.
    static bool CompareRows(const UpperGridData& a, const UpperGridData& b);
    // The grid's order of its caption column.
    void CompareNodes(int sortedColumn, const GridRow& first, bool up, int& result, const GridRow& second) const;
    void OnBandChecked(GridBand& band);
    void OnShowBottomGridButtons(const ValueEvents::ShowBottomGridButtonsEvent& event);
    // The texts in the new units come with the next refill.
    void OnSaveUnits(const ValueEvents::SaveUnitsEvent&) {}

private:
    // The item a row shows; nullptr for none.
    const GridBand* ItemOf(const GridRow& row) const;

    SwToolkit::TValueEventObserverProxy<BottomGridAdapter, ValueEvents::ShowBottomGridButtonsEvent> m_showButtons;
    SwToolkit::TValueEventObserverProxy<BottomGridAdapter, ValueEvents::SaveUnitsEvent> m_saveUnits;
};

} // namespace Vaskel::ZkTools
