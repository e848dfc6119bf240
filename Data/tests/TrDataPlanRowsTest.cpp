/*
 * Checks the rows that GetPlans builds for the upper grid from template plans and from plans
 * placed in the calendar; its last argument chooses between the two. The rows are appended to the
 * caller's vector in no promised order, so the tests sort them by item id before comparing. Ids
 * that match no plan are left out without an error.
 */
#include "Data/UpperGridData.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Data/TrData.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

class TrDataPlanRowsTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
    }
    int m_user = -1;
};

// With no total stored, the duration is the sum of zones 1 to 5: 10 + 20 + 0 + 5 + 0 = 35. The 30
// of zone 6 is not part of it. A stored total wins over the zones, so the second plan shows 900,
// not 10. An activity id that does not exist gives an empty name.
TEST_F(TrDataPlanRowsTest, TemplateRowsSumZoneDurationsWhenNoTotal)
{
    int first = m_data->AddTrainingPlan(m_user, -1);
    int second = m_data->AddTrainingPlan(m_user, -1);
    m_data->Cnn.Execute("UPDATE PlanTemplate SET HRZone1Duration=10, HRZone2Duration=20, HRZone3Duration=0, "
                        "HRZone4Duration=5, HRZone5Duration=0, HRZone6Duration=30, HRZone6=190, Distance=2500.5, "
                        "TrainingEffect=4, ActivityId=777 WHERE ID=?",
                        {first});
    m_data->Cnn.Execute("UPDATE PlanTemplate SET TotalDuration=900, HRZone1Duration=10 WHERE ID=?", {second});
    m_data->Cnn.Execute("UPDATE Item SET Date=? WHERE ID=?", {SwToolkit::EncodeDate(2026, 5, 1), second});

    std::vector<UpperGridData> rows(1);   // appended to
    m_data->GetPlans({second, first, 4242}, rows, true);
    ASSERT_EQ(rows.size(), 3u);
    // Sorting starts at the second element, since the first is the row that was there before the
    // call.
    std::sort(rows.begin() + 1, rows.end(), [](const auto& a, const auto& b) { return a.itemId < b.itemId; });
    const UpperGridData& a = rows[1];
    EXPECT_EQ(a.itemType, 7);
    EXPECT_EQ(a.itemId, first);
    EXPECT_EQ(a.name, "New Plan");
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(a.duration, 35);
    EXPECT_EQ(a.distance, 2500.5);
    EXPECT_EQ(a.effect, 4);
    EXPECT_EQ(a.activity, "");
    EXPECT_EQ(a.hrZones, (std::vector<int>{100, 120, 140, 160, 180, 190}));
    EXPECT_EQ(a.athleteName, "");
    const UpperGridData& b = rows[2];
    EXPECT_EQ(b.duration, 900);
    EXPECT_EQ(b.start, SwToolkit::EncodeDate(2026, 5, 1));
    EXPECT_EQ(b.effect, 0);   // nothing carried over from the row before
    EXPECT_EQ(b.hrZones.size(), 6u);

    // An empty list of ids must give no rows, not every plan.
    std::vector<UpperGridData> none;
    m_data->GetPlans({}, none, true);
    EXPECT_TRUE(none.empty());
}

// A placed plan is shown even if its athlete cannot be found: the row keeps the id 5555 and leaves
// the name empty.
TEST_F(TrDataPlanRowsTest, PlacedRowsNameTheirAthleteAndActivity)
{
    int athlete = NewAthlete("Bert", m_user);
    m_data->CreateActivity("Rowing", m_user);
    int activity = m_data->ActivityTable.FieldByName("ID").AsInteger();
    int plan = m_data->AddTrainingPlan(m_user, -1);
    m_data->Cnn.Execute("UPDATE PlanTemplate SET ActivityId=? WHERE ID=?", {activity, plan});
    const double date = SwToolkit::EncodeDate(2026, 6, 1);
    // The known plan is created first and so has the lower id, which puts it at rows[0] after the
    // sort although it is asked for last.
    int known = m_data->CreateOneCalendarPlan(plan, "Row", date, athlete, -1);
    int unknown = m_data->CreateOneCalendarPlan(plan, "Ghost", date, 5555, -1);

    std::vector<UpperGridData> rows;
    m_data->GetPlans({unknown, known}, rows, false);
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.itemId < b.itemId; });
    EXPECT_EQ(rows[0].itemType, 9);
    EXPECT_EQ(rows[0].name, "Row");
    EXPECT_EQ(rows[0].athleteId, athlete);
    EXPECT_EQ(rows[0].athleteName, "Bert");
    EXPECT_EQ(rows[0].activity, "Rowing");
    EXPECT_EQ(rows[0].start, date);
    EXPECT_EQ(rows[1].athleteId, 5555);
    EXPECT_EQ(rows[1].athleteName, "");
}

} // namespace
} // namespace Vaskel
