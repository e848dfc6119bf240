/*
 * Gives the editors a fixed set of getters over one HolderImp. Each call is passed straight on,
 * and the zone number in a getter's name becomes an argument counted from 1. The models come back
 * as non-owning pointers, the two ids as plain values.
 */
#pragma once
// The process-wide plan models (TSingleton<Holder>::Instance): the editors
// bind to these once; CreatePlanModels re-plugs them onto another plan.
// Every model returned lives as long as the holder. Main thread only.
#include "Common/SWToolkit/Singleton.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolderImp.h"

#include <memory>

namespace Vaskel::Models::Plan {

class Holder : public SwToolkit::TSingleton<Holder> {
public:
    ModelToolkit::TMutableValueSelectionModel<int>* GetTeamSelectionModel() { return m_imp->GetTeamSelectionModel(); }
    ModelToolkit::TMutableValueSelectionModel<int>* GetAthleteSelectionModel() { return m_imp->GetAthleteSelectionModel(); }
    // A copy taken at the call, so it does not follow later selections. The "No Teams" entry has
    // the id -1.
    int GetTeamId() { return m_imp->GetTeamId(); }
    // "All Athletes" has the id -1 and "No Athletes" -2; neither is the id of a row.
    int GetAthleteId() { return m_imp->GetAthleteId(); }
    ModelToolkit::ITextModel* GetHRZone1TextModel() { return m_imp->GetHRZoneTextModel(1); }
    ModelToolkit::ITextModel* GetHRZone2TextModel() { return m_imp->GetHRZoneTextModel(2); }
    ModelToolkit::ITextModel* GetHRZone3TextModel() { return m_imp->GetHRZoneTextModel(3); }
    ModelToolkit::ITextModel* GetHRZone4TextModel() { return m_imp->GetHRZoneTextModel(4); }
    ModelToolkit::ITextModel* GetHRZone5TextModel() { return m_imp->GetHRZoneTextModel(5); }
    ModelToolkit::ITextModel* GetHRZone1DurationTextModel() { return m_imp->GetHRZoneDurationTextModel(1); }
    ModelToolkit::ITextModel* GetHRZone2DurationTextModel() { return m_imp->GetHRZoneDurationTextModel(2); }
    ModelToolkit::ITextModel* GetHRZone3DurationTextModel() { return m_imp->GetHRZoneDurationTextModel(3); }
    ModelToolkit::ITextModel* GetHRZone4DurationTextModel() { return m_imp->GetHRZoneDurationTextModel(4); }
    ModelToolkit::ITextModel* GetHRZone5DurationTextModel() { return m_imp->GetHRZoneDurationTextModel(5); }
    // There is no zone 6 getter among the zone texts above, yet this duration counts towards the
    // total like the other five.
    ModelToolkit::ITextModel* GetHRZone6DurationTextModel() { return m_imp->GetHRZoneDurationTextModel(6); }
    // HolderImp::OnCheckDurationSum writes the sum of the six durations here once one of them has
    // changed.
    ModelToolkit::IValueModel<double>* GetTotalDurationModel() { return m_imp->GetTotalDurationModel(); }
    ModelToolkit::ITextModel* GetDistanceTextModel() { return m_imp->GetDistanceTextModel(); }
    ModelToolkit::ITextModel* GetNotesTextModel() { return m_imp->GetNotesTextModel(); }
    ModelToolkit::ISelectionModel* GetActivitySelectionModel() { return m_imp->GetActivitySelectionModel(); }
    ModelToolkit::ISelectionModel* GetTrainingEffectSelectionModel() { return m_imp->GetTrainingEffectSelectionModel(); }
    ModelToolkit::ITextModel* GetDistanceUnitTextModel() { return m_imp->GetDistanceUnitTextModel(); }

private:
    // Lets the singleton base use the private constructor, which keeps other code from creating a
    // second set of models.
    friend class SwToolkit::TSingleton<Holder>;
    Holder();

    // Set in the constructor and used by the getters without a null check. Replacing it would
    // leave the editors with dangling model pointers.
    std::unique_ptr<HolderImp> m_imp;
};

} // namespace Vaskel::Models::Plan
