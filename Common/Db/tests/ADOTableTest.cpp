/*
 * Runs the table dataset against a temporary database: moving the cursor, editing and posting,
 * searching, filtering, bookmarks, deletion and lookup fields. A test opens a table on the
 * fixture's connection, drives it through the cursor and compares the record it then stands on
 * with known item numbers. Several tests also change rows by direct statements or through a second
 * table, because a table reads records when they are wanted and must still answer correctly. The
 * long case tables hold a question as a function and its answer as text, and put it to a newly
 * opened table.
 */
#include "Common/Db/ADOTable.h"

#include "Common/Db/DataSource.h"
#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace Vaskel::Db {
namespace {

// Items 1 to 5 are numbered by the database. Items 1 to 3 belong to owner 12, items 4 and 5 to
// owner 13; item 5 has type 9 and the others type 4. The expected numbers in the tests rest on
// this, so a changed row here changes many of them. Coach gets no rows and serves as the empty
// table.
class ADOTableTest : public Testing::TempDatabase {
protected:
    void SetUp() override
    {
        TempDatabase::SetUp();
        for (int i = 1; i <= 5; ++i)
            AddItem("Item " + std::to_string(i), i == 5 ? 9 : 4, i <= 3 ? 12 : 13);
    }

    // Walks from the first record to Eof, so the caller's place is lost and the cursor ends on the
    // last shown record.
    std::vector<int> ShownIds(TDataSet& dataSet)
    {
        std::vector<int> ids;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            ids.push_back(dataSet.FieldByName("ID").AsInteger());
        return ids;
    }
};

TEST_F(ADOTableTest, CursorWalksInKeyOrderAndStopsAtTheEnds)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 5);
    EXPECT_EQ(ShownIds(table), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 5);   // Eof stays on the last record
    table.First();
    EXPECT_TRUE(table.Bof());
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 1);
    // From record 1 there are four records ahead, so the move stops at record 5 and returns the 4
    // steps really made, not the 10 asked for.
    EXPECT_EQ(table.MoveBy(10), 4);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.FieldByName("name").AsString(), "Item 5");   // names without regard to case
    EXPECT_THROW(table.FieldByName("Missing"), EDatabaseError);
}

TEST_F(ADOTableTest, EmptyTableIsAtBothEndsAndReadsNull)
{
    TADOTable table(&m_connection, "Coach");
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.FieldByName("Password").IsNull());
    // A null field converts to 0 rather than throwing, so callers that must tell the two apart
    // need IsNull.
    EXPECT_EQ(table.FieldByName("Height").AsInteger(), 0);
    EXPECT_THROW(table.Delete(), EDatabaseError);
}

TEST_F(ADOTableTest, MissingTableCannotBeOpened)
{
    TADOTable table(&m_connection, "Nothing");
    EXPECT_THROW(table.Open(), EDatabaseError);
    EXPECT_FALSE(table.Active());
}

TEST_F(ADOTableTest, AppendPostsANumberedRowAndStandsOnIt)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.First();
    table.Append();
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    table.FieldByName("Name").SetValue("New Folder");
    table.FieldByName("Type").SetValue(4);
    // The refused value does not end the insert: the Post below still stores the row with the name
    // and type set before it.
    EXPECT_THROW(table.FieldByName("ID").SetValue(99), EDatabaseError);   // numbered by the database
    table.Post();
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // The table stood on item 1 before Append. After Post it stands on the new row, whose number
    // follows the five items of the fixture.
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 6);
    EXPECT_EQ(table.FieldByName("Name").AsString(), "New Folder");
    EXPECT_TRUE(table.FieldByName("OwnerId").IsNull());
    EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(ADOTableTest, EditPostChangesTheRowAndCancelDiscards)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    ASSERT_TRUE(table.Locate("ID", 2));
    table.Edit();
    table.FieldByName("Name").SetValue("Renamed");
    // The edited value is readable before Post, from the pending record.
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Renamed");
    table.Post();
    table.Edit();
    table.FieldByName("Name").SetValue("Dropped");
    table.Cancel();
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Renamed");
    // Reading again from the database shows that Post stored the name and that Cancel left nothing
    // behind.
    table.Requery();
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);   // requery keeps the record
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Renamed");
    EXPECT_THROW(table.FieldByName("Name").SetValue("x"), EDatabaseError);   // not in edit state
}

