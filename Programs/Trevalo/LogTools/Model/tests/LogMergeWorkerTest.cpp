// The merge with the real analysis worker: the merged log is analysed on
// the worker thread and the controller shows the stored results.
#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"

#include "Analysis/Worker/tests/WorkerDataFixture.h"
#include "Programs/Trevalo/LogTools/Model/tests/LogMergeFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vaskel::Training {
namespace {

using ModelToolkit::ReadText;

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
    int Download(int athlete, const Testing::StoredLogSpec& spec)
    {
        TrainingLog* log = m_data->InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45");
        Testing::FillLog(*log, spec);
        log->GetHrLowLimit().SetValue(60);
        log->GetHrHighLimit().SetValue(160);
        m_data->CommitLog(log);
        return log->GetLogId().GetValue();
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
    controller.GetSelectedLogId().SetValue(watchLog);
    controller.GetLoadWatchLogCommand().Execute();
    controller.GetSelectedLogId().SetValue(beltLog);
    controller.GetLoadBeltLogCommand().Execute();
    controller.GetCreateCorrectorCommand().Execute();
    ASSERT_TRUE(controller.GetCorrected());
    controller.GetStoreMergedLogCommand().Execute();
    const int merged = controller.GetMergedLogId();
    ASSERT_GT(merged, beltLog);

    DrainUntil([&] { return !ReadText(controller.GetMergedLogName()).empty(); });
    EXPECT_EQ(ReadText(controller.GetMergedLogName()), "Long run_merged");
    auto stored = Stored(merged);
    EXPECT_TRUE(stored->GetLogAnalyzed().GetValue());
    EXPECT_FALSE(controller.GetHrSamples().GetValue().empty());
    EXPECT_EQ(controller.GetHrSamples().GetValue(), stored->GetHrSamples().GetValue());
    EXPECT_EQ(ReadText(controller.GetMaxHr()), std::to_string(stored->GetMaxHr().GetValue()));
    // The merged beats follow the belt where the two agree: no merged pair is left.
    const std::vector<double> beats = stored->GetIbiSamples().GetValue();
    ASSERT_FALSE(beats.empty());
    for (double beat : beats)
        EXPECT_LT(beat, 1000.0);
}

} // namespace
} // namespace Vaskel::Training
