// The edges of an imported team-monitor session: where a gap ends when the
// monitor shows a rate again only some seconds after hearing came back, and
// the first lap of an athlete shown late.
#include "MonitorLink/MonitorLogImport.h"
#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "MonitorLinkFixture.h"

#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vaskel::Monitor::Testing {
namespace {

using Training::HeartRateGaps;

// The belt's last beat before the receiver went lies at 30.38 s (49 beats of
// 620 ms after the session's start); the monitor holds its rate to second
// 34. Fillers of 3 x 5000 ms and `lastFiller` bridge to where beats of
// 500 ms come again; the monitor shows a rate from `shownAgain` on, its
// calculator a few beats behind.
std::vector<int> Samples(int shownAgain)
{
    std::vector<int> samples;
    for (int second = 0; second < 80; ++second)
        samples.push_back(second < 35 ? 97 : second < shownAgain ? -1 : 120);
    return samples;
}

std::vector<double> Beats(double lastFiller)
{
    std::vector<double> beats {0};   // the session's start
    beats.insert(beats.end(), 49, 620.0);
    beats.insert(beats.end(), {5000.0, 5000.0, 5000.0, lastFiller});
    beats.insert(beats.end(), 50, 500.0);
    return beats;
}

TEST(MonitorGapEnds, AGapEndsAtTheSecondOfTheFirstBeatAfterThePause)
{
    struct Case {
        const char* name;
        double lastFiller;   // 0: no beat series at all
        int shownAgain;
        HeartRateGaps gaps;
    };
    const Case cases[] = {
        // Fillers end at 30.38 + 15 + 9.92 = 55.30 s: second 55 hears the first beat.
        {"the rate shown 3 s after the beats came back", 9920, 58, {{31, 55}}},
        // Fillers end at 30.38 + 15 + 9.62 = 55.00 s.
        {"beats back on a whole second", 9620, 57, {{31, 55}}},
        // Fillers end at 58.50 s, after the monitor showed a rate again: the
        // series is out of step, the samples alone tell.
        {"fillers ending after the rate came back", 13120, 58, {{31, 58}}},
        {"no beats: the samples alone", 0, 58, {{35, 58}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> beats = c.lastFiller > 0 ? Beats(c.lastFiller) : std::vector<double> {};
        EXPECT_EQ(MonitorLogImport::GapsOf(Samples(c.shownAgain), 1, beats), c.gaps);
    }
}

class FirstLapTest : public MonitorLinkFixture {};

// An athlete shown 30 s after the session's start: the monitor's first lap,
// at 60 s of the session, timed 30 s from when the athlete appeared. In the
// diary the log starts with the session, and its first lap runs from there.
TEST_F(FirstLapTest, ALateJoinersFirstLapRunsFromTheLogsStart)
{
    const int ada = NewTestAthlete("Ada");
    const fs::path path = m_monitorFolder / "Coach" / "Sessions" / "Ada_1.vml";
    {
        std::vector<int> samples(30, -1);
        samples.insert(samples.end(), 90, 100);
        std::vector<double> intervals {5000, 5000, 5000, 5000, 10000};
        intervals.insert(intervals.end(), 150, 600.0);
        auto lap = [](int lapTime, int sessionTime, int number) {
            MonitorLapData lap;
            lap.LapTime = lapTime;
            lap.SessionTime = sessionTime;
            lap.LapNumber = number;
            return lap;
        };
        AthleteLog log(path.string());
        log.AthleteIdModel().SetValue(ada);
        log.AthleteNameModel().SetText("Ada");
        log.StartTimeModel().SetValue(SwToolkit::time_type {2026, 12, 14, 9, 30, 0, 0});
        log.DurationModel().SetValue(120.0);
        log.StoreIntervalModel().SetValue(1);
        log.HrSamplesModel().SetValue(samples);
        log.IbiSamplesModel().SetValue(intervals);
        log.LapsModel().SetValue({lap(30, 60, 1), lap(60, 120, 2)});
        ASSERT_TRUE(log.Save());
    }
    const fs::path transfer = m_monitorFolder / "Coach" / "Sessions" / "Monitor_Logs.dat";
    {
        TLogTransferFile file(transfer.string());
        LogTransferData record;
        ASSERT_TRUE(record.SetPath(path.string()));
        ASSERT_TRUE(file.Write({record}, m_user));
    }
    MonitorLogImport import(ImportServices());
    const MonitorLogImport::Result result = import.ImportTransferFile(transfer.string(), MonitorLogImport::TeamKind);
    ASSERT_EQ(result.imported.size(), 1u);
    std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(result.imported.front());
    auto lock = log->Lock();
    const std::vector<Training::k7LapData> laps = log->GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].SplitTime, 60.0);
    EXPECT_EQ(laps[0].LapTime, 60.0);
    EXPECT_EQ(laps[1].SplitTime, 120.0);
    EXPECT_EQ(laps[1].LapTime, 60.0);
}

} // namespace
} // namespace Vaskel::Monitor::Testing
