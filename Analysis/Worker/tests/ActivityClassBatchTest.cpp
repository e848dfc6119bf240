// The activity-class batch of the analysis worker on a real data module:
// who is asked, what the user is told, and what the profile and the logs
// keep.
#include "Analysis/Engine/trainingEffect.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Analysis/Worker/tests/WorkerDataFixture.h"
#include "Data/tests/HistoryRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vaskel {
namespace {

// 2008-05-01 12:30:45.500, the start of every queued log.
const double LogStart = 39569.0 + (12 * 3600 + 30 * 60 + 45.5) / 86400.0;

struct BatchCase {
    const char* name;
    std::string queued;        // athletes of the queued logs in order: 'A' Anna, 'B' Ben
    bool annaUpdateAC = true;
    bool confirmUpdate = true;  // the logged-in user's
    std::deque<bool> answers;
    std::string asked;         // athletes asked about, in order
    std::string told;          // athletes whose change was told, in order
    bool annaUpdated;                    // her profile
    std::vector<double> annaLogClasses;  // her logs, in order
};

void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class ActivityClassBatchTest : public Testing::WorkerDataFixture,
                               public ::testing::WithParamInterface<BatchCase> {
protected:
    // An athlete of class 5 whose last 20 days of training earn class 6.
    int TrainedAthlete(const std::string& name)
    {
        const int id = NewTestAthlete(name);
        m_data->Cnn.Execute("UPDATE Athlete SET ActivityClass = 5, UpdatePP = 1 WHERE ID = ?", {id});
        for (int day = 1; day <= 12; ++day)
            Testing::InsertHistoryLog(m_data->Cnn, m_user, {id, LogStart - day * 1.6, 200.0, 1, 5.0});
        return id;
    }

    // An athlete who never gets an update: its log ends the batch before it.
    int Sentinel()
    {
        const int id = NewTestAthlete("Zoe");
        m_data->Cnn.Execute("UPDATE Athlete SET UpdateAC = 0 WHERE ID = ?", {id});
        return id;
    }

    static std::string Question(const std::string& name)
    {
        return "Update activity class: Do you want to update the activity class for " + name + " automatically?";
    }
    static std::string Notice(const std::string& name)
    {
        return "Activity class updated: Activity class for " + name + " has been updated from 5.0 to 6.0.";
    }

    // The EPOC of training effect 5.0: 28.8 a + 14.4 ml/kg, rounded (158.4 and 187.2).
    static int EpocLevel4Of(double activityClass) { return activityClass == 6 ? 187 : 158; }
};

TEST_P(ActivityClassBatchTest, AsksOncePerBatchAndTellsAtItsEnd)
{
    const BatchCase& c = GetParam();
    ASSERT_DOUBLE_EQ(activityClass(19, 12, 2400).update(5), 6.0);   // what the history earns
    const int anna = TrainedAthlete("Anna");
    const int ben = TrainedAthlete("Ben");
    const int zoe = Sentinel();
    m_data->Cnn.Execute("UPDATE Athlete SET UpdateAC = ? WHERE ID = ?", {c.annaUpdateAC, anna});
    Handler().GetLoggedUser().ConfirmUpdate = c.confirmUpdate;
    m_dialogs.answers = c.answers;

    // Queued while the worker is held, so that the logs form batches as listed.
    Analysis::UninstallAnalysisWorker(*m_data);
    std::vector<int> annasLogs;
    for (char who : c.queued + "Z") {
        const int athlete = who == 'A' ? anna : who == 'B' ? ben : zoe;
        const int id = DownloadLog(athlete, 40);
        if (who == 'A')
            annasLogs.push_back(id);
    }
    Analysis::InstallAnalysisWorker(*m_data, &m_dialogs);
    m_data->ItemTable.Requery();
    TthrAnalyze::Instance().QueueListedLogs();   // every downloaded log waits, oldest (= first) first
    const int logCount = static_cast<int>(c.queued.size()) + 1;
    Testing::DrainUntil([&] { return m_handOvers.refreshes == logCount; });

    std::vector<std::string> asked, told;
    for (char who : c.asked)
        asked.push_back(Question(who == 'A' ? "Anna" : "Ben"));
    for (char who : c.told)
        told.push_back(Notice(who == 'A' ? "Anna" : "Ben"));
    EXPECT_EQ(m_dialogs.questions, asked);
    EXPECT_EQ(m_dialogs.notices, told);

    // The profile changes its class, MaxMet and EPOC levels, never MaxHR or
    // VitalCapacity; a log takes the levels of its class.
    TCoachAthleteData annaAt6;
    annaAt6.ActivityClass = 6;
    annaAt6.YearOfBirth = 1980;
    annaAt6.Length = 181;
    annaAt6.Weight = 72;
    TthrAnalyze::Instance().CalcPersonalParameters(annaAt6);
    const double wantClass = c.annaUpdated ? 6.0 : 5.0;
    EXPECT_DOUBLE_EQ(Column("Athlete", anna, "ActivityClass").AsFloat(), wantClass);
    EXPECT_EQ(Column("Athlete", anna, "MaxHR").AsInteger(), 190);
    EXPECT_DOUBLE_EQ(Column("Athlete", anna, "VitalCapacity").AsFloat(), 5.25);
    EXPECT_EQ(Column("Athlete", anna, "EpocLevel4").AsInteger(), c.annaUpdated ? EpocLevel4Of(6) : 150);
    EXPECT_DOUBLE_EQ(Column("Athlete", anna, "MaxMet").AsFloat(), c.annaUpdated ? annaAt6.MaxMet : 15.5);
    ASSERT_EQ(annasLogs.size(), c.annaLogClasses.size());
    for (std::size_t i = 0; i < annasLogs.size(); ++i) {
        auto log = Stored(annasLogs[i]);
        EXPECT_DOUBLE_EQ(log->GetLogNxActivityClass().GetValue(), c.annaLogClasses[i]) << i;
        EXPECT_EQ(log->GetLogPersonalEpocLevel4().GetValue(), EpocLevel4Of(c.annaLogClasses[i])) << i;
        if (c.annaLogClasses[i] == 6) {
            EXPECT_DOUBLE_EQ(log->GetLogNxMaxMet().GetValue(), annaAt6.MaxMet) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityClassBatchTest,
    ::testing::Values(
        BatchCase{"batches A A, B, A each ask and tell", "AABA", true, true, {true, true, true}, "ABA", "ABA", true,
                  {6, 6, 6}},
        BatchCase{"No keeps the class for the rest of the batch", "AA", true, true, {false}, "A", "", false,
                  {5, 5}},
        BatchCase{"No for one batch, Yes for the next", "ABA", true, true, {false, true, true}, "ABA", "BA", true,
                  {5, 6}},
        BatchCase{"athlete without automatic updates is neither asked nor told", "AA", false, true, {}, "", "",
                  false, {5, 5}},
        BatchCase{"user who does not confirm gets the update told", "AA", true, false, {}, "", "A", true, {6, 6}},
        BatchCase{"a question nobody answers is No", "A", true, true, {}, "A", "", false, {5}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace Vaskel
