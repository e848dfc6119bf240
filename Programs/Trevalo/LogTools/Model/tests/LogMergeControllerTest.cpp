#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"

#include "Common/SWToolkit/ShowMessage.h"
#include "Data/HeartRateGaps.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogTools/Model/tests/LogMergeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numeric>

namespace Vaskel::Training {
namespace {

using ModelToolkit::ReadText;
using Testing::Joined;
using Testing::Pairs;

// A stretch both devices recorded: the watch saw 2000 ms where the belt saw
// 1000 + 1000, and 3000 where it saw 1500 + 1500. 24,800 ms in all.
const std::vector<int> WatchBeats {2000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090,
                                   3000, 1110, 1120, 1130, 1140, 1150, 1160, 1170, 1180, 1190};
const std::vector<int> BeltRun {1000, 1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090,
                                1500, 1500, 1110, 1120, 1130, 1140, 1150, 1160, 1170, 1180, 1190};

std::vector<int> BeltBeats()
{
    std::vector<int> beats {640, 650};   // the belt started before the watch
    beats.insert(beats.end(), BeltRun.begin(), BeltRun.end());
    return beats;
}

struct LogChangedCounter : SwToolkit::IObserver<const ValueEvents::LogChangedEvent&> {
    LogChangedCounter() { ValueEvents::LogChangedEvent::Publisher().Subscribe(this); }
    ~LogChangedCounter() { ValueEvents::LogChangedEvent::Publisher().Unsubscribe(this); }
    void Notify(const ValueEvents::LogChangedEvent&) override { ++count; }
    int count = 0;
};

void AnalysisReported(int logId)
{
    ValueEvents::LogMergeEvent::Publisher().Notify(ValueEvents::LogMergeEvent(ValueEvents::LogMerge{logId}));
}

class LogMergeControllerTest : public Testing::MergeDiaryFixture {
protected:

    int StoreLog(const Testing::StoredLogSpec& spec, const std::function<void(TrainingLog&)>& more = {})
    {
        return NewStoredLog(m_athlete, m_athlete, [&](TrainingLog& log) {
            Testing::FillLog(log, spec);
            if (more)
                more(log);
        });
    }
    int WatchLog(double start = 39000.5)
    {
        return StoreLog({"Morning run", start, 3600, WatchBeats, {120, 130, 140}}, [](TrainingLog& log) {
            log.GetMaxHr().SetValue(171);
            log.GetHrHighLimit().SetValue(160);
            log.GetPeakEpoc().SetValue(42.5);
            log.GetTotalFatConsumption().SetValue(33);
            log.GetSecondInside().SetValue(1200);
            log.GetAvgSpeed().SetValue(3.25);
            log.GetActivityName().SetValue("Running");
            log.GetStoreInterval().SetValue(5);
        });
    }
    int BeltLog(double start) { return StoreLog({"Belt", start, 30, BeltBeats(), {100}}); }

    // Runs the wizard's steps up to the stored merged log.
    void Merge(LogMergeController& controller, int watch, int belt)
    {
        Testing::LoadAndAlign(controller, watch, belt);
        controller.GetStoreMergedLogCommand().Execute();
    }

