/*
 * Forwards the application manager's public calls to its implementation object, which owns the
 * models and function objects handed out here by reference. The constructor creates the message
 * handler and then the implementation, so m_imp is set before a forwarding call can run. Laps,
 * zones and bands are counted from 1 by callers and turned into array indexes here.
 */
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <stdexcept>

namespace Vaskel::Monitor {

ApplicationManager::ApplicationManager()
{
    // The message handler is made first so that it is destroyed after the
    // manager, whose destruction still tells the diary that the monitor closed.
    try {
        MonitorMessageHandler::Instance();
    } catch (const std::exception& error) {
        // A handler that cannot be made is only logged, so the monitor still starts.
        DebugTrace() << "Message handler not available: " << error.what() << "\n";
    }
    m_imp = std::make_unique<ApplicationManagerImp>();
}
// Defaulted here because the header only declares ApplicationManagerImp, and deleting it needs the
// complete type.
ApplicationManager::~ApplicationManager() = default;

void ApplicationManager::SetApplicationFolder(const std::string& folder) { m_imp->SetApplicationFolder(folder); }
void ApplicationManager::LoadManagerFile(const std::string& path) { m_imp->LoadManagerFile(path); }
// Copies the record into athlete when the id is found; otherwise athlete is left as it was.
bool ApplicationManager::FindAthlete(int athleteId, AthleteData& athlete) { return m_imp->FindAthlete(athleteId, athlete); }
std::string ApplicationManager::SessionFolder() { return m_imp->SessionFolder(); }
void ApplicationManager::SaveApplicationData() { m_imp->SaveApplicationData(); }
// The belt athleteId already holds does not count as taken; an athleteId of 0 makes no exception.
bool ApplicationManager::ValidateBeltIdFor(int beltId, int athleteId) { return m_imp->ValidateBeltIdFor(beltId, athleteId); }

// The trailing return type is looked up inside the class, so Model and AthleteList need no
// qualification.
auto ApplicationManager::MonitorAthletesModel() -> Model<AthleteList>& { return m_imp->monitorAthletes; }
auto ApplicationManager::ManagerAthletesModel() -> Model<AthleteList>& { return m_imp->managerAthletes; }
auto ApplicationManager::PairedAthletesModel() -> Model<AthleteList>& { return m_imp->pairedAthletes; }
ModelToolkit::ISelectionModel& ApplicationManager::AssignAthleteSelection() { return m_imp->assignAthleteSelection; }
auto ApplicationManager::AssignBeltModel() -> Model<int>& { return m_imp->assignBelt; }
auto ApplicationManager::ManagerLinkModel() -> Model<bool>& { return m_imp->managerLink; }
auto ApplicationManager::IsCorvaneModel() -> Model<bool>& { return m_imp->isCorvane; }
auto ApplicationManager::ManagerCoachIdModel() -> Model<int>& { return m_imp->managerCoachId; }
// Lap 1 is index 0. Lap 0 would turn into a huge unsigned index, for which at() throws
// std::out_of_range instead of reading outside the array.
ModelToolkit::ITextModel& ApplicationManager::LapDescModel(int lap) { return m_imp->lapDescs.at(std::size_t(lap - 1)); }
// Zones 1 to 5 become indexes 0 to 4, with the same range check by at().
auto ApplicationManager::TargetHrZoneModel(int zone) -> Model<int>& { return m_imp->targetZones.at(std::size_t(zone - 1)); }
// Bands 1 to 6 become indexes 0 to 5. There is one colour band more than there are target zones.
auto ApplicationManager::GeneralZoneColorModel(int band) -> Model<int>&
{
    return m_imp->generalColors.at(std::size_t(band - 1));
}
auto ApplicationManager::IndividualZoneColorModel(int band) -> Model<int>&
{
    return m_imp->individualColors.at(std::size_t(band - 1));
}
auto ApplicationManager::MainFormSizeModel() -> Model<MainFormSizeData>& { return m_imp->mainFormSize; }
auto ApplicationManager::GridSizeModel() -> Model<GridSizeData>& { return m_imp->gridSize; }
auto ApplicationManager::HrShowModeModel() -> Model<int>& { return m_imp->hrShowMode; }
auto ApplicationManager::ShowColorsModel() -> Model<bool>& { return m_imp->showColors; }
auto ApplicationManager::ShowGeneralZonesModel() -> Model<bool>& { return m_imp->showGeneralZones; }
auto ApplicationManager::YearOfBirthChoices() -> Model<std::vector<std::pair<int, std::string>>>&
{
    return m_imp->yearOfBirthChoices;
}
auto ApplicationManager::ActivityLevelChoices() -> Model<std::vector<std::pair<double, std::string>>>&
{
    return m_imp->activityLevelChoices;
}
auto ApplicationManager::SessionFilesModel() -> Model<std::vector<MonitorFileData>>& { return m_imp->sessionFiles; }
auto ApplicationManager::SessionFileCountModel() -> Model<int>& { return m_imp->sessionFileCount; }
// The function object belongs to m_imp, so a form may use the reference only while the manager
// lives.
SwToolkit::IFunction1<bool, std::string>& ApplicationManager::SessionNameFreeCheck()
{
    return m_imp->sessionNameFreeCheck;
}
SwToolkit::IFunction2<bool, std::string, std::string>& ApplicationManager::RenameAllowedCheck()
{
    return m_imp->renameAllowedCheck;
}
SwToolkit::IFunction1<bool, int>& ApplicationManager::BeltIdValidator() { return m_imp->beltIdValidator; }
SwToolkit::IFunction1<bool, int>& ApplicationManager::HrValueValidator() { return m_imp->hrValueValidator; }

} // namespace Vaskel::Monitor
