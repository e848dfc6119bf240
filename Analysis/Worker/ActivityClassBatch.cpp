// The activity-class batch: consecutive queued logs of one athlete, for
// which the athlete's class may be raised or lowered from the recent
// training history, asked once per batch. Main thread, while the worker waits.
#include "Analysis/Worker/ActivityClassHistory.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrainingLog.h"

using Vaskel::DebugTrace;
using Vaskel::SwToolkit::FormatResString;

void TthrAnalyze::UpdateActivityClass(Vaskel::Training::TrainingLog& log)
{
    int athleteId;
    std::string athleteName;
    double logClass;
    Vaskel::SwToolkit::TDateTime start;
    {
        auto lock = log.Lock();
        athleteId = log.GetAthleteId().GetValue();
        athleteName = log.GetAthleteName().GetValue();
        logClass = log.GetLogNxActivityClass().GetValue();
        start = log.GetStartTime().GetValue();
    }

    if (FAthleteOfBatch != 0 && FAthleteOfBatch != athleteId) {
        if (FStartClassOfBatch != FNewActivityClass)
            ShowActivityClassNotice();
        FAthleteOfBatch = 0;
        FUpdateAcMode = acAsk;
    }
    if (FAthleteOfBatch == 0) {
        FAthleteOfBatch = athleteId;
        FStartClassOfBatch = logClass;
    }
    m_batchAthleteName = athleteName;
    FNewActivityClass = Vaskel::Analysis::ComputeActivityClass(*FDataModule, athleteId, start);

    Vaskel::TCoachAthleteHandler& people = Vaskel::SwToolkit::TSingleton<Vaskel::TCoachAthleteHandler>::Instance();
    if (FUpdateAcMode == acAsk) {
        const auto flags = FDataModule->GetAthleteAnalysisFlags(FAthleteOfBatch);
        if (flags && flags->UpdateAC)
            FUpdateAcMode = people.GetLoggedUser().ConfirmUpdate ? acAsk : acUpdate;
        else
            FUpdateAcMode = acNever;   // also an athlete without a profile row
    }
    auto keepClass = [this] { FNewActivityClass = FStartClassOfBatch; };
    if (FUpdateAcMode == acNever || FNewActivityClass < 0 || FNewActivityClass == FStartClassOfBatch) {
        keepClass();
        return;
    }
    if (FUpdateAcMode == acAsk && !AskUser(FormatResString(1802), FormatResString(1800, athleteName.c_str()))) {
        FUpdateAcMode = acNever;
        keepClass();
        return;
    }
    FUpdateAcMode = acUpdate;

    // Everything is computed into a copy first; the profile and the log are
    // written only when all of it could be.
    const auto flags = FDataModule->GetAthleteAnalysisFlags(athleteId);
    if (!flags || !FDataModule->MayAccess(athleteId)) {
        DebugTrace().Write("Analyze log ") << FCurrentLogId << ": athlete " << athleteId << " cannot be updated\n";
        keepClass();
        return;
    }
    Vaskel::TCoachAthleteData stored;
    stored.ID = athleteId;
    stored.Type = flags->ItemType;
    Vaskel::GetCoachAthleteEvent::Publisher().Notify(Vaskel::GetCoachAthleteEvent(Vaskel::GetCoachAthlete{&stored}));
    Vaskel::TCoachAthleteData updated = stored;
    updated.ActivityClass = FNewActivityClass;
    if (!ComputeClassValues(updated)) {
        DebugTrace().Write("Analyze log ") << FCurrentLogId << ": values of class " << FNewActivityClass
                                           << " cannot be computed\n";
        keepClass();
        return;
    }
    updated.MaxHR = stored.MaxHR;
    updated.VitalCapacity = stored.VitalCapacity;

    // A profile that cannot be written fails the pass before the log changes.
    int id = athleteId;
    Vaskel::SaveCoachAthleteEvent::Publisher().Notify(
        Vaskel::SaveCoachAthleteEvent(Vaskel::SaveCoachAthlete{&id, &updated}));
    auto lock = log.Lock();
    log.GetLogNxActivityClass().SetValue(FNewActivityClass);
    if (flags->UpdatePP) {
        log.GetLogNxMaxMet().SetValue(updated.MaxMet);
        log.GetLogPersonalEpocLevel1().SetValue(updated.EpocLevel1);
        log.GetLogPersonalEpocLevel2().SetValue(updated.EpocLevel2);
        log.GetLogPersonalEpocLevel3().SetValue(updated.EpocLevel3);
        log.GetLogPersonalEpocLevel4().SetValue(updated.EpocLevel4);
    }
    // Saved with the pass's results (or its unanalysable mark), as the
    // preparation's own changes: the file is written once per pass.
}

bool TthrAnalyze::AskUser(const std::string& caption, const std::string& question)
{
    // Without a dialog the question cannot be shown, which answers No.
    return m_dialogs && m_dialogs->YesNo(caption, question);
}

void TthrAnalyze::ShowActivityClassNotice()
{
    const std::string text =
        FormatResString(1799, m_batchAthleteName.c_str(), FStartClassOfBatch, FNewActivityClass);
    if (m_dialogs)
        m_dialogs->Message(FormatResString(1801), text);
    else
        Vaskel::SwToolkit::ShowMessage(text);
}
