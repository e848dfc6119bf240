/*
 * Analyses heart-rate logs one after another on a worker thread. For a queued id, a main-thread
 * step prepares the log, the worker corrects its beats and runs the engine, and a second
 * main-thread step stores the results or marks the log unanalyzable. Synchronize posts these steps
 * and blocks the worker until the step has ended or Stop lets it be dropped, so work advances only
 * while the main thread executes posted functors. m_mutex guards the queue and the run flags; a
 * posted step has a mutex of its own. The shared instance is built on demand from the setup given
 * last.
 */
#include "Analysis/Worker/thrAnalyze.h"

#include "Analysis/Engine/trainingEffect.h"
#include "Analysis/Worker/AnalysisRules.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/ThreadAbs.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/AnalysisStore.h"
#include "Data/LogManager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <exception>

using Vaskel::DebugTrace;
using Vaskel::Training::LogManager;
using Vaskel::Training::TrainingLog;

// One main-thread step and its state, shared by the worker and the posted
// functor so that either may go first without touching the other's memory.
struct TthrAnalyze::SyncCall {
    // Changes only under the mutex. The main thread takes a call from Pending to Running to Done;
    // the waiting worker may take it from Pending to Cancelled. Whoever moves it out of Pending
    // first decides whether the step runs.
    enum State { Pending, Running, Done, Cancelled };
    std::mutex mutex;
    std::condition_variable changed;
    State state = Pending;
    std::function<void()> step;
    // What the step threw, kept for Synchronize to rethrow on the worker; null when it succeeded.
    std::exception_ptr failure;
};

class TthrAnalyze::SyncFunctor : public Vaskel::SwToolkit::FunctorAbs {
public:
    explicit SyncFunctor(std::shared_ptr<SyncCall> call) : m_call(std::move(call)) {}
    void Execute() override
    {
        {
            std::lock_guard lock(m_call->mutex);
            // A cancelled step must not run: it captures the worker, which may be destroyed by the
            // time the main thread gets here.
            if (m_call->state != SyncCall::Pending)
                return;
            m_call->state = SyncCall::Running;
        }
        std::exception_ptr failure;
        try {
            // Runs without the mutex, since a step may take long and Stop locks the same mutex to
            // wake the worker.
            m_call->step();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m_call->mutex);
        m_call->failure = failure;
        m_call->state = SyncCall::Done;
        m_call->changed.notify_all();
    }

private:
    std::shared_ptr<SyncCall> m_call;
};

