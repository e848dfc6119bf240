#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Data/LogManager.h"

namespace Vaskel::Training {

namespace {

ApplicationLogicSetup& Setup()
{
    static ApplicationLogicSetup setup;
    return setup;
}

// The worker is replaced when the program plugs it into the data module:
// each call goes to the one that is current then.
class WorkerQueue : public IAnalyzeLog {
public:
    void AnalyzeLog(int logId) override { TthrAnalyze::Instance().AnalyzeLog(logId); }
};

class WorkerCalculator : public ICalcPersonalParameters {
public:
    void CalcPersonalParameters(TCoachAthleteData& person) override
    {
        TthrAnalyze::Instance().CalcPersonalParameters(person);
    }
};

IAnalyzeLog& LogQueue(const ApplicationLogicSetup& setup)
{
    static WorkerQueue worker;
    return setup.logQueue ? *setup.logQueue : worker;
}

ICalcPersonalParameters& Calculator(const ApplicationLogicSetup& setup)
{
    static WorkerCalculator worker;
    return setup.calculator ? *setup.calculator : worker;
}

} // namespace

ApplicationLogicImp::ApplicationLogicImp(LogManager& logs, const ApplicationLogicSetup& setup)
    : TrainingLogDetailsModel(logs, false),
      Facade(*this),
      Reanalyzer(Calculator(setup), LogQueue(setup), *this, Facade),
      Factory(setup.makeFactory ? setup.makeFactory() : nullptr),
      HelpFile(SwToolkit::FormatResString(1805)),
      DefaultHelpFile("Trevalo_EN.chm")
{
    // Last, so that the model has bound a log before the bottom panel
    // manager brings the details forward.
    SubscribeEvents();
}

// The factory and its data module go first, before the parts that show its logs.
ApplicationLogicImp::~ApplicationLogicImp()
{
    Factory.reset();
}

void ApplicationLogic::SetUp(ApplicationLogicSetup setup)
{
    Setup() = std::move(setup);
}

ApplicationLogic::ApplicationLogic() : Imp(std::make_unique<ApplicationLogicImp>(LogManager::Instance(), Setup())) {}

ApplicationLogic::~ApplicationLogic() = default;

} // namespace Vaskel::Training
