// A recording whose last lap has no heart rate (the belt was silent there)
// is a whole log: the device frame's button and the transfer wizard take it
// alike, on the first read of the watch and on any later one. A log the
// device library does refuse is named in the message with the check it
// failed, the watch stays listed, and no wizard opens over the box. In a
// batch, the message names the logs stored before the refused one and
// those left unread after it.
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "Programs/Trevalo/Devices/tests/SimulatedWatchFixture.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Devices {
namespace {

using Vaskel::Testing::PumpUntil;
using Vaskel::Testing::SimulatedK7Family;
using W = TfrmTransferWizard;

class SilentLapDownloadTest : public Testing::SimulatedWatchFixture {
protected:
    static constexpr int Silent = 1;   // the recording with the silent last lap

    // Recording 1 ends in a lap without heart rate; with `badMark` the
    // mark of that lap reads 20 bpm instead, which no heart beats. With
    // `racingMark` it is an ordinary recording whose one lap mark reads
    // 250 bpm.
    SimulatedK7Family::Log RecordingOnTheWatch(int n) const override
    {
        SimulatedK7Family::Log log = FiveMinuteRecording(n);
        if (n != Silent)
            return log;
        if (m_racingMark) {
            log.laps[0].hr = 250;
            return log;
        }
        SimulatedK7Family::Lap first;
        first.minute = 2, first.hr = 96, first.hrAvg = 84, first.distance10m = 20;
        SimulatedK7Family::Lap last;
        last.minute = 3, last.type = 1, last.hr = m_badMark ? 20 : 0, last.hrAvg = 0, last.distance10m = 30;
        log.laps = {first, last};
        return log;
    }

    void SetUp() override
    {
        SimulatedWatchFixture::SetUp();
        m_settings = new DeviceSettings::TfraDeviceSettings(&m_column, nullptr);
        m_frame = new TfraDevice(&m_column, m_settings, nullptr, m_policy.get());
        RecordPolicy();
        m_wizard = std::make_unique<W>(nullptr, true);
        m_wizard->SetUp(&m_images, m_policy.get(), m_data.get());
        ValueEvents::OnItemChangeEvent athlete(ValueEvents::OnItemChange{2, m_athlete, m_athlete});
        ValueEvents::OnItemChangeEvent::Publisher().Notify(athlete);
    }

    void TearDown() override
    {
        m_wizard.reset();
        delete m_frame;   // before the policy, as the main form does
        SimulatedWatchFixture::TearDown();
    }

    // The frame's node of a log, by its index on the watch.
    QModelIndex LogNode(int index) const
    {
        QAbstractItemModel* model = m_frame->tree->GetTreeList()->model();
        if (model->rowCount() == 0)
            return {};
        QModelIndex device = model->index(0, 0);
        for (int row = 0; row < model->rowCount(device); ++row) {
            QModelIndex node = model->index(row, 0, device);
            if (m_frame->tree->NodeData(node)->ID == index)
                return node;
        }
        return {};
    }

    // Chooses the logs in the frame's tree and presses the download button.
    void DownloadByButton(const std::vector<int>& indices)
    {
        QItemSelectionModel* selection = m_frame->tree->GetTreeList()->selectionModel();
        selection->clearSelection();
        for (int index : indices)
            selection->setCurrentIndex(LogNode(index), QItemSelectionModel::Select);
        m_frame->tree->SelectionTimer();
        ASSERT_TRUE(m_frame->btnDownloadSelected->isEnabled());
        const int handled = m_status->count(IDeviceController::LogHandled);
        const int failed = m_status->count(IDeviceController::DownloadFailed);
        m_frame->btnDownloadSelected->click();
        ASSERT_TRUE(PumpUntil([&] {
            return m_status->count(IDeviceController::LogHandled) > handled ||
                   m_status->count(IDeviceController::DownloadFailed) > failed;
        }));
    }

