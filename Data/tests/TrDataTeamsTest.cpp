/*
 * Checks how teams, folders and activities are stored for the user who is logged in, and what the
 * calls answer when they refuse or fail. A new user is logged in before each test. The tests then
 * call m_data directly or send a request through a ValueEvents publisher, which fills in the
 * answer through pointers carried in the request. Results are compared with rows counted in the
 * tables and with m_messages, which gathers the texts the calls report.
 */
#include "Data/TrData.h"

#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

class TrDataTeamsTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
    }
    // ID of the logged-in user, -1 until SetUp has run. The tests compare it with the OwnerId and
    // ParentId of stored rows.
    int m_user = -1;
};

TEST_F(TrDataTeamsTest, TakenTeamNameIsRefusedOnlyForTheSameUser)
{
    const char* taken = "Team name is already taken, please choose an other one";
    // The apostrophes are deliberate test input: pasted unescaped into SQL text, the first one
    // would end the string literal early.
    ASSERT_TRUE(m_data->CreateTeam("O'Neil's Runners"));
    // Counted after the first team is stored, so the same count later shows that neither refusal
    // added a row.
    int teams = CountRows("Item", "Type = 1");
    EXPECT_FALSE(m_data->CreateTeam("O'Neil's Runners"));
    EXPECT_FALSE(m_data->CreateTeam("o'neil's runners"));   // the database's own comparison ignores case
    EXPECT_EQ(m_messages, (std::vector<std::string>{taken, taken}));
    EXPECT_EQ(CountRows("Item", "Type = 1"), teams);

    int other = NewUser("Other");
    LogIn(other);
    EXPECT_TRUE(m_data->CreateTeam("O'Neil's Runners"));
    // One team for each of the two users makes 2. The doubled apostrophes are SQL's way to write a
    // single one inside a literal.
    EXPECT_EQ(CountRows("Item", "Type = 1 AND Name = 'O''Neil''s Runners'"), 2);
}

TEST_F(TrDataTeamsTest, SaveTeamEventAnswersTheResult)
{
    bool success = false;
    ValueEvents::SaveTeamEvent save(ValueEvents::SaveTeam{"Event Team", &success});
    // Notify returns after the request has been answered, so success can be read at once. The same
    // event is sent again below, and its second answer overwrites true with false because the name
    // now exists.
    ValueEvents::SaveTeamEvent::Publisher().Notify(save);
    EXPECT_TRUE(success);
    ValueEvents::SaveTeamEvent::Publisher().Notify(save);
    EXPECT_FALSE(success);

    std::vector<ValueEvents::TeamData> teams{{99, 98, "already there"}};
    ValueEvents::GetTeamsEvent get(ValueEvents::GetTeams{&teams});
    ValueEvents::GetTeamsEvent::Publisher().Notify(get);
    ASSERT_EQ(teams.size(), 2u);   // appended, not replaced
    EXPECT_EQ(teams[1].Name, "Event Team");
    EXPECT_EQ(teams[1].ParentId, m_user);
}

TEST_F(TrDataTeamsTest, FolderWithoutNameOrOwnerBelongsToTheCurrentUser)
{
    // The empty name becomes 'New Folder' and the owner -1 becomes the logged-in user. The parent
    // 40 is stored as given, although this test makes no item with that ID.
    int id = m_data->CreateFolder(40, "", -1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(id) + " AND Type = 4 AND Name = 'New Folder' AND "
                                                              "ParentId = 40 AND OwnerId = " +
                                    std::to_string(m_user)),
              1);
}