    Testing::RecordingAnalyzer m_queue;
};

TEST_F(LogMergeControllerTest, StoresTheWatchLogWithTheBeltsBeatsAndShowsItOnceAnalysed)
{
    const int watch = WatchLog();
    const int belt = BeltLog(39000.5 - 40.0 / 86400);
    LogMergeController controller(&m_queue);
    EXPECT_EQ(controller.GetSelectedLogId().GetValue(), 0);
    LogChangedCounter changes;
    Merge(controller, watch, belt);

    EXPECT_EQ(controller.GetWatchLogName(), "Morning run");
    EXPECT_EQ(ReadText(controller.GetBeltLogNameText()), "Belt");
    EXPECT_FALSE(controller.GetStartTimesEqual().GetValue());
    EXPECT_EQ(controller.GetBeltStartTime().GetValue().second, 20);   // 11:59:20
    EXPECT_TRUE(controller.GetCorrected());
    const int merged = controller.GetMergedLogId();
    ASSERT_GT(merged, belt);
    EXPECT_EQ(m_queue.queued, (std::vector<int> {merged}));
    EXPECT_EQ(Column("Item", merged, "Name").AsString(), "Morning run_merged");
    EXPECT_EQ(Column("Item", merged, "Type").AsInteger(), 6);
    // The belt heard 640 + 650 ms before the run both share from the watch's
    // start; the watch samples every 5 s, so the merged log starts 5 s
    // before the watch: nobody heard its first 3710 ms (seconds 0 to 2),
    // which join the belt's first interval, 3710 + 640 ms.
    TrainingLog stored(LogPath(merged).string());
    std::vector<double> beats {4350, 650};
    beats.insert(beats.end(), BeltRun.begin(), BeltRun.end());
    EXPECT_EQ(stored.GetIbiSamples().GetValue(), beats);
    EXPECT_EQ(ReadHeartRateGaps(stored), (HeartRateGaps {{0, 3}}));

    // Other logs' analyses leave the page alone.
    AnalysisReported(watch);
    EXPECT_TRUE(controller.GetHrSamples().GetValue().empty());
    EXPECT_EQ(changes.count, 0);

    AnalysisReported(merged);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(controller.GetHrSamples().GetValue(), (std::vector<int> {0, 120, 130, 140}));
    EXPECT_EQ(ReadText(controller.GetMergedLogName()), "Morning run_merged");
    EXPECT_EQ(ReadText(controller.GetMaxHr()), "171");
    EXPECT_EQ(ReadText(controller.GetHrHighLimit()), "160");
    EXPECT_EQ(ReadText(controller.GetPeakEpoc()), "42.50");
    EXPECT_EQ(ReadText(controller.GetTotalFatConsumption()), "33");
    EXPECT_EQ(controller.GetSecondsInside().GetValue(), 1200.0);
    EXPECT_EQ(controller.GetAvgSpeed().GetValue(), 3.25);
    EXPECT_EQ(ReadText(controller.GetActivityName()), "Running");
    EXPECT_DOUBLE_EQ(controller.GetStartTime().GetValue(), 39000.5 - 5.0 / 86400);
    EXPECT_EQ(controller.GetDuration().GetValue(), 3605.0);
    EXPECT_EQ(controller.GetStoreInterval().GetValue(), 5);   // the watch log's
    EXPECT_DOUBLE_EQ(controller.GetEndTime().GetValue(), 39000.5 + 3600.0 / 86400);   // the watch's end

    AnalysisReported(merged);   // reported once: nothing is pending any more
    EXPECT_EQ(changes.count, 1);
}

// A heart rate the merged log did not hear is stored as 0 and shown as no
// value, as the log details show it; a heard one as it is.
TEST_F(LogMergeControllerTest, AHeartRateNothingWasHeardForShowsNoValue)
{
    struct Case {
        int max, avg, min;
        const char* maxText;
        const char* avgText;
        const char* minText;
    };
    for (const Case& c : {Case {171, 150, 98, "171", "150", "98"}, Case {0, 0, 0, "", "", ""},
                          Case {66, 60, 0, "66", "60", ""}}) {
        SCOPED_TRACE(c.maxText);
        const int watch = WatchLog();
        const int belt = BeltLog(39000.5);
        LogMergeController controller(&m_queue);
        Merge(controller, watch, belt);
        const int merged = controller.GetMergedLogId();
        ASSERT_GT(merged, belt);
        {
            // As the analysis stores a merged log's heart rates.
            std::shared_ptr<TrainingLog> stored = m_data->Logs().GetLog(merged);
            ASSERT_TRUE(stored);
            auto lock = stored->Lock();
            stored->GetMaxHr().SetValue(c.max);
            stored->GetAvgHr().SetValue(c.avg);
            stored->GetMinHr().SetValue(c.min);
            ASSERT_TRUE(stored->Save());
        }
        AnalysisReported(merged);
        EXPECT_EQ(ReadText(controller.GetMaxHr()), c.maxText);
        EXPECT_EQ(ReadText(controller.GetAvgHr()), c.avgText);
        EXPECT_EQ(ReadText(controller.GetMinHr()), c.minText);
    }
}

TEST_F(LogMergeControllerTest, StartsEqualOnlyToTheMillisecond)
{
    const double start = 39000.5;
    const int watch = WatchLog(start);
    const int same = BeltLog(start);
    const int later = BeltLog(start + 1.0 / 86400000);   // 1 ms later
    LogMergeController controller(&m_queue);
    controller.GetSelectedLogId().SetValue(watch);
    controller.GetLoadWatchLogCommand().Execute();
    controller.GetSelectedLogId().SetValue(same);
    controller.GetLoadBeltLogCommand().Execute();
    EXPECT_TRUE(controller.GetStartTimesEqual().GetValue());
    controller.GetSelectedLogId().SetValue(later);
    controller.GetLoadBeltLogCommand().Execute();
    EXPECT_EQ(controller.GetBeltStartTime().GetValue().millisecond, 1);
    EXPECT_FALSE(controller.GetStartTimesEqual().GetValue());
}

TEST_F(LogMergeControllerTest, AReportWithNothingPendingChangesNothing)
{
    const int watch = WatchLog();
    LogMergeController controller(&m_queue);
    LogChangedCounter changes;
    AnalysisReported(watch);
    AnalysisReported(0);
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(controller.GetHrSamples().GetValue().empty());
    EXPECT_EQ(ReadText(controller.GetMergedLogName()), "");
}

TEST_F(LogMergeControllerTest, LogsWithoutACommonRunAreNotCorrected)
{
    const int watch = WatchLog();
    const int belt = StoreLog({"Other belt", 39000.5, 30, {700, 710, 720, 730}, {100}});
    const int silent = StoreLog({"No beats", 39000.5, 30, {}, {100}});
    LogMergeController controller(&m_queue);
    for (int other : {belt, silent}) {
        controller.GetSelectedLogId().SetValue(watch);
        controller.GetLoadWatchLogCommand().Execute();
        controller.GetSelectedLogId().SetValue(other);
        controller.GetLoadBeltLogCommand().Execute();
        controller.GetCreateCorrectorCommand().Execute();
        EXPECT_FALSE(controller.GetCorrected()) << other;
    }
}

TEST_F(LogMergeControllerTest, DiscardLeavesNoItemRowLogRowOrFile)
{
    const int watch = WatchLog();
    const int belt = BeltLog(39000.5);
    LogMergeController controller(&m_queue);
    LogChangedCounter changes;
    Merge(controller, watch, belt);
    const int merged = controller.GetMergedLogId();
    ASSERT_TRUE(std::filesystem::exists(LogPath(merged)));

    controller.GetDiscardMergedLogCommand().Execute();
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(merged)), 0);
    EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(merged)), 0);
    EXPECT_FALSE(std::filesystem::exists(LogPath(merged)));
    EXPECT_TRUE(std::filesystem::exists(LogPath(watch)));   // the sources stay
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(belt)), 1);

    AnalysisReported(merged);   // a late report of the discarded log shows nothing
    EXPECT_EQ(changes.count, 0);
}