TEST_F(ADOTableTest, MovingWhileEditingPostsFirst)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.Edit();
    table.FieldByName("Name").SetValue("Posted by Next");
    // Next posts the pending edit before it moves. First then returns to item 1, where the new
    // name must have survived.
    table.Next();
    table.First();
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Posted by Next");
}

TEST_F(ADOTableTest, EditOnEmptyTableAppends)
{
    TADOTable table(&m_connection, "Coach");
    table.Open();
    // With no record to edit, Edit starts a new one, so the state is dsInsert and not dsEdit.
    table.Edit();
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
}

TEST_F(ADOTableTest, LocateFindsOrStaysWhereItWas)
{
    // Becomes item 6, the single row with this name, so a hit by name is recognised by its number.
    AddItem("Mixed Case", 1, 12);
    TADOTable table(&m_connection, "Item");
    table.Open();
    ASSERT_TRUE(table.Locate("ID", 3));
    EXPECT_FALSE(table.Locate("ID", 77));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
    EXPECT_FALSE(table.Locate("Name", "mixed case"));   // case-sensitive by default
    EXPECT_TRUE(table.Locate("Name", "mixed case", {TLocateOption::loCaseInsensitive}));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 6);
    table.First();
    // With loPartialKey the value needs to match just the start of the field: "Mixed" finds "Mixed
    // Case".
    EXPECT_TRUE(table.Locate("Name", "Mixed", {TLocateOption::loPartialKey}));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 6);
    // The cursor stands on item 6, yet item 4 is found: the search covers the whole table and
    // takes the first match in key order, ahead of item 5 with the same owner.
    EXPECT_TRUE(table.Locate("OwnerId", 13));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 4);
    // A null value matches no key, and the search reports this as not found instead of throwing.
    EXPECT_FALSE(table.Locate("ID", Variant()));
    EXPECT_THROW(table.Locate("Missing", 1), EDatabaseError);
}

TEST_F(ADOTableTest, LookupReadsWithoutMoving)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.Locate("ID", 2);
    EXPECT_EQ(table.Lookup("ID", 4, "Name").AsString(), "Item 4");
    EXPECT_EQ(table.Lookup("Name", "Item 3", "ID").AsInteger(), 3);
    // A key without a row gives null, the same answer as a row whose field is null.
    EXPECT_TRUE(table.Lookup("ID", 40, "Name").IsNull());
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
}

TEST_F(ADOTableTest, FilterShowsOnlyMatchingRows)
{
    // In the case with doubled quotes, everything after the equals sign is one string literal. It
    // is compared with the names as a whole, so no row matches; read as an OR condition it would
    // show all five.
    struct Case {
        const char* filter;
        std::vector<int> ids;
    } cases[] = {
        {"OwnerId = 12 AND TYPE<> 9", {1, 2, 3}},
        {"OwnerId = 13 AND TYPE<> 9", {4}},
        {"Type=9", {5}},
        {"Name = 'item 2'", {2}},
        {"Name = 'x'' OR ''1''=''1'", {}},
        {"", {1, 2, 3, 4, 5}},
    };
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.SetFiltered(true);
    for (const Case& c : cases) {
        // Filtering is already on, so the new text takes effect at once, without a requery by the
        // caller.
        table.SetFilter(c.filter);
        EXPECT_EQ(ShownIds(table), c.ids) << c.filter;
        EXPECT_EQ(table.RecordCount(), static_cast<int>(c.ids.size())) << c.filter;
    }
    // The text and the switch are independent: switching off shows all five rows again but keeps
    // the text for the next time.
    table.SetFilter("OwnerId = 12");
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 5);
    EXPECT_EQ(table.Filter(), "OwnerId = 12");
}

