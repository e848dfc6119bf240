/*
 * Turns each refresh of the log details into a ShowLog notification that carries the same log id.
 */
#include "Programs/Trevalo/LogDetails/Model/BottomPanelManager.h"

#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

namespace Vaskel::Training {

void BottomPanelManager::OnRefreshLogDetails(const RefreshLogDetailsEvent& event)
{
    ValueEvents::ShowLogEvent::Instance();
    ValueEvents::ShowLogEvent::Publisher().Notify(ValueEvents::ShowLogEvent(ValueEvents::ShowLog{event.Value().logId}));
}

} // namespace Vaskel::Training
