/*
 * Checks what happens to the item tree and the rows and files attached to it when items are moved,
 * searched upwards, deleted or scrolled to. Moves are published as events, as other parts of the
 * program would do, while the remaining actions call the module or its tables directly. Results
 * are mostly read with Column, which asks the database afresh and so does not depend on where the
 * module's tables stand.
 */
#include "Data/TrData.h"

#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

using Training::TrainingLog;

class TrDataItemsTest : public Testing::TrDataLogsFixture {
protected:
    // Tests look at the database right after this returns, so they rely on the event being handled
    // within Notify.
    void Move(int item, int parent)
    {
        ValueEvents::ChangeItemParentEvent event(ValueEvents::ChangeItemParent{item, parent});
        ValueEvents::ChangeItemParentEvent::Publisher().Notify(event);
    }
};

TEST_F(TrDataItemsTest, MovedLogFollowsTheAthleteAboveItsNewPlace)
{
    int anna = NewTestAthlete("Anna");
    int bea = NewTestAthlete("Bea");
    int annaFolder = m_data->CreateFolder(anna, "A", -1);
    int beaFolder = m_data->CreateFolder(bea, "B", -1);
    int log = NewStoredLog(anna, annaFolder);
    // Loaded once both athletes exist, since the moved file is expected to carry Bea's name.
    m_data->LoadPersonNames();

    Move(log, beaFolder);
    EXPECT_EQ(Column("Item", log, "ParentId").AsInteger(), beaFolder);
    EXPECT_EQ(Column("Log", log, "AthleteId").AsInteger(), bea);
    {
        // Opens the file itself, so the check covers what was written to disk. The block closes
        // this log before the next move rewrites the file.
        TrainingLog file(LogPath(log).string());
        EXPECT_EQ(file.GetAthleteId().GetValue(), bea);
        EXPECT_EQ(file.GetAthleteName().GetValue(), "Bea");
    }
    Move(log, m_user);   // no athlete above: the user
    EXPECT_EQ(Column("Log", log, "AthleteId").AsInteger(), m_user);

    // Within the same athlete's tree only the parent changes.
    Move(log, beaFolder);
    // The folder and Bea herself lead to the same athlete, so the file need not be touched. An
    // unchanged write time shows that it was not.
    const auto written = std::filesystem::last_write_time(LogPath(log));
    Move(log, bea);
    EXPECT_EQ(Column("Item", log, "ParentId").AsInteger(), bea);
    EXPECT_EQ(std::filesystem::last_write_time(LogPath(log)), written);
}

TEST_F(TrDataItemsTest, MovedAthleteKeepsItsLogs)
{
    int anna = NewTestAthlete("Anna");
    int log = NewStoredLog(anna, anna);
    ASSERT_TRUE(m_data->CreateTeam("Team"));
    Db::TADOQuery query(&m_data->Cnn);
    query.SetSQL("SELECT ID FROM Item WHERE Type = 1");
    query.Open();
    const int team = query.Fields(0).AsInteger();
    // The log's parent stays Anna, so the nearest athlete above it is the same as before, wherever
    // Anna herself goes.
    Move(anna, team);
    EXPECT_EQ(Column("Item", anna, "ParentId").AsInteger(), team);
    EXPECT_EQ(Column("Log", log, "AthleteId").AsInteger(), anna);
}

TEST_F(TrDataItemsTest, ItemCannotMoveBelowItself)
{
    int anna = NewTestAthlete("Anna");
    int outer = m_data->CreateFolder(anna, "outer", -1);
    int inner = m_data->CreateFolder(outer, "inner", -1);
    // Either move would close a loop in the chain of parents, and a walk upwards from there would
    // never reach a top. Both must leave the parent as it was.
    Move(outer, inner);
    Move(outer, outer);
    EXPECT_EQ(Column("Item", outer, "ParentId").AsInteger(), anna);
}

