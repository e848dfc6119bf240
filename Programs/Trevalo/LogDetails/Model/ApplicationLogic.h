#pragma once
// ApplicationLogic: the process-wide root through which the log views reach
// the shown log: the details model (ApplicationLogicImp is one), its facade,
// the bottom panel manager, the re-analyser and the training factory that
// creates the data module. ShowEmptyFrame is true while the main area shows
// the empty frame instead of the graphs (the navigator sets it).
//
// The shell sets the root up (SetUp) before the first Instance(): how the
// factory is made (over the chosen database) and, for tests, the worker
// interfaces; without them the re-analyser reaches the process-wide
// analysis worker at each use. Built in the configurer's fixed order and
// destroyed at exit; the data module goes with the factory. Main thread.
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Data/ManagerFactory.h"
#include "Programs/Trevalo/LogDetails/Model/BottomPanelManager.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogDetails/Model/Reanalyzer.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <functional>
#include <memory>
#include <string>

namespace Vaskel::Training {

class IAnalyzeLog;
class ICalcPersonalParameters;

struct ApplicationLogicSetup {
    // Null makes no factory (GetFactory is then null).
    std::function<std::unique_ptr<CTrainingFactory>()> makeFactory;
    // Null: the process-wide analysis worker. Not owned.
    IAnalyzeLog* logQueue = nullptr;
    ICalcPersonalParameters* calculator = nullptr;
};

class ApplicationLogicImp : public TrainingLogDetailsModel {
public:
    // Logs come from `logs`; both it and the setup's interfaces must outlive
    // the object.
    ApplicationLogicImp(LogManager& logs, const ApplicationLogicSetup& setup);
    ~ApplicationLogicImp();
    ApplicationLogicImp(const ApplicationLogicImp&) = delete;
    ApplicationLogicImp& operator=(const ApplicationLogicImp&) = delete;

    LogDetailsFacade Facade;
    BottomPanelManager BottomPanel;
    Reanlyzer::TReanalyzer Reanalyzer;
    std::unique_ptr<CTrainingFactory> Factory;
    std::string HelpFile;          // the language's help file name; may be empty
    std::string DefaultHelpFile;   // "Trevalo_EN.chm"
};

class ApplicationLogic : public SwToolkit::TSingleton<ApplicationLogic> {
public:
    // Read by the next construction of the root.
    static void SetUp(ApplicationLogicSetup setup);

    ApplicationLogic();
    ~ApplicationLogic();
    ApplicationLogic(const ApplicationLogic&) = delete;
    ApplicationLogic& operator=(const ApplicationLogic&) = delete;

    CTrainingFactory* GetFactory() const { return Imp->Factory.get(); }
    LogDetailsFacade& GetLogDetailsFacade() { return Imp->Facade; }
    ApplicationLogicImp* GetImp() { return Imp.get(); }
    IReanalyzeFacade* GetReanalyzer() { return &Imp->Reanalyzer; }
    const std::string& GetHelpFile() const { return Imp->HelpFile; }
    const std::string& GetDefaultHelpFile() const { return Imp->DefaultHelpFile; }

    std::unique_ptr<ApplicationLogicImp> Imp;
    ModelToolkit::TValueModel<bool> ShowEmptyFrame{false};
};

} // namespace Vaskel::Training
