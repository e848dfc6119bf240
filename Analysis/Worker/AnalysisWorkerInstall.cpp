#include "Analysis/Worker/AnalysisWorkerInstall.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Data/TrData.h"

namespace Vaskel::Analysis {

namespace {

// The module keeps this for good; each call reaches whichever worker is the
// process-wide one now (a stopped one is replaced by a fresh one).
class InstanceQueue : public Training::IAnalyzeLog {
public:
    void AnalyzeLog(int logId) override { TthrAnalyze::Instance().AnalyzeLog(logId); }
};

InstanceQueue instanceQueue;

} // namespace

void InstallAnalysisWorker(TTrData& data, IAnalysisDialogs* dialogs)
{
    // A worker made before the set-up would read logs through another manager.
    TthrAnalyze::ReleaseInstance();
    TthrAnalyze::SetInstanceSetup({&data.Logs(), &data, dialogs});
    TthrAnalyze::Instance();
    data.SetLogAnalyzer(&instanceQueue);
    data.SetPersonCalculations(
        [](TCoachAthleteData& person) { TthrAnalyze::Instance().CalcPersonalParameters(person); },
        [](TCoachAthleteData& person) { TthrAnalyze::Instance().CalcEpocLevels(person); });
}

void UninstallAnalysisWorker(TTrData& data)
{
    TthrAnalyze::ReleaseInstance();
    TthrAnalyze::SetInstanceSetup({});
    data.SetLogAnalyzer(nullptr);
    data.SetPersonCalculations(nullptr, nullptr);
}

} // namespace Vaskel::Analysis
