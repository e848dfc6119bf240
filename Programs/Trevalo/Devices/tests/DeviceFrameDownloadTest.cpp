// The device frame end to end: a simulated K7 on the cable appears in the
// frame's tree with its logs; logs transferred from the tree are stored
// under the navigator's athlete, and logs deleted from the tree leave the
// watch, which is read again with its shorter list.
#include "Programs/Trevalo/Devices/DeviceFrame.h"

#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Devices/tests/SimulatedWatchFixture.h"

#include <QItemSelectionModel>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace Vaskel::Devices {
namespace {

using Vaskel::Testing::PumpUntil;

class DeviceFrameDownloadTest : public Testing::SimulatedWatchFixture {
protected:
    void SetUp() override
    {
        SimulatedWatchFixture::SetUp();
        m_settings = new DeviceSettings::TfraDeviceSettings(&m_column, nullptr);
        m_frame = new TfraDevice(&m_column, m_settings, nullptr, m_policy.get());
        RecordPolicy();
    }

    void TearDown() override
    {
        delete m_frame;   // before the policy, as the main form does
        SimulatedWatchFixture::TearDown();
    }

    // The log nodes under the first device node, top to bottom.
    std::vector<QModelIndex> LogNodes() const
    {
        std::vector<QModelIndex> nodes;
        QAbstractItemModel* model = m_frame->tree->GetTreeList()->model();
        if (model->rowCount() == 0)
            return nodes;
        QModelIndex device = model->index(0, 0);
        for (int row = 0; row < model->rowCount(device); ++row)
            nodes.push_back(model->index(row, 0, device));
        return nodes;
    }

    void SelectLogs(const std::vector<QModelIndex>& nodes)
    {
        QItemSelectionModel* selection = m_frame->tree->GetTreeList()->selectionModel();
        selection->clearSelection();
        for (const QModelIndex& node : nodes)
            selection->setCurrentIndex(node, QItemSelectionModel::Select);
        m_frame->tree->SelectionTimer();
    }

    QWidget m_column;
    DeviceSettings::TfraDeviceSettings* m_settings = nullptr;
    TfraDevice* m_frame = nullptr;
};

TEST_F(DeviceFrameDownloadTest, LogsChosenInTheTreeAreStoredUnderTheNavigatorsAthlete)
{
    ASSERT_TRUE(PumpUntil([&] { return LogNodes().size() == Recordings; })) << DeviceTraces();
    ValueEvents::OnItemChangeEvent athlete(ValueEvents::OnItemChange{2, m_athlete, m_athlete});
    ValueEvents::OnItemChangeEvent::Publisher().Notify(athlete);
    SelectLogs(LogNodes());
    ASSERT_TRUE(m_frame->btnDownloadSelected->isEnabled());
    m_frame->btnDownloadSelected->click();

    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::LogHandled) == Recordings; }));
    EXPECT_TRUE(m_boxes.empty());
    // The tree runs newest first and the policy asks in reverse.
    ExpectStored({0, 1, 2});
}

TEST_F(DeviceFrameDownloadTest, DeletedLogsLeaveTheWatchWhichIsReadAgain)
{
    ASSERT_TRUE(PumpUntil([&] { return LogNodes().size() == Recordings; })) << DeviceTraces();
    std::vector<QModelIndex> nodes = LogNodes();
    SelectLogs({nodes[0], nodes[2]});
    m_frame->btnDeleteLog->click();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Delete 2 selected log(s) from k7?");
    EXPECT_EQ(m_status->count(IDeviceController::DeviceRemoved), 1);

    // Released after the deletes, the watch comes back with the middle log.
    ASSERT_TRUE(PumpUntil([&] { return m_status->count(IDeviceController::DeviceAdded) == 2; })) << DeviceTraces();
    ASSERT_EQ(LogNodes().size(), 1u);
    EXPECT_EQ(m_frame->tree->NodeData(LogNodes()[0])->ID, 0);
    EXPECT_TRUE(m_frame->WizardArmed());
}

} // namespace
} // namespace Vaskel::Devices
