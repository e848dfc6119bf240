/*
 * Tests ModelsImp, which shows the plans of one training program as rows and as columns of text
 * models. Select publishes the program, and the models load its plans in day order. The tests then
 * set a whole column at once and check with Cell which PlanTemplate rows were written. Limits of
 * the day and repeat entries, dates derived from the start date and a program without plans are
 * covered too.
 */
#include "Programs/Trevalo/Calendar/Model/ProgramModelsImp.h"

#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/Calendar/Model/tests/PlanModelsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Program {
namespace {

using ModelToolkit::ReadText;

// Reads a column into plain strings, so that a whole column can be compared in one check.
std::vector<std::string> Texts(const TextModels& column)
{
    std::vector<std::string> texts;
    for (const auto& text : column)
        texts.push_back(ReadText(*text));
    return texts;
}

// Builds a column from new text models, so SetValue has to work from the texts and their positions
// and cannot rely on getting its own models back.
TextModels Column(const std::vector<std::string>& texts)
{
    TextModels column;
    for (const std::string& text : texts)
        column.push_back(std::make_shared<ModelToolkit::TTextModel>(text));
    return column;
}

class ProgramModelsTest : public Testing::PlanModelsFixture {
protected:
    void SetUp() override
    {
        PlanModelsFixture::SetUp();
        m_models = std::make_unique<ModelsImp>();
    }
    // The models go first, because Select gave them pointers into m_data.
    void TearDown() override
    {
        m_models.reset();
        PlanModelsFixture::TearDown();
    }

    // Also serves to read the program again after an edit, which is when the rows are put in a new
    // order.
    void Select(int program)
    {
        ValueEvents::CreateProgramModels request{&m_data->CommonDataSet, program, &m_data->PlanTemplateTable,
                                                 &m_data->ItemQuery};
        ValueEvents::CreateProgramModelsEvent::Instance();
        ValueEvents::CreateProgramModelsEvent::Publisher().Notify(ValueEvents::CreateProgramModelsEvent(request));
    }

    std::unique_ptr<ModelsImp> m_models;
};

TEST_F(ProgramModelsTest, PlansAreListedByDayAndEditsReachTheirRows)
{
    EXPECT_TRUE(m_models->GetPlanRows()->GetValue().empty());
    EXPECT_EQ(m_models->GetRepeatWeeks(), 0);

    int program = -1;
    // The rows are sorted by day, and equal days keep the order of creation. Row 0 is plan 2 with
    // day 1, followed by plan 1 and plan 3, both with day 3.
    const std::vector<int> plans = Program({3, 1, 3}, program);   // plan 1: day 3, plan 2: day 1, plan 3: day 3
    Select(program);
    const auto rows = m_models->GetPlanRows()->GetValue();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ReadText(*rows[0][1]), "Plan 2");
    EXPECT_EQ(ReadText(*rows[1][1]), "Plan 1");
    EXPECT_EQ(ReadText(*rows[2][1]), "Plan 3");
    EXPECT_EQ(ReadText(*rows[0][2]), "Date");
    EXPECT_EQ(rows[0].size(), 14u);
    EXPECT_EQ(Texts(m_models->GetDayColumn()->GetValue()), (std::vector<std::string>{"1", "3", "3"}));
    // Plan n was created with n * 1000 m, so in row order the kilometres read 2, 1, 3.
    EXPECT_EQ(Texts(m_models->GetDistanceColumn()->GetValue()), (std::vector<std::string>{"2", "1", "3"}));

    // Two rows edited at once: both are written.
    m_models->GetDayColumn()->SetValue(Column({"1", "5", "2"}));
    // Values go to the rows as they were loaded: "5" is in row 1 and reaches plan 1, "2" is in row
    // 2 and reaches plan 3. The edited days do not move the rows until the next Select, so row 0
    // of the distances is still plan 2.
    EXPECT_EQ(Cell("Day", plans[0]), 5);
    EXPECT_EQ(Cell("Day", plans[2]), 2);
    m_models->GetDistanceColumn()->SetValue(Column({"2.5", "1", "3"}));
    EXPECT_EQ(Cell("Distance", plans[1]), 2500);

    Select(program);   // read back in day order
    EXPECT_EQ(Texts(m_models->GetDayColumn()->GetValue()), (std::vector<std::string>{"1", "2", "5"}));
    // Day order is now plan 2, plan 3, plan 1, and each distance has moved along with its plan.
    EXPECT_EQ(Texts(m_models->GetDistanceColumn()->GetValue()), (std::vector<std::string>{"2.5", "3", "1"}));
    EXPECT_EQ(ReadText(*m_models->GetPlanRows()->GetValue()[2][1]), "Plan 1");

