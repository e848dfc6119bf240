#pragma once
// GridController: keeps one grid row per selected item and redraws the grid
// views after every selection. Log rows are completed from the stored log's
// header (LogManager::GetHeader: no log is made, no sample series is read,
// and a header read once is kept for the next showing); plan and other rows
// keep what the navigator gave. The views are not owned; a view removes itself before
// it dies (RemoveGrid), so that no selection reaches a dead view.
//
// One process-wide instance (Instance); tests may make their own over a log
// manager of theirs. Main thread only; not copyable.
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Data/UpperGridData.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <vector>

namespace Vaskel::Training {

class LogManager;

class GridController : public SwToolkit::TSingleton<GridController> {
public:
    GridController();
    // Logs come from `logs`, which must outlive the controller.
    explicit GridController(LogManager& logs);
    ~GridController();
    GridController(const GridController&) = delete;
    GridController& operator=(const GridController&) = delete;

    // Appends the view (a view added twice is redrawn twice).
    void AddGrid(GridRefresh* view);
    // Removes every registration of the view.
    void RemoveGrid(GridRefresh* view);

    // The rows of the last selection; GetValue gives a copy.
    ModelToolkit::TValueModel<std::vector<UpperGridData>> Rows;

private:
    void OnSelectedItems(const SelectedItemsEvent& event);
    void MakeRow(int logId, const ActivityChoiceList& activities, UpperGridData& row);

    LogManager& m_logs;
    std::vector<GridRefresh*> m_views;   // not owned, in registration order
    SwToolkit::TValueEventObserverProxy<GridController, SelectedItemsEvent> m_selectedItems{
        this, &GridController::OnSelectedItems};
};

} // namespace Vaskel::Training