TEST_F(ADOTableTest, RowsFoundThroughAnIndexInAnotherOrderAreShownInKeyOrder)
{
    // The index hands the owner's rows over type by type (types 0, 7, 14,
    // 1, 8, ... in key order), not by key.
    m_connection.Execute("CREATE INDEX ItemOwnerType ON Item (OwnerId, Type)");
    std::vector<int> all;
    std::vector<int> lowTypes;
    for (int i = 0; i < 60; ++i) {
        // 7 and 20 share no factor, so the 60 rows run through all 20 types three times. The rows
        // of owner 21 added in between leave gaps in owner 20's keys.
        const int type = (i * 7) % 20;
        all.push_back(static_cast<int>(AddItem("Row " + std::to_string(i), type, 20)));
        if (type < 5)
            lowTypes.push_back(all.back());
        AddItem("Other's", type, 21);
    }
    // The cases copy both lists, so the loop above must have filled them first. The third list
    // starts empty and is computed below.
    struct Case {
        const char* filter;
        std::vector<int> ids;
    } cases[] = {
        {"OwnerId = 20 AND Type < 5", lowTypes},   // a few runs
        {"OwnerId = 20", all},                     // many
        {"OwnerId = 20 AND TYPE<> 9", {}},
    };
    // A row's position in the list is the i it was made with, so the same formula gives its type
    // back. Positions 7, 27 and 47 have type 9 and drop out, which leaves 57 of the 60.
    std::copy_if(all.begin(), all.end(), std::back_inserter(cases[2].ids), [&](int id) {
        return (static_cast<int>(std::find(all.begin(), all.end(), id) - all.begin()) * 7) % 20 != 9;
    });
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.SetFiltered(true);
    for (const Case& c : cases) {
        table.SetFilter(c.filter);
        EXPECT_EQ(ShownIds(table), c.ids) << c.filter;
        // Checks the place as well as the walk. In the first case the fifth row is i = 12 with key
        // 30. In index order the three rows of type 0, keys 6, 46 and 86, would come first and
        // every later place would be wrong.
        ASSERT_TRUE(table.Locate("ID", c.ids[4])) << c.filter;
        EXPECT_EQ(table.RecNo(), 5) << c.filter;
    }
}

TEST_F(ADOTableTest, FilteredRowsCannotBeLocatedOrLookedUp)
{
    TADOTable table(&m_connection, "Item");
    // Filter and switch are set before Open here, and have to hold from the first read on.
    table.SetFilter("OwnerId = 12 AND TYPE<> 9");
    table.SetFiltered(true);
    table.Open();
    // Item 4 exists but belongs to owner 13. Search and lookup treat a hidden row as absent, so
    // null from Lookup does not prove that the row is missing from the database.
    EXPECT_FALSE(table.Locate("ID", 4));
    EXPECT_TRUE(table.Lookup("ID", 4, "Name").IsNull());
    EXPECT_TRUE(table.Locate("ID", 2));
}

TEST_F(ADOTableTest, MalformedFilterIsRefusedAndTheOldOneStays)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.SetFilter("OwnerId = 12");
    table.SetFiltered(true);
    // The first text has more after a complete condition, the second names a field that Item
    // lacks. Both must be refused before the current filter is replaced; the count of 3 shows that
    // the old rows are still in effect.
    EXPECT_THROW(table.SetFilter("OwnerId = 12; DELETE FROM Item"), EDatabaseError);
    EXPECT_THROW(table.SetFilter("Owner = 12"), EDatabaseError);
    EXPECT_EQ(table.Filter(), "OwnerId = 12");
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(ADOTableTest, FilterSwitchedOnKeepsTheRecordWhenItStaysVisible)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.SetFilter("OwnerId = 12");
    table.Locate("ID", 2);
    table.SetFiltered(true);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
    table.SetFiltered(false);
    // Item 5 belongs to owner 13 and disappears when the filter goes on. With its record gone the
    // cursor falls to the first shown one, item 1, and reports Bof.
    table.Locate("ID", 5);
    table.SetFiltered(true);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 1);
    // Nothing shown.
    table.SetFilter("OwnerId = 99");
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.RecordCountExceeds(0));
}

