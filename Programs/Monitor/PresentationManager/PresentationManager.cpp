/*
 * Hands the monitor's forms the models held by the application, athlete and session managers. Each
 * forwarding method looks up the manager's instance and returns a reference to that manager's own
 * model, so a form binds to the original and no copy has to be kept in step here. Athlete ids and
 * band numbers are passed on as given. The view state itself lives in PresentationManagerImp,
 * which the constructor builds.
 */
#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/SessionManager/SessionManager.h"

namespace Vaskel::Monitor {

namespace {
ApplicationManager& Application() { return ApplicationManager::Instance(); }
AthleteManager& Athletes() { return AthleteManager::Instance(); }
SessionManager& Session() { return SessionManager::Instance(); }
} // namespace

PresentationManager::PresentationManager()
{
    // Called only for its effect: the application manager's instance is fetched before the view
    // state is built, so keep this order.
    Application();
    m_imp = std::make_unique<PresentationManagerImp>();
}
PresentationManager::~PresentationManager() = default;

// Graph, lap and recording share one model, so a change through one of the three names is seen
// through the others.
auto PresentationManager::GraphEnabledModel() -> Model<bool>& { return Session().RecordingModel(); }
auto PresentationManager::LapEnabledModel() -> Model<bool>& { return Session().RecordingModel(); }
auto PresentationManager::RecordingModel() -> Model<bool>& { return Session().RecordingModel(); }
ModelToolkit::ITextModel& PresentationManager::Lap1DescModel() { return Application().LapDescModel(1); }
ModelToolkit::ITextModel& PresentationManager::Lap2DescModel() { return Application().LapDescModel(2); }
ModelToolkit::ITextModel& PresentationManager::Lap3DescModel() { return Application().LapDescModel(3); }
ModelToolkit::ITextModel& PresentationManager::AthleteNameModel(int athleteId) { return Athletes().NameModel(athleteId); }
auto PresentationManager::MaxHrModel(int athleteId) -> Model<int>& { return Athletes().MaxHrModel(athleteId); }
auto PresentationManager::CurrentHrModel(int athleteId) -> Model<int>& { return Athletes().CurrentHrModel(athleteId); }
auto PresentationManager::SessionTimeModel() -> Model<int>& { return Session().SessionTimeModel(); }
auto PresentationManager::LapTimeModel() -> Model<int>& { return Session().LapTimeModel(); }
auto PresentationManager::GeneralZoneColorModel(int band) -> Model<int>&
{
    return Application().GeneralZoneColorModel(band);
}
auto PresentationManager::IndividualZoneColorModel(int band) -> Model<int>&
{
    return Application().IndividualZoneColorModel(band);
}
auto PresentationManager::ManagerAthletesModel() -> Model<AthleteList>& { return Application().ManagerAthletesModel(); }
auto PresentationManager::MonitorAthletesModel() -> Model<AthleteList>& { return Application().MonitorAthletesModel(); }
// This is the selected athlete's model, an int rather than a flag, so a form binding to it
// receives a number.
auto PresentationManager::RemoveEnabledModel() -> Model<int>& { return Athletes().SelectedAthleteModel(); }
auto PresentationManager::ManagerEditEnabledModel() -> Model<bool>& { return Athletes().ManagerEditEnabledModel(); }
auto PresentationManager::MonitorEditEnabledModel() -> Model<bool>& { return Athletes().MonitorEditEnabledModel(); }
auto PresentationManager::SendToManagerEnabledModel() -> Model<bool>& { return Application().ManagerLinkModel(); }

} // namespace Vaskel::Monitor
