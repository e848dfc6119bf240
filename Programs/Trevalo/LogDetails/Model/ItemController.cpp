/*
 * Announces a selection of logs as events: a lone id goes out for the details first, then the
 * whole list, which is published even when it is empty.
 */
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"

#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

namespace Vaskel::Training {

void ItemController::SelectLogs(const std::vector<int>& logIds)
{
    if (logIds.size() == 1) {
        RefreshLogDetailsEvent::Instance();
        RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{logIds.front()}));
    }
    SelectedLogsEvent::Instance();
    SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{logIds}));
}

} // namespace Vaskel::Training
