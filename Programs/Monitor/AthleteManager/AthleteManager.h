#pragma once
// AthleteManager: the process-wide face of the athlete register. Windows
// bind to its models (per athlete id, -1 for the athlete being edited or
// created) and publish events; the implementation turns them into the
// application manager's events. Built on first use, after the application
// data is loaded. User-interface thread only; not copyable.
#include "Programs/Monitor/AthleteManager/AthleteManagerImp.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Monitor {

class AthleteManager : public SwToolkit::TSingleton<AthleteManager>, private SwToolkit::NoCopy {
public:
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;

    ModelToolkit::ITextModel& NameModel(int athleteId) { return m_imp->NameModel(athleteId); }
    Model<int>& MaxHrModel(int athleteId) { return m_imp->MaxHrModel(athleteId); }
    Model<int>& Zone1Model(int athleteId) { return m_imp->ZoneModel(1, athleteId); }
    Model<int>& Zone2Model(int athleteId) { return m_imp->ZoneModel(2, athleteId); }
    Model<int>& Zone3Model(int athleteId) { return m_imp->ZoneModel(3, athleteId); }
    Model<int>& Zone4Model(int athleteId) { return m_imp->ZoneModel(4, athleteId); }
    Model<int>& Zone5Model(int athleteId) { return m_imp->ZoneModel(5, athleteId); }
    Model<int>& ZoneModel(int zone, int athleteId) { return m_imp->ZoneModel(zone, athleteId); }
    Model<int>& BeltIdModel(int athleteId) { return m_imp->BeltIdModel(athleteId); }
    Model<int>& CurrentHrModel(int athleteId) { return m_imp->CurrentHrModel(athleteId); }

    Model<double>& WeightModel() { return m_imp->WeightModel(); }
    Model<int>& HeightModel() { return m_imp->HeightModel(); }
    Model<bool>& SmokerModel() { return m_imp->SmokerModel(); }
    Model<bool>& MetricUnitsModel() { return m_imp->MetricUnitsModel(); }
    ModelToolkit::ISelectionModel& YearOfBirthSelection() { return m_imp->YearOfBirthSelection(); }
    ModelToolkit::ISelectionModel& ActivityLevelSelection() { return m_imp->ActivityLevelSelection(); }
    ModelToolkit::ISelectionModel& GenderSelection() { return m_imp->GenderSelection(); }

    Model<bool>& EditExistingModel() { return m_imp->EditExistingModel(); }
    Model<bool>& ManagerEditEnabledModel() { return m_imp->ManagerEditEnabledModel(); }
    Model<bool>& MonitorEditEnabledModel() { return m_imp->MonitorEditEnabledModel(); }
    Model<int>& SelectedAthleteModel() { return m_imp->SelectedAthleteModel(); }
    SwToolkit::IFunction1<bool, int>& RemoveAthleteFunction() { return m_imp->RemoveAthleteFunction(); }

private:
    friend class SwToolkit::TSingleton<AthleteManager>;
    AthleteManager() : m_imp(std::make_unique<AthleteManagerImp>()) {}
    ~AthleteManager() = default;

    std::unique_ptr<AthleteManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