// A filter switched on while the cursor stands on a record it keeps leaves
// the other records to be found when first wanted. Whatever is asked first,
// the answer is the one of a table that read them at once: items 1 to 3 of
// owner 12 are shown, the cursor on item 2.
TEST_F(ADOTableTest, AFilterThatKeepsTheRecordAnswersAsIfItHadReadEveryRecord)
{
    // Reads the key under the cursor, so it must be called before anything that moves the cursor,
    // such as the walk below.
    const auto id = [](TDataSet& table) { return std::to_string(table.FieldByName("ID").AsInteger()); };
    const auto walk = [&](TDataSet& table) {
        std::string text;
        for (int shown : ShownIds(table))
            text += std::to_string(shown) + " ";
        return text;
    };
    // Each question is a function that returns its findings as text, so that one comparison covers
    // several answers and the order in which they were asked.
    struct Case {
        const char* what;
        std::function<std::string(TADOTable&)> ask;
        std::string expected;
    } cases[] = {
        {"where it stands", [&](TADOTable& t) { return id(t) + (t.Eof() || t.Bof() ? " at an end" : ""); }, "2"},
        {"the count and the place", [](TADOTable& t) {
             // The count is asked first here and the place first in the next case. Either question
             // may be the one that makes the table read the other records, and the answers must
             // not depend on which.
             const int count = t.RecordCount();
             return std::to_string(count) + " " + std::to_string(t.RecNo());
         }, "3 2"},
        {"the place and the count", [](TADOTable& t) {
             const int place = t.RecNo();
             return std::to_string(t.RecordCount()) + " " + std::to_string(place);
         }, "3 2"},
        {"more than two, more than three",
         [](TADOTable& t) {
             // The flags print as 1 and 0, so "10" means more than two but not more than three.
             const bool overTwo = t.RecordCountExceeds(2);
             return std::to_string(overTwo) + std::to_string(t.RecordCountExceeds(3));
         },
         "10"},
        // (Each step its own statement: the operands of + are not read in order.)
        {"the next", [&](TADOTable& t) { t.Next(); return id(t); }, "3"},
        {"the one before", [&](TADOTable& t) { t.Prior(); return id(t); }, "1"},
        {"a walk", walk, "1 2 3 "},
        {"past the last", [&](TADOTable& t) { t.Last(); t.Next(); return id(t) + (t.Eof() ? " eof" : ""); }, "3 eof"},
        {"its own bookmark", [&](TADOTable& t) {
             const TBookmark mark = t.GetBookmark();
             t.First();
             const bool went = t.GotoBookmark(mark);
             return std::to_string(went) + " " + id(t);
         }, "1 2"},
        {"a shown record's bookmark, then on", [&](TADOTable& t) {
             // This bookmark is built from the key instead of taken from the table, so it names a
             // record the cursor has not visited since the filter went on.
             const bool went = t.GotoBookmark({3, true});
             const std::string there = id(t);
             t.Next();
             return std::to_string(went) + " " + there + (t.Eof() ? " eof" : "");
         }, "1 3 eof"},
        {"a hidden record's bookmark", [&](TADOTable& t) {
             // Item 4 is hidden by the filter. Its bookmark is neither valid nor reachable, and
             // the failed jump leaves the cursor on item 2.
             const bool valid = t.BookmarkValid({4, true});
             const bool went = t.GotoBookmark({4, true});
             return std::to_string(valid) + std::to_string(went) + " " + id(t);
         }, "00 2"},
        {"a shown record's bookmark, then back", [&](TADOTable& t) {
             t.GotoBookmark({1, true});
             t.Prior();
             return id(t) + (t.Bof() ? " bof" : "");
         }, "1 bof"},
        {"locating itself, a hidden and a shown record", [&](TADOTable& t) {
             // The result "10 2 1 3" reads: item 2 found, item 4 not found, cursor still on 2,
             // item 3 found by name, and its place is 3.
             std::string text = std::to_string(t.Locate("ID", 2));
             text += std::to_string(t.Locate("ID", 4));
             text += " " + id(t);
             text += " " + std::to_string(t.Locate("Name", "Item 3"));
             return text + " " + std::to_string(t.RecNo());
         }, "10 2 1 3"},
        {"locating a shown record, then back", [&](TADOTable& t) {
             t.Locate("ID", 1);
             // Item 1 is the first shown record, so Prior has nowhere to go: the cursor stays and
             // Bof becomes true.
             t.Prior();
             return id(t) + (t.Bof() ? " bof" : "");
         }, "1 bof"},
        {"locating a shown record by name, then on", [&](TADOTable& t) {
             t.Locate("Name", "item 3", {TLocateOption::loCaseInsensitive});
             t.Next();
             return id(t) + (t.Eof() ? " eof" : "");
         }, "3 eof"},
        {"looking up", [](TADOTable& t) {
             const bool hidden = t.Lookup("ID", 4, "Name").IsNull();
             return std::to_string(hidden) + " " + t.Lookup("ID", 3, "Name").AsString();
         }, "1 Item 3"},
        {"many lookups in a row, then where it stands", [&](TADOTable& t) {
             // The keys 1 to 5 come round 40 times. Items 4 and 5 are hidden, which makes 80 null
             // answers. A long row of lookups must neither change these answers nor move the
             // cursor from item 2.
             int hidden = 0;
             for (int i = 0; i < 200; ++i)
                 hidden += t.Lookup("ID", i % 5 + 1, "Name").IsNull() ? 1 : 0;
             return std::to_string(hidden) + " " + id(t) + " " + std::to_string(t.RecNo());
         }, "80 2 2"},
    };
    // The cases that write run in a transaction taken back after them.
    Case writing[] = {
        {"deleting it", [&](TADOTable& t) {
             t.Delete();
             // Read before the walk, which moves the cursor: after the deletion it stands on item
             // 3, the record that followed.
             const std::string there = id(t);
             return there + ": " + walk(t);
         }, "3: 1 3 "},
        {"editing it", [&](TADOTable& t) {
             t.Edit();
             t.FieldByName("Name").SetValue("Edited");
             t.Post();
             const int place = t.RecNo();
             return std::to_string(place) + " " + t.Lookup("ID", 2, "Name").AsString();
         }, "2 Edited"},
        {"appending", [&](TADOTable& t) {
             t.Append();
             t.FieldByName("Name").SetValue("New");
             // The owner makes the new row match the filter. It gets key 6, behind the shown 1, 2
             // and 3, and so place 4.
             t.FieldByName("OwnerId").SetValue(12);
             t.Post();
             const int place = t.RecNo();
             return std::to_string(place) + " " + walk(t);
         }, "4 1 2 3 6 "},
        {"its record deleted by a statement meanwhile", [&](TADOTable& t) {
             // The row goes away behind the table's back, while the cursor stands on it. The next
             // question has to notice this: two records are left and the cursor falls to the
             // first, as when a filter hides its record.
             m_connection.Execute("DELETE FROM Item WHERE ID = 2");
             const std::string count = std::to_string(t.RecordCount());
             const std::string there = id(t) + (t.Bof() ? " bof: " : ": ");
             return count + " " + there + walk(t);
         }, "2 1 bof: 1 3 "},
    };
    // The order of calls makes the state under test: the record is located while the filter is
    // still off, then the filter is switched on and keeps it. A new table for each case prevents
    // one question from reading records for the next.
    const auto run = [&](const Case& c) {
        TADOTable table(&m_connection, "Item");
        table.Open();
        table.SetFilter("OwnerId = 12");
        ASSERT_TRUE(table.Locate("ID", 2));
        table.SetFiltered(true);
        EXPECT_EQ(c.ask(table), c.expected) << c.what;
    };
    for (const Case& c : cases)
        run(c);
    for (const Case& c : writing) {
        // Taking the changes back gives the next case items 1 to 3 of owner 12 again. A failed
        // ASSERT in run leaves just the lambda, so the rollback is still reached.
        m_connection.BeginTrans();
        run(c);
        m_connection.RollbackTrans();
    }
}

