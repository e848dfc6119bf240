#include "Analysis/Worker/thrAnalyze.h"

#include "Analysis/Worker/AnalysisEvents.h"
#include "Analysis/Worker/tests/AnalysedPerson.h"
#include "Analysis/Worker/tests/LeaverBeats.h"
#include "Analysis/Worker/tests/MainThreadSteps.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/HeartRateGaps.h"
#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <new>
#include <stdexcept>

using namespace Vaskel;
using Training::TrainingLog;
namespace Events = Vaskel::ValueEvents;

namespace {

// Counts the hand-overs the worker publishes; can be told to fail on LogMerge.
struct HandOverObserver : SwToolkit::IObserver<const Events::RefreshLocalDataEvent&>,
                          SwToolkit::IObserver<const Events::LogMergeEvent&>,
                          SwToolkit::IObserver<const Events::LogIsAnalyzedEvent&>,
                          SwToolkit::IObserver<const Events::LogNotAnalyzedEvent&> {
    HandOverObserver()
    {
        Events::LogNotAnalyzedEvent::Publisher().Subscribe(this);
        Events::RefreshLocalDataEvent::Publisher().Subscribe(this);
        Events::LogMergeEvent::Publisher().Subscribe(this);
        Events::LogIsAnalyzedEvent::Publisher().Subscribe(this);
    }
    ~HandOverObserver()
    {
        Events::RefreshLocalDataEvent::Publisher().Unsubscribe(this);
        Events::LogMergeEvent::Publisher().Unsubscribe(this);
        Events::LogIsAnalyzedEvent::Publisher().Unsubscribe(this);
        Events::LogNotAnalyzedEvent::Publisher().Unsubscribe(this);
    }
    void Notify(const Events::RefreshLocalDataEvent&) override { ++refreshes; }
    void Notify(const Events::LogMergeEvent&) override
    {
        ++merges;
        if (failOnMerge)
            throw std::runtime_error("a view failed");
    }
    void Notify(const Events::LogIsAnalyzedEvent& event) override { analyzed.push_back(event.Value().Log); }
    void Notify(const Events::LogNotAnalyzedEvent& event) override { notAnalyzed.push_back(event.Value().LogId); }

    int refreshes = 0;
    int merges = 0;
    bool failOnMerge = false;
    std::vector<std::shared_ptr<TrainingLog>> analyzed;
    std::vector<int> notAnalyzed;   // the logs whose pass ended without results
};

class ThrAnalyzeTest : public Testing::LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        SetErrorLogFile((m_folder / "ErrorLog.txt").string());
        Testing::OpenMainThreadQueue();
        m_loader = std::make_unique<Testing::FolderLoader>(m_folder);
        m_logs.SetLoader(m_loader.get());
    }
    void TearDown() override
    {
        Os::FunctorMgr::Instance().ExecutePosted();   // what a stopped worker left behind does nothing
        m_logs.SetLoader(nullptr);
        LogFolderTest::TearDown();
    }

    static void DrainUntil(const std::function<bool()>& done) { Testing::DrainUntil(done); }

    // A stored log of a resting adult: `beats` intervals around `interval` ms.
    void MakeLog(int id, int beats, double interval = 800.0, int storeInterval = 1)
    {
        MakeLog(id, Testing::RestingIntervals(beats, interval), storeInterval);
    }

    void MakeLog(int id, const std::vector<double>& intervals, int storeInterval = 1)
    {
        ASSERT_TRUE(Testing::StoreWaitingLog(m_loader->PathOf(id).string(), id, intervals, storeInterval, 60, 160));
    }

    // A stored log noting where its device heard nothing.
    void MakeLogWithGaps(int id, const std::vector<double>& intervals, const Training::HeartRateGaps& gaps,
                         int storeInterval = 1)
    {
        MakeLog(id, intervals, storeInterval);
        TrainingLog log(m_loader->PathOf(id).string());
        Training::WriteHeartRateGaps(log, gaps);
        ASSERT_TRUE(log.Save());
    }

    // One pass of a worker of its own over the log, through `run` when given.
    void AnalyseAlone(int id, TthrAnalyze::EngineRun run = {})
    {
        TthrAnalyze worker(false, &m_logs);
        if (run)
            worker.SetEngineRun(std::move(run));
        const int before = m_observer.merges;
        worker.AnalyzeLog(id);
        DrainUntil([&] { return m_observer.merges == before + 1; });
    }

    static std::vector<double> EffortOf(TrainingLog& log)
    {
        const auto stored = log.GetEffortSamples().GetValue();
        return std::vector<double>(stored.begin(), stored.end());
    }

    std::unique_ptr<TrainingLog> Stored(int id) const
    {
        return std::make_unique<TrainingLog>(m_loader->PathOf(id).string());
    }

    std::string ErrorLog() const { return Testing::FileBytes(m_folder / "ErrorLog.txt"); }

    Training::LogManager m_logs;
    std::unique_ptr<Testing::FolderLoader> m_loader;
    HandOverObserver m_observer;
};

