/*
 * Checks how the data object starts up, on an empty folder and on a damaged database, and what
 * choosing a user does to the tables. SetCurrentCoach puts a filter on ItemTable, and that filter
 * decides which items can be walked through or located afterwards.
 */
#include "Data/TrData.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Vaskel {
namespace {

using TrDataTest = Testing::TrDataFixture;

TEST_F(TrDataTest, FirstStartCreatesTheDatabaseAndOpensTheTables)
{
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Data" / "training.mdb"));
    for (Db::TADOTable* table : {&m_data->ItemTable, &m_data->AthleteTable,
                                &m_data->CoachTable, &m_data->ActivityTable, &m_data->LogTable,
                                &m_data->PlanTemplateTable, &m_data->PlanTable})
        EXPECT_TRUE(table->Active());
    // Before a user is chosen the ID is -1 and ItemTable has no filter.
    EXPECT_EQ(m_data->CurrentCoachId(), -1);
    EXPECT_EQ(m_data->ItemTable.Filter(), "");
}

TEST_F(TrDataTest, DatabaseThatCannotBeOpenedIsTracedAndLeavesTheTablesClosed)
{
    m_data.reset();
    auto folder = m_folder / "Broken";
    std::filesystem::create_directories(folder);
    // The file exists, so it is opened rather than created, and 2048 letters lack the header
    // SQLite expects. That gives the "not a database" text looked for in the trace.
    std::ofstream(folder / "training.mdb") << std::string(2048, 'x');
    std::string previousLog = ErrorLogFileName();
    auto log = m_folder / "ErrorLog.txt";
    SetErrorLogFile(log.string());
    {
        // The constructor does not throw. The failure shows in the closed tables, in the trace and
        // in the exception from the first call that needs the database.
        TTrData broken(folder, std::make_unique<Testing::MemoryKvStore>());
        EXPECT_FALSE(broken.ItemTable.Active());
        EXPECT_THROW(broken.CreateTeam("A"), Db::EDatabaseError);
    }
    // The log file name is shared by the whole process, so it is put back for the tests that
    // follow.
    SetErrorLogFile(previousLog);
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    // Keeps only the trace from the last constructor start. Were that line missing, rfind would
    // give npos and substr would throw, which fails the test too.
    std::string trace = text.str().substr(text.str().rfind("TTrData ctor start"));
    EXPECT_NE(trace.find("TTrData 1\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("not a database"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("TTrData ctor end"), std::string::npos) << trace;
}

TEST_F(TrDataTest, CurrentUserSeesOnlyItsOwnItemsAndNoPlacedPlans)
{
    int first = NewUser("First");
    int second = NewUser("Second");
    m_data->Cnn.Execute("INSERT INTO Item (Name, Type, OwnerId, ParentId) VALUES ('placed', 9, ?, ?)",
                        {second, second});
    m_data->SetCurrentCoach(second);
    EXPECT_EQ(m_data->ItemTable.Filter(),
              "OwnerId = " + std::to_string(second) + " AND TYPE<> 9");
    std::vector<std::string> shown;
    for (m_data->ItemTable.First(); !m_data->ItemTable.Eof(); m_data->ItemTable.Next()) {
        EXPECT_EQ(m_data->ItemTable.FieldByName("OwnerId").AsInteger(), second);
        shown.push_back(m_data->ItemTable.FieldByName("Name").AsString());
    }
    // NewUser leaves two visible items, the user and a folder. The 'placed' row has the same owner
    // but is hidden by its type 9.
    EXPECT_EQ(shown, (std::vector<std::string>{"Second", "New Folder"}));
    // Locate searches within the filter, so the first user's item is not found although its row
    // exists.
    EXPECT_FALSE(m_data->ItemTable.Locate("ID", first));
}

TEST_F(TrDataTest, ChangingTheUserKeepsTheTablesOnTheirRow)
{
    int user = NewUser("Only");
    m_data->ItemTable.Locate("ID", user);
    m_data->AthleteTable.Locate("ID", user);
    m_data->SetCurrentCoach(user);
    EXPECT_EQ(m_data->ItemTable.FieldByName("ID").AsInteger(), user);
    EXPECT_EQ(m_data->CoachTable.FieldByName("ID").AsInteger(), user);
}

} // namespace
} // namespace Vaskel
