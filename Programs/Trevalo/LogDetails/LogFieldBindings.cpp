/*
 * Connects the log fields of a dialog to staged values, with date and time sharing one adapter.
 * While the user edits, Commit passes a changed control on to its adapter; when the group is
 * refused, RangeFieldOf turns the refused control into the range to name in the message. Controls
 * are told apart by pointer, so both methods recognise only the very widgets given to the
 * constructor.
 */
#include "Programs/Trevalo/LogDetails/LogFieldBindings.h"

namespace Vaskel::Training {

LogFieldBindings::LogFieldBindings(const LogFieldControls& controls, LogDetailsFacade& facade)
    : m_controls(controls), m_staged(facade)
{
    const int group = LogEditGroup;
    StagedLogEdits& staged = m_staged;
    m_name = std::make_unique<Edit>(controls.name, &staged.m_editLogNameText, group);
    m_activity = std::make_unique<Choice>(controls.activity, &staged.m_activitySelection, group);
    m_distance = std::make_unique<Edit>(controls.distance, &staged.m_editDistanceText, group);
    m_notes = std::make_unique<Memo>(controls.notes, &staged.m_editNotesText, group);
    // One adapter serves both pickers because date and time are two parts of the single
    // m_startTimeValue. It is also the one staged field bound without the commit group.
    m_startTime = std::make_unique<BuilderToolkit::TCommittingDateTimePickerAdapter>(controls.date, controls.startTime,
                                                                                     &staged.m_startTimeValue);
    m_duration = std::make_unique<BuilderToolkit::TCommittingMaskEditAdapter<QLineEdit, double>>(
        controls.duration, &staged.m_durationValue, group);
    m_feeling = std::make_unique<Choice>(controls.feeling, &staged.m_feelingSelection, group);
    m_avgHr = std::make_unique<Edit>(controls.avgHr, &staged.m_editAvgHrText, group);
    m_restingHr = std::make_unique<Edit>(controls.restingHr, &staged.m_editRestingHrText, group);
    m_weight = std::make_unique<Edit>(controls.weight, &staged.m_editWeightText, group);
    // The unit texts are bound to the facade itself, not to the staged copy, so the facade must
    // outlive these bindings.
    m_weightUnit = std::make_unique<Label>(controls.weightUnit, &facade.m_weightUnitText);
    m_distanceUnit = std::make_unique<Label>(controls.distanceUnit, &facade.m_distanceUnitText);
}

LogFieldBindings::~LogFieldBindings()
{
    // The adapters go in the reverse order of their making, and all before m_staged, whose models
    // they were given by address.
    m_distanceUnit.reset();
    m_weightUnit.reset();
    m_weight.reset();
    m_restingHr.reset();
    m_avgHr.reset();
    m_feeling.reset();
    m_duration.reset();
    m_startTime.reset();
    m_notes.reset();
    m_distance.reset();
    m_activity.reset();
    m_name.reset();
}

void LogFieldBindings::Commit(QObject* control)
{
    const LogFieldControls& c = m_controls;
    if (control == c.name)
        m_name->Commit();
    else if (control == c.distance)
        m_distance->Commit();
    else if (control == c.notes)
        m_notes->Commit();
    else if (control == c.date || control == c.startTime)
        m_startTime->Commit();
    else if (control == c.duration)
        m_duration->Commit();
    else if (control == c.avgHr)
        m_avgHr->Commit();
    else if (control == c.restingHr)
        m_restingHr->Commit();
    else if (control == c.weight)
        m_weight->Commit();
}

std::optional<RangeField> LogFieldBindings::RangeFieldOf(const QWidget* control) const
{
    const LogFieldControls& c = m_controls;
    if (control == c.restingHr)
        return RangeField::RestingHr;
    if (control == c.avgHr)
        return RangeField::AvgHr;
    if (control == c.weight)
        return RangeField::Weight;
    if (control == c.distance)
        return RangeField::Distance;
    return std::nullopt;
}

} // namespace Vaskel::Training
