/*
 * Covers training programs, their template plans and the calendar plans made from them. Templates
 * are rows in Item and PlanTemplate, with heart rate zones taken from the person they stand under;
 * scheduling copies a template into Plan, one row for each athlete and date. The fixture logs in a
 * user with recognisable zones, and its helpers read single columns straight from the database, so
 * the checks do not depend on where the open tables stand.
 */
#include "Data/TrData.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

using SwToolkit::EncodeDate;

class TrDataPlansTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
        // The zones end in 1 to differ from the default 100, 120 and so on, so a plan that took
        // the defaults would be noticed.
        m_data->Cnn.Execute("UPDATE Athlete SET HRZoneValue1=101, HRZoneValue2=121, HRZoneValue3=141, "
                            "HRZoneValue4=161, HRZoneValue5=181 WHERE ID=?",
                            {m_user});
        m_data->AthleteTable.Requery();
    }

    // The column is pasted into the SQL as it stands, so it may be a whole expression; some tests
    // pass a sub-select to find an id. A missing row fails the test but does not stop it, and
    // gives -999.
    int Column(const std::string& table, int id, const std::string& column)
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT " + column + " FROM " + table + " WHERE ID=?");
        query.Parameters().Add(id);
        query.Open();
        EXPECT_FALSE(query.IsEmpty()) << table << " " << id;
        return query.IsEmpty() ? -999 : query.Fields(0).AsInteger();
    }
    // A separate check, because Column returns a plain number and has no way to report an empty
    // field. Step is true when a row was found.
    bool IsNull(const std::string& table, int id, const std::string& column)
    {
        return m_data->Cnn.Prepare("SELECT 1 FROM " + table + " WHERE ID=" + std::to_string(id) + " AND " + column +
                                   " IS NULL")
            .Step();
    }

    // A program with template plans of the given days (day numbers set by hand).
    int ProgramWithDays(const std::vector<int>& days, int parent)
    {
        int program = m_data->AddTrainingProgram(parent);
        // Starts at 1 because AddTrainingProgram has already made the first plan: for the days 1,
        // 2 and 5 two more are added.
        for (std::size_t i = 1; i < days.size(); ++i)
            m_data->AddTrainingPlan(program, program);
        Db::TADOQuery plans(&m_data->Cnn);
        plans.SetSQL("SELECT ID FROM Item WHERE ParentId=? ORDER BY ID");
        plans.Parameters().Add(program);
        plans.Open();
        std::size_t i = 0;
        // Plans come in the order of their ids, so the first day in the list goes to the plan made
        // with the program.
        for (plans.First(); !plans.Eof(); plans.Next(), ++i) {
            int id = plans.Fields(0).AsInteger();
            // 600 plus the id gives each plan its own duration above 600, which a scheduled copy
            // can be checked against.
            m_data->Cnn.Execute("UPDATE PlanTemplate SET Day=?, TotalDuration=? WHERE ID=?", {days[i], 600 + id, id});
            m_data->Cnn.Execute("UPDATE Item SET Name=? WHERE ID=?", {"Day " + std::to_string(days[i]), id});
        }
        // The plan rows were changed by SQL, so the open table is read again before the program is
        // used.
        m_data->PlanTemplateTable.Requery();
        return program;
    }

    int m_user = -1;
};

// A new program is usable at once: it brings a first plan for day 1 that carries the zones of the
// user it stands under. The sixth zone stays NULL, not 0, since the person has five zone values.
TEST_F(TrDataPlansTest, NewProgramHoldsOneFirstPlanWithTheUsersZones)
{
    int program = m_data->AddTrainingProgram(m_user);
    ASSERT_GT(program, 0);
    EXPECT_EQ(CountRows("Item", "ID=" + std::to_string(program) +
                                    " AND Type=8 AND Name='New Training Program' AND Date=0 AND OwnerId=" +
                                    std::to_string(m_user) + " AND ParentId=" + std::to_string(m_user)),
              1);
    ASSERT_EQ(m_data->CountProgramPlans(program), 1);
    // Uses the sub-select to get the id of the only child of the program, which the assertion
    // before has made sure of.
    int plan = Column("Item", program, "(SELECT ID FROM Item WHERE ParentId=" + std::to_string(program) + ")");
    EXPECT_EQ(CountRows("Item", "ID=" + std::to_string(plan) + " AND Type=7 AND Name='New Plan' AND Date IS NULL"), 1);
    EXPECT_EQ(Column("PlanTemplate", plan, "TrainingProgramId"), program);
    EXPECT_EQ(Column("PlanTemplate", plan, "ActivityId"), -1);
    EXPECT_EQ(Column("PlanTemplate", plan, "Day"), 1);
    EXPECT_EQ(Column("PlanTemplate", plan, "HRZone1"), 101);
    EXPECT_EQ(Column("PlanTemplate", plan, "HRZone5"), 181);
    EXPECT_TRUE(IsNull("PlanTemplate", plan, "HRZone6"));
    EXPECT_EQ(Column("PlanTemplate", plan, "HRZone6Duration"), 0);
    EXPECT_EQ(Column("PlanTemplate", plan, "TotalDuration"), 0);

    int second = m_data->AddTrainingPlan(program, program);
    EXPECT_EQ(Column("PlanTemplate", second, "Day"), 2);
}

