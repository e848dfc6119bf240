#pragma once
// GridController: keeps one grid row per selected item and redraws the grid
// views after every selection. Log rows are completed from the stored log's
// header (LogManager::GetHeader: no log is made, no sample series is read,
// and a header read once is kept for the next showing; the files of a
// selection's logs are stamped together first, LogManager::CheckHeaders);
// plan and other rows keep what the navigator gave. The views are not owned; a view removes itself before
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

#include <cstdint>
#include <utility>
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

    // The rows of a selection: views read them in place (Value), as a list of
    // 20,000 rows is costly to copy; GetValue still gives a copy.
    class RowList final : public ModelToolkit::TValueModelAbs<std::vector<UpperGridData>> {
    public:
        std::vector<UpperGridData> GetValue() const override { return m_rows; }
        // The rows as they are now, valid until the next write.
        const std::vector<UpperGridData>& Value() const { return m_rows; }
        // Makes `count` rows with `fill` (called once with a vector of that
        // many rows, each holding something unspecified that `fill` writes
        // over) and notifies like SetValue. Without an acceptor the rows are
        // written over the ones held (their texts shared, never with room
        // to spare, and no second set of rows is kept); with one, fresh rows are
        // offered to it, and the rows held stay as they were when it rejects
        // them. Should `fill` throw, no rows are left.
        template <class Fill>
        void Write(std::size_t count, Fill&& fill)
        {
            if (GetAcceptor()) {
                std::vector<UpperGridData> rows(count);
                fill(rows);
                if (Acceptable(rows))
                    m_rows = std::move(rows);
            } else {
                Resize(count);
                try {
                    fill(m_rows);
                } catch (...) {
                    std::vector<UpperGridData>().swap(m_rows);   // half written: neither the old rows nor the new
                    throw;
                }
            }
            Publish();
        }

    private:
        void StoreValue(const std::vector<UpperGridData>& rows) override { m_rows = rows; }
        // `count` rows in m_rows, those held first and fresh ones after.
        void Resize(std::size_t count);
        std::vector<UpperGridData> m_rows;
    };

    // The rows of the last selection.
    RowList Rows;

    // While the views are redrawn for a selection: the number of that
    // redraw, the same for every view of it; 0 at any other time. Views
    // that make the same thing of the same rows may share it within one
    // redraw (nothing else can have changed in between).
    std::uint64_t RedrawPass() const { return m_redrawPass; }

private:
    void OnSelectedItems(const SelectedItemsEvent& event);
    // The activities' names that rows share, made of the list as it is now.
    void TakeActivityNames(const ActivityChoiceList& choices);
    // The log's row, written over `row`; false (row unspecified) when the
    // manager has no header for it.
    bool MakeRow(int logId, UpperGridData& row);

    LogManager& m_logs;
    std::vector<GridRefresh*> m_views;   // not owned, in registration order
    // By activity ID, in the list's order: one text for all rows of an
    // activity.
    std::vector<std::pair<int, SwToolkit::SharedText>> m_activityNames;
    std::uint64_t m_redrawPasses = 0;   // redraws so far
    std::uint64_t m_redrawPass = 0;     // the one under way, or 0
    SwToolkit::TValueEventObserverProxy<GridController, SelectedItemsEvent> m_selectedItems{
        this, &GridController::OnSelectedItems};
};

} // namespace Vaskel::Training
