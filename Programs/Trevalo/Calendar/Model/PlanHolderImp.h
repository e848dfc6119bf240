#pragma once
// The plan models: one set of value, text and selection models through
// which the plan editors show and edit one plan row (a plan on the calendar
// or a plan of a training program), re-plugged onto another row by
// CreatePlanModels, and the team and athlete pick lists used when a plan is
// scheduled. Stored units are seconds and metres; the texts show whole
// minutes and the user's distance unit.
//
// Every statement binds its values. A requested team or athlete that is not
// in its list selects none ("No Teams", "All Athletes"), so that no earlier
// plan's target is kept.
//
// Subscribes to its events while it lives. Main thread only; not copyable.
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/MemberObserverProxy.h"
#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Common/SWToolkit/PluggableTextModel.h"
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Programs/Trevalo/Calendar/Model/PlanEvents.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Models::Plan {

// Accepts a text that its value text model would store: the text passes the
// text acceptor and, read and converted to the stored unit, the stored
// value's acceptor. So an edit refuses what the model would refuse, while
// it is typed and before anything is committed.
template <class T, class Unit>
class TStoredTextAcceptor : public SwToolkit::IFunction1<bool, const char*> {
public:
    TStoredTextAcceptor(SwToolkit::IFunction1<bool, const char*>* text, SwToolkit::IFunction1<bool, T>* value)
        : m_text(text), m_value(value)
    {
    }

    bool Call(const char* text) override
    {
        if (!m_text->Call(text))
            return false;
        T value {};
        SwToolkit::ParseString<T>(value, text, false);
        return m_value->Call(Unit::ToStored(value));
    }

private:
    SwToolkit::IFunction1<bool, const char*>* m_text;   // not owned
    SwToolkit::IFunction1<bool, T>* m_value;           // not owned
};

class HolderImp {
public:
    using Choices = std::vector<std::pair<int, std::string>>;

    HolderImp();
    ~HolderImp();
    HolderImp(const HolderImp&) = delete;
    HolderImp& operator=(const HolderImp&) = delete;

    // Reloads both pick lists for the coach of the record.
    void Notify(const ValueEvents::PlanModelsConfigValueEvent& event);
    // The athletes of the team (-1: every athlete and user the coach owns),
    // selecting athleteId or, when it is not listed, the list's head.
    void LoadAthletes(int teamId, int athleteId);

    ModelToolkit::TMutableValueSelectionModel<int>* GetTeamSelectionModel() { return &m_teamSelection; }
    ModelToolkit::TMutableValueSelectionModel<int>* GetAthleteSelectionModel() { return &m_athleteSelection; }
    int GetTeamId() const { return m_teamId.GetValue(); }
    int GetAthleteId() const { return m_athleteId.GetValue(); }
    // Zones 1..5.
    ModelToolkit::ITextModel* GetHRZoneTextModel(int zone) { return &m_hrZoneTexts.at(zone - 1); }
    // Zones 1..6, in whole minutes.
    ModelToolkit::ITextModel* GetHRZoneDurationTextModel(int zone) { return &m_zoneDurationTexts.at(zone - 1); }
    ModelToolkit::IValueModel<double>* GetTotalDurationModel() { return &m_totalDuration; }
    ModelToolkit::ITextModel* GetDistanceTextModel() { return &m_distanceText; }
    ModelToolkit::ITextModel* GetNotesTextModel() { return &m_notes; }
    ModelToolkit::ISelectionModel* GetActivitySelectionModel() { return &m_activity; }
    ModelToolkit::ISelectionModel* GetTrainingEffectSelectionModel() { return &m_trainingEffectChoice; }
    ModelToolkit::ITextModel* GetDistanceUnitTextModel() { return &m_distanceUnitText; }

private:
    void OnTeamChanged(const ModelToolkit::IValueModel<int>::Event&);
    void OnAthleteChanged(const ModelToolkit::IValueModel<int>::Event&) {}
    void OnCheckDurationSum(const ValueEvents::CheckDurationSumEvent&);
    void OnCreatePlanModels(const ValueEvents::CreatePlanModelsEvent& event);
    void OnConfig(const ValueEvents::PlanModelsConfigValueEvent& event) { Notify(event); }
    std::array<int, 6> ReadDurations() const;

    using IntObserver = SwToolkit::TMemberObserverProxy<HolderImp, const ModelToolkit::IValueModel<int>::Event&>;
    IntObserver m_teamObserver{this, &HolderImp::OnTeamChanged};
    IntObserver m_athleteObserver{this, &HolderImp::OnAthleteChanged};

    Db::TADOQuery* m_query = nullptr;   // not owned; null until the first configuration
    int m_coachId = -1;
    ModelToolkit::TValueModel<int> m_teamId{-1};
    ModelToolkit::TValueModel<int> m_athleteId{-1};
    ModelToolkit::TValueModel<Choices> m_teamChoices;
    ModelToolkit::TValueModel<Choices> m_athleteChoices;
    ModelToolkit::TMutableValueSelectionModel<int> m_teamSelection{&m_teamId, &m_teamChoices};
    ModelToolkit::TMutableValueSelectionModel<int> m_athleteSelection{&m_athleteId, &m_athleteChoices};
    ModelToolkit::TTextAcceptor<char> m_digitAcceptor{"0123456789", true};
    ModelToolkit::TRangeAcceptor<double> m_distanceAcceptor{0.0, 10000000.0};
    ModelToolkit::TRangeAcceptor<int> m_durationAcceptor{0, 32400};
    TStoredTextAcceptor<int, ZkTools::TMinuteSecConverter<>> m_durationTextAcceptor{&m_digitAcceptor,
                                                                                  &m_durationAcceptor};
    TStoredTextAcceptor<double, Units::TDistanceUnit<>> m_distanceTextAcceptor{
        &SwToolkit::LocaleSettings::Instance().NumberAcceptor(), &m_distanceAcceptor};
    std::array<ModelToolkit::TPluggableValueModel<int>, 5> m_hrZones;
    std::array<ModelToolkit::TPluggableTextModel, 5> m_hrZoneTexts;
    std::array<ModelToolkit::TPluggableValueModel<int>, 6> m_zoneDurations;
    std::array<ModelToolkit::TPluggableTextModel, 6> m_zoneDurationTexts;
    ModelToolkit::TPluggableValueModel<double> m_totalDuration;
    ModelToolkit::TPluggableValueModel<double> m_distance;
    ModelToolkit::TPluggableTextModel m_distanceText;
    ModelToolkit::TPluggableSelectionModel m_activity;
    ModelToolkit::TPluggableSelectionModel m_trainingEffectChoice;
    ModelToolkit::TPluggableTextModel m_notes;
    ModelToolkit::TPluggableTextModel m_distanceUnitText;
    std::array<int, 6> m_lastDurations{};

    // Last: no event reaches a half-built holder.
    SwToolkit::TValueEventObserverProxy<HolderImp, ValueEvents::CheckDurationSumEvent> m_durationSumObserver{
        this, &HolderImp::OnCheckDurationSum};
    SwToolkit::TValueEventObserverProxy<HolderImp, ValueEvents::CreatePlanModelsEvent> m_createObserver{
        this, &HolderImp::OnCreatePlanModels};
    SwToolkit::TValueEventObserverProxy<HolderImp, ValueEvents::PlanModelsConfigValueEvent> m_configObserver{
        this, &HolderImp::OnConfig};
};

} // namespace Vaskel::Models::Plan