TEST_F(LogMergeControllerTest, AFailedStoreQueuesNothing)
{
    const int watch = WatchLog();
    const int belt = BeltLog(39000.5);
    std::filesystem::remove(LogPath(watch));   // the data module cannot copy it
    m_logs->Discard(watch);
    LogMergeController controller(&m_queue);
    controller.GetSelectedLogId().SetValue(watch);
    controller.GetLoadWatchLogCommand().Execute();
    controller.GetSelectedLogId().SetValue(belt);
    controller.GetLoadBeltLogCommand().Execute();
    controller.GetCreateCorrectorCommand().Execute();
    const int items = CountRows("Item");
    controller.GetStoreMergedLogCommand().Execute();
    EXPECT_EQ(controller.GetMergedLogId(), -1);
    EXPECT_TRUE(m_queue.queued.empty());
    EXPECT_EQ(CountRows("Item"), items);
}

// The data module makes the merged log, but its file is gone, a folder in
// its place, before the merged time line is written into it: the copy is
// taken back and the user is told that nothing was stored.
TEST_F(LogMergeControllerTest, AMergedLogThatCannotBeWrittenIsTakenBackAndTold)
{
    struct SpoiledCopy : ICreateLog {
        ICreateLog* real = nullptr;
        std::function<void(int)> spoil;
        int CreateLog(int source, const std::vector<int>& intervals) override
        {
            const int id = real->CreateLog(source, intervals);
            if (id > 0)
                spoil(id);
            return id;
        }
    } copy;
    copy.real = m_data.get();
    copy.spoil = [&](int id) {
        std::filesystem::remove(LogPath(id));
        std::filesystem::create_directory(LogPath(id));
    };
    SwToolkit::TSingleton<LogCommunicator>::Instance().SetCreateLog(&copy);
    std::vector<std::string> messages;
    SwToolkit::MessageHandler previous =
        SwToolkit::SetMessageHandler([&](const std::string& text) { messages.push_back(text); });

    const int watch = WatchLog();
    const int belt = BeltLog(39000.5 - 40.0 / 86400);
    const int items = CountRows("Item");
    LogMergeController controller(&m_queue);
    Merge(controller, watch, belt);
    SwToolkit::SetMessageHandler(std::move(previous));

    EXPECT_EQ(messages, (std::vector<std::string> {"The merged log cannot be written; nothing was stored."}));
    EXPECT_EQ(controller.GetMergedLogId(), -1);
    EXPECT_TRUE(m_queue.queued.empty());
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_TRUE(std::filesystem::exists(LogPath(watch)));
}

