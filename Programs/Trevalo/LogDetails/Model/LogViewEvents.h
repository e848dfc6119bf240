#pragma once
// The events through which a selection in the navigator reaches the log
// views, and through which the shown log's details announce themselves.
//
// SelectedLogs: the ids of the selected logs, in selection order (the graph
// draws them). SelectedItems: one grid row per selected item, published by
// the navigator and the main form after ItemController::SelectLogs; a log's
// row may be its type and ID alone (SelectedRows), and the grid controller
// completes the log rows. ShowLog: the bottom area brings
// the log details of the log forward (the activity models read its id). LogChanged: the
// shown log was bound again; views re-read what they do not follow by
// themselves. All are published on the main thread, by value.
#include "Common/SWToolkit/ValueEvent.h"
#include "Programs/Trevalo/LogDetails/Model/SelectedRows.h"

#include <vector>

namespace Vaskel::Training {

struct SelectedLogs {
    std::vector<int> logIds;
};
using SelectedLogsEvent = SwToolkit::TValueEvent<SelectedLogs>;

struct SelectedItems {
    SelectedRows rows;
};
using SelectedItemsEvent = SwToolkit::TValueEvent<SelectedItems>;

} // namespace Vaskel::Training

namespace Vaskel::ValueEvents {

struct ShowLog {
    int logId;
};
using ShowLogEvent = SwToolkit::TValueEvent<ShowLog>;

// The navigator selected items (count) with these logs among them, in
// selection order; the main form brings the bottom log list forward.
struct MultiselectedItems {
    int count;
    std::vector<int> logIds;
};
using MultiselectedItemsEvent = SwToolkit::TValueEvent<MultiselectedItems>;

struct LogChanged {};
using LogChangedEvent = SwToolkit::TValueEvent<LogChanged>;

} // namespace Vaskel::ValueEvents
