/*
 * Tests HolderImp, which binds one set of models to the plan named in the last CreatePlanModels
 * event. Open publishes that event, after which the tests edit the models and read the
 * PlanTemplate row back with Cell, or change the row first and read the models. CheckSum publishes
 * the separate event that brings the total duration up to date. The cases cover the team and
 * athlete lists, the limits and units of typed values, and the change from one plan to another.
 */
#include "Programs/Trevalo/Calendar/Model/PlanHolderImp.h"

#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/Calendar/Model/tests/PlanModelsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vaskel::Models::Plan {
namespace {

using ModelToolkit::ReadItemText;
using ModelToolkit::ReadText;

class PlanHolderTest : public Testing::PlanModelsFixture {
protected:
    // The base SetUp comes first, because the holder and the plan need the data module and the
    // logged-in coach. The program id that Program returns through its parameter is not needed
    // here.
    void SetUp() override
    {
        PlanModelsFixture::SetUp();
        m_holder = std::make_unique<HolderImp>();
        int program = -1;
        m_plan = Program({1}, program).front();
    }
    // The holder goes before the base tears down the data module, since Open handed it pointers
    // into m_data.
    void TearDown() override
    {
        m_holder.reset();
        PlanModelsFixture::TearDown();
    }

    // Publishes the request as the program would, with pointers to the tables in m_data. A team or
    // athlete of -1 asks for none in particular, which preselects the first entry of its list
    // unless the team is known to be empty.
    void Open(int plan, int team = -1, int athlete = -1)
    {
        ValueEvents::CreatePlanModels request{&m_data->CommonDataSet, plan, &m_data->PlanTemplateTable,
                                              &m_data->ItemQuery, m_coach, team, athlete};
        ValueEvents::CreatePlanModelsEvent::Instance();
        ValueEvents::CreatePlanModelsEvent::Publisher().Notify(ValueEvents::CreatePlanModelsEvent(request));
    }

    // The record names no plan, so the check applies to the plan opened last.
    void CheckSum()
    {
        const ValueEvents::CheckDurationSum check;
        ValueEvents::CheckDurationSumEvent::Instance();
        ValueEvents::CheckDurationSumEvent::Publisher().Notify(ValueEvents::CheckDurationSumEvent(check));
    }

    // Writes straight to the database, past the models. The column name is joined into the SQL
    // because a placeholder can only stand for a value. The requery is needed so that
    // PlanTemplateTable shows the new value to the next Open.
    void SetCell(const std::string& column, double value)
    {
        m_data->Cnn.Execute("UPDATE PlanTemplate SET " + column + "=? WHERE ID=?", {value, m_plan});
        m_data->PlanTemplateTable.Requery();
    }

    // Joins the entries with semicolons and puts a star before the selected one, as in "No
    // Teams;*Runners;Empty;". A selection of -1 matches no index, so the list then has no star.
    static std::string Items(const ModelToolkit::ISelectionModel& model)
    {
        std::string items;
        for (int i = 0; i < model.GetCount(); ++i)
            items += (i == model.GetSelection() ? "*" : "") + ReadItemText(model, i) + ";";
        return items;
    }

