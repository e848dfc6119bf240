/*
 * Sends training programs to the data module as published events and reads them back the same way,
 * checking what survives the trip. Create and Get wrap the two events: each passes the address of
 * a local variable, and the handler writes its answer there. The set-up logs in a user first,
 * whose id becomes the parent of the programs sent. Row counts on Item and PlanTemplate show what
 * reached the database, including that a refused program leaves nothing behind.
 */
#include "Data/ProgramExchange.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Data/TrData.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

class ProgramExchangeTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
    }

    // Uses whole numbers and sets no activity, because fractions and activities are lost on the
    // way; a plan made here can therefore be compared for full equality.
    static TPSession Session(const std::string& name, int day, double seconds)
    {
        TPSession plan;
        plan.Date = SwToolkit::EncodeDate(2026, 4, day);
        plan.Name = name;
        plan.Notes = "Warm up, then " + name;
        plan.Duration = seconds;
        plan.Distance = 5000;
        plan.TrainingEffect = 3;
        plan.Day = day;
        plan.ZoneDurations = {60, 120, 180, 0, 0, 30};
        plan.ZoneLimits = {100, 120, 140, 160, 180};
        return plan;
    }

    int Create(const TPDataFields& program)
    {
        // Stays -1 when no handler stores an id, so the callers' check for an id above 0 also
        // catches an unanswered event.
        int id = -1;
        ValueEvents::CreateTPEvent event(ValueEvents::CreateTP{&id, &program});
        ValueEvents::CreateTPEvent::Publisher().Notify(event);
        return id;
    }

    const TPDataFields* Get(int id)
    {
        // Starting from a non-null address keeps an unanswered event from looking like the null
        // that stands for an unknown id.
        const TPDataFields* answer = reinterpret_cast<const TPDataFields*>(this);   // must be overwritten
        ValueEvents::GetTPsEvent event(ValueEvents::GetTPs{id, &answer});
        ValueEvents::GetTPsEvent::Publisher().Notify(event);
        return answer;
    }

    int m_user = -1;
};

TEST_F(ProgramExchangeTest, ProgramSentAndReceivedComesBackEqual)
{
    TPDataFields sent;
    sent.ParentID = m_user;
    sent.Name = "Spring block";
    sent.Plans = {Session("Intervals", 1, 3600), Session("Long run", 2, 7200), Session("Tempo", 5, 2700)};
    int program = Create(sent);
    ASSERT_GT(program, 0);
    EXPECT_EQ(CountRows("Item", "Type=7 AND ParentId=" + std::to_string(program) + " AND OwnerId=" +
                                    std::to_string(m_user)),
              3);

    const TPDataFields* received = Get(program);
    ASSERT_NE(received, nullptr);
    // The answer points to a const record kept by the receiver, so a copy is needed before
    // ParentID can be replaced.
    TPDataFields back = *received;
    back.ParentID = sent.ParentID;   // the service link's own
    EXPECT_EQ(back, sent);
}

TEST_F(ProgramExchangeTest, ReceivedFractionsAreTruncatedAndActivityDropped)
{
    TPDataFields sent;
    sent.ParentID = m_user;
    sent.Name = "Fractions";
    TPSession plan = Session("Odd", 3, 1800.9);
    plan.Distance = 1500.7;
    plan.ZoneDurations[0] = 12.5;
    // The negative value tells truncation from rounding down: -2.9 must become -2, not -3.
    // Rounding to nearest would show in the distance, where 1500.7 would give 1501.
    plan.ZoneLimits[4] = -2.9;
    plan.ActivityID = 4;
    plan.ActivityName = "Running";
    sent.Plans = {plan};
    int program = Create(sent);
    const TPDataFields* received = Get(program);
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->Plans.size(), 1u);
    const TPSession& back = received->Plans[0];
    EXPECT_EQ(back.Distance, 1500);
    EXPECT_EQ(back.Duration, 1800);
    EXPECT_EQ(back.ZoneDurations[0], 12);
    EXPECT_EQ(back.ZoneLimits[4], -2);
    EXPECT_EQ(back.ActivityID, -1);
    EXPECT_EQ(back.ActivityName, "");
}