    // Goes through the wizard with only the logs of these indices checked;
    // `atRemovePage` looks at the page that follows the transfer.
    void DownloadByWizard(const std::vector<int>& indices, const std::function<void()>& atRemovePage = {})
    {
        m_wizard->show();
        m_wizard->btnNext->click();
        ASSERT_EQ(m_wizard->ActivePage(), W::pgAvailableLogs);
        // The rows run from the watch's last log to its first.
        for (int row = 0; row < m_wizard->lstLogs->count(); ++row)
            m_wizard->lstLogs->item(row)->setCheckState(
                std::count(indices.begin(), indices.end(), Recordings - 1 - row) ? Qt::Checked : Qt::Unchecked);
        m_wizard->btnNext->click();
        ASSERT_EQ(m_wizard->ActivePage(), W::pgFolders);
        for (QTreeWidgetItem* node : m_wizard->trLocalData->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
            if (node->data(0, Qt::UserRole).toInt() == m_athlete)
                m_wizard->trLocalData->setCurrentItem(node);
        m_wizard->btnNext->click();
        ASSERT_TRUE(PumpUntil([&] { return m_wizard->ActivePage() == W::pgRemoveLogs; }));
        if (atRemovePage)
            atRemovePage();
        if (!m_deleteAfterWizard) {
            m_wizard->btnCancel->click();
            return;
        }
        // "Yes, delete them" if offered, then on to the next page, which deletes.
        if (m_wizard->rdoDeleteLogs->isEnabled())
            m_wizard->rdoDeleteLogs->setChecked(true);
        m_wizard->btnNext->click();
        m_wizard->btnCancel->click();
    }

    // Every stored log is the silent-lap recording with both its laps.
    void ExpectSilentLapLogs(std::size_t count)
    {
        const std::vector<int> ids = LogItemIds();
        ASSERT_EQ(ids.size(), count);
        for (int id : ids) {
            SCOPED_TRACE("log " + std::to_string(id));
            Training::TrainingLogFields stored(LogPath(id).string());
            EXPECT_EQ(stored.AvgHr.Get(), 80 + Silent);
            EXPECT_DOUBLE_EQ(stored.Duration.Get(), 300);
            const auto laps = stored.Laps.Get();
            ASSERT_EQ(laps.size(), 2u);
            EXPECT_DOUBLE_EQ(laps[0].LapTime, 120);
            EXPECT_DOUBLE_EQ(laps[1].LapTime, 180);
            EXPECT_DOUBLE_EQ(laps[1].SplitTime, 300);
        }
    }

    bool m_badMark = false;
    bool m_racingMark = false;
    bool m_deleteAfterWizard = false;
    QWidget m_column;
    DeviceSettings::TfraDeviceSettings* m_settings = nullptr;
    TfraDevice* m_frame = nullptr;
    W::ImageList m_images;
    std::unique_ptr<W> m_wizard;
};

TEST_F(SilentLapDownloadTest, TheButtonTakesTheLogOnEveryRead)
{
    ASSERT_TRUE(PumpUntil([&] { return LogNode(Silent).isValid(); })) << DeviceTraces();
    // The second read finds the laps the first one loaded.
    DownloadByButton({Silent});
    DownloadByButton({Silent});
    EXPECT_EQ(m_status->count(IDeviceController::DownloadFailed), 0);
    EXPECT_TRUE(m_boxes.empty());
    ExpectSilentLapLogs(2);
}

TEST_F(SilentLapDownloadTest, TheWizardAndTheButtonTakeTheSameLog)
{
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->lstLogs->count() == Recordings && LogNode(Silent).isValid(); })) << DeviceTraces();
    DownloadByWizard({Silent});
    DownloadByButton({Silent});
    DownloadByWizard({Silent});
    EXPECT_EQ(m_status->count(IDeviceController::DownloadFailed), 0);
    EXPECT_TRUE(m_boxes.empty());
    ExpectSilentLapLogs(3);
}

class RefusedLogDownloadTest : public SilentLapDownloadTest {
protected:
    void SetUp() override
    {
        m_badMark = true;
        SilentLapDownloadTest::SetUp();
    }
};