TEST_F(ThrAnalyzeTest, AnalysesALogAndHandsTheResultsOver)
{
    MakeLog(1, 900);
    {
        TthrAnalyze worker(false, &m_logs);
        worker.AnalyzeLog(1);
        DrainUntil([&] { return m_observer.merges == 1; });
    }
    auto log = Stored(1);
    EXPECT_TRUE(log->GetLogAnalyzed().GetValue());
    EXPECT_EQ(log->GetLogType().GetValue(), 3);
    EXPECT_EQ(log->GetStoreInterval().GetValue(), 1);
    const auto hr = log->GetHrSamples().GetValue();
    EXPECT_FALSE(hr.empty());
    EXPECT_LE(static_cast<double>(hr.size()), log->GetDuration().GetValue());
    EXPECT_GT(log->GetAvgHr().GetValue(), 0);
    EXPECT_GT(log->GetLogPersonalEpocLevel4().GetValue(), 0.0);
    EXPECT_GE(log->GetTrainingEffect().GetValue(), 1.0);
    EXPECT_FALSE(log->GetCorrectedSamples().GetValue().empty());
    ASSERT_EQ(m_observer.analyzed.size(), 1u);   // 1 s store interval, no altitude
    EXPECT_TRUE(m_observer.notAnalyzed.empty());

    const std::string trace = ErrorLog();
    EXPECT_NE(trace.find("NUX version: "), std::string::npos);
    EXPECT_NE(trace.find("Analyze log Run 1 Quality: "), std::string::npos);
}

TEST_F(ThrAnalyzeTest, ShortLogIsMarkedUnanalyzable)
{
    MakeLog(2, 40);
    {
        TthrAnalyze worker(false, &m_logs);
        worker.AnalyzeLog(2);
        DrainUntil([&] { return m_observer.refreshes == 1; });
    }
    auto log = Stored(2);
    EXPECT_FALSE(log->GetLogAnalyzed().GetValue());
    EXPECT_EQ(log->GetLogType().GetValue(), 3);
    EXPECT_EQ(m_observer.merges, 0);
    EXPECT_EQ(m_observer.notAnalyzed, std::vector<int> {2});   // whoever waits for its results is told
}

TEST_F(ThrAnalyzeTest, EngineErrorLeavesTheLogWaiting)
{
    MakeLog(3, 900);
    MakeLog(4, 40);
    {
        TthrAnalyze worker(true, &m_logs);
        worker.SetEngineRun([](nux&) { throw nux::nuxException("nux3.1.2: Too small output interval!"); });
        worker.Resume();
        worker.AnalyzeLog(3);
        worker.AnalyzeLog(4);   // the worker goes on after the error
        DrainUntil([&] { return m_observer.refreshes == 1; });
    }
    // Neither pass gave results: log 3 waits for the next start, log 4 is marked.
    EXPECT_EQ(m_observer.notAnalyzed, (std::vector<int> {3, 4}));
    EXPECT_EQ(m_observer.merges, 0);
    EXPECT_EQ(Stored(3)->GetLogType().GetValue(), 6);
    EXPECT_FALSE(Stored(3)->GetLogAnalyzed().GetValue());
    EXPECT_EQ(Stored(4)->GetLogType().GetValue(), 3);
    EXPECT_NE(ErrorLog().find("NX-module returned error: nux3.1.2: Too small output interval!\n"), std::string::npos);
}

