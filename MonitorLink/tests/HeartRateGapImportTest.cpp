// A team-monitor session whose receiver lost the belt for 56 s, handed over
// to the diary: the stored log keeps where the monitor heard nothing, and
// the lap that spans that stretch is averaged over the seconds heard only,
// whatever beats the analysis drew into it.
#include "MonitorLink/MonitorLogImport.h"
#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "MonitorLinkFixture.h"

#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace Vaskel::Monitor::Testing {
namespace {

using SwToolkit::time_type;
using Training::HeartRateGap;
using Training::HeartRateGaps;

MonitorLapData Lap(int lapTime, int sessionTime, int number)
{
    MonitorLapData lap;
    lap.LapTime = lapTime;
    lap.SessionTime = sessionTime;
    lap.LapNumber = number;
    CopyText(lap.Text, "Lap");
    return lap;
}

// 240 s: 100 bpm (beats of 600 ms) for 90 s, the receiver away from 90 s to
// 146 s (-1 each second, the belt's fillers of 10 x 5000 ms and 6000 ms
// over the 56 s), then 120 bpm (beats of 500 ms); laps at 60, 180 and 240 s.
struct GapSession {
    static constexpr int GapFirst = 90;
    static constexpr int GapEnd = 146;
    static constexpr int Seconds = 240;

    static std::vector<int> MonitorSamples()
    {
        std::vector<int> samples;
        for (int second = 0; second < Seconds; ++second)
            samples.push_back(second < GapFirst ? 100 : second < GapEnd ? -1 : 120);
        return samples;
    }
    static std::vector<double> Intervals()
    {
        std::vector<double> intervals{0};   // the session start's filler
        intervals.insert(intervals.end(), 150, 600.0);
        intervals.insert(intervals.end(), 10, 5000.0);
        intervals.push_back(6000.0);
        intervals.insert(intervals.end(), 188, 500.0);
        return intervals;
    }
    // What the analysis stores: its correction bridges the gap with beats
    // that climb from the rate before it to the rate after it.
    static std::vector<int> AnalysedSamples()
    {
        std::vector<int> samples;
        for (int second = 0; second < Seconds; ++second)
            samples.push_back(second < GapFirst ? 100
                              : second < GapEnd ? 100 + (second - GapFirst) * 20 / (GapEnd - GapFirst)
                                                : 120);
        return samples;
    }
};

class HeartRateGapImportTest : public MonitorLinkFixture {
protected:
    fs::path Sessions() const { return m_monitorFolder / "Coach" / "Sessions"; }

    int ImportSession(const std::vector<int>& samples, const std::vector<double>& intervals,
                      const std::vector<MonitorLapData>& laps)
    {
        m_ada = NewTestAthlete("Ada");
        const fs::path path = Sessions() / "Ada_1.vml";
        {
            AthleteLog log(path.string());
            log.AthleteIdModel().SetValue(m_ada);
            log.AthleteNameModel().SetText("Ada");
            log.StartTimeModel().SetValue(time_type{2026, 12, 14, 9, 30, 0, 0});
            log.DurationModel().SetValue(double(samples.size()));
            log.StoreIntervalModel().SetValue(1);
            log.HrSamplesModel().SetValue(samples);
            log.IbiSamplesModel().SetValue(intervals);
            log.LapsModel().SetValue(laps);
            EXPECT_TRUE(log.Save());
        }
        const fs::path transfer = Sessions() / "Monitor_Logs.dat";
        {
            TLogTransferFile file(transfer.string());
            file.SessionNameModel.SetText("Monday");
            LogTransferData record;
            EXPECT_TRUE(record.SetPath(path.string()));
            EXPECT_TRUE(file.Write({record}, m_user));
        }
        MonitorLogImport import(ImportServices());
        const MonitorLogImport::Result result = import.ImportTransferFile(transfer.string(), MonitorLogImport::TeamKind);
        EXPECT_EQ(result.imported.size(), 1u);
        return result.imported.empty() ? 0 : result.imported.front();
    }
    int ImportGapSession()
    {
        return ImportSession(GapSession::MonitorSamples(), GapSession::Intervals(),
                             {Lap(60, 60, 1), Lap(120, 180, 2), Lap(60, 240, 3)});
    }

