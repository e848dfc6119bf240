#pragma once
// A simulated K7 holding three recordings on a pseudo-terminal, found by the
// real libFenwyr.so through the connection and device managers, the device
// policy over them, and the data module over a real SQLite file and Data
// folder with an athlete to file logs under. Message boxes are answered Yes
// (or OK) and recorded.
#include "Common/Storage/TrainingLogFields.h"
#include "Common/Ui/MessageBox.h"
#include "SDK/DevicePolicy/tests/WatchLinkFixture.h"
#include "testing/TestSupport/PrivateLogFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Devices::Testing {

class SimulatedWatchFixture : public Vaskel::Testing::WatchLinkFixture {
protected:
    static constexpr std::uint32_t Serial = 20081405;
    static constexpr int Beats = FiveMinuteBeats;
    static constexpr int Recordings = 3;

    // What the watch holds as its n-th recording; a derived fixture may
    // change it.
    virtual Vaskel::Testing::SimulatedK7Family::Log RecordingOnTheWatch(int n) const { return FiveMinuteRecording(n); }

    void SetUp() override
    {
        WatchLinkFixture::SetUp();
        std::vector<Vaskel::Testing::SimulatedK7Family::Log> logs;
        for (int n = 0; n < Recordings; ++n)
            logs.push_back(RecordingOnTheWatch(n));
        ConnectWatch(961, Serial, logs, 100);
    }

    // What the device code of this test wrote to the logs, for the message of
    // a wait for the watch that timed out.
    static std::string DeviceTraces()
    {
        using Vaskel::Testing::PrivateLogFolder;
        return PrivateLogFolder::Tail("ErrorLog.txt") + PrivateLogFolder::Tail("Fenwyr.log");
    }

    // The stored logs are the recordings with these numbers, in this order,
    // each complete under the athlete and queued for analysis.
    void ExpectStored(const std::vector<int>& recordings)
    {
        const std::vector<int> ids = LogItemIds();
        ASSERT_EQ(ids.size(), recordings.size());
        EXPECT_EQ(LogFiles().size(), recordings.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            SCOPED_TRACE("log " + std::to_string(id));
            EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), m_athlete);
            EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
            Training::TrainingLogFields stored(LogPath(id).string());
            EXPECT_EQ(stored.LogId.Get(), id);
            EXPECT_EQ(stored.AthleteName.Get(), "Anna");
            EXPECT_EQ(stored.AvgHr.Get(), 80 + recordings[i]);
            EXPECT_EQ(stored.CarpixId.Get(), static_cast<int>(Serial));
            EXPECT_DOUBLE_EQ(stored.Duration.Get(), 300);
            EXPECT_EQ(stored.IbiSamples.Get(), std::vector<double>(Beats, 1000));
            EXPECT_EQ(stored.Laps.Get().size(), 1u);
        }
        EXPECT_EQ(m_analyzer.queued, ids);
    }

    std::vector<std::string> m_boxes;
    Ui::ScopedMessageAnswer m_answer{[this](const Ui::MessageRequest& request) {
        m_boxes.push_back(request.text);
        return int(request.buttons & Ui::mbYes ? Ui::mrYes : Ui::mrOk);
    }};
};

} // namespace Vaskel::Devices::Testing
