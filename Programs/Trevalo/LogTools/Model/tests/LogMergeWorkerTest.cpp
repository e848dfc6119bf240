// The merge with the real analysis worker: the merged log is analysed on
// the worker thread and the controller shows the stored results.
#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"

#include "Analysis/Worker/tests/WorkerDataFixture.h"
#include "Data/HeartRateGaps.h"
#include "Programs/Trevalo/LogTools/Model/tests/LogMergeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Vaskel::Training {
namespace {

using ModelToolkit::ReadText;
using Testing::Joined;
using Testing::Pairs;

class LogMergeWorkerTest : public Testing::WorkerDataFixture {
protected:
    void SetUp() override
    {
        WorkerDataFixture::SetUp();
        Testing::PlugCommunicator(m_data.get());
    }
    void TearDown() override
    {
        Testing::PlugCommunicator(nullptr);
        WorkerDataFixture::TearDown();
    }

    // A log committed as a download does it (which queues its analysis too).
    int Download(int athlete, const Testing::StoredLogSpec& spec, const std::function<void(TrainingLog&)>& more = {})
    {
        TrainingLog* log = m_data->InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45");
        Testing::FillLog(*log, spec);
        log->GetHrLowLimit().SetValue(60);
        log->GetHrHighLimit().SetValue(160);
        if (more)
            more(*log);
        m_data->CommitLog(log);
        return log->GetLogId().GetValue();
    }

    // The wizard's steps up to the stored merged log, and its analysis
    // reported; the merged log's ID (-1 when none was made).
    int MergeAndAnalyse(LogMergeController& controller, int watch, int belt)
    {
        Testing::LoadAndAlign(controller, watch, belt);
        EXPECT_TRUE(controller.GetCorrected());
        controller.GetStoreMergedLogCommand().Execute();
        const int merged = controller.GetMergedLogId();
        if (merged > 0)
            DrainUntil([&] { return !ReadText(controller.GetMergedLogName()).empty(); });
        return merged;
    }
};

TEST_F(LogMergeWorkerTest, TheMergedLogIsAnalysedAndItsResultsShown)
{
    const int athlete = NewTestAthlete("Anna");
    std::vector<int> belt;
    for (double interval : Intervals(1000))
        belt.push_back(static_cast<int>(interval));
    // The watch began 50 belt beats (about 40 s) later and merged every 40th pair of beats.
    std::vector<int> watch;
    for (std::size_t i = 50; i < belt.size(); ++i) {
        if (i % 40 == 0 && i + 1 < belt.size()) {
            watch.push_back(belt[i] + belt[i + 1]);
            ++i;
        } else {
            watch.push_back(belt[i]);
        }
    }
    double watchMs = 0;
    for (int beat : watch)
        watchMs += beat;
    const int watchLog = Download(athlete, {"Long run", 39000.5, std::floor(watchMs / 1000), watch, {}});
    const int beltLog = Download(athlete, {"Belt", 39000.5 - 40.0 / 86400, 800, belt, {}});

    LogMergeController controller;   // the process-wide worker
    const int merged = MergeAndAnalyse(controller, watchLog, beltLog);
    ASSERT_GT(merged, beltLog);
    EXPECT_EQ(ReadText(controller.GetMergedLogName()), "Long run_merged");
    auto stored = Stored(merged);
    EXPECT_TRUE(stored->GetLogAnalyzed().GetValue());
    EXPECT_FALSE(controller.GetHrSamples().GetValue().empty());
    EXPECT_EQ(controller.GetHrSamples().GetValue(), stored->GetHrSamples().GetValue());
    EXPECT_EQ(ReadText(controller.GetMaxHr()), std::to_string(stored->GetMaxHr().GetValue()));
    // The merged beats follow the belt where the two agree: no merged pair
    // is left. (The first interval holds the time from the merged start,
    // on a whole second, to the belt's first beat as well.)
    const std::vector<double> beats = stored->GetIbiSamples().GetValue();
    ASSERT_FALSE(beats.empty());
    for (std::size_t i = 1; i < beats.size(); ++i)
        EXPECT_LT(beats[i], 1000.0) << i;
}


// A belt heard 0-120 s of a session but 40-50 s; a watch began 10 s later
// and lost 40-60 s. The merged log, analysed by the real worker, starts with
// the belt, lasts 120 s and notes 40-50 s, which neither heard. Its stored
// row counts only the 110 heard seconds, all within the limits 40-100
// (every heard beat lies between 54.5 and 66.7 per minute): 110 s inside,
// none above or below, and its maximum, average and minimum heart rate lie
// among the heard rates, 54 to 66 (the average of pairs of 2 s: 59 or 60).
// The watch's laps, 150 and 140 on average, are of the merged samples now.
class MergedLapsTest : public LogMergeWorkerTest {
protected:
    void SetUp() override
    {
        LogMergeWorkerTest::SetUp();
        const int athlete = NewTestAthlete("Anna");
        const std::vector<int> watchBeats = Joined({Pairs(5, 20), {5000, 5000, 5000, 5000}, Pairs(30, 60)});
        const std::vector<int> beltBeats = Joined({Pairs(0, 20), {5000, 5000}, Pairs(25, 60)});
        auto limits = [](TrainingLog& log) {
            log.GetHrLowLimit().SetValue(40);
            log.GetHrHighLimit().SetValue(100);
        };
        watchLog = Download(athlete, {"Watch", 39000.5 + 10.0 / 86400, 110, watchBeats, {}}, [&](TrainingLog& log) {
            limits(log);
            log.GetLaps().SetValue(WatchLaps());
            WriteHeartRateGaps(log, {{30, 50}});
        });
        beltLog = Download(athlete, {"Belt", 39000.5, 120, beltBeats, {}}, [&](TrainingLog& log) {
            limits(log);
            WriteHeartRateGaps(log, {{40, 50}});
        });
        DrainUntil([&] { return m_handOvers.merges >= 2; });   // both downloads analysed
    }

