/*
 * Connects a TFraLogEdit to the details facade. ControlsOf collects the frame's controls for
 * m_fields, while separate adapters tie the labels and edits of duration and average heart rate to
 * the facade's manual-log flag. The frame's controls must exist before construction, since their
 * pointers are read at once.
 */
#include "Programs/Trevalo/LogDetails/LogDetailsEditAdapter.h"

#include "Programs/Trevalo/LogDetails/LogEditForm.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace Vaskel::Training {

namespace {

LogFieldControls ControlsOf(TFraLogEdit* frame)
{
    // Matched by position: two controls of the same type could be swapped here and still compile.
    return {frame->txtLogname,        frame->cbxActivity,          frame->txtDistance, frame->memNotes,
            frame->dtpManualLogDate,  frame->dtpManualLogStartTime, frame->medtDuration, frame->cbxFeeling,
            frame->txtManualLogAvgHR, frame->txtRestingHR,          frame->txtWeightDuringExercise,
            frame->lblWeightUnit,     frame->lblDistanceUnit};
}

} // namespace

LogDetailsEditAdapter::LogDetailsEditAdapter(TFraLogEdit* frame)
    : m_fields(ControlsOf(frame), ApplicationLogic::Instance().GetLogDetailsFacade())
{
    ModelToolkit::IValueModel<bool>& manual = ApplicationLogic::Instance().GetLogDetailsFacade().GetManualLogModel();
    // Labels and edits share one model, so a caption follows the same flag as its edit.
    for (QLabel* label : {frame->lblDuration, frame->lblManualLogAvgHR})
        m_manualLabels.push_back(std::make_unique<BuilderToolkit::TVisibleAdapter<QLabel>>(label, &manual));
    for (QLineEdit* field : {frame->medtDuration, frame->txtManualLogAvgHR})
        m_manualFields.push_back(std::make_unique<BuilderToolkit::TVisibleAdapter<QLineEdit>>(field, &manual));
}

LogDetailsEditAdapter::~LogDetailsEditAdapter()
{
    // Last made goes first; m_fields is destroyed after this body.
    while (!m_manualFields.empty())
        m_manualFields.pop_back();
    while (!m_manualLabels.empty())
        m_manualLabels.pop_back();
}

int LogDetailsEditAdapter::GetLogId()
{
    // Asked anew at each call, so the id follows the facade.
    return ApplicationLogic::Instance().GetLogDetailsFacade().ShownLogId();
}

} // namespace Vaskel::Training
