// The re-analyser's calculate and re-analyse commands.
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogDetails/Model/tests/RootFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

using Reanalyzer = RootFixture;

// Two birth years come out of one age. The kept parameters count back from the log's year, 2005 -
// 30 = 1975, while the calculator gets a year that gives 30 today. The kept weight is cut to whole
// kilograms (72.9 becomes 72), the height goes from 1.80 to 180, and activity code 9 becomes class
// 8.0.
TEST_F(Reanalyzer, CalculateUsesTheAgeAgainstTheLogsYear)
{
    Select(Store([](TrainingLog& log) { log.GetStartTime().SetValue(SwToolkit::EncodeDate(2005, 6, 1) + 0.5); }));
    m_root->m_weight.SetValue(72.9);
    m_root->m_height.SetValue(1.80);
    m_root->m_age.SetValue(30);
    m_root->m_activityClass.SetValue(9);
    m_root->Reanalyzer.GetCalculateCommand()->Execute();
    const TCoachAthleteData& kept = m_root->Reanalyzer.Parameters;
    EXPECT_EQ(kept.Weight, 72);
    EXPECT_DOUBLE_EQ(kept.Length, 180.0);
    EXPECT_EQ(kept.YearOfBirth, 1975);
    EXPECT_EQ(kept.ActivityClass, 8.0);
    // The calculator counts the age from this year: it must come to 30.
    ASSERT_EQ(m_calculator.given.size(), 1u);
    EXPECT_EQ(ThisYear() - m_calculator.given[0].YearOfBirth, 30);
    // These are the fixed answers of the recording calculator, so seeing them here shows that its
    // results are copied back into the edited model.
    EXPECT_EQ(m_root->m_personalMaxHr.GetValue(), 187);
    EXPECT_EQ(m_root->m_maxMet.GetValue(), 14.5);
    EXPECT_EQ(m_root->m_lungVolume.GetValue(), 5.0);
    EXPECT_EQ(m_root->m_weight.GetValue(), 72.9);   // the edited values stay
}

TEST_F(Reanalyzer, ActivityClassCodes)
{
    Select(Store({}));
    struct Case {
        int code;
        double activityClass;
    };
    // Codes are mapped, not passed through: 9 gives 8.0 and 13 gives 10.0, while 5 stays 5.0. Each
    // calculation appends one record, so the last one belongs to this pass.
    for (const Case& c : {Case{9, 8.0}, Case{13, 10.0}, Case{5, 5.0}}) {
        m_root->m_activityClass.SetValue(c.code);
        m_root->Reanalyzer.Calculate();
        EXPECT_EQ(m_calculator.given.back().ActivityClass, c.activityClass) << c.code;
    }
}

TEST_F(Reanalyzer, TheEditedValuesAreSavedBeforeTheLogIsQueued)
{
    const int id = Store([](TrainingLog& log) { log.GetLogWeight().SetValue(70.0); });
    Select(id);
    m_root->m_weight.SetValue(81.0);
    // The check runs at the moment of queueing. If the log were queued before it was saved, the
    // file would still hold 70.0 here.
    m_queue.onQueue = [&](int queued) {
        // What the worker will read is already in the file.
        Training::TrainingLog reread(LogPath(queued).string());
        EXPECT_EQ(reread.GetLogWeight().GetValue(), 81.0);
    };
    m_root->Reanalyzer.GetReanalyzeCommand()->Execute();
    EXPECT_TRUE(m_root->Reanalyzer.LastReanalyzeQueued());
    // A second run without a new edit must queue the same log again, hence the ID twice below.
    m_root->Reanalyzer.GetReanalyzeCommand()->Execute();
    EXPECT_EQ(m_queue.queued, (std::vector<int>{id, id}));
}

TEST_F(Reanalyzer, NothingIsQueuedWithoutALogOrWhenItCannotBeSaved)
{
    m_root->Reanalyzer.GetReanalyzeCommand()->Execute();
    EXPECT_FALSE(m_root->Reanalyzer.LastReanalyzeQueued());
    Select(Store({}));
    m_root->m_weight.SetValue(81.0);
    // With the folder gone the edited weight cannot be saved, so the command must stop before it
    // reaches the queue.
    std::filesystem::remove_all(m_folder / "Data");
    m_root->Reanalyzer.GetReanalyzeCommand()->Execute();
    EXPECT_FALSE(m_root->Reanalyzer.LastReanalyzeQueued());
    EXPECT_TRUE(m_queue.queued.empty());
}

TEST_F(Reanalyzer, TheRootsPartsShareOneShownLog)
{
    EXPECT_EQ(m_root->Facade.m_details, m_root.get());
    EXPECT_EQ(m_root->DefaultHelpFile, "Trevalo_EN.chm");
    EXPECT_EQ(m_root->HelpFile, "Trevalo_EN.chm");
    EXPECT_EQ(m_root->Factory, nullptr);
}

} // namespace
