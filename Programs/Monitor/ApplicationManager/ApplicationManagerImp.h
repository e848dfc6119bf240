/*
 * Keeps the application's current state in models and reacts to four kinds of event: listing,
 * deleting and renaming session files, and loading the manager's data. An event comes in through
 * its observer proxy, which calls the matching handler. Value models hold their own contents,
 * while pluggable ones show a source that is first a default or null model and later the coach
 * file's data. Member order matters, because C++ builds members from top to bottom and destroys
 * them in reverse.
 */
#pragma once
// The application manager's state and work; see ApplicationManager. Tests
// build one directly, the program through the singleton.
#include "Programs/Monitor/ApplicationManager/ApplicationData.h"
#include "Programs/Monitor/ApplicationManager/CoachFolders.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/PluggableTextModel.h"
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Monitor {

// One row of the session file list.
struct MonitorFileData {
    // Contains Name as its last part, so a rename has to change both fields together.
    std::string Path;              // sessions folder + Name
    // Files written within the same two-second step have equal times, so Time alone can't settle
    // their order.
    SwToolkit::time_type Time;     // last write, in two-second steps
    std::string Name;              // with its extension
};

class ApplicationManagerImp {
public:
    using AthleteList = std::vector<AthleteData>;
    template <class T>
    using Pluggable = ModelToolkit::TPluggableValueModel<T>;
    template <class T>
    using Value = ModelToolkit::TValueModel<T>;

    ApplicationManagerImp();
    ~ApplicationManagerImp();
    // The proxies and function objects below store this; copied members would go on calling the
    // object they were copied from.
    ApplicationManagerImp(const ApplicationManagerImp&) = delete;
    ApplicationManagerImp& operator=(const ApplicationManagerImp&) = delete;

    // Stores the path and nothing more: m_folders keeps its old paths, so SessionFolder still
    // gives the same answer afterwards.
    void SetApplicationFolder(const std::string& folder) { m_programFolder = folder; }
    void LoadManagerFile(const std::string& path);
    void ReadManagerFile(const std::string& path);
    bool FindAthlete(int athleteId, AthleteData& athlete);
    // Empty until m_folders has been filled, since a default path converts to an empty string.
    std::string SessionFolder() const { return m_folders.sessions.string(); }
    void SaveApplicationData();
    // Null as long as no coach file is open. Ownership stays with m_appData, so the caller must
    // not delete the pointer or keep it after m_appData is replaced.
    ApplicationData* CoachFile() { return m_appData.get(); }

    bool ValidateBeltId(int beltId);
    // As ValidateBeltId, but the athlete's own belt is no conflict.
    bool ValidateBeltIdFor(int beltId, int athleteId);
    bool ValidateHrValue(int heartRate);

    void ListSessionFiles();
    bool IsSessionFileNameFree(std::string name);
    bool IsSessionRenameAllowed(std::string current, std::string proposed);

private:
    SwToolkit::TValueEventObserverProxy<ApplicationManagerImp, ListSessionFilesEvent> m_listSessionFiles{
        this, &ApplicationManagerImp::OnListSessionFiles};
    SwToolkit::TValueEventObserverProxy<ApplicationManagerImp, LoadManagerDataEvent> m_loadManagerData{
        this, &ApplicationManagerImp::OnLoadManagerData};
    SwToolkit::TValueEventObserverProxy<ApplicationManagerImp, DeleteSessionFileEvent> m_deleteSession{
        this, &ApplicationManagerImp::OnDeleteSession};
    SwToolkit::TValueEventObserverProxy<ApplicationManagerImp, RenameSessionFileEvent> m_renameFile{
        this, &ApplicationManagerImp::OnRenameFile};
    std::filesystem::path m_programFolder;
    CoachFolders m_folders;
    // Sources until the coach file is open.
    ModelToolkit::TValueModel<MainFormSizeData> m_defaultFormSize;
    // Like the other sources here, it stands above the pluggable models so that it outlives them.
    ModelToolkit::TValueModel<GridSizeData> m_defaultGridSize;
    ModelToolkit::TNullValueModel<int> m_nullInt;
    ModelToolkit::TNullValueModel<bool> m_nullBool;
    ModelToolkit::TNullValueModel<AthleteList> m_nullAthletes;
    ModelToolkit::TTextModel m_nullText;
    // Before the models plugged into it: they unplug from it when they die.
    std::unique_ptr<ApplicationData> m_appData;

public:
    // Models in the order the facade hands them out.
    Value<std::vector<MonitorFileData>> sessionFiles;
    Value<int> sessionFileCount{0};
    Value<AthleteList> pairedAthletes;
    // Passes on a belt id alone, so it can't exempt the athlete who already wears that belt;
    // ValidateBeltIdFor can.
    SwToolkit::TMemberFunction1<ApplicationManagerImp, bool, int> beltIdValidator{
        this, &ApplicationManagerImp::ValidateBeltId};
    SwToolkit::TMemberFunction1<ApplicationManagerImp, bool, int> hrValueValidator{
        this, &ApplicationManagerImp::ValidateHrValue};
    Value<std::vector<std::pair<int, std::string>>> yearOfBirthChoices;
    Value<std::vector<std::pair<double, std::string>>> activityLevelChoices;
    Value<bool> isCorvane{false};
    std::array<Pluggable<int>, 6> generalColors;
    std::array<Pluggable<int>, 6> individualColors;
    Value<bool> managerLink{false};
    Pluggable<MainFormSizeData> mainFormSize;
    std::array<ModelToolkit::TPluggableTextModel, 3> lapDescs;
    std::array<Pluggable<int>, 5> targetZones;
    Pluggable<int> managerCoachId;
    Pluggable<AthleteList> managerAthletes;
    Pluggable<AthleteList> monitorAthletes;
    Pluggable<GridSizeData> gridSize;
    Pluggable<int> hrShowMode;
    Pluggable<bool> showColors;
    Pluggable<bool> showGeneralZones;
    SwToolkit::TMemberFunction1<ApplicationManagerImp, bool, std::string> sessionNameFreeCheck{
        this, &ApplicationManagerImp::IsSessionFileNameFree};
    // Both arguments are strings, so swapping them still compiles: the current name goes first,
    // the proposed one second.
    SwToolkit::TMemberFunction2<ApplicationManagerImp, bool, std::string, std::string> renameAllowedCheck{
        this, &ApplicationManagerImp::IsSessionRenameAllowed};

private:
    void StartWithoutManager();
    void LoadApplicationData(const std::string& coachName);
    // Takes the athlete by value, so the method can adjust its copy before storing it.
    void AddManagerAthlete(AthleteData athlete);
    void SetNewFileDefaults();
    // Without a second argument 0 is passed as the excepted id, which makes 0 mean that no athlete
    // is excepted.
    bool FindAthleteByBelt(int beltId, int exceptAthleteId = 0);
    // Uses the public method, so an event and a direct call build the list the same way.
    void OnListSessionFiles(const ListSessionFilesEvent&) { ListSessionFiles(); }
    void OnDeleteSession(const DeleteSessionFileEvent& event);
    void OnRenameFile(const RenameSessionFileEvent& event);
    void OnLoadManagerData(const LoadManagerDataEvent& event);

};

} // namespace Vaskel::Monitor
