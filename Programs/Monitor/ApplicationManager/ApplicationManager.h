#pragma once
// ApplicationManager: the team monitor's long-lived application state: the
// coach file and its folders, the athlete lists, the view settings, the
// validators of belt ids and heart rates, the year and activity-level
// choices, and the diary's link and edition. Forms and managers reach it
// only through the models it hands out; loading the diary's manager file at
// start-up fills them (athletes merged by the diary's id) and announces the
// running monitor to the diary; destroying it announces the close.
//
// A process-wide singleton facade over ApplicationManagerImp; user-interface
// thread only. Models live as long as the manager.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Monitor {

class ApplicationManagerImp;
struct MonitorFileData;

class ApplicationManager : public SwToolkit::TSingleton<ApplicationManager>, private SwToolkit::NoCopy {
public:
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    using AthleteList = std::vector<AthleteData>;

    void SetApplicationFolder(const std::string& folder);
    // Loads the manager file, or starts for the local coach without one.
    void LoadManagerFile(const std::string& path);

    bool FindAthlete(int athleteId, AthleteData& athlete);
    std::string SessionFolder();
    void SaveApplicationData();

    Model<AthleteList>& MonitorAthletesModel();
    Model<AthleteList>& ManagerAthletesModel();
    Model<AthleteList>& PairedAthletesModel();
    // The athletes without a heard belt, for the belt-assignment dialog.
    ModelToolkit::ISelectionModel& AssignAthleteSelection();
    Model<int>& AssignBeltModel();   // the belt to pair
    Model<bool>& ManagerLinkModel();
    Model<bool>& IsCorvaneModel();
    Model<int>& ManagerCoachIdModel();
    ModelToolkit::ITextModel& LapDescModel(int lap);        // 1..3
    Model<int>& TargetHrZoneModel(int zone);                // 1..5
    Model<int>& GeneralZoneColorModel(int band);            // 1..6
    Model<int>& IndividualZoneColorModel(int band);         // 1..6
    Model<MainFormSizeData>& MainFormSizeModel();
    Model<GridSizeData>& GridSizeModel();
    Model<int>& HrShowModeModel();
    Model<bool>& ShowColorsModel();
    Model<bool>& ShowGeneralZonesModel();
    Model<std::vector<std::pair<int, std::string>>>& YearOfBirthChoices();
    Model<std::vector<std::pair<double, std::string>>>& ActivityLevelChoices();
    Model<std::vector<MonitorFileData>>& SessionFilesModel();
    Model<int>& SessionFileCountModel();
    // No session file of that name (without ".log") exists.
    SwToolkit::IFunction1<bool, std::string>& SessionNameFreeCheck();
    // (current file name, proposed file name): not the name of another listed file.
    SwToolkit::IFunction2<bool, std::string, std::string>& RenameAllowedCheck();
    // Belt ids 0..65535 that no athlete holds (0: no belt); heart rates 30..240.
    SwToolkit::IFunction1<bool, int>& BeltIdValidator();
    SwToolkit::IFunction1<bool, int>& HrValueValidator();
    // As BeltIdValidator, but the athlete's own belt is no conflict.
    bool ValidateBeltIdFor(int beltId, int athleteId);

private:
    friend class SwToolkit::TSingleton<ApplicationManager>;
    ApplicationManager();
    ~ApplicationManager();

    std::unique_ptr<ApplicationManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