TEST_F(ProgramExchangeTest, ProgramWithoutPlansAndUnknownIds)
{
    TPDataFields empty;
    empty.ParentID = m_user;
    empty.Name = "Empty";
    int program = Create(empty);
    ASSERT_GT(program, 0);
    const TPDataFields* answer = Get(program);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Name, "Empty");
    EXPECT_TRUE(answer->Plans.empty());

    EXPECT_EQ(Get(99999), nullptr);
    // Reads through the pointer from the earlier Get: the failed lookup has cleared the record
    // behind it. A caller who needs the data beyond the next Get must copy it.
    EXPECT_EQ(answer->Name, "");   // the record was emptied
}

TEST_F(ProgramExchangeTest, RecordWithARowThatCannotBeStoredLeavesNothing)
{
    // Names hold 50 characters: a 51st in the program's or in the last
    // plan's name refuses the whole record, program row included.
    const std::string tooLong(51, 'S');
    struct Case {
        const char* what;
        std::string programName;
        std::string lastPlanName;
    };
    const Case cases[] = {
        {"the last plan's name", "Spring", tooLong},
        {"the program's name", tooLong, "Hills"},
    };
    for (const Case& c : cases) {
        const int items = CountRows("Item");
        const int templates = CountRows("PlanTemplate");
        TPDataFields program;
        program.ParentID = m_user;
        program.Name = c.programName;
        // The first plan is valid in both cases. When only the last plan is too long, anything
        // written for the program and the first plan before the failure has to be undone.
        program.Plans = {Session("Intervals", 6, 1800), Session(c.lastPlanName, 7, 600)};
        int id = -1;
        // Built here and not through Create, whose local id would be lost in the throw; this way
        // the test can see that id is still -1.
        ValueEvents::CreateTPEvent event(ValueEvents::CreateTP{&id, &program});
        EXPECT_THROW(ValueEvents::CreateTPEvent::Publisher().Notify(event), std::exception) << c.what;
        EXPECT_EQ(id, -1) << c.what;
        EXPECT_EQ(CountRows("Item"), items) << c.what;
        EXPECT_EQ(CountRows("PlanTemplate"), templates) << c.what;
    }
    // Fifty characters fit, and the data module goes on storing whole records.
    TPDataFields fits;
    fits.ParentID = m_user;
    fits.Name = std::string(50, 'S');
    fits.Plans = {Session(std::string(50, 'P'), 6, 1800)};
    const int program = Create(fits);
    ASSERT_GT(program, 0);
    EXPECT_EQ(CountRows("Item", "ParentId=" + std::to_string(program)), 1);
    EXPECT_EQ(CountRows("PlanTemplate", "TrainingProgramId=" + std::to_string(program)), 1);
}

TEST_F(ProgramExchangeTest, PlanOwnIdAnswersThatPlanWithoutName)
{
    m_data->CreateActivity("Cycling", m_user);
    int program = m_data->AddTrainingProgram(m_user);
    // Relies on the plan row getting the id right after the program's. Unless the program holds
    // exactly one plan, -1 is used in place of a wrong row's id.
    int plan = m_data->CountProgramPlans(program) == 1 ? program + 1 : -1;
    int activity = m_data->ActivityTable.FieldByName("ID").AsInteger();
    // Linked by SQL because a program sent through Create loses its activity.
    m_data->Cnn.Execute("UPDATE PlanTemplate SET ActivityId=? WHERE ID=?", {activity, plan});
    const TPDataFields* answer = Get(plan);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Name, "");
    ASSERT_EQ(answer->Plans.size(), 1u);
    EXPECT_EQ(answer->Plans[0].Name, "New Plan");
    EXPECT_EQ(answer->Plans[0].ActivityName, "Cycling");
    EXPECT_EQ(answer->Plans[0].ActivityID, activity);

    // A deleted activity exports an empty name.
    m_data->Cnn.Execute("DELETE FROM Activity WHERE ID=?", {activity});
    answer = Get(plan);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Plans[0].ActivityName, "");
}

} // namespace
} // namespace Vaskel