TEST_F(ThrAnalyzeTest, EngineCrashMarksTheLogUnanalyzable)
{
    MakeLog(12, 900);
    {
        TthrAnalyze worker(true, &m_logs);
        worker.SetEngineRun([](nux&) { throw std::bad_alloc(); });
        worker.Resume();
        worker.AnalyzeLog(12);
        DrainUntil([&] { return m_observer.refreshes == 1; });
    }
    EXPECT_EQ(Stored(12)->GetLogType().GetValue(), 3);
    EXPECT_FALSE(Stored(12)->GetLogAnalyzed().GetValue());
    EXPECT_EQ(m_observer.notAnalyzed, std::vector<int> {12});
    EXPECT_NE(ErrorLog().find("Crash in NX module"), std::string::npos);
}

TEST_F(ThrAnalyzeTest, CrashInTheHandOverMarksTheLogUnanalyzableAndGoesOn)
{
    MakeLog(5, 900);
    MakeLog(6, 40);
    m_observer.failOnMerge = true;
    {
        TthrAnalyze worker(false, &m_logs);
        worker.AnalyzeLog(5);
        worker.AnalyzeLog(6);
        // Log 5: the hand-over's refresh, then the crash's; log 6: its own.
        DrainUntil([&] { return m_observer.refreshes == 3; });
    }
    EXPECT_EQ(Stored(5)->GetLogType().GetValue(), 3);
    EXPECT_EQ(Stored(6)->GetLogType().GetValue(), 3);
    EXPECT_NE(ErrorLog().find("Crash in NX module"), std::string::npos);
}

TEST_F(ThrAnalyzeTest, ThousandIdsQueuedWhileTheWorkerGoesIdleAreAllProcessed)
{
    MakeLog(7, 30);
    TthrAnalyze worker(false, &m_logs);
    for (int burst = 1; burst <= 10; ++burst) {
        for (int i = 0; i < 100; ++i)
            worker.AnalyzeLog(7);
        DrainUntil([&] { return m_observer.refreshes == burst * 100; });
    }
    EXPECT_EQ(m_observer.refreshes, 1000);
}

TEST_F(ThrAnalyzeTest, LogDeletedWhileQueuedIsSkipped)
{
    MakeLog(8, 40);
    MakeLog(9, 40);
    MakeLog(10, 40);
    std::filesystem::remove(m_loader->PathOf(9));
    {
        TthrAnalyze worker(false, &m_logs);
        worker.AnalyzeLog(8);
        worker.AnalyzeLog(9);
        worker.AnalyzeLog(10);
        DrainUntil([&] { return m_observer.refreshes == 2; });
    }
    EXPECT_FALSE(std::filesystem::exists(m_loader->PathOf(9)));
    EXPECT_EQ(Stored(10)->GetLogType().GetValue(), 3);
    EXPECT_NE(ErrorLog().find("Analyze log 9 skipped"), std::string::npos);
}

TEST_F(ThrAnalyzeTest, StopJoinsWhileIdleAndWithAHandOverPending)
{
    {
        TthrAnalyze idle(false, &m_logs);
    }
    {
        TthrAnalyze suspended(true, &m_logs);
        suspended.AnalyzeLog(1);
    }
    MakeLog(11, 900);
    {
        TthrAnalyze busy(false, &m_logs);
        busy.AnalyzeLog(11);
        // The preparation is posted; the worker waits for the main thread.
        ASSERT_TRUE(Os::MainThreadQueue::Instance().WaitForMessage(std::chrono::minutes(2)));
        Os::FunctorMgr::Instance().ExecutePosted();
        // Now the engine runs or the hand-over waits: neither may block the join.
    }
    Os::FunctorMgr::Instance().ExecutePosted();
    EXPECT_FALSE(Stored(11)->GetLogAnalyzed().GetValue());
    EXPECT_EQ(m_observer.refreshes, 0);
}

