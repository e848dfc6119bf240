/*
 * Checks what the data module sends to the monitor and how it files the logs recorded there. A
 * test publishes a request event through the fixture, the data module answers with events of its
 * own, and recorders subscribed for the fixture's lifetime collect those answers. The tests read
 * the records straight after asking, so they depend on the publishers delivering before Notify
 * returns. Who is logged in decides which people are sent, and a test may switch the login several
 * times before it asks.
 */
#include "Data/TrData.h"

#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Vaskel {
namespace {

// Subscription follows the object's lifetime: without the unsubscribe in the destructor the
// publisher would keep a pointer to a dead recorder and the next test's event would reach it.
template <class Event>
struct Recorder : SwToolkit::IObserver<const Event&> {
    Recorder() { Event::Publisher().Subscribe(this); }
    ~Recorder() { Event::Publisher().Unsubscribe(this); }
    void Notify(const Event& event) override { records.push_back(event.Value()); }
    std::vector<typename Event::value_type> records;
};

class TrDataMonitorTest : public Testing::TrDataLogsFixture {
protected:
    void Ask(std::uint8_t mode, int id)
    {
        ValueEvents::CreateMonitorFileDataEvent event(ValueEvents::CreateMonitorFileData{mode, id});
        ValueEvents::CreateMonitorFileDataEvent::Publisher().Notify(event);
    }
    // The handler answers through the pointer to id, which must stay valid during Notify. A result
    // of 0 means nobody wrote an answer, -1 a refusal, and a positive number the new item.
    int InsertMonitorLog(int owner)
    {
        int id = 0;
        ValueEvents::InsertMonitorLogEvent event(ValueEvents::InsertMonitorLogData{&id, owner, 6, owner, "Team run", 39000.0});
        ValueEvents::InsertMonitorLogEvent::Publisher().Notify(event);
        return id;
    }
    Recorder<ValueEvents::SendMonitorAthleteFileDataEvent> m_athletes;
    Recorder<ValueEvents::SendMonitorCoachFileDataEvent> m_coaches;
};

std::vector<int> Ids(const std::vector<Monitor::MonitorAthleteData>& athletes)
{
    std::vector<int> ids;
    for (const auto& athlete : athletes)
        ids.push_back(athlete.ID);
    return ids;
}

// Nine is created while Other is logged in and so belongs to Other; the coach's list must hold the
// coach's own row, Seven and Eight. The ids are sorted first, so the order of sending does not
// matter.
TEST_F(TrDataMonitorTest, CoachModeSendsTheCoachsAthletesAndOwnRow)
{
    int seven = NewTestAthlete("Seven");
    int eight = NewTestAthlete("Eight");
    int other = NewUser("Other");
    LogIn(other);
    int nine = NewTestAthlete("Nine");
    LogIn(m_user);

    Ask(1, m_user);
    ASSERT_EQ(m_athletes.records.size(), 1u);
    const auto& sent = m_athletes.records[0];
    std::vector<int> ids = Ids(sent.Athletes);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{m_user, seven, eight}));
    EXPECT_EQ(std::find(ids.begin(), ids.end(), nine), ids.end());
    EXPECT_EQ(sent.CoachId, m_user);
    EXPECT_EQ(sent.CoachName, "Coach");
    EXPECT_EQ(sent.Folder, m_folder.string() + "/");
    for (const auto& athlete : sent.Athletes) {
        if (athlete.ID == eight) {
            EXPECT_STREQ(athlete.Name, "Eight");
        }
        if (athlete.ID == seven) {
            EXPECT_EQ(athlete.MaxHR, 190);
        }
    }

    Ask(7, 0);   // unknown mode: nothing
    EXPECT_EQ(m_athletes.records.size(), 1u);
    EXPECT_TRUE(m_coaches.records.empty());
}

TEST_F(TrDataMonitorTest, TrainingModesSendTheOneUserAlone)
{
    const int other = NewUser("Other");
    LogIn(other);
    NewTestAthlete("Athlete of other");
    LogIn(m_user);
    NewTestAthlete("Athlete of coach");

    Ask(4, 0);   // the logged-in user
    Ask(3, other);   // the user named
    ASSERT_EQ(m_athletes.records.size(), 2u);
    EXPECT_EQ(Ids(m_athletes.records[0].Athletes), std::vector<int>{m_user});
    EXPECT_STREQ(m_athletes.records[0].Athletes[0].Name, "Coach");
    EXPECT_EQ(m_athletes.records[0].CoachId, m_user);
    EXPECT_EQ(Ids(m_athletes.records[1].Athletes), std::vector<int>{other});
    EXPECT_EQ(m_athletes.records[1].CoachName, "Other");
}

// The buffer starts full of 'x', so a missing terminator would show as a longer string: 600
// characters must end as 511 plus the zero byte.
TEST(MonitorNameTest, LongNameIsCutTo511Bytes)
{
    Monitor::MonitorAthleteData athlete;
    std::memset(athlete.Name, 'x', sizeof(athlete.Name));
    Monitor::CopyName(athlete.Name, std::string(600, 'n'));
    EXPECT_EQ(std::string(athlete.Name), std::string(511, 'n'));
    Monitor::CopyName(athlete.Name, "Al");
    // Compares four bytes, not a C string: the byte after the terminator must be zero too, not an
    // 'n' left by the long name.
    EXPECT_EQ(std::string(athlete.Name, 4), std::string("Al\0\0", 4));
}

// Coach id -1 stands for nobody logged in. The two coaches expected are the fixture's own user and
// Second.
TEST_F(TrDataMonitorTest, NobodyLoggedInGetsTheCoachList)
{
    NewUser("Second");
    m_data->SetCurrentCoach(-1);
    Ask(2, 0);
    EXPECT_TRUE(m_athletes.records.empty());
    ASSERT_EQ(m_coaches.records.size(), 1u);
    EXPECT_EQ(m_coaches.records[0].Coaches.size(), 2u);
}

TEST_F(TrDataMonitorTest, RecordedLogBelongsToItsOwnerAndTheViewStays)
{
    int owner = NewUser("Owner");
    LogIn(m_user);
    int id = InsertMonitorLog(owner);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column("Item", id, "OwnerId").AsInteger(), owner);
    EXPECT_EQ(m_data->CurrentCoachId(), m_user);
    // Storing a log for somebody else must not leave the item table filtered on that owner.
    EXPECT_EQ(m_data->ItemTable.Filter(), "OwnerId = " + std::to_string(m_user) + " AND TYPE<> 9");

    // Without a login the log still goes to the owner named in the event, and the table must come
    // out filtered as well.
    m_data->SetCurrentCoach(-1);
    int second = InsertMonitorLog(owner);
    EXPECT_EQ(Column("Item", second, "OwnerId").AsInteger(), owner);
    EXPECT_EQ(m_data->CurrentCoachId(), -1);
    EXPECT_TRUE(m_data->ItemTable.Filtered());
}

TEST_F(TrDataMonitorTest, UnknownOwnerIsRefused)
{
    const int items = CountRows("Item");
    EXPECT_EQ(InsertMonitorLog(987654), -1);
    int athlete = NewTestAthlete("Not a user");
    EXPECT_EQ(InsertMonitorLog(athlete), -1);
    // The one extra item is the athlete created in between; neither refused log left a row.
    EXPECT_EQ(CountRows("Item"), items + 1);
}

} // namespace
} // namespace Vaskel