TEST_F(RefusedLogDownloadTest, ARefusedLogIsNamedAndTheWatchStaysListed)
{
    ASSERT_TRUE(PumpUntil([&] { return LogNode(Silent).isValid(); })) << DeviceTraces();
    const std::string caption = m_frame->tree->NodeData(LogNode(Silent))->Title;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        m_boxes.clear();
        DownloadByButton({Silent});
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "The log " + caption +
                                  " was not downloaded from k7: the device library refused its data (error 6, "
                                  "\"Device returned invalid data\"): lap 2: heart rate 20 bpm is below 30 bpm. "
                                  "The log stays on the device.");
    }
    EXPECT_TRUE(LogItemIds().empty());
    // The watch answered: it is neither dropped nor read again, and the
    // other logs still come.
    EXPECT_EQ(m_status->count(IDeviceController::DeviceRemoved), 0);
    EXPECT_EQ(m_status->count(IDeviceController::DeviceAdded), 1);
    DownloadByButton({0});
    EXPECT_EQ(LogItemIds().size(), 1u);
}

TEST_F(RefusedLogDownloadTest, AfterARefusedLogTheWizardOffersToDeleteNothing)
{
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->lstLogs->count() == Recordings; })) << DeviceTraces();
    m_deleteAfterWizard = true;
    DownloadByWizard({Silent});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(LogItemIds().empty());
    EXPECT_FALSE(m_wizard->rdoDeleteLogs->isEnabled());
    // Nothing was deleted: the watch was not released to be read again.
    EXPECT_EQ(m_status->count(IDeviceController::DeviceRemoved), 0);
    EXPECT_EQ(m_policy->getDevices().at(0).logs.size(), static_cast<std::size_t>(Recordings));

    // A pass that goes whole offers the deletion again, and deletes.
    m_boxes.clear();
    DownloadByWizard({0});
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(LogItemIds().size(), 1u);
    EXPECT_EQ(m_status->count(IDeviceController::DeviceRemoved), 1);
}

class RefusedInABatchTest : public SilentLapDownloadTest {
protected:
    void SetUp() override
    {
        m_racingMark = true;
        SilentLapDownloadTest::SetUp();
    }

    // What the user is told when all three logs were chosen: the oldest is
    // read first and stored, the middle one is refused, the newest is left.
    std::string ExpectedSummary() const
    {
        const auto caption = [&](int index) { return m_frame->tree->NodeData(LogNode(index))->Title; };
        return "The log " + caption(1) +
               " was not downloaded from k7: the device library refused its data (error 6, \"Device returned "
               "invalid data\"): lap 1: heart rate 250 bpm is above 240 bpm. The log stays on the device.\n\n"
               "Stored in the diary: " + caption(0) + ".\n\n"
               "Not read, still on the device (choose them again to download them): " + caption(2) + ".";
    }
};

TEST_F(RefusedInABatchTest, TheButtonNamesTheStoredTheRefusedWithItsCheckAndTheUnread)
{
    ASSERT_TRUE(PumpUntil([&] { return LogNode(2).isValid(); })) << DeviceTraces();
    DownloadByButton({2, 1, 0});
    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::DownloadFailed) == 1; }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], ExpectedSummary());
    ExpectStored({0});
    EXPECT_TRUE(m_policy->tasks().empty());
}

TEST_F(RefusedInABatchTest, TheWizardTellsTheSameOnItsPagesAndOffersNoDeletion)
{
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->lstLogs->count() == Recordings && LogNode(2).isValid(); }));
    m_deleteAfterWizard = true;
    std::string removePage;
    DownloadByWizard({0, 1, 2}, [&] {
        ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::DownloadFailed) == 1; }));
        removePage = m_wizard->lblDeleteLogsInfo->text().toStdString();
    });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], ExpectedSummary());
    EXPECT_EQ(removePage, ExpectedSummary());
    ExpectStored({0});
    // Nothing was deleted on the watch, which keeps all three.
    EXPECT_EQ(m_status->count(IDeviceController::DeviceRemoved), 0);
    EXPECT_EQ(m_policy->getDevices().at(0).logs.size(), static_cast<std::size_t>(Recordings));
}

} // namespace
} // namespace Vaskel::Devices