// A table opened stands on its first record before the others are read,
// and then answers as if it had read them at once.
TEST_F(ADOTableTest, AnOpenedTableStandsOnItsFirstRecordAndReadsTheRestWhenWanted)
{
    struct Case {
        const char* what;
        std::function<std::string(TADOTable&)> ask;
        std::string expected;
    } cases[] = {
        {"where it stands", [](TADOTable& t) {
             // Bof holds straight after Open, though no move was made; Eof does not, because there
             // are records ahead.
             const std::string ends = std::string(t.Bof() ? " bof" : "") + (t.Eof() ? " eof" : "");
             return std::to_string(t.FieldByName("ID").AsInteger()) + ends;
         }, "1 bof"},
        {"the place and the count", [](TADOTable& t) {
             const int place = t.RecNo();
             return std::to_string(place) + " " + std::to_string(t.RecordCount());
         }, "1 5"},
        {"the next", [](TADOTable& t) {
             t.Next();
             return std::to_string(t.FieldByName("ID").AsInteger());
         }, "2"},
        {"the last", [](TADOTable& t) {
             t.Last();
             return std::to_string(t.FieldByName("ID").AsInteger());
         }, "5"},
        {"a record appended meanwhile by a statement", [&](TADOTable& t) {
             // Inserted after Open but before anything asked for the other records. Last must
             // reach this row and the count include it, giving 6.
             m_connection.Execute("INSERT INTO Item (Name, Type, OwnerId) VALUES ('Later', 4, 12)");
             t.Last();
             return t.FieldByName("Name").AsString() + " " + std::to_string(t.RecordCount());
         }, "Later 6"},
    };
    for (const Case& c : cases) {
        m_connection.BeginTrans();
        {
            // The inner block ends the table's life before the rollback takes back the rows it has
            // read.
            TADOTable table(&m_connection, "Item");
            table.Open();
            EXPECT_EQ(c.ask(table), c.expected) << c.what;
        }
        m_connection.RollbackTrans();
    }
}

