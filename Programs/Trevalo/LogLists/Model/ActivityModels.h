#pragma once
// ActivityModels: the logged-in coach's activities as (id, name) choices,
// reloaded from the data module on every ValueEvents::CoachHolder (a login,
// or an edit of the activity list), and the activity of the shown log with
// its place among the choices, kept on every ValueEvents::ShowLog.
//
// The choices are plugged (borrowed) into Training::ActivityChoices(), where
// the log details and the grid controller read them; they are unplugged
// before the models die. One process-wide instance (Instance). Main thread
// only; not copyable.
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

namespace Vaskel::ZkTools {

class ActivityModels : public SwToolkit::TSingleton<ActivityModels>, SwToolkit::NoCopy {
public:
    ActivityModels();
    ~ActivityModels();

    // Appends the logged-in coach's activities in the data module's order;
    // leaves `out` as it was when nobody answers.
    static void LoadActivities(Training::ActivityChoiceList& out);

    void OnCoachHolder(const ValueEvents::CoachHolderEvent& event);
    void OnShowLog(const ValueEvents::ShowLogEvent& event);

    SwToolkit::TValueEventObserverProxy<ActivityModels, ValueEvents::CoachHolderEvent> m_coachHolderObserver;
    SwToolkit::TValueEventObserverProxy<ActivityModels, ValueEvents::ShowLogEvent> m_showLogObserver;
    ModelToolkit::TPluggableValueModel<int> m_logActivityId;
    ModelToolkit::TPluggableValueModel<Training::ActivityChoiceList> m_activityChoices;
    ModelToolkit::TPluggableSelectionModel m_logActivitySelection;
};

} // namespace Vaskel::ZkTools
