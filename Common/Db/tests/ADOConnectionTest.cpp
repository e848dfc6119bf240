/*
 * Exercises transactions, opening and closing of a connection against a temporary database, and
 * what these do to the datasets attached to it. The transaction tests leave a scope with or
 * without Commit, or call the nested Begin, Commit and Rollback directly, and then count the rows
 * that remain. The others check refused files and the two orders in which a connection and its
 * datasets can go away.
 */
#include "Common/Db/ADOConnection.h"

#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vaskel::Db {
namespace {

class ADOConnectionTest : public Testing::TempDatabase {
protected:
    // Counts through a fresh query, so the answer comes from the database and not from the records
    // a test's open table already holds.
    int Count(const std::string& table)
    {
        TADOQuery query(&m_connection);
        query.SetSQL("SELECT count(*) AS n FROM " + table);
        query.Open();
        return query.FieldByName("n").AsInteger();
    }
};

TEST_F(ADOConnectionTest, CommittedTransactionIsInTheFile)
{
    {
        // The inner block ends the transaction object before the connection closes; a second
        // connection then has to find the row in the file.
        TTransaction transaction(m_connection);
        AddItem("kept", 4, 1);
        transaction.Commit();
    }
    m_connection.Close();
    TADOConnection reopened;
    reopened.SetDatabaseFile(m_folder / "test.db");
    TADOTable table(&reopened, "Item");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(ADOConnectionTest, FailureInTheMiddleOfASaveLeavesTheDatabaseAsBefore)
{
    AddItem("existing", 4, 1);
    TADOTable items(&m_connection, "Item");
    TADOTable coaches(&m_connection, "Coach");
    items.Open();
    coaches.Open();
    // The exception from the second Post leaves the lambda before Commit, so the transaction
    // object is destroyed uncommitted and must undo the item already posted.
    auto save = [&] {
        TTransaction transaction(m_connection);
        items.Append();
        items.FieldByName("Name").SetValue("new user");
        items.Post();
        coaches.Append();
        // Uses the key of the item just posted, so both rows belong to one save.
        coaches.FieldByName("ID").SetValue(items.FieldByName("ID").Value());
        coaches.FieldByName("Password").SetValue(std::string(51, 'p'));   // too long: fails
        coaches.Post();
        transaction.Commit();
    };
    EXPECT_THROW(save(), EDatabaseError);
    EXPECT_FALSE(m_connection.InTransaction());
    EXPECT_EQ(Count("Item"), 1);
    EXPECT_EQ(Count("Coach"), 0);
    // The datasets no longer show or edit what the rollback took away.
    EXPECT_EQ(items.RecordCount(), 1);
    // The current record must be the surviving row, not the appended one that was rolled back.
    EXPECT_EQ(items.FieldByName("Name").AsString(), "existing");
    EXPECT_EQ(coaches.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(coaches.IsEmpty());
}

TEST_F(ADOConnectionTest, FailedStatementInsideATransactionRollsBackEverything)
{
    auto save = [&] {
        TTransaction transaction(m_connection);
        AddItem("one", 4, 1);
        // There is no such table, so this fails after "one" was inserted and before Commit.
        m_connection.Execute("INSERT INTO Nowhere VALUES (1)");
        transaction.Commit();
    };
    EXPECT_THROW(save(), EDatabaseError);
    EXPECT_EQ(Count("Item"), 0);
    // The connection is usable afterwards.
    TTransaction transaction(m_connection);
    AddItem("two", 4, 1);
    transaction.Commit();
    EXPECT_EQ(Count("Item"), 1);
}

TEST_F(ADOConnectionTest, InnerRollbackKeepsTheOuterWork)
{
    m_connection.BeginTrans();
    AddItem("outer", 4, 1);
    // BeginTrans answers the nesting depth. The rollback below undoes only level 2 with "inner",
    // and the commit then ends level 1 with "outer".
    EXPECT_EQ(m_connection.BeginTrans(), 2);
    AddItem("inner", 4, 1);
    m_connection.RollbackTrans();
    m_connection.CommitTrans();
    EXPECT_EQ(Count("Item"), 1);
    // Both levels are closed by now, so a further commit has nothing to end.
    EXPECT_THROW(m_connection.CommitTrans(), EDatabaseError);
}

TEST_F(ADOConnectionTest, FilesThatAreNoDatabaseAreRefused)
{
    TADOConnection connection;
    connection.SetDatabaseFile(m_folder / "missing.db");
    EXPECT_THROW(connection.Open(), EDatabaseError);
    // SQLite's default open mode creates a missing file; a refused Open must not leave one behind.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing.db"));
    // Large enough to be read as a database page but without SQLite's header. SQLite may not
    // notice that until the first read, so Open itself has to find out.
    std::ofstream(m_folder / "garbage.db") << std::string(4096, 'g');
    connection.SetDatabaseFile(m_folder / "garbage.db");
    EXPECT_THROW(connection.Open(), EDatabaseError);
    EXPECT_FALSE(connection.Connected());
}

TEST_F(ADOConnectionTest, ClosingTheConnectionClosesItsDataSets)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    m_connection.Close();
    EXPECT_FALSE(table.Active());
    table.Open();   // reopens the connection
    EXPECT_TRUE(m_connection.Connected());
    m_connection.Compact();
}

TEST_F(ADOConnectionTest, DataSetMayOutliveItsConnection)
{
    auto connection = std::make_unique<TADOConnection>();
    connection->SetDatabaseFile(m_folder / "test.db");
    TADOTable table(connection.get(), "Item");
    table.Open();
    // Reverses the usual order of destruction: the table lives on, must be closed and detached,
    // and must refuse to open without a connection.
    connection.reset();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Connection(), nullptr);
    EXPECT_THROW(table.Open(), EDatabaseError);
}

} // namespace
} // namespace Vaskel::Db
