// A log analysed by the real analysis worker, split inside a receiver gap,
// and its parts analysed again: what the whole counted of the gap the parts
// count, before and after their own analysis.
#include "Analysis/Worker/tests/LeaverBeats.h"
#include "Analysis/Worker/tests/WorkerDataFixture.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Data/LogEvents.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;

class SplitReanalysis : public WorkerDataFixture {
protected:
    void SetUp() override
    {
        WorkerDataFixture::SetUp();
        m_details = std::make_unique<Training::TrainingLogDetailsModel>(*m_logs);
    }
    void TearDown() override
    {
        m_details.reset();
        WorkerDataFixture::TearDown();
    }

    std::unique_ptr<Training::TrainingLogDetailsModel> m_details;
};

// Twenty minutes; the receiver lost her belt from 10:00 to 15:00 while she
// went on, and the cut falls at 12:30, inside that gap. Each part holds a
// stretch of the gap at one of its ends: a leave or a late join by its own
// seconds, but the whole counted it, and so the part does, every second of
// it, also once analysed again on its own beats.
TEST_F(SplitReanalysis, APartCutInsideAReceiverGapKeepsItsEnergyWhenAnalysedAgain)
{
    const int athlete = NewTestAthlete("Anna");
    const int id = DownloadLog(athlete, LostForFiveMinutes(), {{600, 900}});
    DrainUntil([&] { return m_handOvers.merges == 1; });
    const int whole = Stored(id)->GetTotalEnergyConsumption().GetValue();
    ASSERT_GT(whole, 100);

    Training::RefreshLogDetailsEvent::Publisher().Notify(
        Training::RefreshLogDetailsEvent(Training::RefreshLogDetails{id}));
    const Training::LogSplitManager split(0, 750, m_folder.string() + "/", false,
                                          {m_details.get(), m_logs.get(), m_data.get(), [] { return true; }});
    ASSERT_TRUE(split.Succeeded());
    const std::vector<int> parts = {split.GetNewLogIds()[0], split.GetNewLogIds()[1]};
    int sum = 0;
    for (int part : parts)
        sum += Stored(part)->GetTotalEnergyConsumption().GetValue();
    EXPECT_GE(whole - sum, 0);
    EXPECT_LE(whole - sum, 2);

    for (int part : parts)
        TthrAnalyze::Instance().AnalyzeLog(part);
    DrainUntil([&] { return m_handOvers.merges == 3; });
    // Part one heard 0:00-10:00 and ends in the gap; part two starts in it
    // (2:30 of it) and heard the rest. Each counts all its seconds, a
    // sample's share of its rate a minute each.
    const struct {
        std::size_t first, end;
    } gapOf[] = {{600, 750}, {0, 150}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i + 1));
        const auto stored = Stored(parts[i]);
        ASSERT_TRUE(stored->GetLogAnalyzed().GetValue());
        const std::vector<double> rates = stored->GetEnergySamples().GetValue();
        double all = 0, heard = 0;
        for (std::size_t s = 0; s < rates.size(); ++s) {
            all += rates[s] / 60.0;
            heard += s >= gapOf[i].first && s < gapOf[i].end ? 0.0 : rates[s] / 60.0;
        }
        ASSERT_GT(all, heard + 5);
        EXPECT_NEAR(stored->GetTotalEnergyConsumption().GetValue(), all, 1.0);
    }
}

} // namespace
