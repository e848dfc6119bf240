/*
 * Fits the manual log frame to the shared field bindings and reaches the log through the facade of
 * ApplicationLogic, so its calls concern whichever log is shown there at the time.
 */
#include "Programs/Trevalo/LogDetails/ManualLogEditAdapter.h"

#include "Programs/Trevalo/LogDetails/ManualLogForm.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace Vaskel::Training {

ManualLogEditAdapter::ManualLogEditAdapter(TfraCreateManualLog* frame)
{
    // The staged models copy the log's values as the edit binding gives them.
    Rebind();
    // Filled by position, so the order must follow the members of LogFieldControls. Neighbours
    // such as average heart rate, resting heart rate and weight have the same type: swapping two
    // of them would still compile and bind the wrong fields.
    const LogFieldControls controls{frame->txtName,          frame->cbxManualLogActivity, frame->txtManualLogDistance,
                                    frame->memNotes,         frame->dtpManualLogDate,     frame->dtpManualLogStartTime,
                                    frame->medtDuration,     frame->cbxManualFeeling,     frame->txtManualLogAvgHR,
                                    frame->txtManualRestHr,  frame->txtManualWeight,      frame->lblManualWeightUnit,
                                    frame->lblDistanceUnit};
    m_fields = std::make_unique<LogFieldBindings>(controls, ApplicationLogic::Instance().GetLogDetailsFacade());
}

ManualLogEditAdapter::~ManualLogEditAdapter() = default;

void ManualLogEditAdapter::Rebind()
{
    ApplicationLogic::Instance().GetLogDetailsFacade().Rebind();
}

int ManualLogEditAdapter::GetLogId()
{
    return ApplicationLogic::Instance().GetLogDetailsFacade().ShownLogId();
}

} // namespace Vaskel::Training
