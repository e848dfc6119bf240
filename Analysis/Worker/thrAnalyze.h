#pragma once
// TthrAnalyze: the background worker that analyses stored training logs.
// Other parts of the program queue log ids (AnalyzeLog); the worker thread,
// at idle priority, takes them one at a time, corrects the beat intervals,
// rejects logs that cannot be analysed and runs the engine. Everything that
// touches the log file, the database or the user interface runs on the main
// thread as a functor posted through FunctorMgr while the worker waits
// (Synchronize): the preparation before each log and the hand-over after it.
//
// The queue is guarded by a mutex and a condition variable, so a log queued
// while the worker is about to wait is never missed. Stop requests the end
// and wakes the worker; the destructor joins it. A hand-over still waiting in
// the main thread's queue when Stop comes is cancelled, so joining never
// waits for the main thread to drain its queue.
//
// A log that was deleted while it waited in the queue is skipped. A failure
// other than an engine error marks the log unanalysable, replaces the engine
// and goes on with the next log.
#include "Analysis/Engine/IBICorrection.h"
#include "Analysis/Engine/nux.h"
#include "Analysis/Worker/AnalysisDialogs.h"
#include "Common/Storage/Series.h"
#include "Data/CoachAthleteData.h"
#include "Data/LogInterfaces.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vaskel {
namespace Training {
class IAnalysisStore;
class LogManager;
class TrainingLog;

// Fills a person's maximal heart rate, vital capacity and maximal MET.
class ICalcPersonalParameters {
public:
    virtual void CalcPersonalParameters(TCoachAthleteData& person) = 0;

protected:
    ~ICalcPersonalParameters() = default;
};
} // namespace Training
} // namespace Vaskel

class TthrAnalyze : public Vaskel::Training::IAnalyzeLog, public Vaskel::Training::ICalcPersonalParameters {
public:
    enum UpdateAcMode { acAsk = 0, acUpdate = 1, acNever = 2 };

    // The process-wide worker; made (and started) on the first call and on
    // the first call after it was stopped.
    static TthrAnalyze& Instance();
    // Stops and joins the process-wide worker, if there is one (program end).
    static void ReleaseInstance();
    // What every worker Instance() makes from now on starts with. Null logs
    // is the process-wide log manager. The pointees must outlive the workers.
    struct InstanceSetup {
        Vaskel::Training::LogManager* Logs = nullptr;
        Vaskel::Training::IAnalysisStore* DataModule = nullptr;
        Vaskel::Analysis::IAnalysisDialogs* Dialogs = nullptr;
    };
    static void SetInstanceSetup(const InstanceSetup& setup);

    // logs: the log manager to read logs from; null is the process-wide one.
    explicit TthrAnalyze(bool createSuspended, Vaskel::Training::LogManager* logs = nullptr);
    // Stops the thread and joins it.
    virtual ~TthrAnalyze();
    TthrAnalyze(const TthrAnalyze&) = delete;
    TthrAnalyze& operator=(const TthrAnalyze&) = delete;

    // Main thread. Queues the log; returns at once.
    virtual void AnalyzeLog(int logId) override;
    // Main thread, synchronous, with an engine of its own.
    virtual void CalcPersonalParameters(Vaskel::TCoachAthleteData& person) override;
    void CalcEpocLevels(Vaskel::TCoachAthleteData& person);
    static double EpocFor(double hrFraction, int minutes);
    // Main thread: queues every log the store names as waiting for
    // analysis, oldest first. Nothing without a store.
    void QueueListedLogs();
    // Not owned; null: questions are answered No and notices go to
    // ShowMessage. Set before the worker is resumed or while it waits.
    void SetDialogs(Vaskel::Analysis::IAnalysisDialogs* dialogs) { m_dialogs = dialogs; }

    // Starts a worker made suspended.
    void Resume();
    // Asks the thread to end and wakes it; does not wait.
    void Stop();
    // The thread has left its loop.
    bool Finished() const;

    // What runs the prepared engine; tests put a failing run in its place.
    using EngineRun = std::function<void(nux&)>;
    void SetEngineRun(EngineRun run);

    // The stored data the worker reads and writes; not owned; set right
    // after the worker is made. Null: logs are analysed and saved only.
    Vaskel::Training::IAnalysisStore* FDataModule = nullptr;

protected:
    void Execute();

private:
    struct SyncCall;
    class SyncFunctor;

    bool Terminated() const;
    // Runs the step on the main thread and waits for it; false when Stop
    // cancelled it before it began. A failure of the step is rethrown here.
    bool Synchronize(std::function<void()> step);
    bool QueueEmpty() const;
    void WaitForWork();
    void AnalyzeOnePass();
    void RunEngine(Vaskel::Training::TrainingLog& log, const IBICorrection& correction);
    // The current log, unless it was deleted; withSeries: every series of
    // it in memory, read through one open of its file where they are not.
    std::shared_ptr<Vaskel::Training::TrainingLog> CurrentLog(bool withSeries = false);

    // Main-thread steps.
    void PrepareNextLog();
    // The activity-class batch of the log just prepared.
    void UpdateActivityClass(Vaskel::Training::TrainingLog& log);
    // Whether the person's new class, its EPOC levels and maximal MET could
    // all be computed; the record then holds them.
    bool ComputeClassValues(Vaskel::TCoachAthleteData& person);
    bool AskUser(const std::string& caption, const std::string& question);
    void StoreResults();
    void MarkLogUnanalyzable();
    // The current log's pass ends without results (LogNotAnalyzed).
    void AnnounceNoResults();
    // The log holds the pass's corrected beats (in memory) from now on.
    void TakeCorrectedInto(Vaskel::Training::TrainingLog& log);
    void ShowActivityClassNotice();

    std::unique_ptr<nux> FEngine;
    int FAthleteOfBatch = 0;
    double FStartClassOfBatch = 0.0;
    double FNewActivityClass = 0.0;
    int FUpdateAcMode = acAsk;
    std::deque<int> FQueue;
    int FCurrentLogId = 0;

    Vaskel::Training::LogManager* m_logs;
    EngineRun m_engineRun = [](nux& engine) { engine.analyze(); };
    bool m_currentGone = false;               // the current log was deleted while queued
    Vaskel::Analysis::IAnalysisDialogs* m_dialogs = nullptr;
    std::string m_batchAthleteName;           // of the batch's latest log, for the notice
    // The pass's corrected beats until a main-thread step takes them over
    // into the log; none before the correction of the pass.
    std::optional<Vaskel::Storage::Series<double>> m_corrected;
    mutable std::mutex m_mutex;               // FQueue, the flags below, m_pendingCall
    std::condition_variable m_wake;
    bool m_terminated = false;
    bool m_suspended = false;
    bool m_finished = false;
    std::shared_ptr<SyncCall> m_pendingCall;
    std::thread m_thread;
};
