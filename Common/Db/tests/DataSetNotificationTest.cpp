// What bound views and detail datasets hear from a dataset.
#include "Common/Db/ADOTable.h"
#include "Common/Db/DataSource.h"
#include "Common/Db/tests/TempDatabase.h"

#include <gtest/gtest.h>

namespace Vaskel::Db {
namespace {

// Counts the calls by kind, so a test can tell a move of the cursor from a change to the set of
// records.
struct RecordingView : IDataSetObserver {
    int changed = 0, record = 0, scrolled = 0, state = 0;
    void DataSetChanged(TDataSet&) override { ++changed; }
    void RecordChanged(TDataSet&) override { ++record; }
    void DataSetScrolled(TDataSet&) override { ++scrolled; }
    void StateChanged(TDataSet&) override { ++state; }
};

// The view subscribes after Open, so the counters start at zero and leave out whatever opening
// sends.
class DataSetNotificationTest : public Testing::TempDatabase {
protected:
    void SetUp() override
    {
        TempDatabase::SetUp();
        for (int i = 1; i <= 4; ++i)
            AddItem("Item " + std::to_string(i), 4, 12);
        m_table.Open();
        m_table.Subscribe(&m_view);
        m_table.AfterScroll = [this](TDataSet&) { ++m_afterScroll; };
    }