// A lap record of these values; the rest zero.
struct LapValues {
    double split, time;
    int distance = 0, splitDistance = 0;
    int averageHr = 0, hrAtMark = 0;
};
k7LapData Lap(const LapValues& values)
{
    k7LapData lap;
    lap.SplitTime = values.split;
    lap.LapTime = values.time;
    lap.Distance = values.distance;
    lap.SplitDistance = values.splitDistance;
    lap.AvgHR = values.averageHr;
    lap.HR = values.hrAtMark;
    return lap;
}

// Two recordings of one 120 s exercise, their beats in pairs of 2 s
// (Pairs). Log A heard pairs 0 to 59 but for
// 50 to 54 (100-110 s: two fillers of 5000 ms, noted as its gap); log B
// started 10 s later, at pair 5, and lost pairs 20 to 29 (40-60 s of A's
// time, 30-50 s of its own: four fillers, noted). Log C lost pairs 20 to 24
// (40-50 s), which B lost too.
TEST_F(LogMergeControllerTest, TheMergedLogHasAGapOnlyWhereNeitherLogHeard)
{
    const std::vector<int> a = Joined({Pairs(0, 50), {5000, 5000}, Pairs(55, 60)});
    const std::vector<int> b = Joined({Pairs(5, 20), {5000, 5000, 5000, 5000}, Pairs(30, 60)});
    const std::vector<int> c = Joined({Pairs(0, 20), {5000, 5000}, Pairs(25, 60)});
    auto noted = [](HeartRateGaps gaps) { return [gaps](TrainingLog& log) { WriteHeartRateGaps(log, gaps); }; };
    const int logA = StoreLog({"A", 39000.5, 120, a, {100}}, noted({{100, 110}}));
    const int logB = StoreLog({"B", 39000.5 + 10.0 / 86400, 110, b, {100}}, noted({{30, 50}}));
    const int logC = StoreLog({"C", 39000.5, 120, c, {100}}, noted({{40, 50}}));
    const int plain = StoreLog({"Plain", 39000.5, 120, Pairs(0, 60), {100}});
    const int plainLater = StoreLog({"Plain later", 39000.5 + 10.0 / 86400, 110, Pairs(5, 60), {100}});

    struct Case {
        const char* name;
        int watch, belt;
        HeartRateGaps merged;   // from the merged log's start
        int leadSeconds;        // how much earlier than the first log it starts
        std::vector<int> beats;
    };
    // Each log's gap is heard by the other, so A and B merge without one in
    // either order; B first, the merged log starts with A, 10 s before B.
    // C and B both lost 40-50 s of A's time. A log that heard every beat of
    // the other gives a merged log in either order, and two without a note
    // a merged log without one.
    const Case cases[] = {
        {"A with B", logA, logB, {}, 0, Pairs(0, 60)},
        {"B with A", logB, logA, {}, 10, Pairs(0, 60)},
        {"C with B", logC, logB, {{40, 50}}, 0, Joined({Pairs(0, 20), {10000}, Pairs(25, 60)})},
        {"B with C", logB, logC, {{40, 50}}, 10, Joined({Pairs(0, 20), {10000}, Pairs(25, 60)})},
        {"Plain with B", plain, logB, {}, 0, Pairs(0, 60)},
        {"B with Plain", logB, plain, {}, 10, Pairs(0, 60)},
        {"Plain with Plain later", plain, plainLater, {}, 0, Pairs(0, 60)},
        {"Plain later with Plain", plainLater, plain, {}, 10, Pairs(0, 60)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LogMergeController controller(&m_queue);
        Merge(controller, k.watch, k.belt);
        ASSERT_TRUE(controller.GetCorrected());
        const int merged = controller.GetMergedLogId();
        ASSERT_GT(merged, 0);
        TrainingLog stored(LogPath(merged).string());
        EXPECT_EQ(ReadHeartRateGaps(stored), k.merged);
        EXPECT_EQ(stored.GetIbiSamples().GetValue(), std::vector<double>(k.beats.begin(), k.beats.end()));
        TrainingLog first(LogPath(k.watch).string());
        EXPECT_DOUBLE_EQ(stored.GetStartTime().GetValue(), first.GetStartTime().GetValue() - k.leadSeconds / 86400.0);
        EXPECT_EQ(stored.GetDuration().GetValue(), 120.0);   // both span the session's 120 s
    }
    // Two logs of the same beats have nothing to merge.
    LogMergeController same(&m_queue);
    Merge(same, plain, plain);
    EXPECT_TRUE(same.GetMatched());
    EXPECT_FALSE(same.GetCorrected());
}

// A belt that began 10 s before a watch that samples every 2 s: the merged
// log starts 10 s earlier, and every sample, lap and beat of the watch's
// keeps its moment; five samples of nothing go in front.
TEST_F(LogMergeControllerTest, AnEarlierBeltMovesEverythingOnTheWatchLogsTimeLine)
{
    auto lap = [](double split, double time, int distance, int splitDistance) {
        return Lap({split, time, distance, splitDistance});
    };
    const int watch = StoreLog({"Watch", 39000.5, 120, Pairs(5, 60), {100, 101, 102}}, [&](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetAltitudeSamples().SetValue({300, 302, 304});
        log.GetDistanceSamples().SetValue({0.0, 5.0, 10.0});
        log.GetSpeedSamples().SetValue({2.5, 2.5, 2.5});
        log.GetLaps().SetValue({lap(40, 40, 100, 100), lap(110, 70, 175, 275)});
        WriteHeartRateGaps(log, {{20, 30}});   // heard by the belt
    });
    const int belt = StoreLog({"Belt", 39000.5 - 10.0 / 86400, 120, Pairs(0, 60), {100}});
    LogMergeController controller(&m_queue);
    Merge(controller, watch, belt);
    ASSERT_TRUE(controller.GetCorrected());
    TrainingLog stored(LogPath(controller.GetMergedLogId()).string());
    EXPECT_DOUBLE_EQ(stored.GetStartTime().GetValue(), 39000.5 - 10.0 / 86400);
    EXPECT_EQ(stored.GetDuration().GetValue(), 130.0);   // to the watch's end
    const std::vector<int> heard = Pairs(0, 60);
    EXPECT_EQ(stored.GetIbiSamples().GetValue(), std::vector<double>(heard.begin(), heard.end()));
    EXPECT_TRUE(ReadHeartRateGaps(stored).empty());
    EXPECT_EQ(stored.GetHrSamples().GetValue(), (std::vector<int> {0, 0, 0, 0, 0, 100, 101, 102}));
    EXPECT_EQ(stored.GetAltitudeSamples().GetValue(), (std::vector<int> {300, 300, 300, 300, 300, 300, 302, 304}));
    EXPECT_EQ(stored.GetDistanceSamples().GetValue(), (std::vector<double> {0, 0, 0, 0, 0, 0, 5, 10}));
    EXPECT_EQ(stored.GetSpeedSamples().GetValue(), (std::vector<double> {0, 0, 0, 0, 0, 2.5, 2.5, 2.5}));
    EXPECT_TRUE(stored.GetCadenceSamples().GetValue().empty());   // none to move
    const std::vector<k7LapData> laps = stored.GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].SplitTime, 50.0);
    EXPECT_EQ(laps[0].LapTime, 50.0);   // from the merged start
    EXPECT_EQ(laps[0].Speed, 2.0);      // 100 m in 50 s
    EXPECT_EQ(laps[0].SplitSpeed, 2.0);
    EXPECT_EQ(laps[1].SplitTime, 120.0);
    EXPECT_EQ(laps[1].LapTime, 70.0);
    EXPECT_DOUBLE_EQ(laps[1].SplitSpeed, 275.0 / 120);
    // The watch log itself is left as it was.
    TrainingLog source(LogPath(watch).string());
    EXPECT_EQ(source.GetStartTime().GetValue(), 39000.5);
    EXPECT_EQ(source.GetLaps().GetValue()[0].SplitTime, 40.0);
}

