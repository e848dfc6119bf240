/*
 * The constructor copies ten values of the details model into staged models and sets the dialogs'
 * text and selection models on those copies. Edits therefore stay here until Commit applies them
 * and asks the facade to save.
 */
#include "Programs/Trevalo/LogDetails/Model/StagedLogEdits.h"

#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

namespace Vaskel::Training {

// The text and selection models keep to the staged values' addresses, so the staged members must
// stay declared before them in the class. The feeling choices are the facade's own list, not a
// copy.
StagedLogEdits::StagedLogEdits(LogDetailsFacade& facade)
    : m_facade(facade),
      m_logName(facade.m_details->m_logName),
      m_activityId(facade.m_details->m_activityId),
      m_distance(facade.m_details->m_distance),
      m_notes(facade.m_details->m_logNotes),
      m_startTime(facade.m_details->m_startTime),
      m_duration(facade.m_details->m_duration),
      m_feeling(facade.m_details->m_feeling),
      m_avgHr(facade.m_details->m_avgHr),
      m_restingHr(facade.m_details->m_restingHr),
      m_logWeight(facade.m_details->m_logWeight),
      m_editLogNameText(&m_logName.Model()),
      m_activitySelection(&m_activityId.Model(), &ActivityChoices()),
      m_editDistanceText(&m_distance.Model(), 2),
      m_editNotesText(&m_notes.Model()),
      m_startTimeValue(m_startTime.Model()),
      m_durationValue(m_duration.Model()),
      m_feelingSelection(&m_feeling.Model(), &facade.m_feelingChoices),
      m_editAvgHrText(&m_avgHr.Model()),
      m_editRestingHrText(&m_restingHr.Model()),
      m_editWeightText(&m_logWeight.Model(), 1)
{
}

StagedLogEdits::~StagedLogEdits() = default;

// All values must be in the details models before the facade saves. Apply skips a value equal to
// the target's, so unchanged fields are not set again. A false result does not take the applied
// values back.
bool StagedLogEdits::Commit(int athleteId, const std::string& athleteName)
{
    m_logName.Apply();
    m_activityId.Apply();
    m_distance.Apply();
    m_notes.Apply();
    m_startTime.Apply();
    m_duration.Apply();
    m_feeling.Apply();
    m_avgHr.Apply();
    m_restingHr.Apply();
    m_logWeight.Apply();
    return m_facade.CommitLogEdits(athleteId, athleteName);
}

} // namespace Vaskel::Training