// With no program given, a plan added under a program belongs to it and
// takes the next day; one added under a folder belongs to none (day 0),
// wherever the item table last stood.
TEST_F(TrDataPlansTest, PlanTakesItsProgramFromTheItemItGoesUnder)
{
    const int program = m_data->AddTrainingProgram(m_user);   // its first plan is day 1
    const int folder = m_data->CreateFolder(m_user, "Plans", -1);
    struct Case {
        const char* what;
        int parent;
        int tableOn;          // the item table's current row
        int program;          // expected TrainingProgramId
        int day;              // expected Day, by hand
    };
    // The cases share one program, so their order matters: its first plan has day 1 and each case
    // on the program takes the next day, giving 2, 3 and 4. The table's row differs between the
    // cases to show that only the parent passed in counts.
    const Case cases[] = {
        {"on the program, table on it", program, program, program, 2},
        {"on the program, table on the folder", program, folder, program, 3},
        {"on the program, table on the user", program, m_user, program, 4},
        {"on the folder, table on it", folder, folder, -1, 0},
        {"on the folder, table on the program", folder, program, -1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_data->ItemTable.Locate("ID", c.tableOn)) << c.what;
        const int plan = m_data->AddTrainingPlan(c.parent, -1);
        EXPECT_EQ(Column("PlanTemplate", plan, "TrainingProgramId"), c.program) << c.what;
        EXPECT_EQ(Column("PlanTemplate", plan, "Day"), c.day) << c.what;
        EXPECT_EQ(Column("Item", plan, "ParentId"), c.parent) << c.what;
    }
}

// Below an athlete, however deep, the zones come from that athlete and not from the user logged
// in. The day does not count up there: even the second plan of the program gets day 1.
TEST_F(TrDataPlansTest, PlanUnderAnAthleteTakesItsZonesAndDayOne)
{
    int athlete = NewAthlete("Bert", m_user);
    m_data->Cnn.Execute("UPDATE Athlete SET HRZoneValue1=90, HRZoneValue5=170 WHERE ID=?", {athlete});
    int folder = m_data->CreateFolder(athlete, "Deep", -1);
    int program = m_data->AddTrainingProgram(folder);
    int second = m_data->AddTrainingPlan(program, program);
    for (int plan : {second, m_data->AddTrainingPlan(folder, -1)}) {
        EXPECT_EQ(Column("PlanTemplate", plan, "Day"), 1);
        EXPECT_EQ(Column("PlanTemplate", plan, "HRZone1"), 90);
        EXPECT_EQ(Column("PlanTemplate", plan, "HRZone5"), 170);
    }
}

// Without an Athlete row for the user there are no zones to copy. The failure is not thrown to the
// caller: it is shown as a message, the result is -1, and the item already written for the plan is
// taken back.
TEST_F(TrDataPlansTest, PlanWithoutZoneRowIsShownAndRolledBack)
{
    m_data->Cnn.Execute("DELETE FROM Athlete WHERE ID=?", {m_user});
    m_data->AthleteTable.Requery();
    int items = CountRows("Item");
    EXPECT_EQ(m_data->AddTrainingPlan(m_user, -1), -1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("TTrData::AddTrainingPlan -> ", 0), 0u);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(CountRows("PlanTemplate"), 0);

    // The program is kept when its first plan fails.
    int program = m_data->AddTrainingProgram(m_user);
    // The program and its first plan are not one unit, so a caller can get a valid program id for
    // a program without plans.
    EXPECT_GT(program, 0);
    EXPECT_EQ(CountRows("Item", "Type=8"), 1);
    EXPECT_EQ(CountRows("Item", "Type=7"), 0);
}

