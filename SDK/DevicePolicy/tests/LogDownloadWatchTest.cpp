// The log download end to end: a simulated K7 on a pseudo-terminal, the real
// libFenwyr.so, the connection and device managers, the policy and the data
// module over a real SQLite file and Data folder.
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include "Common/SWToolkit/Event.h"
#include "SDK/DevicePolicy/tests/WatchLinkFixture.h"
#include "Data/tests/KilledChange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace Vaskel::Training {
namespace {

using SwToolkit::DateTime;
using Testing::PumpUntil;
using Testing::SimulatedK7Family;
using ::testing::ElementsAre;

constexpr std::uint32_t Serial = 12345678;
constexpr int Beats = 600;   // ten minutes at 1000 ms: a log of many memory pages

// One recording on day 17 + n, with beats, laps, distance and altitude.
SimulatedK7Family::Log Recording(int n)
{
    SimulatedK7Family::Log log;
    log.day = 17 + n;
    log.durationMinutes = 10;
    log.hrMin = 70, log.hrAvg = 75 + n, log.hrMax = 80;
    log.hrLimitLow = 60, log.hrLimitHigh = 150;
    log.rr.assign(Beats, 1000);
    SimulatedK7Family::Lap lap;
    lap.minute = 5, lap.hr = 76, lap.hrAvg = 74, lap.distance10m = 100, lap.altitude = 12, lap.type = 4;
    SimulatedK7Family::Lap stop = lap;
    stop.type = 1, stop.minute = 10;
    log.laps = {lap, stop};
    log.distance.assign(300, 7);
    log.altitude.assign(300, 12);
    return log;
}

class LogDownloadWatchTest : public Testing::WatchLinkFixture {
protected:
    void SetUp() override
    {
        WatchLinkFixture::SetUp();
        ConnectWatch();
    }

    // The watch with three recordings on its cable, the device library and
    // the policy over the data module.
    void ConnectWatch()
    {
        WatchLinkFixture::ConnectWatch(951, Serial, {Recording(0), Recording(1), Recording(2)}, 100);
        RecordPolicy();
    }

    void downloadAll()
    {
        const IDeviceController::device& watch = m_policy->getDevices().at(0);
        std::vector<std::pair<DeviceItem*, int>> logs;
        for (int index = 0; index < static_cast<int>(watch.logs.size()); ++index)
            logs.emplace_back(watch.key, index);
        Testing::PublishDeviceGetData(logs, m_athlete, m_athlete);
    }



    // The log of the watch's n-th recording, complete in every part.
    void ExpectStored(int id, int n)
    {
        SCOPED_TRACE("log " + std::to_string(id));
        EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), m_athlete);
        EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 6);   // the K7's model number is not in the table
        EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
        TrainingLogFields stored(LogPath(id).string());
        const DateTime start = DateTime::FromFields(2024, 5, 17 + n, 7, 30, 0, 0);
        EXPECT_EQ(stored.LogId.Get(), id);
        EXPECT_EQ(stored.AthleteName.Get(), "Anna");
        EXPECT_EQ(stored.LogName.Get(), start.Format("%c"));
        EXPECT_DOUBLE_EQ(stored.StartTime.Get(), 45429.3125 + n);
        EXPECT_DOUBLE_EQ(stored.Duration.Get(), 600);
        EXPECT_EQ(stored.AvgHr.Get(), 75 + n);
        EXPECT_EQ(stored.HrHighLimit.Get(), 150);
        EXPECT_EQ(stored.HrLowLimit.Get(), 60);
        EXPECT_EQ(stored.CarpixId.Get(), static_cast<int>(Serial));
        EXPECT_EQ(stored.LogType.Get(), 6);
        EXPECT_EQ(stored.StoreInterval.Get(), 2);
        EXPECT_EQ(stored.IbiSamples.Get(), std::vector<double>(Beats, 1000));
        EXPECT_FALSE(stored.HrSamples.Get().empty());
        EXPECT_EQ(stored.DistanceSamples.Get().size(), 300u);
        EXPECT_EQ(stored.DistanceSamples.Get().back(), 2100);
        EXPECT_EQ(stored.SpeedSamples.Get().size(), 300u);
        EXPECT_DOUBLE_EQ(stored.MaxSpeed.Get(), 3.5);
        EXPECT_EQ(stored.AltitudeSamples.Get(), std::vector<int>(300, 12));
        const std::vector<k7LapData> laps = stored.Laps.Get();
        ASSERT_EQ(laps.size(), 2u);
        EXPECT_STREQ(laps[0].Name, "Autolap");
        EXPECT_STREQ(laps[1].Name, "Log stopped");
        EXPECT_EQ(laps[1].SplitDistance, 2000);
    }

};

