/*
 * Exercises a query dataset over four fixed items: parameters by name and position, IN lists,
 * filtering and searching in the fetched records, the ban on editing them, and the row count of an
 * update. Each test sets the SQL, then its parameters, then opens or executes. The expected
 * numbers depend on the rows and their insertion order in SetUp.
 */
#include "Common/Db/ADOQuery.h"

#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"

#include <gtest/gtest.h>

namespace Vaskel::Db {
namespace {

class ADOQueryTest : public Testing::TempDatabase {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the items need its database. They get the IDs 1 to 4
        // in this order; the arguments after the name are type, owner and parent.
        TempDatabase::SetUp();
        AddItem("Team A", 1, 12, 12);
        AddItem("O'Brien", 1, 12, 12);
        AddItem("Team A", 1, 13, 13);
        AddItem("Athlete", 2, 12, 1);
    }
    TADOQuery m_query{&m_connection};
};

TEST_F(ADOQueryTest, ValuesFromOutsideAreBoundNotPasted)
{
    m_query.SetSQL("SELECT * FROM Item WHERE Name = :name AND Type = 1 AND ParentId = :parent");
    // Names are accepted with or without the leading colon, as the next two calls show.
    m_query.Parameters().Set("name", "O'Brien");
    m_query.Parameters().Set(":parent", 12);
    m_query.Open();
    ASSERT_EQ(m_query.RecordCount(), 1);
    EXPECT_EQ(m_query.FieldByName("ID").AsInteger(), 2);

    m_query.SetSQL("SELECT * FROM Item WHERE Name = ?");
    // Pasted into the text, this value would make the condition true for every row; bound, it is
    // merely a name that no item has.
    m_query.Parameters().Add("x' OR '1'='1");
    m_query.Open();
    EXPECT_TRUE(m_query.IsEmpty());
}

TEST_F(ADOQueryTest, TextComparisonOfNamesIgnoresCase)
{
    m_query.SetSQL("SELECT ID FROM Item WHERE Name = ? AND Type = 1 AND ParentId = ?");
    // Matches "Team A" with ID 1; the item of the same name with ID 3 has parent 13 and is left
    // out.
    m_query.Parameters().Add("team a");
    m_query.Parameters().Add(12);
    m_query.Open();
    EXPECT_EQ(m_query.RecordCount(), 1);
}

TEST_F(ADOQueryTest, InListsUseOnePlaceholderPerValue)
{
    std::vector<int> ids = {1, 3, 4};
    // Three ids give "?,?,?", and the loop below adds one value for each placeholder in the same
    // order.
    m_query.SetSQL("SELECT ID FROM Item WHERE ID IN (" + Placeholders(ids.size()) + ") ORDER BY ID DESC");
    for (int id : ids)
        m_query.Parameters().Add(id);
    m_query.Open();
    std::vector<int> found;
    for (m_query.First(); !m_query.Eof(); m_query.Next())
        found.push_back(m_query.FieldByName("ID").AsInteger());
    EXPECT_EQ(found, (std::vector<int>{4, 3, 1}));   // the statement's own order
}

TEST_F(ADOQueryTest, FilterLocateAndLookupWorkOnTheSnapshot)
{
    m_query.SetSQL("SELECT * FROM Item WHERE (Type=2 OR Type=1)");
    m_query.Open();
    m_query.SetFilter("OwnerId = 12");
    m_query.SetFiltered(true);
    // Items 1, 2 and 4 have owner 12. Item 3 has owner 13, so Locate must not find it while the
    // filter is on.
    EXPECT_EQ(m_query.RecordCount(), 3);
    EXPECT_FALSE(m_query.Locate("ID", 3));
    EXPECT_TRUE(m_query.Locate("Name", "athlete", {TLocateOption::loCaseInsensitive}));
    EXPECT_EQ(m_query.FieldByName("ID").AsInteger(), 4);
    // Lookup reads another record without moving: the current one is still ID 4, even after the
    // filter is lifted.
    EXPECT_EQ(m_query.Lookup("ID", 2, "Name").AsString(), "O'Brien");
    m_query.SetFiltered(false);
    EXPECT_EQ(m_query.RecordCount(), 4);
    EXPECT_EQ(m_query.FieldByName("ID").AsInteger(), 4);
}

TEST_F(ADOQueryTest, SnapshotIsReadOnly)
{
    m_query.SetSQL("SELECT * FROM Item");
    m_query.Open();
    EXPECT_THROW(m_query.Edit(), EDatabaseError);
    EXPECT_THROW(m_query.Append(), EDatabaseError);
    EXPECT_THROW(m_query.Delete(), EDatabaseError);
}

TEST_F(ADOQueryTest, ExecSqlAnswersTheRowsChanged)
{
    m_query.SetSQL("UPDATE Item SET Name = ? WHERE OwnerId = ?");
    m_query.Parameters().Add("renamed");
    m_query.Parameters().Add(12);
    // The owner condition hits IDs 1, 2 and 4, hence 3.
    EXPECT_EQ(m_query.ExecSQL(), 3);
}

TEST_F(ADOQueryTest, BadStatementsFailToOpen)
{
    m_query.SetSQL("SELECT * FROM Nowhere");
    EXPECT_THROW(m_query.Open(), EDatabaseError);
    EXPECT_FALSE(m_query.Active());
    m_query.SetSQL("");
    EXPECT_THROW(m_query.Open(), EDatabaseError);
    m_query.SetSQL("SELECT * FROM Item WHERE ID = :id");
    // Leaves :id without a value; Open must fail instead of running with an unbound parameter,
    // which SQLite would treat as NULL.
    m_query.Parameters().Set("other", 1);
    EXPECT_THROW(m_query.Open(), EDatabaseError);
}

} // namespace
} // namespace Vaskel::Db