    // The watch's laps: 0-45 s at 150 (151 at the mark), 45-110 s at 140 (141).
    static std::vector<k7LapData> WatchLaps()
    {
        k7LapData first, last;
        first.SplitTime = first.LapTime = 45;
        first.AvgHR = 150;
        first.HR = 151;
        last.SplitTime = 110;
        last.LapTime = 65;
        last.AvgHR = 140;
        last.HR = 141;
        return {first, last};
    }

    // On the merged time line (10 s later) and of the merged samples: every
    // heard second beats between 54.5 and 66.7 per minute, pairs of 2 s at 60.
    void ExpectLapsOfTheMergedSamples(int merged)
    {
        const std::vector<k7LapData> laps = Stored(merged)->GetLaps().GetValue();
        ASSERT_EQ(laps.size(), 2u);
        EXPECT_EQ(laps[0].SplitTime, 55.0);
        EXPECT_EQ(laps[1].SplitTime, 120.0);
        for (const k7LapData& lap : laps) {
            EXPECT_TRUE(lap.AvgHR == 59 || lap.AvgHR == 60) << lap.AvgHR;
            EXPECT_GE(lap.HR, 54);
            EXPECT_LE(lap.HR, 66);
        }
    }

    int watchLog = 0;
    int beltLog = 0;
};

TEST_F(MergedLapsTest, TheStoredRowAndLapsCountWhatTheMergedLogHeard)
{
    LogMergeController controller;   // the process-wide worker
    const int merged = MergeAndAnalyse(controller, watchLog, beltLog);
    ASSERT_GT(merged, beltLog);

    EXPECT_NEAR(Column("Item", merged, "Date").AsFloat(), 39000.5, 1e-9);
    EXPECT_EQ(Column("Log", merged, "Duration").AsFloat(), 120.0);
    EXPECT_EQ(Column("Log", merged, "HRInTime").AsInteger(), 110);
    EXPECT_EQ(Column("Log", merged, "HRAboveTime").AsInteger(), 0);
    EXPECT_EQ(Column("Log", merged, "HRBelowTime").AsInteger(), 0);
    const int maxHr = Column("Log", merged, "MaxHR").AsInteger();
    const int avgHr = Column("Log", merged, "AvgHR").AsInteger();
    const int minHr = Column("Log", merged, "MinHR").AsInteger();
    EXPECT_LE(maxHr, 66);
    EXPECT_GE(minHr, 54);
    EXPECT_LE(minHr, avgHr);
    EXPECT_LE(avgHr, maxHr);
    EXPECT_TRUE(avgHr == 59 || avgHr == 60) << avgHr;
    auto stored = Stored(merged);
    EXPECT_EQ(ReadHeartRateGaps(*stored), (HeartRateGaps {{40, 50}}));
    EXPECT_EQ(stored->GetMaxHr().GetValue(), maxHr);
    EXPECT_EQ(ReadText(controller.GetMaxHr()), std::to_string(maxHr));
    ExpectLapsOfTheMergedSamples(merged);
}

// The wizard closed (its controller gone) while the merged log still waited
// in the worker's queue: the worker's report alone makes its laps.
TEST_F(MergedLapsTest, TheLapsFollowTheAnalysisWhenTheWizardIsClosedBeforeIt)
{
    int merged = 0;
    {
        LogMergeController controller;   // the process-wide worker
        Testing::LoadAndAlign(controller, watchLog, beltLog);
        ASSERT_TRUE(controller.GetCorrected());
        controller.GetStoreMergedLogCommand().Execute();
        merged = controller.GetMergedLogId();
    }
    ASSERT_GT(merged, beltLog);
    EXPECT_TRUE(SwToolkit::TSingleton<LogCommunicator>::Instance().AwaitsAnalysis(merged));
    // Still the watch's laps, moved to the merged time line.
    ASSERT_EQ(Stored(merged)->GetLaps().GetValue().size(), 2u);
    EXPECT_EQ(Stored(merged)->GetLaps().GetValue()[0].AvgHR, 150);

    DrainUntil([&] { return m_handOvers.merges >= 3; });
    ASSERT_EQ(m_handOvers.mergedLogIds.back(), merged);
    ExpectLapsOfTheMergedSamples(merged);
    EXPECT_FALSE(SwToolkit::TSingleton<LogCommunicator>::Instance().AwaitsAnalysis(merged));
}

// A watch that samples every 5 s heard 560 s (pairs 0-280); a belt began
// 100 ms before it. The merged log starts a sample, 5 s, before the watch;
// the belt's first beat comes at 4.9 s, so seconds 0-3 nobody heard and
// the first sample (0-5 s) is a gap's. It lasts 565 s to the watch's end:
// 113 samples, 112 heard, every heard rate between 54.5 and 66.7 per minute
// within the limits 40-100: 560 s inside.
TEST_F(LogMergeWorkerTest, ASampledMergeCountsEveryHeardSample)
{
    const int athlete = NewTestAthlete("Anna");
    auto sampled = [](TrainingLog& log) {
        log.GetStoreInterval().SetValue(5);
        log.GetHrLowLimit().SetValue(40);
        log.GetHrHighLimit().SetValue(100);
    };
    const int watchLog = Download(athlete, {"Watch", 39000.5, 560, Pairs(0, 280), {}}, sampled);
    const int beltLog = Download(athlete, {"Belt", 39000.5 - 0.1 / 86400, 560, Joined({{100}, Pairs(0, 280)}), {}},
                                 [](TrainingLog& log) {
                                     log.GetHrLowLimit().SetValue(40);
                                     log.GetHrHighLimit().SetValue(100);
                                 });
    DrainUntil([&] { return m_handOvers.merges >= 2; });   // both downloads analysed
    LogMergeController controller;   // the process-wide worker
    const int merged = MergeAndAnalyse(controller, watchLog, beltLog);
    ASSERT_GT(merged, beltLog);
    auto stored = Stored(merged);
    EXPECT_EQ(ReadHeartRateGaps(*stored), (HeartRateGaps {{0, 4}}));
    EXPECT_EQ(stored->GetDuration().GetValue(), 565.0);
    EXPECT_EQ(stored->GetHrSamples().GetValue().size(), 113u);
    EXPECT_EQ(Column("Log", merged, "HRInTime").AsInteger(), 560);
    EXPECT_EQ(Column("Log", merged, "HRAboveTime").AsInteger(), 0);
    EXPECT_EQ(Column("Log", merged, "HRBelowTime").AsInteger(), 0);
}

// Two logs of 34 s and 40 s merge into a log of 40 s, too short to analyse:
// the worker marks it so and reports it, and the controller tells it has
// no results. The log keeps the watch's laps until an analysis gives it
// samples.
TEST_F(LogMergeWorkerTest, AMergedLogTheWorkerCannotAnalyseIsReportedAsSuch)
{
    const int athlete = NewTestAthlete("Anna");
    const int watchLog = Download(athlete, {"Watch", 39000.5 + 6.0 / 86400, 34, Pairs(3, 20), {}}, [](TrainingLog& log) {
        k7LapData lap;
        lap.SplitTime = lap.LapTime = 34;
        lap.AvgHR = 150;
        log.GetLaps().SetValue({lap});
    });
    const int beltLog = Download(athlete, {"Belt", 39000.5, 40, Pairs(0, 20), {}});
    // The worker's word that it could not analyse a log.
    struct NotAnalysed : SwToolkit::IObserver<const ValueEvents::LogNotAnalyzedEvent&> {
        NotAnalysed() { ValueEvents::LogNotAnalyzedEvent::Publisher().Subscribe(this); }
        ~NotAnalysed() { ValueEvents::LogNotAnalyzedEvent::Publisher().Unsubscribe(this); }
        void Notify(const ValueEvents::LogNotAnalyzedEvent& event) override { logIds.push_back(event.Value().LogId); }
        std::vector<int> logIds;
    } notAnalysed;
    LogMergeController controller;   // the process-wide worker
    Testing::LoadAndAlign(controller, watchLog, beltLog);
    ASSERT_TRUE(controller.GetCorrected());
    controller.GetStoreMergedLogCommand().Execute();
    const int merged = controller.GetMergedLogId();
    ASSERT_GT(merged, beltLog);
    EXPECT_FALSE(controller.GetAnalysisFailed());

    DrainUntil([&] { return std::find(notAnalysed.logIds.begin(), notAnalysed.logIds.end(), merged) !=
                            notAnalysed.logIds.end(); });
    EXPECT_TRUE(controller.GetAnalysisFailed());
    auto stored = Stored(merged);
    EXPECT_FALSE(stored->GetLogAnalyzed().GetValue());
    EXPECT_EQ(stored->GetDuration().GetValue(), 40.0);
    ASSERT_EQ(stored->GetLaps().GetValue().size(), 1u);
    EXPECT_EQ(stored->GetLaps().GetValue()[0].AvgHR, 150);
    EXPECT_TRUE(SwToolkit::TSingleton<LogCommunicator>::Instance().AwaitsAnalysis(merged));
    EXPECT_EQ(ReadText(controller.GetMergedLogName()), "");   // no results were shown
}

} // namespace
} // namespace Vaskel::Training
