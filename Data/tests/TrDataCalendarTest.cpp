/*
 * Checks two things: the conversion between local date numbers and UTC seconds, and the methods of
 * the data module that fill the process-wide calendar models. The fixture logs in a user with two
 * athletes and two activities. Its tests then mostly write rows straight into the database, call
 * one query method and read the outcome from the models. Expected times hold for one time zone
 * only, so the conversion tests and the fixture both pin it for as long as they run.
 */
#include "Data/CalendarItems.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Data/TrData.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace Vaskel {
namespace {

using SwToolkit::EncodeDate;
using SwToolkit::EncodeTime;

// Central European time with its daylight-saving rule, whatever the machine's zone.
class FixedTimeZone {
public:
    FixedTimeZone()
    {
        // The text is copied before setenv runs, because the pointer from getenv may no longer be
        // valid afterwards. A null pointer leaves m_previous empty, which tells the destructor
        // that TZ was not set at all.
        if (const char* tz = std::getenv("TZ"))
            m_previous = tz;
        // A POSIX rule that needs no zone files: UTC+1 in winter and UTC+2 in summer, from the
        // last Sunday of March at 02:00 to the last Sunday of October at 03:00 local time. The
        // final 1 overwrites a value already present.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // localtime_r need not look at TZ again by itself, so a changed variable has to be
        // announced here and once more in the destructor.
        tzset();
    }
    // Puts back exactly what was there, including the case of no variable, so tests that run later
    // in this process see the machine's own zone.
    ~FixedTimeZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

// Uses the C library and not the code under test, so it gives an independent reading of a time in
// the pinned zone.
std::tm Local(Calendar::CalendarTime time)
{
    std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

// Goes through timegm, which ignores TZ, so expected values stay free of the rule being tested.
// Minutes and seconds are zero; callers add them as seconds, such as 1800 for half an hour.
Calendar::CalendarTime Utc(int year, int month, int day, int hour)
{
    std::tm parts{};
    // struct tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    return timegm(&parts);
}

TEST(DateTimeToTimeTTest, ChangeoverDaysKeepTheirLocalTimes)
{
    FixedTimeZone zone;
    struct Case {
        int year, month, day, hour, minute;
        Calendar::CalendarTime utc;
    };
    // The offset has to come from each moment and not from the day or the present. 10:00 on 29
    // March is UTC+2 and gives 08:00 UTC, while 01:00 on the same day is UTC+1 and gives 00:00. On
    // 25 October 01:00 is still UTC+2, which is 23:00 UTC of the day before.
    const Case cases[] = {
        {2026, 3, 28, 23, 30, Utc(2026, 3, 28, 22) + 1800},   // the evening before, winter time
        {2026, 3, 29, 1, 0, Utc(2026, 3, 29, 0)},              // before the change, winter time
        {2026, 3, 29, 10, 0, Utc(2026, 3, 29, 8)},             // after the change, summer time
        {2026, 10, 25, 1, 0, Utc(2026, 10, 24, 23)},           // autumn: still summer time
        {2026, 10, 25, 12, 0, Utc(2026, 10, 25, 11)},          // autumn: winter time again
        {2040, 7, 1, 12, 0, Utc(2040, 7, 1, 10)},              // past 2038
    };
    for (const Case& c : cases) {
        double value = EncodeDate(c.year, c.month, c.day) + EncodeTime(c.hour, c.minute, 0, 0);
        Calendar::CalendarTime time = Calendar::DateTimeToTimeT(value);
        EXPECT_EQ(time, c.utc) << c.month << "-" << c.day << " " << c.hour;
        // Reading the result back as local time shows that the wall clock time was kept, even if
        // an expected UTC value in the table were mistyped.
        std::tm back = Local(time);
        EXPECT_EQ(back.tm_hour, c.hour);
        EXPECT_EQ(back.tm_min, c.minute);
        EXPECT_EQ(back.tm_mday, c.day);
    }
    // 2147483647 is the largest signed 32-bit number, reached in January 2038. A result squeezed
    // through 32 bits could not be greater.
    EXPECT_GT(Calendar::DateTimeToTimeT(EncodeDate(2040, 7, 1)), Calendar::CalendarTime{2147483647});
}

TEST(TimeTToDateTimeTest, LocalTimesOnBothSidesOfAChangeRoundTrip)
{
    FixedTimeZone zone;
    struct Case {
        Calendar::CalendarTime utc;
        int year, month, day, hour, minute, second;
    };
    // In the second case 01:00:05 UTC is 03:00:05 local, because the hour from 02:00 to 03:00 is
    // skipped that day. No case lies in the hour that occurs twice in October, where one local
    // time stands for two UTC times and the way back would be ambiguous.
    const Case cases[] = {
        {Utc(2026, 3, 29, 0) + 1800, 2026, 3, 29, 1, 30, 0},   // winter time, half an hour before the change
        {Utc(2026, 3, 29, 1) + 5, 2026, 3, 29, 3, 0, 5},       // summer time, just after it
        {Utc(2026, 7, 1, 10) + 59, 2026, 7, 1, 12, 0, 59},     // midsummer noon
        {Utc(2026, 10, 25, 11), 2026, 10, 25, 12, 0, 0},      // winter time again
    };
    for (const Case& c : cases) {
        const SwToolkit::TDateTime value = Calendar::TimeTToDateTime(c.utc);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
        SwToolkit::DecodeDate(value, year, month, day);
        SwToolkit::DecodeTime(value, hour, minute, second, millisecond);
        // Comparing all parts as one vector makes a failure print the whole date and time. The
        // last part must be exactly 0, so a rounding error of a millisecond in the date number
        // would show.
        EXPECT_EQ(std::vector<int>({year, month, day, hour, minute, second, millisecond}),
                  std::vector<int>({c.year, c.month, c.day, c.hour, c.minute, c.second, 0}))
            << c.utc;
        EXPECT_EQ(Calendar::DateTimeToTimeT(value), c.utc);
    }
    // Milliseconds do not survive the way there and back.
    const double noon = EncodeDate(2026, 7, 1) + EncodeTime(12, 0, 0, 700);
    // The 700 ms are cut off and not rounded: 12:00:00.700 comes back as 12:00:00, where rounding
    // would give 12:00:01.
    EXPECT_DOUBLE_EQ(Calendar::TimeTToDateTime(Calendar::DateTimeToTimeT(noon)),
                     EncodeDate(2026, 7, 1) + EncodeTime(12, 0, 0, 0));
}

// Counts the notifications of one model while it lives.
template <class Model>
class NotifyCounter : public SwToolkit::IObserver<const typename Model::Event&> {
public:
    // The model is handed the address of this object, so the destructor has to take it back. As a
    // local variable the counter does so even when a failed ASSERT leaves the test early.
    explicit NotifyCounter(Model& model) : m_model(model) { m_model.Subscribe(this); }
    ~NotifyCounter() { m_model.Unsubscribe(this); }
    void Notify(const typename Model::Event&) override { ++Count; }
    int Count = 0;

private:
    Model& m_model;
};

// Supplies the people, activities and row helpers that the calendar queries need, on top of the
// fresh database of the base fixture.
class TrDataCalendarTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it creates m_data, through which everything below works.
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
        m_anna = NewAthlete("Anna", m_user);
        m_bert = NewAthlete("Bert", m_user);
        m_data->CreateActivity("Run", m_user);
        // The ID is taken from the row the table stands on after the creation, so it must be read
        // before the next CreateActivity.
        m_run = m_data->ActivityTable.FieldByName("ID").AsInteger();
        m_data->CreateActivity("Swim", m_user);
        m_swim = m_data->ActivityTable.FieldByName("ID").AsInteger();
    }

