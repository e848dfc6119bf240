#pragma once
// StagedLogEdits: the edits of the log edit and hand-entered log dialogs,
// held apart from the shown log until the user confirms them. Each staged
// model starts with the shown log's value and refuses what the shown log's
// own model would refuse (its range, a text that is no number), so a
// dialog's commit group fails on the same fields as it would on the log.
// Only Commit writes the staged values into the details models (and so into
// the log's fields) and has the facade save the log: a Cancel, a closed
// window or a commit with a refused field leaves the log and its file as
// they were.
//
// Made by a dialog's adapter after the facade bound the log for editing
// (LogDetailsFacade::Rebind); the facade must outlive it. Main thread only;
// not copyable.
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Programs/Trevalo/LogDetails/Model/CheckedNumberText.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"

#include <string>

namespace Vaskel::Training {

// Accepts what another model accepts.
template <class T>
class LikeModelAcceptor : public SwToolkit::IFunction1<bool, T> {
public:
    explicit LikeModelAcceptor(const ModelToolkit::IValueModel<T>* model) : m_model(model) {}
    bool Call(T value) override { return m_model->Accepts(value); }

private:
    const ModelToolkit::IValueModel<T>* m_model;   // not owned
};

// A staged copy of one value model: its value at construction, its acceptor.
template <class T>
class StagedValue {
public:
    explicit StagedValue(ModelToolkit::IValueModel<T>& target)
        : m_target(&target), m_acceptor(&target), m_value(target.GetValue(), &m_acceptor) {}

    ModelToolkit::TValueModel<T>& Model() { return m_value; }
    // The target takes the staged value when it differs.
    void Apply()
    {
        if (!(m_target->GetValue() == m_value.GetValue()))
            m_target->SetValue(m_value.GetValue());
    }

private:
    ModelToolkit::IValueModel<T>* m_target;   // not owned
    LikeModelAcceptor<T> m_acceptor;
    ModelToolkit::TValueModel<T> m_value;
};

class StagedLogEdits {
public:
    using Distance = LogDetailsFacade::Distance;
    using Weight = LogDetailsFacade::Weight;

    explicit StagedLogEdits(LogDetailsFacade& facade);
    ~StagedLogEdits();
    StagedLogEdits(const StagedLogEdits&) = delete;
    StagedLogEdits& operator=(const StagedLogEdits&) = delete;

    // Writes every staged value into the shown log's models, then commits
    // the log edits through the facade (athleteId -1 keeps the athlete).
    // False when the log could not be saved.
    bool Commit(int athleteId, const std::string& athleteName);

private:
    LogDetailsFacade& m_facade;
    StagedValue<std::string> m_logName;
    StagedValue<int> m_activityId;
    StagedValue<double> m_distance;
    StagedValue<std::string> m_notes;
    StagedValue<double> m_startTime;
    StagedValue<double> m_duration;
    StagedValue<int> m_feeling;
    StagedValue<int> m_avgHr;
    StagedValue<int> m_restingHr;
    StagedValue<double> m_logWeight;

public:
    // What the dialogs bind, named as the facade's edit models.
    ModelToolkit::TValueTextModel<std::string> m_editLogNameText;
    ModelToolkit::TMutableValueSelectionModel<int> m_activitySelection;
    CheckedUnitText<double, Distance> m_editDistanceText;
    ModelToolkit::TValueTextModel<std::string> m_editNotesText;
    ModelToolkit::IValueModel<double>& m_startTimeValue;
    ModelToolkit::IValueModel<double>& m_durationValue;
    ModelToolkit::TMutableValueSelectionModel<int> m_feelingSelection;
    CheckedValueText<int> m_editAvgHrText;
    CheckedValueText<int> m_editRestingHrText;
    CheckedUnitText<double, Weight> m_editWeightText;
};

} // namespace Vaskel::Training
