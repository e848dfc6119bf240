// TthrAnalyze on a real data module: which listed logs it queues, and how it
// prepares and marks a log in its file and its Item row.
#include "Analysis/Worker/thrAnalyze.h"

#include "Analysis/Worker/tests/WorkerDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

// Records what QueueListedLogs hands it instead of analysing it.
class RecordingWorker : public TthrAnalyze {
public:
    explicit RecordingWorker(Training::LogManager* logs) : TthrAnalyze(true, logs) {}
    void AnalyzeLog(int logId) override { queued.push_back(logId); }
    std::vector<int> queued;
};

class ThrAnalyzeDataModuleTest : public Testing::WorkerDataFixture {
protected:
    int AddItem(int type, double date, int owner)
    {
        m_data->Cnn.Execute("INSERT INTO Item (ParentId, Name, Type, OwnerId, Date) VALUES (?, 'log', ?, ?, ?)",
                            {m_user, type, owner, date});
        return static_cast<int>(m_data->Cnn.LastInsertRowId());
    }
};

TEST_F(ThrAnalyzeDataModuleTest, ListedLogsThatWaitAreQueuedOldestFirst)
{
    const int stranger = NewUser("Other");
    LogIn(m_user);
    const int newest = AddItem(6, 300.0, m_user);
    const int oldest = AddItem(11, 100.0, m_user);
    const int analysed = AddItem(3, 50.0, m_user);
    const int middle = AddItem(6, 200.0, m_user);
    AddItem(10, 150.0, m_user);
    AddItem(6, 120.0, stranger);   // outside the item list's filter
    m_data->ItemTable.Requery();
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", analysed));

    RecordingWorker worker(&m_data->Logs());
    worker.QueueListedLogs();
    EXPECT_TRUE(worker.queued.empty());   // no data module yet
    worker.FDataModule = m_data.get();
    worker.QueueListedLogs();
    EXPECT_EQ(worker.queued, (std::vector<int>{oldest, middle, newest}));
    EXPECT_EQ(m_data->ItemTable.FieldByName("ID").AsInteger(), analysed);
    EXPECT_EQ(m_data->ItemTable.BlockReadSize(), 0);
}

TEST_F(ThrAnalyzeDataModuleTest, PreparationNormalisesTheStoreIntervalAndMarkingReachesTheItemRow)
{
    struct Case {
        double activityClass;
        int storeInterval;
        int wantInterval;
        bool levelsOfTheClass;   // else the athlete's stay
    };
    const Case cases[] = {
        {5, 0, 10, true}, {5, 11, 10, true}, {5, 1, 1, true}, {5, 10, 10, true},
        {3.3, 0, 10, false},   // no class value: reported, the interval is still made valid
    };
    const int athlete = NewTestAthlete("Anna");   // EPOC levels 25, 50, 100, 150
    m_data->Cnn.Execute("UPDATE Athlete SET UpdateAC = 0 WHERE ID = ?", {athlete});
    Analysis::UninstallAnalysisWorker(*m_data);
    std::vector<int> ids;
    for (const Case& c : cases) {
        ids.push_back(DownloadLog(athlete, 40));
        auto log = m_data->Logs().GetLog(ids.back());
        log->GetLogNxActivityClass().SetValue(c.activityClass);
        log->GetStoreInterval().SetValue(c.storeInterval);
        ASSERT_TRUE(log->Save());
    }
    Analysis::InstallAnalysisWorker(*m_data, &m_dialogs);
    m_data->ItemTable.Requery();
    TthrAnalyze::Instance().QueueListedLogs();
    Testing::DrainUntil([&] { return m_handOvers.refreshes == static_cast<int>(ids.size()); });

    TCoachAthleteData class5;
    class5.ActivityClass = 5;
    TthrAnalyze::Instance().CalcEpocLevels(class5);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Case& c = cases[i];
        auto log = Stored(ids[i]);
        EXPECT_EQ(log->GetStoreInterval().GetValue(), c.wantInterval) << i;
        EXPECT_EQ(log->GetLogPersonalEpocLevel1().GetValue(), c.levelsOfTheClass ? class5.EpocLevel1 : 25) << i;
        EXPECT_EQ(log->GetLogPersonalEpocLevel4().GetValue(), c.levelsOfTheClass ? class5.EpocLevel4 : 150) << i;
        // Too short to analyse: marked in the file and in the Item row.
        EXPECT_EQ(log->GetLogType().GetValue(), 3) << i;
        EXPECT_FALSE(log->GetLogAnalyzed().GetValue()) << i;
        EXPECT_EQ(Column("Item", ids[i], "Type").AsInteger(), 3) << i;
    }
    EXPECT_NE(ErrorLog().find("Analyze log " + std::to_string(ids.back()) + ": "), std::string::npos);
    EXPECT_EQ(ErrorLog().find("Crash in NX module"), std::string::npos);
}

} // namespace
} // namespace Vaskel