// A steady heart rate is stored as that rate, in every sample and in the
// summary, whatever rounding noise the engine's arithmetic leaves on it.
TEST_F(ThrAnalyzeTest, ASteadyRateIsStoredAsThatRate)
{
    const int rates[] = {40, 60, 75, 80, 100, 120, 150, 185, 200, 220};
    TthrAnalyze worker(false, &m_logs);
    int id = 100;
    for (int rate : rates) {
        SCOPED_TRACE(rate);
        MakeLog(++id, std::vector<double>(600, 60000.0 / rate));
        const int before = m_observer.merges;
        worker.AnalyzeLog(id);
        DrainUntil([&] { return m_observer.merges == before + 1; });
        auto log = Stored(id);
        const std::vector<int> hr = log->GetHrSamples().GetValue();
        ASSERT_FALSE(hr.empty());
        EXPECT_EQ(std::count(hr.begin(), hr.end(), rate), static_cast<long>(hr.size()));
        EXPECT_EQ(log->GetAvgHr().GetValue(), rate);
        EXPECT_EQ(log->GetMinHr().GetValue(), rate);
        EXPECT_EQ(log->GetMaxHr().GetValue(), rate);
    }
}

// Ten minutes of which the first five at 60 bpm were heard and the rest
// (120 bpm, as an analysis might draw a silence) lies in a gap: the log's
// summary is that of the heard seconds alone.
TEST_F(ThrAnalyzeTest, TheSummaryCountsOnlyTheSecondsHeard)
{
    std::vector<double> intervals(300, 1000.0);
    intervals.insert(intervals.end(), 600, 500.0);
    MakeLogWithGaps(1, intervals, {{250, 600}});
    AnalyseAlone(1);
    auto log = Stored(1);
    const std::vector<int> hr = log->GetHrSamples().GetValue();
    ASSERT_GT(hr.size(), 400u);
    ASSERT_EQ(*std::max_element(hr.begin(), hr.end()), 120);   // drawn in the gap
    EXPECT_EQ(log->GetMaxHr().GetValue(), 60);
    EXPECT_EQ(log->GetAvgHr().GetValue(), 60);
    EXPECT_EQ(log->GetMinHr().GetValue(), 60);
    // From the gap on EPOC rests on the 120 bpm drawn there: it falls by the
    // factor 1.1 a minute from the last second heard, and the peak and the
    // training effect are those of the heard seconds (levels 15, 44, 100, 158
    // for class 5; below 15 the effect is 1 + peak / 15).
    const std::vector<double> effort = EffortOf(*log);
    ASSERT_EQ(effort.size(), 600u);
    const double lastHeard = effort[249];
    EXPECT_NEAR(effort[249 + 60], lastHeard / 1.1, 1e-9);
    EXPECT_NEAR(effort[249 + 300], lastHeard / (1.1 * 1.1 * 1.1 * 1.1 * 1.1), 1e-9);
    EXPECT_LE(*std::max_element(effort.begin() + 250, effort.end()), lastHeard);
    const double heardPeak = *std::max_element(effort.begin(), effort.begin() + 250);
    EXPECT_GT(heardPeak, 0.0);
    EXPECT_EQ(log->GetPeakEpoc().GetValue(), heardPeak);
    EXPECT_EQ(log->GetTrainingEffect().GetValue(), std::round((1 + heardPeak / 15) * 10) / 10);
}

// An athlete who joined after 200 s: the analysis draws her first heard
// rate back over the time before, but her EPOC stays 0 until she is heard
// and only then starts to grow.
TEST_F(ThrAnalyzeTest, ALateJoinersEpocStartsWhenSheIsHeard)
{
    MakeLogWithGaps(4, std::vector<double>(1200, 500.0), {{0, 200}});   // 120 bpm for ten minutes
    AnalyseAlone(4);
    auto log = Stored(4);
    const std::vector<double> effort = EffortOf(*log);
    ASSERT_EQ(effort.size(), 600u);
    EXPECT_EQ(*std::max_element(effort.begin(), effort.begin() + 200), 0.0);
    EXPECT_GT(effort[200], 0.0);
    EXPECT_GT(effort[599], effort[300]);
    EXPECT_EQ(log->GetPeakEpoc().GetValue(), *std::max_element(effort.begin(), effort.end()));
}