TEST_F(LogDownloadWatchTest, ThreeLogsOfAWatchBecomeStoredLogsQueuedForAnalysis)
{
    ASSERT_TRUE(PumpUntil([&] { return !m_policy->getDevices().empty(); }));
    const IDeviceController::device& watch = m_policy->getDevices()[0];
    EXPECT_EQ(watch.name, "k7");
    ASSERT_EQ(watch.logs.size(), 3u);
    EXPECT_EQ(watch.logs[2].start, DateTime::FromFields(2024, 5, 19, 7, 30, 0, 0));

    downloadAll();
    EXPECT_THAT(m_progress->values, ElementsAre(1, 2, 3));
    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::LogHandled) == 3; }));

    EXPECT_THAT(m_progress->values, ElementsAre(1, 2, 3, 2, 1, 0));
    EXPECT_EQ(m_status->count(IDeviceController::DownloadFailed), 0);
    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), 3u);
    // Requested last first, so the newest recording is stored first.
    for (int i = 0; i < 3; ++i)
        ExpectStored(ids[static_cast<std::size_t>(i)], 2 - i);
    EXPECT_EQ(m_analyzer.queued, ids);
    EXPECT_EQ(LogFiles().size(), 3u);
    // The watch's session went into the test's own log folder, not beside
    // the built library, where a running diary keeps its logs.
    EXPECT_TRUE(std::filesystem::exists(Vaskel::Testing::PrivateLogFolder::Path() / "Fenwyr.log"));
    EXPECT_TRUE(std::filesystem::exists(Vaskel::Testing::PrivateLogFolder::Path() / "ErrorLog.txt"));
}

TEST_F(LogDownloadWatchTest, ACablePulledMidDownloadLeavesOnlyWholeLogsAndTellsTheUser)
{
    ASSERT_TRUE(PumpUntil([&] { return !m_policy->getDevices().empty(); }));
    m_watch->clearFrames();
    downloadAll();
    // The three logs take about eighty exchanges; pull the cable in the middle.
    ASSERT_TRUE(m_watch->waitForFrames(35, 30000));
    m_watch->pullCable();

    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::DownloadFailed) == 1; }));
    // The next connection check finds the watch gone.
    ASSERT_TRUE(PumpUntil([&] { return m_policy->getDevices().empty(); }));
    EXPECT_EQ(m_status->count(IDeviceController::DeviceRemoved), 1);
    EXPECT_TRUE(m_policy->tasks().empty());
    EXPECT_EQ(m_progress->values.back(), 0);

    const std::vector<int> ids = LogItemIds();
    EXPECT_LT(ids.size(), 3u);
    std::set<std::filesystem::path> expectedFiles;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ExpectStored(ids[i], 2 - static_cast<int>(i));
        expectedFiles.insert("Log" + std::to_string(ids[i]) + ".dat");
    }
    EXPECT_EQ(CountRows("Log"), static_cast<int>(ids.size()));
    EXPECT_EQ(LogFiles(), expectedFiles);
    EXPECT_EQ(m_analyzer.queued, ids);
}

// The watch is connected only in a child process, which the test kills in
// the middle of the download (no thread runs in the test's own process
// when it forks).
class LogDownloadWatchKillTest : public LogDownloadWatchTest {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        StopThreads();
    }
};

TEST_F(LogDownloadWatchKillTest, KilledInItsSecondLogTheDownloadLeavesTheFirstWholeAndNothingOfTheSecond)
{
    using std::chrono::seconds;
    ASSERT_TRUE(Testing::KilledIn(
        [&] {
            ConnectWatch();
            if (!PumpUntil([&] { return !m_policy->getDevices().empty(); }, seconds(60)))
                return;
            // Each log commits its item, then its Log row: the fourth commit
            // is the second log's Log row, its file written already.
            Testing::KillInCommit(m_data->Cnn, 4);
            downloadAll();
            PumpUntil([&] { return m_status->count(IDeviceController::LogHandled) == 3; }, seconds(60));
        },
        seconds(120)));
    const Testing::DiaryState killed = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
    EXPECT_EQ(killed.logs.size(), 1u);
    EXPECT_EQ(std::count_if(killed.strays.begin(), killed.strays.end(),
                            [](const std::string& s) { return s.ends_with(" without its Log row"); }),
              1);

    Reopen();
    const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
    EXPECT_TRUE(state.intact);
    EXPECT_EQ(state.logs, killed.logs);
    EXPECT_EQ(state.strays, std::vector<std::string>{});
    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), 1u);
    ExpectStored(ids[0], 2);   // asked for last first
}

} // namespace
} // namespace Vaskel::Training