// A plan falls on the start date plus its day less one, plus seven for each week gone by. Day 5
// therefore lands on Monday + 4 in the first week and on Monday + 11 in the second.
TEST_F(TrDataPlansTest, ProgramOfDaysOneTwoFiveOverTwoWeeks)
{
    int athlete = NewAthlete("Bert", m_user);
    int program = ProgramWithDays({1, 2, 5}, m_user);
    const double monday = EncodeDate(2026, 3, 2);
    // DayOfWeek counts from Sunday as 1, so 2 confirms that the start is a Monday.
    ASSERT_EQ(SwToolkit::DayOfWeek(monday), 2);
    EXPECT_EQ(m_data->ScheduleProgram(program, monday, -1, athlete, 2), 1);

    Db::TADOQuery plans(&m_data->Cnn);
    plans.SetSQL("SELECT Date, name, athleteId, coachId, TrainingProgramId, TotalDuration FROM Plan ORDER BY Date");
    plans.Open();
    ASSERT_EQ(plans.RecordCount(), 6);
    const std::vector<std::pair<double, std::string>> expected{
        {monday, "Day 1"},     {monday + 1, "Day 2"},  {monday + 4, "Day 5"},
        {monday + 7, "Day 1"}, {monday + 8, "Day 2"}, {monday + 11, "Day 5"}};
    for (const auto& [date, name] : expected) {
        EXPECT_DOUBLE_EQ(plans.Fields(0).AsFloat(), date);
        EXPECT_EQ(plans.Fields(1).AsString(), name);
        EXPECT_EQ(plans.Fields(2).AsInteger(), athlete);
        EXPECT_EQ(plans.Fields(3).AsInteger(), m_user);
        EXPECT_EQ(plans.Fields(4).AsInteger(), program);
        // Shows that the duration was copied from the template, where it is 600 plus the plan's
        // id.
        EXPECT_GT(plans.Fields(5).AsInteger(), 600);
        plans.Next();
    }
}

// Having nothing to schedule counts as success: the result is 1 as for a full run, so it does not
// tell the caller whether rows were written.
TEST_F(TrDataPlansTest, NoWeeksOrNoPlansWriteNothing)
{
    int athlete = NewAthlete("Bert", m_user);
    int program = ProgramWithDays({1, 3}, m_user);
    EXPECT_EQ(m_data->ScheduleProgram(program, EncodeDate(2026, 3, 2), -1, athlete, 0), 1);
    int folder = m_data->CreateFolder(m_user, "Empty", -1);
    EXPECT_EQ(m_data->ScheduleProgram(folder, EncodeDate(2026, 3, 2), -1, athlete, 3), 1);
    EXPECT_EQ(CountRows("Plan"), 0);
}

// Unlike a failure in AddTrainingPlan, this one reaches the caller as an exception.
TEST_F(TrDataPlansTest, UnknownTemplateThrowsBeforeAnyRow)
{
    EXPECT_THROW(m_data->SchedulePlan(9999, "None", EncodeDate(2026, 3, 2), -1, m_user), Db::EDatabaseError);
    EXPECT_EQ(CountRows("Plan"), 0);
}

// Who gets a row for a team and athlete choice.
TEST_F(TrDataPlansTest, SchedulingTables)
{
    ASSERT_TRUE(m_data->CreateTeam("Runners"));
    // Finds the team by its type, which works because it is the only one in the database at this
    // point.
    int team = Column("Item", m_user, "(SELECT ID FROM Item WHERE Type=1)");
    int inTeam = NewAthlete("In Team", team);
    int folder = m_data->CreateFolder(team, "Deeper", -1);
    int deeper = NewAthlete("Deeper", folder);
    int own = NewAthlete("Own", m_user);
    int other = NewUser("Other");
    int foreign = NewPerson(2, "Foreign", other);
    // Foreign was created while the coach is logged in, so both rows are given to Other by hand.
    // This keeps them out of the case that schedules everybody of the user.
    m_data->Cnn.Execute("UPDATE Item SET OwnerId=? WHERE ID IN (?, ?)", {other, other, foreign});
    int plan = m_data->AddTrainingPlan(m_user, -1);

    struct Case {
        const char* what;
        int team;
        int athlete;
        std::vector<int> athletes;
    };
    // An athlete id takes precedence over the team. With -1 for both, the coach and all athletes
    // owned by the coach get a row. A team alone reaches only its direct members, so Deeper, who
    // stands in a folder of the team, is left out. A combination outside these writes nothing.
    const std::vector<Case> cases{
        {"one athlete", -1, own, {own}},
        {"one athlete whatever the team", team, deeper, {deeper}},
        {"everybody of the user, the user included", -1, -1, {m_user, inTeam, deeper, own}},
        {"a team: only those directly under it", team, -1, {inTeam}},
        {"another combination", -2, -1, {}},
    };
    for (const Case& c : cases) {
        // Clears the rows of the case before, which would otherwise be counted again.
        m_data->Cnn.Execute("DELETE FROM Plan");
        EXPECT_EQ(m_data->SchedulePlan(plan, "Tempo", EncodeDate(2026, 3, 2), c.team, c.athlete), 1);
        Db::TADOQuery rows(&m_data->Cnn);
        rows.SetSQL("SELECT athleteId FROM Plan WHERE name='Tempo' ORDER BY athleteId");
        rows.Open();
        std::vector<int> got;
        for (rows.First(); !rows.Eof(); rows.Next())
            got.push_back(rows.Fields(0).AsInteger());
        std::vector<int> want = c.athletes;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.what;
    }
}