    int m_ada = 0;
};

TEST_F(HeartRateGapImportTest, TheLapOverTheGapIsAveragedOverTheSecondsHeard)
{
    const int id = ImportGapSession();
    ASSERT_GT(id, 0);
    std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(id);
    {
        auto lock = log->Lock();
        EXPECT_EQ(Training::ReadHeartRateGaps(*log), (HeartRateGaps{{GapSession::GapFirst, GapSession::GapEnd}}));
        // The analysis' series, as it stores it, then the monitor link's
        // answer to the analysis.
        log->GetHrSamples().SetValue(GapSession::AnalysedSamples());
        log->GetLogType().SetValue(MonitorLogImport::AnalysedMonitorLogType);
    }
    MonitorLogImport::UpdateLapHeartRates(*log);

    // Lap 1: samples 0..58, all 100. Lap 2: samples 59..178, of which 59..89
    // (31 of 100) and 146..178 (33 of 120) were heard:
    // (31 x 100 + 33 x 120) / 64 = 7060 / 64 = 110.3. Lap 3: 179..238, 120.
    const std::vector<Training::k7LapData> laps = log->GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 3u);
    EXPECT_EQ(laps[0].AvgHR, 100);
    EXPECT_EQ(laps[1].AvgHR, 110);
    EXPECT_EQ(laps[2].AvgHR, 120);

    // The note is in the log's file: another reader finds it.
    Training::TrainingLog reread(log->GetFileName());
    EXPECT_EQ(Training::ReadHeartRateGaps(reread), (HeartRateGaps{{GapSession::GapFirst, GapSession::GapEnd}}));
    EXPECT_EQ(reread.GetLaps().GetValue()[1].AvgHR, 110);
}

// An athlete shown 30 s after the session's start, as the monitor records
// one: -1 for each second before, the time before bridged by fillers of
// 4 x 5000 and 10000 ms, then the belt's beats of 600 ms (100 bpm), the
// first at 30.6 s; laps at 60 s (lap time 60) and 120 s.
TEST_F(HeartRateGapImportTest, ALateJoinersBeatsNoteAndLapsLieWhereTheMonitorHeardThem)
{
    std::vector<int> samples(30, -1);
    samples.insert(samples.end(), 90, 100);
    std::vector<double> intervals {5000, 5000, 5000, 5000, 10000};
    intervals.insert(intervals.end(), 150, 600.0);
    const int id = ImportSession(samples, intervals, {Lap(60, 60, 1), Lap(60, 120, 2)});
    ASSERT_GT(id, 0);
    std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(id);
    auto lock = log->Lock();

    // Beat k (from 0) was sent at 30.6 + 0.6 k s; the stored series puts it there.
    const std::vector<double> stored = log->GetIbiSamples().GetValue();
    ASSERT_EQ(stored.size(), 155u);
    double time = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        time += stored[i];
        if (i >= 5) {
            ASSERT_NEAR(time, 30600 + 600.0 * double(i - 5), 1e-6) << i;
        }
    }
    EXPECT_EQ(Training::ReadHeartRateGaps(*log), (HeartRateGaps{{0, 30}}));

    // Lap 1 runs from the log's start (60 s), its average over the heard
    // seconds 30..58 only, whatever the analysis drew before them.
    const std::vector<Training::k7LapData> laps = log->GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].SplitTime, 60.0);
    EXPECT_EQ(laps[0].LapTime, 60.0);
    EXPECT_EQ(laps[1].LapTime, 60.0);
    std::vector<int> analysed(30, 70);
    analysed.insert(analysed.end(), 90, 100);
    log->GetHrSamples().SetValue(analysed);
    log->GetLogType().SetValue(MonitorLogImport::AnalysedMonitorLogType);
    lock.unlock();
    MonitorLogImport::UpdateLapHeartRates(*log);
    EXPECT_EQ(log->GetLaps().GetValue()[0].AvgHR, 100);
}

TEST(HeartRateGapRuns, SecondsWithoutAHeartRate)
{
    struct Case {
        const char* name;
        std::vector<int> samples;
        int interval;
        HeartRateGaps gaps;
    };
    const Case cases[] = {
        {"none", {120, 121, 122}, 1, {}},
        {"an athlete shown late, then a lost belt", {-1, -1, 120, -1, 0, 118}, 1, {{0, 2}, {3, 5}}},
        {"one at the end", {120, -1}, 1, {{1, 2}}},
        {"every other second stored", {120, -1, -1, 121}, 2, {{2, 6}}},
        {"no store interval", {-1, -1}, 0, {}},
        {"no samples", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonitorLogImport::GapsOf(c.samples, c.interval), c.gaps);
    }
}