// One minute in samples of 6 s, as an analysis of a monitor session would see
// it: the athlete joined at 0:12, the receiver lost her from 0:30 to 0:42 and
// she left at 0:54; the analysis ran at full intensity throughout and drew
// EPOC rising on the filled heart rate. Heard samples at full intensity add
// 0.1 min x 13.157 ml/kg/min = 1.3157 (the model's early slope at intensity
// 1, 1.2287e-7 x 100^4 + 0.87); silent ones rest, x 1.1^-0.1 = 0.99051426.
TEST_F(ThrAnalyzeTest, EpocRestsThroughSilencesAtTheStartInTheMiddleAndAtTheEnd)
{
    MakeLogWithGaps(3, std::vector<double>(60, 1000.0), {{0, 12}, {30, 42}, {54, 60}}, 6);
    AnalyseAlone(3, [](nux& engine) {
        auto fill = [](std::unique_ptr<double[]>& data, std::int32_t& length, auto value) {
            length = 10;
            data = std::make_unique<double[]>(10);
            for (int i = 0; i < 10; ++i)
                data[i] = value(i);
        };
        fill(engine.fatigueData, engine.fatigueLength, [](int i) { return 2.0 * (i + 1); });
        fill(engine.intensityData, engine.intensityLength, [](int) { return 100.0; });
        fill(engine.hrData, engine.hrLength, [](int) { return 170.0; });
    });
    auto log = Stored(3);
    const std::vector<double> effort = EffortOf(*log);
    const std::vector<double> expected = {
        0, 0,   // not yet there: rest from 0
        1.3157, 2.6314, 3.9471,   // heard: + 1.3157 each
        3.9096588285985385, 3.8725728144811375,   // the receiver lost her: x 0.99051426
        5.188272814481138, 6.503972814481138,   // heard again
        6.442277807783199};   // she left
    ASSERT_EQ(effort.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(effort[i], expected[i], 1e-9) << "sample " << i;
    // Kept with its decimals (rounded to 7 it would make the effect 1.5).
    EXPECT_NEAR(log->GetPeakEpoc().GetValue(), 6.503972814481138, 1e-9);
    EXPECT_EQ(log->GetTrainingEffect().GetValue(), 1.4);   // 1 + 6.504 / 15 = 1.434
}

// A log whose every second lies in a gap heard no beat at all: whatever the
// analysis drew, it has no heart rate, no time in any band and no EPOC peak.
// 0 is the value the log file and the database hold for "none".
TEST_F(ThrAnalyzeTest, ALogThatHeardNothingHasNoHeartRate)
{
    MakeLogWithGaps(2, std::vector<double>(600, 600.0), {{0, 400}});   // 100 bpm drawn for six minutes
    AnalyseAlone(2);
    auto log = Stored(2);
    const std::vector<int> hr = log->GetHrSamples().GetValue();
    ASSERT_GT(hr.size(), 300u);
    ASSERT_LE(hr.size(), 400u);
    ASSERT_EQ(*std::max_element(hr.begin(), hr.end()), 100);   // drawn, never heard
    EXPECT_EQ(log->GetMaxHr().GetValue(), 0);
    EXPECT_EQ(log->GetAvgHr().GetValue(), 0);
    EXPECT_EQ(log->GetMinHr().GetValue(), 0);
    EXPECT_EQ(log->GetSecondsAbove().GetValue(), 0);
    EXPECT_EQ(log->GetSecondInside().GetValue(), 0);
    EXPECT_EQ(log->GetSecondsBelow().GetValue(), 0);
    EXPECT_EQ(log->GetPeakEpoc().GetValue(), 0.0);
}

// Seventy seconds of beats pass the acceptance test (50 s) but are shorter
// than the engine's longest window: the engine reaches no result at all.
// The log is analysed without a heart-rate series, and the maxima it could
// not reach are stored as 0.
TEST_F(ThrAnalyzeTest, ALogTooShortForTheEngineIsStoredWithoutResults)
{
    MakeLog(30, std::vector<double>(88, 800.0));
    {
        TthrAnalyze worker(false, &m_logs);
        worker.AnalyzeLog(30);
        DrainUntil([&] { return m_observer.merges == 1; });
    }
    auto log = Stored(30);
    EXPECT_TRUE(log->GetLogAnalyzed().GetValue());
    EXPECT_EQ(log->GetLogType().GetValue(), 3);
    EXPECT_TRUE(log->GetHrSamples().GetValue().empty());
    EXPECT_EQ(log->GetAvgHr().GetValue(), 0);
    EXPECT_EQ(log->GetMaxVentilation().GetValue(), 0);
    EXPECT_EQ(log->GetMaxOxygenConsumption().GetValue(), 0);
    EXPECT_EQ(log->GetMaxBreathingFrequency().GetValue(), 0);
    EXPECT_EQ(log->GetTotalEnergyConsumption().GetValue(), 0);
}

TEST_F(ThrAnalyzeTest, PersonCalculations)
{
    TthrAnalyze worker(true, &m_logs);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TCoachAthleteData man;
    man.YearOfBirth = local.tm_year + 1900 - 30;
    man.Length = 180;
    man.Weight = 80;
    man.ActivityClass = 8.5;
    worker.CalcPersonalParameters(man);
    EXPECT_DOUBLE_EQ(man.MaxMet, 19.7);
    // 210 - 0.648 x 30 = 190.56 per minute; the capacity regression for a man
    // of 30 years, 180 cm and 80 kg gives 5.81 litres.
    EXPECT_EQ(man.MaxHR, 190);
    EXPECT_DOUBLE_EQ(man.VitalCapacity, 6.0);
    TCoachAthleteData woman = man;
    woman.IsMale = false;
    worker.CalcPersonalParameters(woman);
    EXPECT_DOUBLE_EQ(woman.MaxMet, 18.0);

    // Class 8.5 on the training-effect scale: 2.67 a + 1.33 = 24.0, 8 a + 4 = 72,
    // 18.27 a + 9.13 = 164.4 and 28.8 a + 14.4 = 259.2 ml/kg.
    worker.CalcEpocLevels(man);
    EXPECT_EQ(man.EpocLevel1, 24);
    EXPECT_EQ(man.EpocLevel2, 72);
    EXPECT_EQ(man.EpocLevel3, 164);
    EXPECT_EQ(man.EpocLevel4, 259);
    TCoachAthleteData invalid;
    invalid.ActivityClass = 3.3;
    worker.CalcEpocLevels(invalid);
    EXPECT_EQ(invalid.EpocLevel1, 0);
    EXPECT_GT(TthrAnalyze::EpocFor(0.8, 30), 0.0);
}

// Her log's energy and maxima are those of the ten minutes heard, which the
// heard beats analysed alone as a log of their own give. The analysis'
// windows around the leave see the drawn beats in her log and the end of the
// beats in the other, so the seconds before it may differ by a unit; the
// unheard half would add about a hundred kcal and raise her ventilation and
// breathing by far more.
TEST_F(ThrAnalyzeTest, AnEarlyLeaversEnergyAndMaximaAreThoseOfTheTimeSheWasHeard)
{
    MakeLog(50, Testing::HeardTenMinutes());
    MakeLogWithGaps(51, Testing::LeftAtTheMiddle(), {{600, 1200}});
    MakeLog(52, Testing::LeftAtTheMiddle());   // no note: every second counts as the analysis drew it
    for (int id : {50, 51, 52})
        AnalyseAlone(id);
    const auto alone = Stored(50), leaver = Stored(51), drawn = Stored(52);

    ASSERT_GT(drawn->GetMaxVentilation().GetValue(), alone->GetMaxVentilation().GetValue() + 5);
    ASSERT_GT(drawn->GetMaxBreathingFrequency().GetValue(), alone->GetMaxBreathingFrequency().GetValue() + 3);
    EXPECT_NEAR(leaver->GetMaxVentilation().GetValue(), alone->GetMaxVentilation().GetValue(), 1);
    EXPECT_NEAR(leaver->GetMaxBreathingFrequency().GetValue(), alone->GetMaxBreathingFrequency().GetValue(), 1);
    EXPECT_NEAR(leaver->GetMaxOxygenConsumption().GetValue(), alone->GetMaxOxygenConsumption().GetValue(), 1);

    // The heard log's energy over its own seconds, each sample a second's
    // share of its rate a minute; its stored total also counts the seconds
    // its windows reach past its end.
    double heardEnergy = 0;
    for (double rate : alone->GetEnergySamples().GetValue())
        heardEnergy += rate / 60.0;
    const int total = leaver->GetTotalEnergyConsumption().GetValue();
    ASSERT_GT(drawn->GetTotalEnergyConsumption().GetValue(), 2 * heardEnergy);
    EXPECT_NEAR(total, heardEnergy, 1.0);
    EXPECT_LE(total, alone->GetTotalEnergyConsumption().GetValue());
}

// A receiver gap inside the log: the analysis draws her rate falling from
// 145 to 100 over it, and her breathing on that fall rises above anything
// heard. The maxima the log keeps are those of the seconds heard, on both
// sides of the gap, as the stored series show them.
TEST_F(ThrAnalyzeTest, TheMaximaOfALogWithAReceiverGapInsideAreThoseOfTheSecondsHeard)
{
    MakeLogWithGaps(53, Testing::LostForFiveMinutes(), {{600, 900}});
    AnalyseAlone(53);
    const auto log = Stored(53);
    struct Figure {
        const char* name;
        std::vector<int> samples;
        int stored;
    };
    const Figure figures[] = {
        {"ventilation", log->GetVentilationSamples().GetValue(), log->GetMaxVentilation().GetValue()},
        {"breathing", log->GetRespirationSamples().GetValue(), log->GetMaxBreathingFrequency().GetValue()},
        {"oxygen uptake", log->GetVo2Samples().GetValue(), log->GetMaxOxygenConsumption().GetValue()},
    };
    for (const Figure& figure : figures) {
        SCOPED_TRACE(figure.name);
        ASSERT_EQ(figure.samples.size(), 1200u);
        const auto gapStart = figure.samples.begin() + 600, gapEnd = figure.samples.begin() + 900;
        const int heard = std::max(*std::max_element(figure.samples.begin(), gapStart),
                                   *std::max_element(gapEnd, figure.samples.end()));
        EXPECT_EQ(figure.stored, heard);
    }
    // The drawn seconds' breathing reaches above anything heard: counting
    // them would show.
    const std::vector<int> breathing = log->GetRespirationSamples().GetValue();
    ASSERT_GT(*std::max_element(breathing.begin() + 600, breathing.begin() + 900),
              log->GetMaxBreathingFrequency().GetValue() + 3);
}

// A part cut from a longer log inside a receiver gap of it ends in that gap:
// its note marks the gap as the athlete's at work, and an analysis of the
// part counts the gap's energy as the whole log did, every second of it,
// where a leave's seconds stay uncounted.
TEST_F(ThrAnalyzeTest, AGapMarkedAtWorkKeepsItsEnergyWhereALeaveDoesNot)
{
    MakeLogWithGaps(54, Testing::LeftAtTheMiddle(), {{600, 1200, true}});
    MakeLogWithGaps(55, Testing::LeftAtTheMiddle(), {{600, 1200}});
    AnalyseAlone(54);
    AnalyseAlone(55);
    const auto atWork = Stored(54), leaver = Stored(55);
    const std::vector<double> rates = atWork->GetEnergySamples().GetValue();
    ASSERT_EQ(rates.size(), 1200u);
    // Each sample a second's share of its rate a minute.
    double whole = 0, heard = 0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        whole += rates[i] / 60.0;
        heard += i < 600 ? rates[i] / 60.0 : 0.0;
    }
    ASSERT_GT(whole, heard + 50);
    EXPECT_NEAR(atWork->GetTotalEnergyConsumption().GetValue(), whole, 1.0);
    EXPECT_NEAR(leaver->GetTotalEnergyConsumption().GetValue(), heard, 1.0);
    // The gap's seconds stay unheard for its maxima.
    EXPECT_EQ(atWork->GetMaxVentilation().GetValue(), leaver->GetMaxVentilation().GetValue());
    EXPECT_EQ(atWork->GetMaxHr().GetValue(), leaver->GetMaxHr().GetValue());
}

} // namespace