TEST_F(TrDataItemsTest, NearestItemOfATypeAtOrAboveAnItem)
{
    int anna = NewTestAthlete("Anna");
    int folder = m_data->CreateFolder(anna, "f", -1);
    int log = NewStoredLog(anna, folder);
    EXPECT_EQ(m_data->IsAnyParent(m_user, 2), -1);
    EXPECT_EQ(m_data->IsAnyParent(m_user, 0), m_user);
    // The walk goes from the log over the folder to Anna. It starts with the item itself, which is
    // why Anna and the user find themselves in the neighbouring checks.
    EXPECT_EQ(m_data->IsAnyParent(log, 2), anna);
    EXPECT_EQ(m_data->IsAnyParent(anna, 2), anna);
    EXPECT_EQ(m_data->IsAnyParent(log, 0), m_user);
    // Drops earlier messages, so the count below belongs to the unknown item alone.
    m_messages.clear();
    EXPECT_EQ(m_data->IsAnyParent(999999, 2), -1);
    ASSERT_EQ(m_messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the text open.
    EXPECT_EQ(m_messages[0].rfind("TTrData::IsAnyParent ", 0), 0u);
}

TEST_F(TrDataItemsTest, ItemWithChildrenIsNotDeleted)
{
    int anna = NewTestAthlete("Anna");
    int log = NewStoredLog(anna, anna);
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", anna));
    EXPECT_THROW(m_data->ItemTable.Delete(), Db::EDatabaseError);
    // The refusal has to come before the companion row is removed; an athlete item without its
    // Athlete row would be left otherwise.
    EXPECT_FALSE(Column("Athlete", anna, "ID").IsNull());
    m_data->DeleteLog(log);
    // Delete works on the current row, so the table is positioned again after DeleteLog. With its
    // only child gone the athlete can be deleted.
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", anna));
    m_data->ItemTable.Delete();
    EXPECT_TRUE(Column("Athlete", anna, "ID").IsNull());
    EXPECT_FALSE(std::filesystem::exists(LogPath(log)));
}

TEST_F(TrDataItemsTest, DeletingAUserDeletesItsCoachAndAthleteRows)
{
    int lone = NewUser("Lone");
    m_data->SetCurrentCoach(lone);
    // The user's own first folder goes first.
    Db::TADOQuery folders(&m_data->Cnn);
    // An item with children cannot be deleted, so the folder below the new user has to be found
    // and removed before the user.
    folders.SetSQL("SELECT ID FROM Item WHERE ParentId = ?");
    folders.Parameters().Add(lone);
    folders.Open();
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", folders.Fields(0).AsInteger()));
    m_data->ItemTable.Delete();
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", lone));
    m_data->ItemTable.Delete();
    EXPECT_TRUE(Column("Coach", lone, "ID").IsNull());
    EXPECT_TRUE(Column("Athlete", lone, "ID").IsNull());
}

TEST_F(TrDataItemsTest, CalendarDeletesLogsAndPlacedPlansOnly)
{
    int anna = NewTestAthlete("Anna");
    int log = NewStoredLog(anna, anna);
    m_data->Cnn.Execute("INSERT INTO Plan (name, coachId) VALUES ('p', ?)", {m_user});
    int plan = static_cast<int>(m_data->Cnn.LastInsertRowId());
    // The plan was inserted past the table, which has to read its rows again to know it.
    m_data->PlanTable.Requery();
    // Hides the plan from the table. The delete has to find it all the same and leave the filter
    // switched on afterwards.
    m_data->PlanTable.SetFilter("coachId = 0");
    m_data->PlanTable.SetFiltered(true);
    const int plans = CountRows("Plan");
    m_data->DeleteItemFromCalendar(plan, 9);
    EXPECT_EQ(CountRows("Plan"), plans - 1);
    EXPECT_TRUE(m_data->PlanTable.Filtered());

    const int items = CountRows("Item");
    m_data->DeleteItemFromCalendar(anna, 2);   // not a calendar type
    EXPECT_EQ(CountRows("Item"), items);
    // 6 is the type with which NewStoredLog creates its logs.
    m_data->DeleteItemFromCalendar(log, 6);
    EXPECT_TRUE(Column("Log", log, "ID").IsNull());
    EXPECT_FALSE(std::filesystem::exists(LogPath(log)));
    // No block read may stay switched on after the delete, or the table would not behave normally
    // for its next user.
    EXPECT_EQ(m_data->ItemTable.BlockReadSize(), 0);
}

// The current coach decides what may be deleted. Both directions are tried, a log and a plan, and
// each call has the right type, so only the owner can be the reason for the refusal.
TEST_F(TrDataItemsTest, CalendarDeleteLeavesAnotherUsersEntriesAlone)
{
    int anna = NewTestAthlete("Anna");
    int log = NewStoredLog(anna, anna);
    int other = NewUser("Other");
    m_data->Cnn.Execute("INSERT INTO Plan (name, coachId) VALUES ('theirs', ?)", {other});
    int plan = static_cast<int>(m_data->Cnn.LastInsertRowId());

    m_data->SetCurrentCoach(other);
    const int plans = CountRows("Plan");
    m_data->DeleteItemFromCalendar(log, 6);    // the first user's log
    EXPECT_FALSE(Column("Log", log, "ID").IsNull());
    EXPECT_TRUE(std::filesystem::exists(LogPath(log)));

    m_data->SetCurrentCoach(m_user);
    m_data->DeleteItemFromCalendar(plan, 9);   // the other user's plan
    EXPECT_EQ(CountRows("Plan"), plans);
}

// The companion tables must follow ItemTable without being asked. A user has a row in both Coach
// and Athlete, so one Locate has to move both tables.
TEST_F(TrDataItemsTest, ScrollingToAnItemPositionsItsCompanionRows)
{
    int anna = NewTestAthlete("Anna");
    int log = NewStoredLog(anna, anna);
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", m_user));
    EXPECT_EQ(m_data->CoachTable.FieldByName("ID").AsInteger(), m_user);
    EXPECT_EQ(m_data->AthleteTable.FieldByName("ID").AsInteger(), m_user);
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", log));
    EXPECT_EQ(m_data->LogTable.FieldByName("ID").AsInteger(), log);
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", anna));
    EXPECT_EQ(m_data->AthleteTable.FieldByName("ID").AsInteger(), anna);
}

} // namespace
} // namespace Vaskel