TEST_F(ADOTableTest, DeleteCallsBeforeDeleteAndMovesOn)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    std::vector<int> seen;
    // The handler runs while the row is still current, so it can read the key of the record about
    // to go.
    table.BeforeDelete = [&](TDataSet& dataSet) { seen.push_back(dataSet.FieldByName("ID").AsInteger()); };
    table.Locate("ID", 2);
    table.Delete();
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
    // Deletion normally moves on to the following record, as from 2 to 3 above. Behind the last
    // there is none, so the cursor goes back to item 4.
    table.Last();
    table.Delete();
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 4);
    EXPECT_EQ(ShownIds(table), (std::vector<int>{1, 3, 4}));
}

TEST_F(ADOTableTest, ExceptionInBeforeDeleteKeepsTheRow)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    // An exception from the handler is the way to veto a deletion: it reaches the caller and the
    // row stays.
    table.BeforeDelete = [](TDataSet&) { throw EDatabaseError("refused"); };
    table.Locate("ID", 2);
    EXPECT_THROW(table.Delete(), EDatabaseError);
    EXPECT_EQ(table.RecordCount(), 5);
    // The count is taken again after a fresh read, so it speaks for the database and not just for
    // records already held.
    table.Requery();
    EXPECT_EQ(table.RecordCount(), 5);
}

TEST_F(ADOTableTest, BookmarkReturnsToTheRecordWhileItExists)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.Locate("ID", 3);
    TBookmark mark = table.GetBookmark();
    table.First();
    EXPECT_TRUE(table.GotoBookmark(mark));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
    // The cursor stands on item 3, so this removes the bookmarked record and moves to item 4. The
    // failed jump below must leave it there.
    table.Delete();
    EXPECT_FALSE(table.BookmarkValid(mark));
    EXPECT_FALSE(table.GotoBookmark(mark));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 4);
}

TEST_F(ADOTableTest, FieldValuesMustFitTheirColumns)
{
    // Values lie on both sides of a limit where there is one: Height takes 32767 but not 32768,
    // Password 50 characters but not 51. Text is accepted for a number if it converts.
    struct Case {
        const char* field;
        Variant value;
        bool fits;
    } cases[] = {
        {"Height", 32767, true},       {"Height", 32768, false},     {"Height", -32769, false},
        {"Height", "12", true},        {"Height", "tall", false},    {"Password", std::string(50, 'x'), true},
        {"Password", std::string(51, 'x'), false},
        {"Password", std::string("\xc3\xa4") + std::string(49, 'x'), true},   // 50 characters, 51 bytes
        {"Ratio", 1.5, true},          {"Active", true, true},       {"Notes", std::string(5000, 'n'), true},
    };
    TADOTable coach(&m_connection, "Coach");
    coach.Open();
    // All values go into one pending row that is cancelled at the end. The check therefore happens
    // in SetValue, not at Post, and a refused value leaves the row open for the next.
    coach.Append();
    for (const Case& c : cases) {
        if (c.fits)
            EXPECT_NO_THROW(coach.FieldByName(c.field).SetValue(c.value)) << c.field << " " << c.value.AsString();
        else
            EXPECT_THROW(coach.FieldByName(c.field).SetValue(c.value), EDatabaseError)
                << c.field << " " << c.value.AsString();
    }
    coach.Cancel();

    TADOTable item(&m_connection, "Item");
    item.Open();
    item.Edit();
    EXPECT_THROW(item.FieldByName("Type").SetValue(-1), EDatabaseError);      // word
    EXPECT_THROW(item.FieldByName("Type").SetValue(65536), EDatabaseError);
    // 1 shifted left by 31 is 2147483648, one more than a signed 32-bit number can hold.
    EXPECT_THROW(item.FieldByName("OwnerId").SetValue(1LL << 31), EDatabaseError);
    item.Cancel();
}

