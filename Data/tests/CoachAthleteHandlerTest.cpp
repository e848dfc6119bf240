/*
 * Runs the coach and athlete handler against a fake data module that answers its load requests and
 * keeps a text log of what was published. A test calls the handler, the events reach the fake on
 * the shared publishers, and the log then shows what was asked, saved or announced and in what
 * order. The handler is a singleton, so the fixture clears it around each test.
 */
#include "Data/CoachAthleteHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel {
namespace {

// Answers the handler's requests as the data module would, and records them.
struct FakeDataModule : SwToolkit::IObserver<const GetCoachAthleteEvent&>,
                        SwToolkit::IObserver<const SaveCoachAthleteEvent&>,
                        SwToolkit::IObserver<const ValueEvents::CoachHolderEvent&> {
    // The publishers outlive this object and are given its address, so each subscription made here
    // is undone in the destructor; otherwise a later test's event would reach a destroyed
    // observer.
    FakeDataModule()
    {
        GetCoachAthleteEvent::Publisher().Subscribe(this);
        SaveCoachAthleteEvent::Publisher().Subscribe(this);
        ValueEvents::CoachHolderEvent::Publisher().Subscribe(this);
    }
    ~FakeDataModule()
    {
        GetCoachAthleteEvent::Publisher().Unsubscribe(this);
        SaveCoachAthleteEvent::Publisher().Unsubscribe(this);
        ValueEvents::CoachHolderEvent::Publisher().Unsubscribe(this);
    }
    void Notify(const GetCoachAthleteEvent& event) override
    {
        log.push_back("get " + std::to_string(event.Value().Data->ID));
        // The answer is written through the event's pointer, so it lands in the asker's own
        // record.
        event.Value().Data->Name = "Person " + std::to_string(event.Value().Data->ID);
    }
    void Notify(const SaveCoachAthleteEvent& event) override
    {
        log.push_back("save " + std::to_string(*event.Value().ID) + " " + event.Value().Data->Name);
    }
    void Notify(const ValueEvents::CoachHolderEvent& event) override
    {
        // The quotes make an empty name visible in the log.
        log.push_back("holder " + std::to_string(event.Value().ID) + " '" + event.Value().Name + "'");
    }
    std::vector<std::string> log;
};

class CoachAthleteHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_handler.Reset();
        m_handler.UpdateUser(TCoachAthleteData{});
    }
    // Cleared afterwards too, so that no record or logged user stays in the singleton for whatever
    // runs next.
    void TearDown() override { SetUp(); }

    TCoachAthleteHandler& m_handler = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance();
    FakeDataModule m_data;
};

TEST_F(CoachAthleteHandlerTest, OnlyUsersAndAthletesAreLoaded)
{
    // Type 1 is not loaded, so Find(5) gives null; type 2 is.
    m_handler.Load(5, 1);
    EXPECT_EQ(m_handler.Find(5), nullptr);
    m_handler.Load(7, 2);
    ASSERT_NE(m_handler.Find(7), nullptr);
    EXPECT_EQ(m_handler.GetCurrent(), m_handler.Find(7));
    EXPECT_EQ(m_handler.Find(7)->Name, "Person 7");
    EXPECT_EQ(m_handler.Find(8), nullptr);
}

TEST_F(CoachAthleteHandlerTest, CurrentRecordNeedsExactlyOneLoaded)
{
    m_handler.Load(7, 2);
    m_handler.Load(8, 2);
    EXPECT_EQ(m_handler.GetCurrent(), nullptr);
    TCoachAthleteData out;
    out.Name = "unchanged";
    m_handler.CopyCurrent(out);
    EXPECT_EQ(out.Name, "unchanged");
    m_handler.SaveCurrent(out);
    // With two records loaded there is no current one: SaveCurrent publishes nothing, and the log
    // holds just the two loads.
    EXPECT_EQ(m_data.log, (std::vector<std::string>{"get 7", "get 8"}));
}

TEST_F(CoachAthleteHandlerTest, SaveCurrentStoresTheLoadedRecord)
{
    m_handler.Load(7, 2);
    TCoachAthleteData edited = *m_handler.GetCurrent();
    edited.Name = "Edited";
    m_handler.SaveCurrent(edited);
    EXPECT_EQ(m_data.log.back(), "save 7 Edited");
    EXPECT_EQ(m_handler.GetCurrent()->Name, "Edited");
}

TEST_F(CoachAthleteHandlerTest, LoggedUserIsFilledBeforeTheHolderIsTold)
{
    EXPECT_EQ(m_handler.GetLoggedUser().ID, -1);
    EXPECT_EQ(m_handler.GetLoggedUser().HRZoneValue5, 180);
    m_handler.SetLoggedUser(3);
    // The record is requested before the holder is announced, and the announcement carries the ID
    // with an empty name.
    EXPECT_EQ(m_data.log, (std::vector<std::string>{"get 3", "holder 3 ''"}));
    EXPECT_EQ(m_handler.GetLoggedUser().Name, "Person 3");
    // Hands the handler its own logged user back; the name must survive that.
    m_handler.UpdateUser(m_handler.GetLoggedUser());
    EXPECT_EQ(m_handler.GetLoggedUser().Name, "Person 3");
}

} // namespace
} // namespace Vaskel
