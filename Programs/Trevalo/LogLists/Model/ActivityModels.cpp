/*
 * Asks the data side for activities by publishing events that carry pointers to local variables,
 * which whoever answers fills in before Notify returns. The answers go into two value models, and
 * a selection model built over both ties the shown log's activity id to the list of choices.
 */
#include "Programs/Trevalo/LogLists/Model/ActivityModels.h"

#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Data/ValueEvents.h"

#include <memory>
#include <string>

namespace Vaskel::ZkTools {

ActivityModels::ActivityModels()
    : m_coachHolderObserver(this, &ActivityModels::OnCoachHolder),
      m_showLogObserver(this, &ActivityModels::OnShowLog)
{
    m_logActivityId.SetModel(std::make_unique<ModelToolkit::TValueModel<int>>(0));
    m_activityChoices.SetModel(std::make_unique<ModelToolkit::TValueModel<Training::ActivityChoiceList>>());
    // The selection is given the addresses of two members declared before it; members are
    // destroyed in reverse order, so keep that declaration order.
    m_logActivitySelection.SetModel(
        std::make_unique<ModelToolkit::TMutableValueSelectionModel<int>>(&m_logActivityId, &m_activityChoices));
    Training::ActivityChoices().SetModel(&m_activityChoices, false);
}

// A model that something else has plugged in since is left in place.
ActivityModels::~ActivityModels()
{
    // Readers of the choices outlive this object (they are function statics
    // made earlier): they must not keep a borrowed model that is gone.
    if (Training::ActivityChoices().GetModel() == &m_activityChoices)
        Training::ActivityChoices().SetModel(nullptr, false);
}

void ActivityModels::LoadActivities(Training::ActivityChoiceList& out)
{
    std::vector<ValueEvents::ActivityData> activities;
    bool answered = false;
    ValueEvents::GetActivitiesEvent::Instance();
    ValueEvents::GetActivitiesEvent::Publisher().Notify(
        ValueEvents::GetActivitiesEvent(ValueEvents::GetActivities{&answered, &activities}));
    // The flag tells an unanswered request from a coach with no activities.
    if (!answered)
        return;
    for (const ValueEvents::ActivityData& activity : activities)
        out.emplace_back(activity.ID, activity.Name);
}

void ActivityModels::OnCoachHolder(const ValueEvents::CoachHolderEvent&)
{
    // Starts empty because LoadActivities appends; an unanswered request therefore clears the old
    // choices.
    Training::ActivityChoiceList choices;
    LoadActivities(choices);
    // Set even when equal: every selection over the choices rebuilds its list.
    m_activityChoices.SetValue(choices);
}

void ActivityModels::OnShowLog(const ValueEvents::ShowLogEvent& event)
{
    // Stays -1 when the request goes unanswered.
    int activityId = -1;
    std::string name;
    ValueEvents::GetLogActivityEvent::Instance();
    ValueEvents::GetLogActivityEvent::Publisher().Notify(
        ValueEvents::GetLogActivityEvent(ValueEvents::GetLogActivity{&activityId, &name, event.Value().logId}));
    m_logActivityId.SetValue(activityId);
}

} // namespace Vaskel::ZkTools