namespace {

// Guards both the shared instance and the setup it is built from.
std::mutex instanceMutex;
std::unique_ptr<TthrAnalyze> instance;
TthrAnalyze::InstanceSetup instanceSetup;

// Both write what they can and report whether every value was computed.
bool PersonalParametersInto(Vaskel::TCoachAthleteData& person)
{
    struct MaxMetRow {
        double activityClass, male, female;
    };
    static constexpr MaxMetRow maxMetTable[] = {{7.5, 17.4, 15.7}, {8, 18.6, 16.9}, {8.5, 19.7, 18.0},
                                                {9, 20.9, 19.1},   {9.5, 22.0, 20.3}, {10, 23.1, 21.4}};
    auto engine = std::make_unique<nux>();
    try {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Counts calendar years only: someone born 30 years back is 30 all year, whether or not
        // the birthday has passed.
        engine->setAge(local.tm_year + 1900 - person.YearOfBirth);
        engine->setHeight(person.Length);
        engine->setWeight(person.Weight);
        engine->setSex(person.IsMale);
        engine->setSmoking(person.IsSmoking);
        // The engine is given whole classes up to 7: 8.5 goes in as 7, and 3.3 is cut to 3.
        engine->setActivityClass(person.ActivityClass > 7 ? 7 : static_cast<int>(person.ActivityClass));
        // Cut, not rounded: 190.56 gives 190.
        person.MaxHR = static_cast<int>(engine->maximalHR());
        person.VitalCapacity = Vaskel::Analysis::RoundHalfEven(engine->vitalCapacity());
        if (person.ActivityClass > 7) {
            for (const MaxMetRow& row : maxMetTable)
                if (row.activityClass == person.ActivityClass) {
                    person.MaxMet = person.IsMale ? row.male : row.female;
                    return true;
                }
        }
        person.MaxMet = Vaskel::Analysis::RoundHalfEven(engine->maximalMET(), 1);
        return true;
    } catch (...) {
        // Fields assigned before the throw keep their new values, and the later ones stay as the
        // caller had them.
        return false;
    }
}

bool EpocLevelsInto(Vaskel::TCoachAthleteData& person)
{
    try {
        trainingEffect effect(person.ActivityClass);
        int* levels[] = {&person.EpocLevel1, &person.EpocLevel2, &person.EpocLevel3, &person.EpocLevel4};
        // The four levels are the EPOC at training effects 2, 3, 4 and 5. For class 8.5 these are
        // 24, 72, 164 (from 164.4) and 259 (from 259.2).
        for (int i = 0; i < 4; ++i)
            *levels[i] = static_cast<int>(Vaskel::Analysis::RoundHalfEven(effect.epocForLevel(2.0 + i)));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TthrAnalyze& TthrAnalyze::Instance()
{
    std::lock_guard lock(instanceMutex);
    // A worker whose loop has ended would never take another id, so it is replaced. The new one
    // starts suspended so that its data module and dialogs are in place before the thread looks at
    // any log.
    if (!instance || instance->Finished()) {
        instance = std::make_unique<TthrAnalyze>(true, instanceSetup.Logs);
        instance->FDataModule = instanceSetup.DataModule;
        instance->SetDialogs(instanceSetup.Dialogs);
        instance->Resume();
    }
    return *instance;
}

void TthrAnalyze::SetInstanceSetup(const InstanceSetup& setup)
{
    std::lock_guard lock(instanceMutex);
    instanceSetup = setup;
}

void TthrAnalyze::ReleaseInstance()
{
    // Declared outside the locked block so that the worker is destroyed, and its thread joined,
    // after instanceMutex is free. Joining can last as long as an engine run, and a caller of
    // Instance would be held up meanwhile.
    std::unique_ptr<TthrAnalyze> worker;
    {
        std::lock_guard lock(instanceMutex);
        worker = std::move(instance);
    }
}

TthrAnalyze::TthrAnalyze(bool createSuspended, LogManager* logs)
    : FEngine(std::make_unique<nux>()),
      m_logs(logs ? logs : &LogManager::Instance()),
      m_suspended(createSuspended)
{
    DebugTrace().Write("NUX version: ") << nux::version() << "\n";
    // Started in the body, when all members are constructed, because Execute uses them at once.
    m_thread = std::thread([this] { Execute(); });
}

TthrAnalyze::~TthrAnalyze()
{
    Stop();
    // Waits for an engine run under way to return; a main-thread step not yet begun is cancelled
    // and does not hold up the join.
    if (m_thread.joinable())
        m_thread.join();
}

void TthrAnalyze::AnalyzeLog(int logId)
{
    {
        std::lock_guard lock(m_mutex);
        // Duplicates are kept: an id queued a hundred times gets a hundred passes.
        FQueue.push_back(logId);
    }
    m_wake.notify_all();
}

void TthrAnalyze::QueueListedLogs()
{
    if (!FDataModule)
        return;
    for (int logId : FDataModule->WaitingLogIds())
        AnalyzeLog(logId);
}

void TthrAnalyze::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_suspended = false;
    }
    m_wake.notify_all();
}

void TthrAnalyze::Stop()
{
    std::shared_ptr<SyncCall> pending;
    {
        std::lock_guard lock(m_mutex);
        m_terminated = true;
        m_suspended = false;
        // Taken under the same lock that sets m_terminated. Synchronize checks the flag and
        // registers its call under that lock too, so it either sees the stop or leaves its call
        // here to be woken.
        pending = m_pendingCall;
    }
    m_wake.notify_all();
    if (pending) {
        // m_mutex is already released here: the worker takes m_mutex while holding the call's
        // mutex, and the opposite order could deadlock. Locking before the notify keeps the
        // wake-up from falling between the worker's check of its condition and its sleep.
        std::lock_guard lock(pending->mutex);
        pending->changed.notify_all();
    }
}

bool TthrAnalyze::Finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool TthrAnalyze::Terminated() const
{
    std::lock_guard lock(m_mutex);
    return m_terminated;
}

bool TthrAnalyze::QueueEmpty() const
{
    std::lock_guard lock(m_mutex);
    return FQueue.empty();
}

void TthrAnalyze::WaitForWork()
{
    std::unique_lock lock(m_mutex);
    // Stop ends the wait even when the worker is suspended or the queue is empty, so callers check
    // Terminated afterwards.
    m_wake.wait(lock, [this] { return m_terminated || (!m_suspended && !FQueue.empty()); });
}

// Returns true once the step has run on the main thread and false if a stop came first, in which
// case the step never runs. An exception from the step comes out here, on the worker. Calling it
// from the main thread would block that thread on itself.
bool TthrAnalyze::Synchronize(std::function<void()> step)
{
    auto call = std::make_shared<SyncCall>();
    call->step = std::move(step);
    {
        std::lock_guard lock(m_mutex);
        if (m_terminated)
            return false;
        m_pendingCall = call;
    }
    Vaskel::Os::FunctorMgr::Instance().PostFunctor(new SyncFunctor(call));

    std::unique_lock lock(call->mutex);
    call->changed.wait(lock, [&] {
        if (call->state == SyncCall::Done)
            return true;
        // A step the main thread has begun is waited for; one it has not is dropped.
        if (call->state == SyncCall::Pending && Terminated()) {
            call->state = SyncCall::Cancelled;
            return true;
        }
        return false;
    });
    {
        std::lock_guard guard(m_mutex);
        m_pendingCall.reset();
    }
    if (call->state == SyncCall::Cancelled)
        return false;
    if (call->failure)
        std::rethrow_exception(call->failure);
    return true;
}

void TthrAnalyze::Execute()
{
    Vaskel::Os::SetCurrentThreadIdle();
    WaitForWork();   // a worker made suspended waits here for Resume or Stop
    for (;;) {
        try {
            if (Terminated())
                break;
            if (QueueEmpty()) {
                // An empty queue ends a batch. A change of activity class over the batch is told
                // once here rather than after each log, and the batch state is then cleared for
                // the next one.
                if (FAthleteOfBatch != 0 && FStartClassOfBatch != FNewActivityClass &&
                    !Synchronize([this] { ShowActivityClassNotice(); }))
                    break;
                FAthleteOfBatch = 0;
                FUpdateAcMode = acAsk;
                WaitForWork();
                continue;
            }
            AnalyzeOnePass();
        } catch (const nux::nuxException& error) {
            DebugTrace().Write("NX-module returned error: ") << error.what() << "\n";
            // The log waits for the next start; whoever waits for it now is told.
            try {
                Synchronize([this] { AnnounceNoResults(); });
            } catch (...) {
                DebugTrace().Write("Analyze log ") << FCurrentLogId << ": its end without results could not be told\n";
            }
        } catch (...) {
            // While stopping, the log is left unmarked, as no further main-thread step would be
            // accepted.
            if (Terminated())
                break;
            try {
                Synchronize([this] { MarkLogUnanalyzable(); });
            } catch (...) {
                // The log could not even be marked; the crash line below still tells.
            }
            DebugTrace().Write("Crash in NX module\n");
            // An unknown exception may have left the engine half changed, so the next log gets a
            // new one.
            FEngine = std::make_unique<nux>();
        }
    }
    std::lock_guard lock(m_mutex);
    // Set last, as Instance takes it as leave to replace this worker.
    m_finished = true;
}

std::shared_ptr<TrainingLog> TthrAnalyze::CurrentLog(bool withSeries)
{
    std::shared_ptr<TrainingLog> log =
        m_logs->GetLog(FCurrentLogId, withSeries ? LogManager::LoadScope::Whole : LogManager::LoadScope::Header);
    // A deleted log's file is gone; the loader would hand out an empty log
    // whose save would bring the file back.
    if (!log || !std::filesystem::exists(log->GetFileName()))
        return nullptr;
    // A log cached with its header only reads the rest now, or the beats and
    // then every other series for the save would each open the file again.
    if (withSeries)
        log->LoadSeries();
    return log;
}

void TthrAnalyze::AnalyzeOnePass()
{
    m_corrected.reset();   // a failure before the correction has none to store
    if (!Synchronize([this] { PrepareNextLog(); }))
        return;
    if (m_currentGone)
        return;
    std::shared_ptr<TrainingLog> log = m_logs->GetLog(FCurrentLogId);
    if (!log)
        return;

    // A copy: the main thread may change the log while the beats are corrected.
    std::vector<double> intervals;
    {
        auto lock = log->Lock();
        intervals = log->GetIbiSamples().GetValue();
    }
    IBICorrection correction;
    correction.correct(intervals.data(), static_cast<std::int32_t>(intervals.size()));
    // A missing corrected series counts as 0 beats and gives an empty span.
    const std::int32_t count = correction.correctedSeries() ? correction.correctedCount() : 0;
    // Written into the log by the main-thread step, which takes it over.
    m_corrected.emplace(std::span<const double>(correction.correctedSeries(), count));

    if (count > 0) {
        std::string name;
        {
            auto lock = log->Lock();
            name = log->GetLogName().GetValue();
        }
        DebugTrace().Write("Analyze log ")
            << name << " Quality: " << Vaskel::Analysis::CorrectionQuality(correction.correctedBeatCount(), count)
            << "%\n";
    }

    // The beats must cover enough time: 40 of about 800 ms (32 s) are refused, while 88 of 800 ms
    // (70.4 s) pass.
    if (!Vaskel::Analysis::IsAnalyzable(*m_corrected)) {
        Synchronize([this] { MarkLogUnanalyzable(); });
        return;
    }
    RunEngine(*log, correction);
    if (Terminated())
        return;   // the results of an analysis stopped midway are dropped
    Synchronize([this] { StoreResults(); });
}

void TthrAnalyze::RunEngine(TrainingLog& log, const IBICorrection& correction)
{
    int age, height, maxHr, storeInterval;
    double weight, maxMet, lungVolume;
    bool isMale, smoking;
    {
        // All inputs are copied under one lock, so they belong together and the main thread can
        // use the log during the long engine run.
        auto lock = log.Lock();
        age = log.GetLogNxAge().GetValue();
        height = log.GetLogNxLength().GetValue();
        weight = log.GetLogWeight().GetValue();
        isMale = log.GetLogNxIsMale().GetValue();
        smoking = log.GetLogNxSmoking().GetValue();
        maxHr = log.GetLogNxMaxHr().GetValue();
        maxMet = log.GetLogNxMaxMet().GetValue();
        lungVolume = log.GetLogNxLungVolume().GetValue();
        storeInterval = log.GetStoreInterval().GetValue();
    }
    nux& engine = *FEngine;
    // The engine is reused from log to log, so it is reset before the new inputs are set.
    engine.reset();
    engine.setAge(age);
    engine.setHeight(height);
    engine.setWeight(weight);
    engine.setSex(isMale);
    engine.setSmoking(smoking);
    engine.setMaximalHR(maxHr);
    engine.setMaximalMET(maxMet);
    engine.setVitalCapacity(lungVolume);
    // Relies on the preparation step having made the interval valid: a stored 0 or 11 has become
    // 10 by now.
    engine.setOutputInterval(storeInterval);
    // The engine takes its own copies: the correction's arrays are handed as they are.
    const int count = correction.correctedSeries() ? static_cast<int>(correction.correctedCount()) : 0;
    engine.setIBI(correction.correctedSeries(), count);
    engine.setArtifacts(correction.artifactFlags(), correction.artifactFlags() ? count : 0);
    m_engineRun(engine);
}

void TthrAnalyze::SetEngineRun(EngineRun run)
{
    // Assigned without a lock, so it must be called before a log is queued or while the worker is
    // suspended. The lock that AnalyzeLog or Resume then takes makes the new function visible to
    // the worker.
    m_engineRun = std::move(run);
}

void TthrAnalyze::CalcPersonalParameters(Vaskel::TCoachAthleteData& person)
{
    // Callers keep the values that could not be computed.
    PersonalParametersInto(person);
}

void TthrAnalyze::CalcEpocLevels(Vaskel::TCoachAthleteData& person)
{
    // An activity class that is no class value leaves the levels as they are.
    EpocLevelsInto(person);
}

bool TthrAnalyze::ComputeClassValues(Vaskel::TCoachAthleteData& person)
{
    // The levels come first because they reject a class such as 3.3, which the personal parameters
    // would cut to 3. When they fail, the personal parameters stay untouched.
    return EpocLevelsInto(person) && PersonalParametersInto(person);
}

double TthrAnalyze::EpocFor(double hrFraction, int minutes)
{
    return epocForHrAndDuration(hrFraction, static_cast<double>(minutes));
}
