#pragma once
// The re-analysis of the shown log with edited personal values.
//
// IReanalyzeFacade offers the re-analyse dialog two commands. Calculate
// derives the maximum heart rate, maximum MET and lung volume from the
// edited weight, height, sex, activity class, smoking and age, and shows
// them in the details model. Reanalyze writes the edited values into the
// shown log's file and queues the log on the analysis worker.
//
// The age is the one stored with the log, so both sides of the computation
// use the log's year: the birth year is the log's year minus the age, and
// the calculator, which counts the age from the current year, is handed a
// birth year shifted by the years since the log, so that it computes with
// the edited age.
//
// The commands are owned here; the dialog keeps pointers while the root
// lives. Main thread only; not copyable.
#include "Common/SWToolkit/Functor.h"
#include "Data/CoachAthleteData.h"

namespace Vaskel::Training {

class IAnalyzeLog;
class ICalcPersonalParameters;
class LogDetailsFacade;
class TrainingLogDetailsModel;

class IReanalyzeFacade {
public:
    virtual SwToolkit::FunctorAbs* GetCalculateCommand() = 0;
    virtual SwToolkit::FunctorAbs* GetReanalyzeCommand() = 0;
    // Whether the last re-analyse command saved the log and queued it.
    virtual bool LastReanalyzeQueued() const = 0;
    virtual ~IReanalyzeFacade() = default;
};

} // namespace Vaskel::Training

namespace Vaskel::Reanlyzer {

class TReanalyzer : public Training::IReanalyzeFacade {
public:
    // All four must outlive the re-analyser.
    TReanalyzer(Training::ICalcPersonalParameters& calculator, Training::IAnalyzeLog& logQueue,
                Training::TrainingLogDetailsModel& details, Training::LogDetailsFacade& facade);
    TReanalyzer(const TReanalyzer&) = delete;
    TReanalyzer& operator=(const TReanalyzer&) = delete;

    SwToolkit::FunctorAbs* GetCalculateCommand() override { return &CalculateCommand; }
    SwToolkit::FunctorAbs* GetReanalyzeCommand() override { return &ReanalyzeCommand; }
    bool LastReanalyzeQueued() const override { return m_queued; }

    void Calculate();
    // 0 when the log was saved and queued; 1 when no log is shown, the file
    // could not be written or the id is no log's (nothing is queued).
    int Reanalyze();

    // The inputs and outputs of the last calculation (birth year counted
    // from the log's year).
    TCoachAthleteData Parameters;
    SwToolkit::TMemberFunctor0<TReanalyzer, void> CalculateCommand{this, &TReanalyzer::Calculate};
    SwToolkit::TMemberFunctor0<TReanalyzer, int> ReanalyzeCommand{this, &TReanalyzer::Reanalyze};

private:
    Training::IAnalyzeLog* m_logQueue;                      // not owned
    Training::ICalcPersonalParameters* m_calculator;        // not owned
    Training::TrainingLogDetailsModel* m_details;           // not owned
    Training::LogDetailsFacade* m_facade;                   // not owned
    bool m_queued = false;
};

} // namespace Vaskel::Reanlyzer