    std::unique_ptr<HolderImp> m_holder;
    int m_plan = -1;
};

TEST_F(PlanHolderTest, PickListsOfTeamsAndAthletes)
{
    // Before any plan a team change reloads nothing.
    m_holder->GetTeamSelectionModel();
    // No Open has happened yet, so the holder has no data to list from and must return an empty
    // model.
    EXPECT_EQ(Items(*m_holder->GetAthleteSelectionModel()), "");

    Open(m_plan);   // no teams yet
    EXPECT_EQ(Items(*m_holder->GetTeamSelectionModel()), "*No Teams;");
    // Coach appears although no athlete exists yet, because without a team the list also holds the
    // coach's own user.
    EXPECT_EQ(Items(*m_holder->GetAthleteSelectionModel()), "*All Athletes;Coach;");

    const int runners = Team("Runners");
    const int empty = Team("Empty");
    const int eva = NewAthlete("Eva", runners);
    NewAthlete("Ben", runners);
    // The lists are read when a plan is opened, so the new team and athletes need another Open.
    Open(m_plan, runners, eva);
    // Entries follow the order of creation: by name, Empty would come before Runners and Ben
    // before Eva.
    EXPECT_EQ(Items(*m_holder->GetTeamSelectionModel()), "No Teams;*Runners;Empty;");
    EXPECT_EQ(Items(*m_holder->GetAthleteSelectionModel()), "All Athletes;*Eva;Ben;");
    EXPECT_EQ(m_holder->GetTeamId(), runners);
    EXPECT_EQ(m_holder->GetAthleteId(), eva);

    // Team -1: every athlete and user the coach owns.
    Open(m_plan, -1, -1);
    EXPECT_EQ(Items(*m_holder->GetTeamSelectionModel()), "*No Teams;Runners;Empty;");
    EXPECT_EQ(Items(*m_holder->GetAthleteSelectionModel()), "*All Athletes;Coach;Eva;Ben;");

    // A team without athletes.
    Open(m_plan, empty, -1);
    EXPECT_EQ(Items(*m_holder->GetAthleteSelectionModel()), "*No Athletes;");
    // The value -2 goes with the entry "No Athletes" and keeps it apart from -1, which Open passes
    // when no particular athlete is wanted.
    EXPECT_EQ(m_holder->GetAthleteId(), -2);

    // Choosing another team lists its athletes with all of them chosen.
    m_holder->GetTeamSelectionModel()->SetSelection(1);
    // Index 1 is Runners, as index 0 is "No Teams". The team model's change alone refills the
    // athlete list, without another Open.
    EXPECT_EQ(Items(*m_holder->GetAthleteSelectionModel()), "*All Athletes;Eva;Ben;");
}

// Opens a valid target first, so that an id left over from it would show up in the later checks.
TEST_F(PlanHolderTest, UnknownIdsSelectNoneRatherThanThePreviousPlansTarget)
{
    const int runners = Team("Runners");
    const int eva = NewAthlete("Eva", runners);
    Open(m_plan, runners, eva);
    ASSERT_EQ(m_holder->GetAthleteId(), eva);

    // Neither id exists in the database. Both must fall back to -1 instead of keeping runners and
    // eva.
    Open(m_plan, 4711, 4712);
    EXPECT_EQ(m_holder->GetTeamId(), -1);
    EXPECT_EQ(m_holder->GetAthleteId(), -1);
    // An unknown athlete does not discard the known team.
    Open(m_plan, runners, 4712);
    EXPECT_EQ(m_holder->GetTeamId(), runners);
    EXPECT_EQ(m_holder->GetAthleteId(), -1);
}

// Zone durations are stored in seconds and shown in whole minutes, rounded down: 59 s gives "0"
// and 61 s gives "1".
TEST_F(PlanHolderTest, ZoneDurationsInWholeMinutes)
{
    SetCell("HRZone1Duration", 59);
    SetCell("HRZone2Duration", 61);
    Open(m_plan);
    EXPECT_EQ(ReadText(*m_holder->GetHRZoneDurationTextModel(1)), "0");
    EXPECT_EQ(ReadText(*m_holder->GetHRZoneDurationTextModel(2)), "1");

    // The rows run in order on one cell, so a refused entry shows the value of the row before it.
    // The limit is 540 minutes, or 32400 s, and 541 leaves it unchanged. Letters, signs and
    // leading blanks are refused after "2", so the cell stays at 120 s, while an empty text counts
    // as 0. The eleven-digit entry exceeds a 32-bit integer and must be refused as well.
    const struct {
        const char* typed;
        double stored;   // seconds in the cell afterwards
        const char* shown;
    } cases[] = {
        {"540", 32400, "540"}, {"541", 32400, "540"},  {"99999999999", 32400, "540"}, {"0", 0, "0"},
        {"2", 120, "2"},       {"1a", 120, "2"},       {"-1", 120, "2"},            {" 3", 120, "2"},
        {"", 0, "0"},
    };
    ModelToolkit::ITextModel* zone3 = m_holder->GetHRZoneDurationTextModel(3);
    for (const auto& c : cases) {
        zone3->SetText(c.typed);
        EXPECT_DOUBLE_EQ(Cell("HRZone3Duration", m_plan), c.stored) << c.typed;
        EXPECT_EQ(ReadText(*zone3), c.shown) << c.typed;
    }
    // What would not be stored is refused before anything is written, so that editors can check first.
    const std::pair<const char*, bool> accepts[] {{"540", true}, {"541", false}, {"1a", false}, {"", true}};
    // TPlanDetailsBody::FirstRefused relies on this: Accepts has to give the same verdict as
    // SetText.
    for (const auto& [text, accepted] : accepts)
        EXPECT_EQ(zone3->Accepts(text), accepted) << text;
}

TEST_F(PlanHolderTest, DistanceInTheUsersUnit)
{
    const SwToolkit::LocaleSettings classic("C");   // a point before decimals, dates month first
    SetCell("Distance", 12340);
    Units::Select<Units::TDistanceUnit<>>(Units::TDistanceUnit<>::Kilometer);
    Open(m_plan);
    ModelToolkit::ITextModel* distance = m_holder->GetDistanceTextModel();
    // 12340 m are 12.34 km, shown with one decimal.
    EXPECT_EQ(ReadText(*distance), "12.3");
    EXPECT_EQ(ReadText(*m_holder->GetDistanceUnitTextModel()), "km");

    distance->SetText("12.5");
    EXPECT_DOUBLE_EQ(Cell("Distance", m_plan), 12500);
    // The limit itself, 10000 km, is still accepted; one tenth more is not.
    EXPECT_FALSE(distance->Accepts("10000.1"));
    EXPECT_TRUE(distance->Accepts("10000"));
    distance->SetText("10000.1");   // beyond 10,000 km
    distance->SetText("1.2.3");
    // Both refused texts leave the 12500 m of the earlier entry in place.
    EXPECT_DOUBLE_EQ(Cell("Distance", m_plan), 12500);

    Units::Select<Units::TDistanceUnit<>>(Units::TDistanceUnit<>::Mile);
    // The plan is not reopened after the change of unit, so the model has to convert at the time
    // it is read.
    EXPECT_EQ(ReadText(*distance), "7.8");   // 12500 m / 1609.344 m
    EXPECT_EQ(ReadText(*m_holder->GetDistanceUnitTextModel()), "mi");
    distance->SetText("2");
    // Two miles are 2 * 1609.344 m. The comparison allows a tiny difference because the conversion
    // is done in floating point.
    EXPECT_NEAR(Cell("Distance", m_plan), 3218.688, 1e-6);
}

// The total is recalculated from the zones only when CheckSum finds that a zone has changed since
// the last check.
TEST_F(PlanHolderTest, TotalDurationFollowsChangedZoneDurations)
{
    Open(m_plan);
    m_holder->GetHRZoneDurationTextModel(1)->SetText("10");
    m_holder->GetHRZoneDurationTextModel(2)->SetText("20");
    CheckSum();
    EXPECT_DOUBLE_EQ(Cell("TotalDuration", m_plan), 1800);   // 600 s + 1200 s
    EXPECT_DOUBLE_EQ(m_holder->GetTotalDurationModel()->GetValue(), 1800);

    // An edit of the total stands until a zone changes again.
    m_holder->GetTotalDurationModel()->SetValue(2000);
    CheckSum();
    // No zone changed after the previous check, so the typed 2000 s survive although the zones add
    // up to 1800 s.
    EXPECT_DOUBLE_EQ(Cell("TotalDuration", m_plan), 2000);
    m_holder->GetHRZoneDurationTextModel(6)->SetText("1");
    CheckSum();
    // The new minute in zone 6 triggers a full sum, 600 + 1200 + 60 = 1860 s, which replaces the
    // typed total instead of adding to it.
    EXPECT_DOUBLE_EQ(Cell("TotalDuration", m_plan), 1860);
}

// Opens two plans in turn and checks that the models show the second one and write to it alone.
TEST_F(PlanHolderTest, AnotherPlanReplacesEveryBinding)
{
    int program = -1;
    const std::vector<int> plans = Program({1, 2}, program);
    m_data->Cnn.Execute("UPDATE PlanTemplate SET Notes=?, HRZone1=?, TrainingEffect=? WHERE ID=?",
                        {"easy", 111, 2, plans[0]});
    m_data->Cnn.Execute("UPDATE PlanTemplate SET Notes=?, HRZone1=?, TrainingEffect=? WHERE ID=?",
                        {"hard", 155, 4, plans[1]});
    m_data->CreateActivity("Running", m_coach);
    // The rows were changed through the connection, so the table has to be read again before a
    // plan is opened.
    m_data->PlanTemplateTable.Requery();

    // These pointers are fetched before the first Open and used after both. The holder must
    // therefore rebind its models in place, since adapters such as those in TPlanDetailsBody keep
    // such pointers for as long as they live.
    ModelToolkit::ITextModel* notes = m_holder->GetNotesTextModel();
    ModelToolkit::ISelectionModel* effect = m_holder->GetTrainingEffectSelectionModel();
    Open(plans[0]);
    EXPECT_EQ(ReadText(*notes), "easy");
    EXPECT_EQ(ReadText(*m_holder->GetHRZoneTextModel(1)), "111");
    EXPECT_EQ(Items(*effect), "1;*2;3;4;5;");
    // The plan has no activity yet, so no entry carries the star.
    EXPECT_EQ(Items(*m_holder->GetActivitySelectionModel()), "Running;");
    Open(plans[1]);
    EXPECT_EQ(ReadText(*notes), "hard");
    EXPECT_EQ(ReadText(*m_holder->GetHRZoneTextModel(1)), "155");
    EXPECT_EQ(Items(*effect), "1;2;3;*4;5;");

    m_holder->GetActivitySelectionModel()->SetSelection(0);
    // The row receives the ID of the activity and not its index in the list.
    EXPECT_EQ(Cell("ActivityId", plans[1]),
              Scalar("SELECT ID FROM Activity WHERE Name=?", {std::string("Running")}));
    // The plan opened earlier keeps its -1, so the choice went only to the current plan's row.
    EXPECT_EQ(Cell("ActivityId", plans[0]), -1);
}

} // namespace
} // namespace Vaskel::Models::Plan
