/*
 * Tests the queries and updates the data module offers for analysing training logs: an athlete's
 * recent history, the athlete's maxima and flags, and the item type of a log. Rows are put
 * straight into the database, the module's method is called, and the result is read back by
 * column. Several tests first place a table on some other row, because the methods must find their
 * row by id and leave the table's position alone.
 */
#include "Data/TrData.h"

#include "Common/Db/ADOQuery.h"
#include "Data/TrainingDatabase.h"
#include "Data/tests/HistoryRows.h"
#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel {
namespace {

using Testing::HistoryLog;

class TrDataAnalysisTest : public Testing::TrDataLogsFixture {
protected:
    int AddHistory(const HistoryLog& log) { return Testing::InsertHistoryLog(m_data->Cnn, m_user, log); }

    std::vector<std::string> QueryPlan(const std::string& sql)
    {
        Db::TStatement plan = m_data->Cnn.Prepare("EXPLAIN QUERY PLAN " + sql);
        std::vector<std::string> details;
        // SQLite returns the readable description of each plan step in the fourth column, index 3.
        while (plan.Step())
            details.push_back(plan.Column(3).AsString());
        return details;
    }

    bool IndexExists(const std::string& name)
    {
        Db::TStatement query = m_data->Cnn.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
        query.BindAll({name});
        return query.Step();
    }
};

TEST_F(TrDataAnalysisTest, TrainingHistoryIsOneQueryOverTheIndexesAlsoOnAnOlderDatabase)
{
    // SQLite writes SCAN for a step that reads a whole table and SEARCH for one that goes by key
    // or index, so no step may say SCAN. The lambda captures this, so after Reopen it works on the
    // module open at that time.
    auto checkPlan = [this] {
        const std::vector<std::string> plan = QueryPlan(TTrData::TrainingHistorySql);
        bool byAthleteIndex = false;
        for (const std::string& step : plan) {
            EXPECT_EQ(step.find("SCAN"), std::string::npos) << step;
            byAthleteIndex = byAthleteIndex || step.find("LogAthlete") != std::string::npos;
        }
        EXPECT_TRUE(byAthleteIndex);
    };
    checkPlan();

    // A database that lacks the index gets it when the module opens it.
    m_data->Cnn.Execute("DROP INDEX LogAthlete");
    // Makes sure the index is really gone; otherwise finding it after Reopen would prove nothing.
    ASSERT_FALSE(IndexExists("LogAthlete"));
    Reopen();
    EXPECT_TRUE(IndexExists("LogAthlete"));
    checkPlan();
}

TEST_F(TrDataAnalysisTest, TrainingHistoryHoldsThePositiveLogsOfTheAthleteInTheWindow)
{
    const int athlete = NewTestAthlete("Anna");
    const int other = NewTestAthlete("Ben");
    const double start = 40000.5;
    struct Case {
        const char* name;
        HistoryLog log;
        bool included;
    };
    // The window is open at its old end and closed at the new one: with a start of 40000.5, a log
    // at 39972.5 is out, one at 39972.6 is in, and so is one at 40000.5 itself. The peaks left are
    // 10, 20 and 60.
    const Case cases[] = {
        {"started at the same moment", {athlete, start, 10}, true},
        {"27.9 days before", {athlete, start - 27.9, 20}, true},
        {"28 days before", {athlete, start - 28, 30}, false},
        {"after the start", {athlete, start + 0.01, 40}, false},
        {"no peak EPOC", {athlete, start - 1, 0}, false},
        {"another athlete's", {other, start - 1, 50}, false},
        {"3 days before, no sample interval", {athlete, start - 3, 60, 0, 4.5}, true},
    };
    std::vector<double> expected;
    for (const Case& c : cases) {
        AddHistory(c.log);
        if (c.included)
            expected.push_back(c.log.peakEpoc);
    }

    const auto history = m_data->GetTrainingHistory(athlete, start);
    ASSERT_TRUE(history.has_value());
    // The athlete's own class, separate from the class each log carries, such as the 4.5 checked
    // below.
    EXPECT_DOUBLE_EQ(history->ActivityClass, 7.5);
    std::vector<double> found;
    for (const TTrData::RecentLog& log : history->Logs)
        found.push_back(log.PeakEpoc);
    EXPECT_EQ(found, expected);   // in ID order
    EXPECT_EQ(history->Logs.back().SampleInterval, 0);
    EXPECT_DOUBLE_EQ(history->Logs.back().LogActivityClass, 4.5);
    EXPECT_DOUBLE_EQ(history->Logs.back().StartTime, start - 3);

    // An unknown athlete gives no value at all, while a known athlete without logs in the window
    // gives a value with an empty list. Ben's only log is at start - 1, long after the start - 100
    // asked for.
    EXPECT_FALSE(m_data->GetTrainingHistory(987654, start).has_value());
    const auto empty = m_data->GetTrainingHistory(other, start - 100);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->Logs.empty());
}