// A belt that ran 30 s longer than the watch: the merged log runs as long
// as the belt, its duration raised to it.
TEST_F(LogMergeControllerTest, TheMergedLogRunsToTheLaterEnd)
{
    const int watch = StoreLog({"Watch", 39000.5, 60, Pairs(0, 30), {100}});
    const int belt = StoreLog({"Belt", 39000.5, 90, Pairs(0, 45), {100}});
    LogMergeController controller(&m_queue);
    Merge(controller, watch, belt);
    ASSERT_TRUE(controller.GetCorrected());
    TrainingLog stored(LogPath(controller.GetMergedLogId()).string());
    const std::vector<int> heard = Pairs(0, 45);
    EXPECT_EQ(stored.GetIbiSamples().GetValue(), std::vector<double>(heard.begin(), heard.end()));
    EXPECT_EQ(stored.GetDuration().GetValue(), 90.0);
}

// A belt that began 20 s before a watch that ran on 10 s after it: the rows
// the lists, the log book and the calendar read carry the merged log's own
// start and duration as soon as it is stored, before (and without) any
// analysis, read back with plain SQL.
TEST_F(LogMergeControllerTest, TheStoredRowsCarryTheMergedStartAndDurationAtOnce)
{
    const double watchStart = 39000.5;
    const int watch = StoreLog({"Watch", watchStart, 110, Pairs(10, 60), {100}});
    const int belt = StoreLog({"Belt", watchStart - 20.0 / 86400, 120, Pairs(0, 60), {100}});
    LogMergeController controller(&m_queue);
    Merge(controller, watch, belt);
    ASSERT_TRUE(controller.GetCorrected());
    const int merged = controller.GetMergedLogId();
    ASSERT_GT(merged, 0);
    EXPECT_EQ(m_queue.queued, (std::vector<int> {merged}));   // its analysis has not run

    // 20 s before the watch; from there to the watch's end at 20 + 110 s.
    const double start = watchStart - 20.0 / 86400;
    EXPECT_NEAR(Column("Item", merged, "Date").AsFloat(), start, 1e-9);
    EXPECT_EQ(Column("Log", merged, "Duration").AsFloat(), 130.0);
    EXPECT_EQ(Column("Item", merged, "Type").AsInteger(), 6);   // still waits for its analysis
    EXPECT_EQ(Column("Item", merged, "Name").AsString(), "Watch_merged");
    TrainingLog stored(LogPath(merged).string());
    EXPECT_NEAR(stored.GetStartTime().GetValue(), start, 1e-9);
    EXPECT_EQ(stored.GetDuration().GetValue(), 130.0);
    // The sources' rows are left as they were.
    EXPECT_EQ(Column("Log", watch, "Duration").AsFloat(), 110.0);
    EXPECT_EQ(Column("Log", belt, "Duration").AsFloat(), 120.0);
}

