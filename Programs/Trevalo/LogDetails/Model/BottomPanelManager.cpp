#include "Programs/Trevalo/LogDetails/Model/BottomPanelManager.h"

#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

namespace Vaskel::Training {

void BottomPanelManager::OnRefreshLogDetails(const RefreshLogDetailsEvent&)
{
    ValueEvents::ShowLogEvent::Instance();
    ValueEvents::ShowLogEvent::Publisher().Notify(ValueEvents::ShowLogEvent(ValueEvents::ShowLog{0}));
}

} // namespace Vaskel::Training