TEST_F(ADOTableTest, BooleansAndFloatsReadBackAsStored)
{
    TADOTable coach(&m_connection, "Coach");
    coach.Open();
    coach.Append();
    // Coach takes its key from the caller, whereas the key of Item is numbered by the database and
    // refuses a value.
    coach.FieldByName("ID").SetValue(12);
    coach.FieldByName("Active").SetValue(true);
    coach.FieldByName("Ratio").SetValue(96.5);
    coach.Post();
    EXPECT_EQ(coach.FieldByName("ID").AsInteger(), 12);
    EXPECT_TRUE(coach.FieldByName("Active").AsBoolean());
    EXPECT_DOUBLE_EQ(coach.FieldByName("Ratio").AsFloat(), 96.5);
    EXPECT_EQ(coach.FieldByName("Ratio").AsInteger(), 96);
}

TEST_F(ADOTableTest, PostOfARowRemovedMeanwhileFails)
{
    TADOTable table(&m_connection, "Item");
    table.Open();
    table.Locate("ID", 2);
    // The table has already located this row, so Edit still succeeds and the loss shows at Post.
    m_connection.Execute("DELETE FROM Item WHERE ID = 2");
    table.Edit();
    table.FieldByName("Name").SetValue("Lost");
    EXPECT_THROW(table.Post(), EDatabaseError);
    // A failed Post keeps the edit open, so the caller can still read the values, and has to call
    // Cancel to get back to browsing.
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    table.Cancel();
    // Setting the name to itself changes nothing; the statement serves to count the rows called
    // 'Lost', and 0 shows that the failed Post did not insert one.
    EXPECT_EQ(m_connection.Execute("UPDATE Item SET Name = Name WHERE Name = 'Lost'"), 0);
}

TEST_F(ADOTableTest, ChangesMadeElsewhereOnTheConnectionAreReadOnTheNextMove)
{
    TADOTable first(&m_connection, "Item");
    TADOTable second(&m_connection, "Item");
    first.Open();
    second.Open();
    first.Next();   // the records ahead are read now
    // A second table on the same connection changes item 3, which the first has already read. The
    // first must not show its old copy when it gets there.
    second.Locate("ID", 3);
    second.Edit();
    second.FieldByName("Name").SetValue("Changed");
    second.Post();
    m_connection.Execute("UPDATE Item SET Name = 'By statement' WHERE ID = 4");
    first.Next();
    EXPECT_EQ(first.FieldByName("Name").AsString(), "Changed");
    first.Next();
    EXPECT_EQ(first.FieldByName("Name").AsString(), "By statement");
    // Two steps lead back from item 4 over 3 to 2, so moving backwards still works after the
    // records were read again.
    first.Prior();
    first.Prior();
    EXPECT_EQ(first.FieldByName("Name").AsString(), "Item 2");
}

TEST_F(ADOTableTest, LookupFieldShowsTheOtherTablesValue)
{
    m_connection.Execute("INSERT INTO Coach (ID, Password) VALUES (2, 'pw')");
    TADOTable item(&m_connection, "Item");
    TADOTable coach(&m_connection, "Coach");
    // For the current coach, the value of its ID is searched in the ID of Item and that row's Name
    // is shown. Coach 2 therefore reads "Item 2".
    coach.AddLookupField("Name", "ID", &item, "ID", "Name");
    item.Open();
    coach.Open();
    EXPECT_EQ(coach.FieldByName("Name").AsString(), "Item 2");
    coach.Edit();
    // Coach itself stores no such column, so the field refuses values even in edit state.
    EXPECT_THROW(coach.FieldByName("Name").SetValue("x"), EDatabaseError);
    coach.Cancel();
}

} // namespace
} // namespace Vaskel::Db