TEST_F(TrDataTeamsTest, FailedFolderIsReportedAndAnswersMinusOne)
{
    int items = CountRows("Item");
    // 51 characters are one more than the Name column of Item holds, so the folder cannot be
    // stored. The caller gets -1 and a message instead of an exception.
    EXPECT_EQ(m_data->CreateFolder(m_user, std::string(51, 'f'), -1), -1);
    ASSERT_EQ(m_messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(m_messages[0].rfind("TTrData::CreateFolder->", 0), 0u);
    EXPECT_EQ(CountRows("Item"), items);
    // ItemTable is shared with later calls, so a failure must not leave its controls disabled or a
    // block read in progress.
    EXPECT_FALSE(m_data->ItemTable.ControlsDisabled());
    EXPECT_EQ(m_data->ItemTable.BlockReadSize(), 0);
}

TEST_F(TrDataTeamsTest, ActivitiesAreTheLoggedInUsersOnly)
{
    // The old entry shows that this request empties the list first, unlike GetTeams, which
    // appends. An empty result still counts as answered.
    std::vector<ValueEvents::ActivityData> activities{{1, "stale"}};
    bool answered = false;
    ValueEvents::GetActivitiesEvent get(ValueEvents::GetActivities{&answered, &activities});
    ValueEvents::GetActivitiesEvent::Publisher().Notify(get);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(activities.empty());

    m_data->CreateActivity("Running", m_user);
    m_data->CreateActivity("Skiing", m_user);
    int other = NewUser("Other");
    // The second user exists but is not logged in, so an activity for that user is refused with an
    // exception, not a message.
    EXPECT_THROW(m_data->CreateActivity("Foreign", other), Db::EDatabaseError);
    m_data->GetActivities(activities);
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(activities[0].Name, "Running");
    EXPECT_EQ(activities[1].Name, "Skiing");
}

TEST_F(TrDataTeamsTest, RenameAndDeleteTouchOnlyOwnActivities)
{
    m_data->CreateActivity("Running", m_user);
    std::vector<ValueEvents::ActivityData> activities;
    m_data->GetActivities(activities);
    int running = activities.at(0).ID;
    // Written with plain SQL because CreateActivity throws for a coach who is not logged in. The
    // new ID must be read before the Log row is inserted, as that insert would replace it.
    m_data->Cnn.Execute("INSERT INTO Activity (Name, CoachId) VALUES ('Foreign', 4711)");
    int foreign = static_cast<int>(m_data->Cnn.LastInsertRowId());
    m_data->Cnn.Execute("INSERT INTO Log (ID, ActivityId) VALUES (500, ?)", {running});

    m_data->RenameActivity(running, "Jogging");
    // Renaming or deleting another coach's activity does nothing and raises no error; the row
    // keeps its name 'Foreign'.
    m_data->RenameActivity(foreign, "Taken");
    m_data->DeleteActivity(foreign);
    EXPECT_EQ(CountRows("Activity", "Name = 'Jogging'"), 1);
    EXPECT_EQ(CountRows("Activity", "Name = 'Foreign'"), 1);

    m_data->DeleteActivity(running);
    EXPECT_EQ(CountRows("Activity", "ID = " + std::to_string(running)), 0);
    EXPECT_EQ(CountRows("Log", "ActivityId = " + std::to_string(running)), 1);   // logs keep their activity
}

TEST_F(TrDataTeamsTest, LogActivityIsReadFromThatLogsRow)
{
    m_data->CreateActivity("Running", m_user);
    std::vector<ValueEvents::ActivityData> activities;
    m_data->GetActivities(activities);
    const int running = activities.at(0).ID;
    m_data->Cnn.Execute("INSERT INTO Item (ID, Name, Type, OwnerId, ParentId) VALUES (900, 'Morning run', 3, ?, ?)",
                        {m_user, m_user});
    m_data->Cnn.Execute("INSERT INTO Item (ID, Name, Type, OwnerId, ParentId) VALUES (901, 'Evening run', 3, ?, ?)",
                        {m_user, m_user});
    m_data->Cnn.Execute("INSERT INTO Log (ID, ActivityId) VALUES (900, ?)", {running});
    m_data->Cnn.Execute("INSERT INTO Log (ID, ActivityId) VALUES (901, 4711)");
    // The rows were inserted through the connection, behind the open tables, so both are read
    // again before Locate looks for 901.
    m_data->LogTable.Requery();
    m_data->ItemTable.Requery();
    ASSERT_TRUE(m_data->LogTable.Locate("ID", 901));   // the tables stand on another log
    const auto ask = [](int logId) {
        // Starts at 0 so that an answer of -1 must have been written by the request.
        int activity = 0;
        std::string name;
        ValueEvents::GetLogActivityEvent get(ValueEvents::GetLogActivity{&activity, &name, logId});
        ValueEvents::GetLogActivityEvent::Publisher().Notify(get);
        return std::make_pair(activity, name);
    };
    EXPECT_EQ(ask(900), std::make_pair(running, std::string("Morning run")));
    EXPECT_EQ(ask(901), std::make_pair(-1, std::string("Evening run")));   // its activity is not stored
    EXPECT_EQ(ask(902), std::make_pair(-1, std::string()));
    m_data->DeleteActivity(running);
    // The log row still holds the ID of the deleted activity, but an ID without an Activity row is
    // answered as -1.
    EXPECT_EQ(ask(900).first, -1);
    EXPECT_EQ(m_data->LogTable.FieldByName("ID").AsInteger(), 901);
}

} // namespace
} // namespace Vaskel
