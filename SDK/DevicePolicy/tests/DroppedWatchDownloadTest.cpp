// A watch that stops answering in the middle of a download: the connection
// check that comes between two log reads gets no answer, the policy drops the
// watch, and the download ends with the user told which logs were stored and
// which were not read. A simulated K7 on a pseudo-terminal, the real
// libFenwyr.so, the connection and device managers, the policy and the data
// module over a real SQLite file and Data folder.
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include "Common/Storage/TrainingLogFields.h"
#include "SDK/DeviceItem.h"
#include "SDK/DevicePolicy/tests/WatchLinkFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

using SwToolkit::DateTime;
using Testing::PumpUntil;
using Testing::SimulatedK7Family;

constexpr std::uint32_t DroppedWatchSerial = 24681357;
constexpr int Recordings = 3;
// The policy's own check stays away: the test places the check itself.
constexpr unsigned long NoTimedCheck = 3'600'000;
// The device library's code for a device that does not answer.
constexpr int NoDevice = 2;

DateTime StartOf(int recording)
{
    return DateTime::FromFields(2024, 5, 17 + recording, 7, 30, 0, 0);
}

bool IsSerialNumberRead(const SimulatedK7Family::Bytes& reply)
{
    return reply.size() > 5 && reply[0] == 5 &&
           (std::uint32_t{reply[3]} << 8 | reply[4]) == SimulatedK7Family::SerialNumberAddress;
}

// Holds the replies from the first identity check after every page of the
// log in `memory` was read: the check that follows that log's read.
Testing::SimulatedWatch::HoldTrigger FirstCheckAfterReading(std::pair<std::uint32_t, std::uint32_t> memory)
{
    constexpr std::uint32_t PageSize = 512;
    const std::size_t pages = (memory.second - memory.first) / PageSize;
    return [memory, pages, read = std::set<std::uint32_t>()](const SimulatedK7Family::Bytes& reply) mutable {
        if (reply.size() > 5 && reply[0] == 5) {
            const std::uint32_t address = std::uint32_t{reply[3]} << 8 | reply[4];
            if (address >= memory.first && address < memory.second)
                read.insert((address - memory.first) / PageSize);
        }
        return read.size() == pages && IsSerialNumberRead(reply);
    };
}

class DroppedWatchDownloadTest : public Testing::WatchLinkFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        WatchLinkFixture::SetUp();
        std::vector<SimulatedK7Family::Log> logs;
        for (int n = 0; n < Recordings; ++n)
            logs.push_back(FiveMinuteRecording(n));
        ConnectWatch(971, DroppedWatchSerial, logs, NoTimedCheck);
        RecordPolicy();
    }
};

// The parameter: how many of the three log reads come before the check.
TEST_P(DroppedWatchDownloadTest, TheDownloadEndsAndTellsWhichLogsWereStoredAndWhichNotRead)
{
    const int readsBefore = GetParam();
    ASSERT_TRUE(PumpUntil([&] { return !m_policy->getDevices().empty(); }));
    DeviceItem* watch = m_policy->getDevices()[0].key;
    ASSERT_EQ(m_policy->getDevices()[0].logs.size(), static_cast<std::size_t>(Recordings));

    // Logs are asked for newest first, as one request for all three would;
    // the check is queued between two of them, as the policy's timer may.
    const std::vector<int> order = {2, 1, 0};
    if (readsBefore == 0)
        m_watch->holdReplies(IsSerialNumberRead);
    else
        m_watch->holdReplies(FirstCheckAfterReading(m_watch->logMemory(order[readsBefore - 1])));
    for (int i = 0; i < Recordings; ++i) {
        if (i == readsBefore)
            watch->requestSet("CHECKCONNECTION", 0);
        Testing::PublishDeviceGetData({{watch, order[i]}}, m_athlete, m_athlete);
    }

    // The unanswered check drops the watch; its answers come late.
    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::DeviceRemoved) == 1; }));
    EXPECT_GT(m_watch->heldReplies(), 0u);
    m_watch->releaseReplies();
    // Found again, the watch is a new item: every result about the old one
    // has arrived before it.
    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::DeviceAdded) == 2; }));

    EXPECT_TRUE(m_policy->tasks().empty());
    EXPECT_EQ(m_progress->values.back(), 0);
    ASSERT_EQ(m_status->count(IDeviceController::DownloadFailed), 1);
    const IDeviceController::downloadFailure& failure = m_policy->lastFailure();
    EXPECT_EQ(failure.deviceName, "k7");
    EXPECT_EQ(failure.logIndex, order[readsBefore]);
    EXPECT_EQ(failure.log.start, StartOf(order[readsBefore]));
    EXPECT_EQ(failure.error, NoDevice);
    EXPECT_FALSE(failure.readDone);
    std::vector<int> stored, notRead;
    for (const IDeviceController::logNote& note : failure.stored) {
        EXPECT_EQ(note.deviceName, "k7");
        EXPECT_EQ(note.log.start, StartOf(note.logIndex));
        stored.push_back(note.logIndex);
    }
    for (const IDeviceController::logNote& note : failure.notRead) {
        EXPECT_EQ(note.deviceName, "k7");
        EXPECT_EQ(note.log.start, StartOf(note.logIndex));
        notRead.push_back(note.logIndex);
    }
    EXPECT_EQ(stored, std::vector<int>(order.begin(), order.begin() + readsBefore));
    EXPECT_EQ(notRead, std::vector<int>(order.begin() + readsBefore + 1, order.end()));

    // What the message names as stored is in the diary, whole.
    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(readsBefore));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        TrainingLogFields log(LogPath(ids[i]).string());
        EXPECT_EQ(log.AvgHr.Get(), 80 + order[i]);
        EXPECT_EQ(log.IbiSamples.Get().size(), 300u);
    }
}

INSTANTIATE_TEST_SUITE_P(CheckBetweenReads, DroppedWatchDownloadTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "AfterRead" + std::to_string(info.param);
                         });

} // namespace
} // namespace Vaskel::Training
