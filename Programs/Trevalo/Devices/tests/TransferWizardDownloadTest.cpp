// The transfer wizard end to end: a simulated K7 with three recordings on a
// pseudo-terminal, the real libFenwyr.so, the connection and device
// managers, the device policy and the data module over a real SQLite file
// and Data folder. The user goes through the wizard's pages; the logs
// arrive as stored logs of the chosen athlete, queued for analysis.
#include "Programs/Trevalo/Devices/TransferWizard.h"

#include "Common/Storage/TrainingLogFields.h"
#include "Common/Ui/MessageBox.h"
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"
#include "SDK/DevicePolicy/tests/DownloadFixture.h"
#include "SDK/DevicePolicy/tests/PolicyTestSupport.h"
#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Vaskel::Devices {
namespace {

using SwToolkit::DateTime;
using Vaskel::Testing::PumpUntil;
using Vaskel::Testing::SimulatedK7Family;
using Training::TrainingLogFields;
using W = TfrmTransferWizard;

constexpr std::uint32_t Serial = 20081405;
constexpr int Beats = 300;

// The n-th recording: five minutes of beats with a lap, on day 17 + n.
SimulatedK7Family::Log Recording(int n)
{
    SimulatedK7Family::Log log;
    log.day = 17 + n;
    log.durationMinutes = 5;
    log.hrMin = 70, log.hrAvg = 80 + n, log.hrMax = 90;
    log.hrLimitLow = 60, log.hrLimitHigh = 150;
    log.rr.assign(Beats, 1000);
    SimulatedK7Family::Lap stop;
    stop.minute = 5, stop.hr = 85, stop.hrAvg = 80, stop.distance10m = 50, stop.altitude = 10, stop.type = 1;
    log.laps = {stop};
    return log;
}

class TransferWizardDownloadTest : public Vaskel::Testing::DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        m_watch = std::make_unique<SimulatedK7Family>(961, SimulatedK7Family::Model::K7, Serial);
        for (int n = 0; n < 3; ++n)
            m_watch->addLog(Recording(n));
        const std::string ports = "COM961=" + m_watch->path() + ",Vaskel USB Serial Port;";
        setenv("TREVALIX_SERIAL_PORTS", ports.c_str(), 1);
        m_link = std::make_unique<Vaskel::Testing::DeviceLink>();
        m_policy = std::make_unique<Training::TrevaloDevicePolicy>(m_data.get(), m_data.get(), &m_link->devices(), 100);
        m_wizard = std::make_unique<W>(nullptr, true);
        m_wizard->SetUp(&m_images, m_policy.get(), m_data.get());
    }

    void TearDown() override
    {
        m_wizard.reset();
        m_policy.reset();
        m_link.reset();
        m_watch.reset();
        unsetenv("TREVALIX_SERIAL_PORTS");
        DownloadFixture::TearDown();
    }

    void Choose(int itemId)
    {
        for (QTreeWidgetItem* node : m_wizard->trLocalData->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
            if (node->data(0, Qt::UserRole).toInt() == itemId)
                m_wizard->trLocalData->setCurrentItem(node);
    }

    W::ImageList m_images;
    std::unique_ptr<SimulatedK7Family> m_watch;
    std::unique_ptr<Vaskel::Testing::DeviceLink> m_link;
    std::unique_ptr<Training::TrevaloDevicePolicy> m_policy;
    std::unique_ptr<W> m_wizard;
    std::vector<std::string> m_boxes;
    Ui::ScopedMessageAnswer m_answer{[this](const Ui::MessageRequest& request) {
        m_boxes.push_back(request.text);
        return int(Ui::mrOk);
    }};
};

TEST_F(TransferWizardDownloadTest, ThreeLogsOfASimulatedWatchAreStoredUnderTheChosenAthlete)
{
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->lstLogs->count() == 3; }));
    m_wizard->show();
    m_wizard->btnNext->click();
    ASSERT_EQ(m_wizard->ActivePage(), W::pgAvailableLogs);
    m_wizard->btnSelectAll->click();
    m_wizard->btnNext->click();
    ASSERT_EQ(m_wizard->ActivePage(), W::pgFolders);
    Choose(m_athlete);
    m_wizard->btnNext->click();
    ASSERT_EQ(m_wizard->ActivePage(), W::pgTransfer);
    EXPECT_EQ(m_wizard->ProgressBar1->maximum(), 3);

    // The last download empties the queue and the wizard moves on by itself.
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->ActivePage() == W::pgRemoveLogs; }));
    EXPECT_TRUE(m_boxes.empty());
    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(LogFiles().size(), 3u);
    for (int id : ids) {
        SCOPED_TRACE("log " + std::to_string(id));
        EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), m_athlete);
        EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
        ASSERT_TRUE(std::filesystem::exists(LogPath(id)));
        TrainingLogFields stored(LogPath(id).string());
        EXPECT_EQ(stored.LogId.Get(), id);
        EXPECT_EQ(stored.AthleteName.Get(), "Anna");
        EXPECT_EQ(stored.CarpixId.Get(), static_cast<int>(Serial));
        EXPECT_DOUBLE_EQ(stored.Duration.Get(), 300);
        EXPECT_EQ(stored.IbiSamples.Get(), std::vector<double>(Beats, 1000));
        EXPECT_EQ(stored.Laps.Get().size(), 1u);
    }
    // The rows run newest first and the policy asks for them in reverse: oldest stored first.
    std::vector<int> averages;
    for (int id : ids)
        averages.push_back(TrainingLogFields(LogPath(id).string()).AvgHr.Get());
    EXPECT_EQ(averages, (std::vector<int>{80, 81, 82}));
    EXPECT_EQ(m_analyzer.queued, ids);
}

} // namespace
} // namespace Vaskel::Devices