    // Stores an entry as two rows sharing one ID, an Item row below the athlete and a Log row. An
    // owner of -1 means the fixture's user. The type is not checked, so tests can also store rows
    // that the calendar has to leave out.
    int Log(int type, const std::string& name, double date, int athlete, int activity, int owner = -1)
    {
        m_data->Cnn.Execute("INSERT INTO Item (Type, Name, ParentId, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                            {type, name, athlete, owner == -1 ? m_user : owner, date});
        // Must be read before the second INSERT, which would replace it with its own row ID.
        int id = static_cast<int>(m_data->Cnn.LastInsertRowId());
        m_data->Cnn.Execute("INSERT INTO Log (ID, AthleteId, ActivityId) VALUES (?, ?, ?)", {id, athlete, activity});
        return id;
    }
    // Writes a plan for the given day; a coach of -1 means the fixture's user. Nothing here checks
    // that the athlete exists, which one test uses on purpose.
    int Plan(const std::string& name, double date, int athlete, int activity, int coach = -1)
    {
        m_data->Cnn.Execute("INSERT INTO Plan (name, Date, athleteId, ActivityID, coachId) VALUES (?, ?, ?, ?, ?)",
                            {name, date, athlete, activity, coach == -1 ? m_user : coach});
        return static_cast<int>(m_data->Cnn.LastInsertRowId());
    }

    static Calendar::CommonModels& Models() { return SwToolkit::TSingleton<Calendar::CommonModels>::Instance(); }
    // Keeps the order of the model, so comparing the result checks the sequence as well as the
    // content.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& item : Models().CalendarItemModel.GetValue())
            names.push_back(static_cast<const Calendar::TCalendarItem&>(*item).Name);
        return names;
    }