// The belt's last beat before the receiver went, and the monitor's rate
// held after it: 49 beats of 620 ms end at 30.38 s, the monitor shows 97 up
// to second 34 and nothing from 35; fillers bridge to 55 s (24,620 ms: three
// of 5000 and one of 9620), where beats of 500 ms come again to 80 s.
struct HeldRateSession {
    static std::vector<int> MonitorSamples()
    {
        std::vector<int> samples;
        for (int second = 0; second < 80; ++second)
            samples.push_back(second < 35 ? 97 : second < 55 ? -1 : 120);
        return samples;
    }
    static std::vector<double> Beats(double lastBeat = 620)
    {
        std::vector<double> beats{0};   // the session's start
        beats.insert(beats.end(), 48, 620.0);
        beats.push_back(lastBeat);
        for (double filler : {5000.0, 5000.0, 5000.0, 9620.0 + 620 - lastBeat})
            beats.push_back(filler);
        beats.insert(beats.end(), 50, 500.0);
        return beats;
    }
};

TEST(HeartRateGapRuns, AGapStartsAtTheSecondAfterTheLastBeatHeard)
{
    struct Case {
        const char* name;
        std::vector<int> samples;
        std::vector<double> beats;
        HeartRateGaps gaps;
    };
    const Case cases[] = {
        // Second 30 holds the beat at 30.38 s; 31 to 34 only the held rate.
        {"the rate held 4 s after the last beat", HeldRateSession::MonitorSamples(), HeldRateSession::Beats(),
         {{31, 55}}},
        // The last beat ends at 29.76 + 0.24 = 30.00 s: second 30 starts with
        // it and hears nothing more.
        {"a last beat on a whole second", HeldRateSession::MonitorSamples(), HeldRateSession::Beats(240),
         {{31, 55}}},
        // A pause of 7 s before the first beat puts the last at 37.38 s: no
        // beat that a pause follows lies in the 7 s before second 35, so the
        // series tells nothing of this gap.
        {"a series out of step", HeldRateSession::MonitorSamples(),
         [] {
             std::vector<double> beats = HeldRateSession::Beats();
             beats.insert(beats.begin() + 1, 7000.0);
             return beats;
         }(),
         {{35, 55}}},
        {"no beats: the samples alone", HeldRateSession::MonitorSamples(), {}, {{35, 55}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonitorLogImport::GapsOf(c.samples, 1, c.beats), c.gaps);
    }
}

TEST(HeartRateGapNote, ADamagedNoteReadsAsNoGaps)
{
    const fs::path file = fs::temp_directory_path() / ("gaps-" + std::to_string(::getpid()) + ".dat");
    {
        Training::TrainingLog log(file.string());
        Training::WriteHeartRateGaps(log, {{3, 9}, {20, 25}});
        EXPECT_TRUE(log.Save());
    }
    {
        // A log changed in memory writes itself back when it goes: removed
        // only after that, the file is gone for good.
        Training::TrainingLog log(file.string());
        EXPECT_EQ(Training::ReadHeartRateGaps(log), (HeartRateGaps{{3, 9}, {20, 25}}));
        for (const std::vector<int>& damaged : {std::vector<int>{3}, {9, 3}, {-2, 4}, {10, 20, 15, 30}}) {
            log.GetFields().GetLogFile().SetValue("HRGAPS", damaged);
            EXPECT_TRUE(Training::ReadHeartRateGaps(log).empty());
        }
    }
    fs::remove(file);
}

TEST(HeartRateGapRuns, AveragesLeaveTheGapsOut)
{
    const std::vector<int> samples = {100, 100, 150, 160, 120, 120};
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 0, 6, {{2, 4}}, 1), 110);
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 0, 6, {}, 1), 125);   // 750 / 6
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 2, 4, {{2, 4}}, 1), 0);   // nothing heard
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 0, 2, {{2, 4}}, 2), 100);   // sample 1 is second 2
}

} // namespace
} // namespace Vaskel::Monitor::Testing
