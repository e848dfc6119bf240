// A re-analysis through the real analysis worker: the log, analysed once
// when it was stored, is analysed again with a new weight.
#include "Analysis/Worker/tests/WorkerDataFixture.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;

class ReanalysisWorker : public WorkerDataFixture {
protected:
    void TearDown() override
    {
        m_root.reset();
        WorkerDataFixture::TearDown();
    }

    std::unique_ptr<Training::ApplicationLogicImp> m_root;
};

TEST_F(ReanalysisWorker, ANewWeightIsAnalysedOnceAndItsResultsStored)
{
    const int athlete = NewTestAthlete("Anna");
    const int id = DownloadLog(athlete, 1200);
    DrainUntil([&] { return m_handOvers.merges == 1; });
    const int energyBefore = Stored(id)->GetTotalEnergyConsumption().GetValue();
    ASSERT_GT(energyBefore, 0);

    // The worker behind the process-wide interface, as in the program.
    m_root = std::make_unique<Training::ApplicationLogicImp>(*m_logs, Training::ApplicationLogicSetup{});
    Training::ItemController().SelectLogs({id});
    ASSERT_EQ(m_root->m_logId.GetValue(), id);
    m_root->m_weight.SetValue(m_root->m_weight.GetValue() * 1.5);
    const double weight = m_root->m_weight.GetValue();
    m_root->Reanalyzer.GetReanalyzeCommand()->Execute();
    ASSERT_TRUE(m_root->Reanalyzer.LastReanalyzeQueued());
    DrainUntil([&] { return m_handOvers.merges == 2; });

    auto stored = Stored(id);
    EXPECT_EQ(stored->GetLogWeight().GetValue(), weight);
    EXPECT_TRUE(stored->GetLogAnalyzed().GetValue());
    EXPECT_NE(stored->GetTotalEnergyConsumption().GetValue(), energyBefore);
}

} // namespace