// Log B (the watch, 10 s after C) with C: the merged log starts with C and
// neither heard 40-50 s of it. The watch's laps end at 45 s of its own time
// (55 s merged) and with the log, with the watch's heart rates. Once the
// analysis has made the merged log's samples (the test stands in for it),
// the laps' heart rates come from those samples on the merged time line,
// the gap's seconds left out:
//   samples 0-9: 70 (the belt alone), 10-39: 100, 40-49: 200 (drawn over
//   the gap), 50-89: 120, 90-119: 130.
//   Lap 1, 0 to 55 s: samples 0 to 53 less 40-49: 10 x 70 + 30 x 100 +
//   4 x 120 = 4180 over 44 = 95; at its mark (55 s) 120.
//   Lap 2, 55 s to the end (120 s): the last lap reads up to two samples
//   before the end, 118 s: samples 55 to 116: 35 x 120 + 27 x 130 = 7710
//   over 62 = 124.35, 124; at 118 s 130.
TEST_F(LogMergeControllerTest, TheLapsTakeTheirHeartRatesFromTheMergedSamplesLeavingTheGapOut)
{
    auto lap = [](double split, double time, int average, int atMark) {
        return Lap({split, time, 0, 0, average, atMark});
    };
    const std::vector<int> b = Joined({Pairs(5, 20), {5000, 5000, 5000, 5000}, Pairs(30, 60)});
    const std::vector<int> c = Joined({Pairs(0, 20), {5000, 5000}, Pairs(25, 60)});
    const int watch = StoreLog({"B", 39000.5 + 10.0 / 86400, 110, b, {150}}, [&](TrainingLog& log) {
        log.GetLaps().SetValue({lap(45, 45, 150, 151), lap(110, 65, 140, 141)});
        WriteHeartRateGaps(log, {{30, 50}});
    });
    const int belt = StoreLog({"C", 39000.5, 120, c, {100}},
                              [](TrainingLog& log) { WriteHeartRateGaps(log, {{40, 50}}); });
    LogMergeController controller(&m_queue);
    Merge(controller, watch, belt);
    const int merged = controller.GetMergedLogId();
    ASSERT_GT(merged, 0);
    {
        std::vector<int> samples;
        for (auto [count, rate] : {std::pair {10, 70}, {30, 100}, {10, 200}, {40, 120}, {30, 130}})
            samples.insert(samples.end(), count, rate);
        std::shared_ptr<TrainingLog> log = m_logs->GetLog(merged);
        auto lock = log->Lock();
        ASSERT_EQ(ReadHeartRateGaps(*log), (HeartRateGaps {{40, 50}}));
        log->GetHrSamples().SetValue(samples);
        ASSERT_TRUE(log->Save());
    }
    AnalysisReported(merged);

    TrainingLog stored(LogPath(merged).string());
    const std::vector<k7LapData> laps = stored.GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].SplitTime, 55.0);
    EXPECT_EQ(laps[0].LapTime, 55.0);
    EXPECT_EQ(laps[0].AvgHR, 95);
    EXPECT_EQ(laps[0].HR, 120);
    EXPECT_EQ(laps[1].SplitTime, 120.0);
    EXPECT_EQ(laps[1].LapTime, 65.0);
    EXPECT_EQ(laps[1].AvgHR, 124);
    EXPECT_EQ(laps[1].HR, 130);
    // The watch log's laps are its own still.
    TrainingLog source(LogPath(watch).string());
    EXPECT_EQ(source.GetLaps().GetValue()[0].AvgHR, 150);
}

} // namespace
} // namespace Vaskel::Training