TEST_F(TrDataAnalysisTest, MaximaOnlyGrowAndOnlyForTheLogsOwnAthlete)
{
    const int athlete = NewTestAthlete("Anna");   // MaxHR 190
    const int bystander = NewTestAthlete("Ben");
    m_data->Cnn.Execute("UPDATE Athlete SET MaxRespirationRate = 40, MaxVentilation = 100 WHERE ID IN (?, ?)",
                        {athlete, bystander});
    struct Case {
        const char* name;
        int hr, respiration, ventilation;
        int wantHr, wantRespiration, wantVentilation;
    };
    // The cases build on each other, as they raise the same row. The second keeps the 195, 45 and
    // 120 left by the first, and the third changes only respiration, from 45 to 50.
    const Case cases[] = {
        {"all larger", 195, 45, 120, 195, 45, 120},
        {"all smaller", 150, 30, 80, 195, 45, 120},
        {"one larger", 150, 50, 80, 195, 50, 120},
    };
    const int log = AddHistory({athlete, 40000, 10});
    // The table stands on Ben while Anna's log is used, so an update made to the current row would
    // hit the wrong athlete.
    m_data->AthleteTable.Locate("ID", bystander);
    for (const Case& c : cases) {
        EXPECT_TRUE(m_data->RaiseAthleteMaxima(log, c.hr, c.respiration, c.ventilation)) << c.name;
        EXPECT_EQ(Column("Athlete", athlete, "MaxHR").AsInteger(), c.wantHr) << c.name;
        EXPECT_EQ(Column("Athlete", athlete, "MaxRespirationRate").AsInteger(), c.wantRespiration) << c.name;
        EXPECT_EQ(Column("Athlete", athlete, "MaxVentilation").AsInteger(), c.wantVentilation) << c.name;
        EXPECT_EQ(m_data->AthleteTable.FieldByName("ID").AsInteger(), bystander) << c.name;
    }

    // No Log row, or a Log row whose athlete has no profile: nobody is raised,
    // least of all the athlete the table stands on.
    const int orphan = AddHistory({555555, 40000, 10});
    // The values lie above all stored maxima, so a row raised by mistake would show in the checks
    // that follow.
    EXPECT_FALSE(m_data->RaiseAthleteMaxima(987654, 250, 90, 250));
    EXPECT_FALSE(m_data->RaiseAthleteMaxima(orphan, 250, 90, 250));
    EXPECT_EQ(Column("Athlete", bystander, "MaxHR").AsInteger(), 190);
    EXPECT_EQ(Column("Athlete", bystander, "MaxVentilation").AsInteger(), 100);
    EXPECT_EQ(Column("Athlete", athlete, "MaxHR").AsInteger(), 195);
}

TEST_F(TrDataAnalysisTest, AthleteFlagsAndLogItemType)
{
    const int athlete = NewTestAthlete("Anna");
    // Opposite values, so that mixing up the two columns would be noticed.
    m_data->Cnn.Execute("UPDATE Athlete SET UpdateAC = 0, UpdatePP = 1 WHERE ID = ?", {athlete});
    const auto flags = m_data->GetAthleteAnalysisFlags(athlete);
    ASSERT_TRUE(flags.has_value());
    EXPECT_EQ(flags->ItemType, 2);
    EXPECT_FALSE(flags->UpdateAC);
    EXPECT_TRUE(flags->UpdatePP);
    EXPECT_EQ(m_data->GetAthleteAnalysisFlags(m_user)->ItemType, 0);
    EXPECT_FALSE(m_data->GetAthleteAnalysisFlags(987654).has_value());

    const int log = NewStoredLog(athlete, athlete);
    m_data->ItemTable.Locate("ID", athlete);
    EXPECT_TRUE(m_data->SetLogItemType(log, 10));
    EXPECT_EQ(Column("Item", log, "Type").AsInteger(), 10);
    EXPECT_EQ(m_data->ItemTable.FieldByName("ID").AsInteger(), athlete);

    // Another user's log is out of the item list's reach.
    const int stranger = NewUser("Other");
    Testing::InsertHistoryLog(m_data->Cnn, stranger, {athlete, 40000, 10});
    // Must be read before anything else is inserted on this connection, as the next insert would
    // replace it.
    const int foreign = static_cast<int>(m_data->Cnn.LastInsertRowId());
    // Without reloading, the refusal could come merely from the table not having seen the new row;
    // after it, the owner is what keeps the log out.
    m_data->ItemTable.Requery();
    EXPECT_FALSE(m_data->SetLogItemType(foreign, 10));
    EXPECT_EQ(Column("Item", foreign, "Type").AsInteger(), 3);
}

} // namespace
} // namespace Vaskel
