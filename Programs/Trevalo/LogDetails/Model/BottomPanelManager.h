#pragma once
// BottomPanelManager: answers every log-details refresh with ShowLog, so
// that the bottom area brings the details forward. A member of the
// application logic root, made after the details model, so that the model
// has bound the log when ShowLog goes out. Main thread; not copyable.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"

namespace Vaskel::Training {

class BottomPanelManager {
public:
    BottomPanelManager() = default;
    BottomPanelManager(const BottomPanelManager&) = delete;
    BottomPanelManager& operator=(const BottomPanelManager&) = delete;

private:
    void OnRefreshLogDetails(const RefreshLogDetailsEvent& event);

    SwToolkit::TValueEventObserverProxy<BottomPanelManager, RefreshLogDetailsEvent> m_refreshLogDetails{
        this, &BottomPanelManager::OnRefreshLogDetails};
};

} // namespace Vaskel::Training