    TADOTable m_table{&m_connection, "Item"};
    RecordingView m_view;
    int m_afterScroll = 0;
};

TEST_F(DataSetNotificationTest, ViewsHearMovesEditsAndNewRecords)
{
    m_table.Next();
    EXPECT_EQ(m_view.scrolled, 1);
    EXPECT_EQ(m_afterScroll, 1);
    m_table.Next();
    m_table.Prior();
    EXPECT_EQ(m_view.scrolled, 3);
    m_table.Locate("ID", 2);   // already there: no move
    EXPECT_EQ(m_view.scrolled, 3);
    m_table.Edit();
    m_table.FieldByName("Name").SetValue("x");
    m_table.Post();
    // One change is the step into edit state, the other the return to browsing at Post.
    EXPECT_EQ(m_view.state, 2);
    EXPECT_GE(m_view.record, 2);
    m_table.Append();
    m_table.Post();
    // A new record changes the set itself, so views hear one general change for Append and Post
    // together.
    EXPECT_EQ(m_view.changed, 1);
}

// After a requery that kept the record, before anything read the other
// records: the same things are heard as after one that read them.
TEST_F(DataSetNotificationTest, ViewsHearTheSameBeforeTheRecordsAroundAreRead)
{
    m_table.Locate("ID", 2);
    // The Locate above has already moved the cursor, so the later checks count from here.
    const int scrolled = m_view.scrolled;
    const int afterScroll = m_afterScroll;
    m_table.Requery();
    EXPECT_EQ(m_view.changed, 1);
    // Requery runs the AfterScroll event although the cursor keeps its record, while views hear a
    // general change and no scroll.
    EXPECT_EQ(m_afterScroll, afterScroll + 1);
    m_table.Locate("ID", 2);   // already there: no move
    EXPECT_TRUE(m_table.GotoBookmark({2, true}));
    EXPECT_EQ(m_view.scrolled, scrolled);
    m_table.Locate("ID", 3);
    EXPECT_EQ(m_view.scrolled, scrolled + 1);
    EXPECT_TRUE(m_table.GotoBookmark({1, true}));
    EXPECT_EQ(m_view.scrolled, scrolled + 2);
    // The three runs are the requery, the move to item 3 and the jump to item 1; the two calls
    // that stayed on item 2 add none.
    EXPECT_EQ(m_afterScroll, afterScroll + 3);
    m_table.Next();
    EXPECT_EQ(m_table.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(m_view.scrolled, scrolled + 3);
}

TEST_F(DataSetNotificationTest, DisabledControlsCollectIntoOneChangeAtTheEnd)
{
    m_table.DisableControls();
    // Disabling nests: two calls need two EnableControls, and the first of those must send nothing
    // yet.
    m_table.DisableControls();
    for (m_table.First(); !m_table.Eof(); m_table.Next()) {
    }
    m_table.Append();
    m_table.Post();
    m_table.EnableControls();
    EXPECT_EQ(m_view.changed + m_view.scrolled + m_view.record, 0);
    m_table.EnableControls();
    EXPECT_EQ(m_view.changed, 1);
    EXPECT_EQ(m_view.scrolled, 0);
    EXPECT_GT(m_afterScroll, 0);   // events still run with controls disabled
    m_table.DisableControls();
    m_table.EnableControls();
    EXPECT_EQ(m_view.changed, 1);   // nothing happened: nothing sent
}

TEST_F(DataSetNotificationTest, BlockReadSuppressesAfterScroll)
{
    // The size is raised and later lowered by one relative to its current value, so the setting
    // found is restored.
    m_table.SetBlockReadSize(m_table.BlockReadSize() + 1);
    m_table.Last();
    m_table.First();
    EXPECT_EQ(m_afterScroll, 0);
    m_table.SetBlockReadSize(m_table.BlockReadSize() - 1);
    // Leaving block reading brings views up to date with one general change; the skipped
    // AfterScroll events are not made up for.
    EXPECT_EQ(m_view.changed, 1);
    m_table.Next();
    EXPECT_EQ(m_afterScroll, 1);
}

TEST_F(DataSetNotificationTest, ObserverMayUnsubscribeWhileBeingNotified)
{
    // Leaves the list of observers from inside its own callback, while the dataset is still going
    // through that list. The dataset must cope with this and still reach the other view, which
    // hears both moves.
    struct Leaving : IDataSetObserver {
        void DataSetChanged(TDataSet&) override {}
        void RecordChanged(TDataSet&) override {}
        void DataSetScrolled(TDataSet& dataSet) override
        {
            ++calls;
            dataSet.Unsubscribe(this);
        }
        int calls = 0;
    } leaving;
    m_table.Subscribe(&leaving);
    m_table.Next();
    m_table.Next();
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(m_view.scrolled, 2);
}

// Coach 1 has the activities Run and Swim, coach 2 has Ski and coach 3 none. The detail table
// follows the master's current record through the data source.
class MasterDetailTest : public Testing::TempDatabase {
protected:
    void SetUp() override
    {
        TempDatabase::SetUp();
        m_connection.Execute("INSERT INTO Coach (ID) VALUES (1), (2), (3)");
        m_connection.Execute("INSERT INTO Activity (Name, CoachId) VALUES ('Run', 1), ('Ski', 2), ('Swim', 1)");
        // The link pairs ID of the master with CoachId of the detail. It is set before either
        // table opens, so the detail shows coach 1's rows from the start.
        m_activities.SetMasterSource(&m_coachSource);
        m_activities.SetMasterFields("ID");
        m_activities.SetIndexFieldNames("CoachId");
        m_coaches.Open();
        m_activities.Open();
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (m_activities.First(); !m_activities.Eof(); m_activities.Next())
            names.push_back(m_activities.FieldByName("Name").AsString());
        return names;
    }

    TADOTable m_coaches{&m_connection, "Coach"};
    // Refers to the table above and is used by the one below, so the three members must keep this
    // order of construction.
    TDataSource m_coachSource{&m_coaches};
    TADOTable m_activities{&m_connection, "Activity"};
};

TEST_F(MasterDetailTest, DetailShowsTheRowsOfTheMastersRecord)
{
    EXPECT_EQ(Names(), (std::vector<std::string>{"Run", "Swim"}));
    m_coaches.Locate("ID", 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"Ski"});
    m_coaches.Locate("ID", 3);
    EXPECT_TRUE(m_activities.IsEmpty());
    m_activities.Append();
    m_activities.FieldByName("Name").SetValue("Row");
    m_activities.Post();
    // The test did not set CoachId: the new row took it from the master's current record, and so
    // belongs to the rows shown for coach 3.
    EXPECT_EQ(m_activities.FieldByName("CoachId").AsInteger(), 3);
    EXPECT_EQ(Names(), std::vector<std::string>{"Row"});
}

TEST_F(MasterDetailTest, DetailWaitsWhileTheMastersControlsAreDisabled)
{
    m_coaches.DisableControls();
    m_coaches.Locate("ID", 2);
    // The master already stands on coach 2, but the detail still shows the two rows of coach 1
    // until the controls are enabled.
    EXPECT_EQ(m_activities.RecordCount(), 2);
    m_coaches.EnableControls();
    EXPECT_EQ(Names(), std::vector<std::string>{"Ski"});
}

} // namespace
} // namespace Vaskel::Db
