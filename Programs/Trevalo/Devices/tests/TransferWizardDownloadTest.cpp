// The transfer wizard end to end: the user goes through the wizard's pages
// with a simulated K7 on the cable; its logs arrive as stored logs of the
// chosen athlete, queued for analysis.
#include "Programs/Trevalo/Devices/TransferWizard.h"

#include "Programs/Trevalo/Devices/tests/SimulatedWatchFixture.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace Vaskel::Devices {
namespace {

using Vaskel::Testing::PumpUntil;
using W = TfrmTransferWizard;

class TransferWizardDownloadTest : public Testing::SimulatedWatchFixture {
protected:
    void SetUp() override
    {
        SimulatedWatchFixture::SetUp();
        m_wizard = std::make_unique<W>(nullptr, true);
        m_wizard->SetUp(&m_images, m_policy.get(), m_data.get());
    }

    void TearDown() override
    {
        m_wizard.reset();
        SimulatedWatchFixture::TearDown();
    }

    void Choose(int itemId)
    {
        for (QTreeWidgetItem* node : m_wizard->trLocalData->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
            if (node->data(0, Qt::UserRole).toInt() == itemId)
                m_wizard->trLocalData->setCurrentItem(node);
    }

    W::ImageList m_images;
    std::unique_ptr<W> m_wizard;
};

TEST_F(TransferWizardDownloadTest, ThreeLogsOfASimulatedWatchAreStoredUnderTheChosenAthlete)
{
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->lstLogs->count() == Recordings; })) << DeviceTraces();
    m_wizard->show();
    m_wizard->btnNext->click();
    ASSERT_EQ(m_wizard->ActivePage(), W::pgAvailableLogs);
    m_wizard->btnSelectAll->click();
    m_wizard->btnNext->click();
    ASSERT_EQ(m_wizard->ActivePage(), W::pgFolders);
    Choose(m_athlete);
    m_wizard->btnNext->click();
    ASSERT_EQ(m_wizard->ActivePage(), W::pgTransfer);
    EXPECT_EQ(m_wizard->ProgressBar1->maximum(), Recordings);

    // The last download empties the queue and the wizard moves on by itself.
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->ActivePage() == W::pgRemoveLogs; }));
    EXPECT_TRUE(m_boxes.empty());
    // The rows run newest first and the policy asks for them in reverse:
    // the oldest recording is stored first.
    ExpectStored({0, 1, 2});
}

} // namespace
} // namespace Vaskel::Devices