    EXPECT_EQ(Texts(m_models->GetZoneDurationColumn(2)->GetValue()), (std::vector<std::string>{"0", "0", "0"}));
    m_models->GetZoneDurationColumn(2)->SetValue(Column({"1.5", "0", "0"}));
    // 1.5 minutes are stored as 90 s. Unlike the zone texts of the plan holder, this column shows
    // fractions of a minute.
    EXPECT_EQ(Cell("HRZone2Duration", plans[1]), 90);
    EXPECT_EQ(Texts(m_models->GetZoneDurationColumn(2)->GetValue()), (std::vector<std::string>{"1.5", "0", "0"}));
}

TEST_F(ProgramModelsTest, DayAndRepeatEntriesOutsideTheirRangesAreRefused)
{
    int program = -1;
    const std::vector<int> plans = Program({4}, program);
    Select(program);
    // Days from 1 to 60 are accepted. The refused entries come first, so they must leave the
    // original 4 untouched; leading zeros, as in "007", do no harm.
    const struct {
        const char* day;
        double stored;
    } days[] = {{"0", 4}, {"61", 4}, {"", 4}, {"1a", 4}, {"-3", 4}, {"60", 60}, {"007", 7}};
    for (const auto& c : days) {
        m_models->GetDayColumn()->SetValue(Column({c.day}));
        EXPECT_EQ(Cell("Day", plans[0]), c.stored) << c.day;
    }

    ModelToolkit::ITextModel* repeat = m_models->GetRepeatWeeksText();
    EXPECT_EQ(ReadText(*repeat), "1");
    // Valid numbers run from 0 to 30. The rows build on each other: "31" leaves the initial 1, and
    // "-3" leaves the 30 set just before it.
    const struct {
        const char* typed;
        int weeks;
    } repeats[] = {{"31", 1}, {"30", 30}, {"-3", 30}, {"0", 0}};
    for (const auto& c : repeats) {
        repeat->SetText(c.typed);
        EXPECT_EQ(m_models->GetRepeatWeeks(), c.weeks) << c.typed;
    }
}

TEST_F(ProgramModelsTest, DatesFollowTheStartDate)
{
    int program = -1;
    Program({1, 3, 3}, program);
    Select(program);
    // The added 0.75 is a time of 18:00, which must not push a date to the next day. Day 1 is the
    // start date itself, so day 3 gives March 10 + 2 = March 12.
    m_models->GetStartDate()->SetValue(SwToolkit::EncodeDate(2026, 3, 10) + 0.75);
    const SwToolkit::LocaleSettings classic("C");   // a point before decimals, dates month first
    // The short date of that locale: month/day/year.
    EXPECT_EQ(Texts(m_models->GetDateColumn()->GetValue()),
              (std::vector<std::string>{"03/10/26", "03/12/26", "03/12/26"}));
    m_models->GetStartDate()->SetValue(SwToolkit::EncodeDate(2026, 2, 28));
    // Day 3 crosses the end of the month: February 2026 has 28 days, so two days after the 28th is
    // March 2.
    EXPECT_EQ(Texts(m_models->GetDateColumn()->GetValue()),
              (std::vector<std::string>{"02/28/26", "03/02/26", "03/02/26"}));
    // A day that is not a number: the day before the start.
    m_data->Cnn.Execute("UPDATE PlanTemplate SET Day=NULL WHERE TrainingProgramId=?", {program});
    // The rows in memory still hold the old days, so the program has to be selected again. A
    // missing day then counts as 0, and March 10 + 0 - 1 gives March 9.
    Select(program);
    m_models->GetStartDate()->SetValue(SwToolkit::EncodeDate(2026, 3, 10));
    EXPECT_EQ(Texts(m_models->GetDateColumn()->GetValue()).front(), "03/09/26");
}

TEST_F(ProgramModelsTest, AProgramWithoutPlansGivesEmptyColumns)
{
    int program = -1;
    const std::vector<int> plans = Program({1}, program);
    // Removes the plan's row but leaves the program itself, so Select names a valid program for
    // which no plan is found.
    m_data->Cnn.Execute("DELETE FROM PlanTemplate WHERE ID=?", {plans[0]});
    Select(program);
    EXPECT_TRUE(m_models->GetPlanRows()->GetValue().empty());
    EXPECT_TRUE(m_models->GetDayColumn()->GetValue().empty());
    EXPECT_TRUE(m_models->GetDateColumn()->GetValue().empty());
}

} // namespace
} // namespace Vaskel::Program