    // As a member it is set before SetUp and restored after TearDown, so the module is created,
    // used and destroyed in the pinned zone.
    FixedTimeZone m_zone;
    int m_user = -1, m_anna = -1, m_bert = -1, m_run = -1, m_swim = -1;
};

// Of the eight rows stored here four must appear. Left out are the item of type 4, the item
// without a Log row, and the log and the plan of the other user.
TEST_F(TrDataCalendarTest, PeriodAcrossTheSpringChangeListsLogsThenPlans)
{
    const double saturday = EncodeDate(2026, 3, 28), sunday = EncodeDate(2026, 3, 29);
    int morning = Log(3, "Morning run", saturday + EncodeTime(8, 0, 0, 0), m_anna, m_run);
    Log(5, "Swim", sunday + EncodeTime(10, 0, 0, 0), m_bert, m_swim);
    Log(4, "A folder with a log row", sunday, m_anna, m_run);             // not a log type
    m_data->Cnn.Execute("INSERT INTO Item (Type, Name, OwnerId, Date) VALUES (3, 'No log row', ?, ?)",
                        {m_user, sunday});
    int plan = Plan("Tempo", sunday + EncodeTime(18, 30, 0, 0), m_anna, m_run);
    // No athlete has this ID. The plan must still be listed, with an empty athlete name.
    Plan("Ghost", sunday + EncodeTime(20, 0, 0, 0), 4711, m_run);                                   // unknown athlete
    int other = NewUser("Other");
    Log(3, "Not mine", sunday, m_anna, m_run, other);
    Plan("Not mine either", sunday, m_anna, m_run, other);

    m_data->QueryCalendarItems({}, {});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Morning run", "Swim", "Tempo", "Ghost"}));

    auto items = Models().CalendarItemModel.GetValue();
    const auto& first = static_cast<const Calendar::TCalendarItem&>(*items[0]);
    EXPECT_EQ(first.ID, morning);
    EXPECT_EQ(first.Type, 3);
    EXPECT_EQ(first.ShownType, 3);
    EXPECT_EQ(first.KindCode, 2);
    EXPECT_EQ(first.AthleteName, "Anna");
    // 08:00 on Saturday is UTC+1 and gives 07:00 UTC; 10:00 on Sunday is UTC+2 and gives 08:00
    // UTC. One offset for the whole period would fail one of the two checks.
    EXPECT_EQ(first.StartTime, Utc(2026, 3, 28, 7));   // winter time
    EXPECT_EQ(first.EndTime, first.StartTime);
    EXPECT_EQ(items[1]->StartTime, Utc(2026, 3, 29, 8));   // summer time
    const auto& placed = static_cast<const Calendar::TCalendarItem&>(*items[2]);
    EXPECT_EQ(placed.ID, plan);
    // The plan was inserted without any type; the calendar reports plans as 9, the same number
    // that DeleteItemFromCalendar takes for them.
    EXPECT_EQ(placed.Type, 9);
    EXPECT_EQ(placed.ShownType, 9);
    EXPECT_EQ(placed.AthleteID, m_anna);
    EXPECT_EQ(Local(placed.StartTime).tm_hour, 18);
    EXPECT_EQ(Local(placed.StartTime).tm_min, 30);
    EXPECT_EQ(static_cast<const Calendar::TCalendarItem&>(*items[3]).AthleteName, "");
}

TEST_F(TrDataCalendarTest, FiltersGoIntoBothQueriesAndAreKept)
{
    const double day = EncodeDate(2026, 10, 25);
    Log(3, "Anna runs", day, m_anna, m_run);
    Log(3, "Anna swims", day, m_anna, m_swim);
    Log(3, "Bert runs", day, m_bert, m_run);
    Plan("Plan Anna runs", day, m_anna, m_run);
    Plan("Plan Bert swims", day, m_bert, m_swim);

    struct Case {
        std::vector<int> athletes, activities;
        std::vector<std::string> names;
    };
    // An empty list does not restrict anything, and with both lists filled an entry has to match
    // both. The repeated athlete in the third case must not list entries twice. The last case
    // shows that an earlier filter does not linger.
    const std::vector<Case> cases{
        {{m_anna}, {}, {"Anna runs", "Anna swims", "Plan Anna runs"}},
        {{}, {m_swim}, {"Anna swims", "Plan Bert swims"}},
        {{m_anna, m_bert, m_anna}, {m_run}, {"Anna runs", "Bert runs", "Plan Anna runs"}},
        {{}, {}, {"Anna runs", "Anna swims", "Bert runs", "Plan Anna runs", "Plan Bert swims"}},
    };
    for (const Case& c : cases) {
        m_data->QueryCalendarItems(c.athletes, c.activities);
        EXPECT_EQ(Names(), c.names);
        // The filter is kept as it was passed, duplicates included.
        EXPECT_EQ(m_data->calendarAthleteIds, c.athletes);
        EXPECT_EQ(m_data->calendarActivityIds, c.activities);
    }

    // A change elsewhere redraws with the same filter.
    m_data->QueryCalendarItems({m_bert}, {});
    // Inserted by SQL after the query, so it can appear only if the event makes the module query
    // again.
    Plan("Plan Bert later", day + 1, m_bert, m_run);
    // Subscribed after the query above, so the count covers the event alone.
    NotifyCounter counter(Models().CalendarItemModel);
    ValueEvents::LoadCalendarContentEvent changed(ValueEvents::LoadCalendarContent{});
    ValueEvents::LoadCalendarContentEvent::Publisher().Notify(changed);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bert runs", "Plan Bert swims", "Plan Bert later"}));
}

TEST_F(TrDataCalendarTest, NobodyLoggedInListsNothingButStillNotifies)
{
    Log(3, "Anna runs", EncodeDate(2026, 3, 29), m_anna, m_run);
    // Comes after the log is stored, so there is an entry that could wrongly be listed.
    LogIn(-1);
    NotifyCounter items(Models().CalendarItemModel);
    NotifyCounter activities(Models().ActivityModel);
    m_data->QueryCalendarItems({}, {});
    m_data->GetActivityItems();
    EXPECT_EQ(items.Count, 1);
    EXPECT_EQ(activities.Count, 1);
    // The models outlive a single test, so the queries must put an empty list in place and not
    // just return early.
    EXPECT_TRUE(Models().CalendarItemModel.GetValue().empty());
    EXPECT_TRUE(Models().ActivityModel.GetValue().empty());
}

TEST_F(TrDataCalendarTest, TeamListBeginsWithTheUsersOwnGroup)
{
    ASSERT_TRUE(m_data->CreateTeam("Runners"));
    // CreateTeam answers only success, so the ID is taken from the row on which ItemTable stands
    // afterwards.
    int team = m_data->ItemTable.FieldByName("ID").AsInteger();
    int carl = NewAthlete("Carl", team);
    int folder = m_data->CreateFolder(team, "Juniors", -1);
    NewAthlete("Deep", folder);

    m_data->GetTeamItems();
    auto teams = Models().TeamModel.GetValue();
    ASSERT_EQ(teams.size(), 2u);
    // The user's own group is no stored team, hence the ID -1 and the empty name. It holds the
    // user first and then the athletes directly below.
    EXPECT_EQ(teams[0]->ID, -1);
    EXPECT_EQ(teams[0]->Type, 1);
    EXPECT_EQ(teams[0]->Name, "");
    ASSERT_EQ(teams[0]->Athletes.size(), 3u);
    EXPECT_EQ(teams[0]->Athletes[0]->Name, "Coach");
    EXPECT_EQ(teams[0]->Athletes[0]->ID, m_user);
    // The user was stored with parent -1 but is listed as its own parent, which puts it in the
    // same group as its athletes.
    EXPECT_EQ(teams[0]->Athletes[0]->ParentID, m_user);
    EXPECT_EQ(teams[0]->Athletes[0]->Type, 0);
    EXPECT_EQ(teams[0]->Athletes[1]->ID, m_anna);
    EXPECT_EQ(teams[0]->Athletes[1]->Type, 2);
    EXPECT_EQ(teams[0]->Athletes[2]->ID, m_bert);
    EXPECT_EQ(teams[1]->ID, team);
    EXPECT_EQ(teams[1]->Name, "Runners");
    ASSERT_EQ(teams[1]->Athletes.size(), 1u);   // not the athlete deeper in a folder
    EXPECT_EQ(teams[1]->Athletes[0]->ID, carl);
    EXPECT_EQ(teams[1]->Athletes[0]->ParentID, team);
}

TEST_F(TrDataCalendarTest, ActivityListHoldsOnlyTheUsersActivities)
{
    m_data->Cnn.Execute("INSERT INTO Activity (Name, CoachId) VALUES ('Foreign', ?)", {m_user + 1000});
    m_data->ActivityTable.Close();
    m_data->ActivityTable.SetMasterSource(nullptr);   // the table shows every activity
    m_data->ActivityTable.Open();
    // Makes sure the foreign activity really is visible in the table. Otherwise the check for two
    // entries could pass without GetActivityItems doing any selection of its own.
    ASSERT_EQ(m_data->ActivityTable.RecordCount(), 3);
    m_data->GetActivityItems();
    auto activities = Models().ActivityModel.GetValue();
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(activities[0]->Name, "Run");
    EXPECT_EQ(activities[0]->ID, m_run);
    EXPECT_EQ(activities[1]->Name, "Swim");
}

// Fixes which index carries what: texts 0 and 1 are the name and the athlete, integers 0 and 1 are
// the kind and the shown type. A receiver relies on these positions.
TEST(CalendarItemTest, DescribesNameAthleteKindAndShownType)
{
    struct Receiver : Calendar::ICalendarItemReceiver {
        // Assigning to a std::string copies the text, so the checks do not depend on the pointer
        // after Describe returns.
        void SetText(int index, const char* text) override { texts[index] = text; }
        void SetInteger(int index, int value) override { integers[index] = value; }
        std::string texts[2];
        int integers[2] = {};
    } receiver;
    Calendar::TCalendarItem item("Tempo", "Anna", 10, 20, 9, 4, 9, 2, 7);
    item.Describe(receiver);
    EXPECT_EQ(receiver.texts[0], "Tempo");
    EXPECT_EQ(receiver.texts[1], "Anna");
    EXPECT_EQ(receiver.integers[0], 2);
    EXPECT_EQ(receiver.integers[1], 9);
}

} // namespace
} // namespace Vaskel