// Zones and notes come from the template, while the levels come from the athlete and are rounded
// with halves going to the even number: 2.5 gives 2, 3.5 gives 4, 10.4 gives 10 and -1.5 gives -2.
TEST_F(TrDataPlansTest, PlacedPlanCopiesTheTemplateAndRoundsEpocLevels)
{
    int athlete = NewAthlete("Bert", m_user);
    m_data->Cnn.Execute("UPDATE Athlete SET EpocLevel1=2.5, EpocLevel2=3.5, EpocLevel3=10.4, EpocLevel4=-1.5 "
                        "WHERE ID=?",
                        {athlete});
    m_data->AthleteTable.Requery();
    int plan = m_data->AddTrainingPlan(m_user, -1);
    m_data->Cnn.Execute("UPDATE PlanTemplate SET ActivityId=7, HRZone6=199, HRZone3Duration=300, TrainingEffect=3, "
                        "Distance=1500.5, Notes='Easy, then hard' WHERE ID=?",
                        {plan});
    // Puts the table on somebody other than the athlete being scheduled, so levels taken from the
    // current row would be the wrong ones, and a moved row would be noticed afterwards.
    ASSERT_TRUE(m_data->AthleteTable.Locate("ID", m_user));
    int id = m_data->CreateOneCalendarPlan(plan, "Tempo", EncodeDate(2040, 1, 1), athlete, -1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(m_data->AthleteTable.FieldByName("ID").AsInteger(), m_user);   // the table stays where it was
    EXPECT_EQ(Column("Plan", id, "EpocLevel1"), 2);
    EXPECT_EQ(Column("Plan", id, "EpocLevel2"), 4);
    EXPECT_EQ(Column("Plan", id, "EpocLevel3"), 10);
    EXPECT_EQ(Column("Plan", id, "EpocLevel4"), -2);
    EXPECT_EQ(Column("Plan", id, "ActivityID"), 7);
    EXPECT_EQ(Column("Plan", id, "HRZone6"), 199);
    // 101 is the coach's zone, copied into the template when it was made; the athlete's own zones
    // are not used when a plan is placed.
    EXPECT_EQ(Column("Plan", id, "HRZone1"), 101);
    EXPECT_EQ(Column("Plan", id, "HRZone3Duration"), 300);
    EXPECT_EQ(Column("Plan", id, "TrainingEffect"), 3);
    EXPECT_EQ(CountRows("Plan", "ID=" + std::to_string(id) + " AND Distance=1500.5 AND Notes='Easy, then hard'"), 1);

    // An athlete without personal values gets empty levels, not the current row's.
    int bare = NewAthlete("Bare", m_user);
    m_data->Cnn.Execute("DELETE FROM Athlete WHERE ID=?", {bare});
    m_data->AthleteTable.Requery();
    // The table stands on Bert, whose levels are filled in, so borrowing from the current row
    // would leave a value where NULL is expected.
    ASSERT_TRUE(m_data->AthleteTable.Locate("ID", athlete));
    int empty = m_data->CreateOneCalendarPlan(plan, "Tempo", EncodeDate(2026, 3, 2), bare, -1);
    EXPECT_TRUE(IsNull("Plan", empty, "EpocLevel1"));
}

} // namespace
} // namespace Vaskel
