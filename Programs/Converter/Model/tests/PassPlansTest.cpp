// Manual logs, training programs and plans of a small old database.
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using TestKit::StepLines;
using Row = std::vector<Db::Variant>;
using V = Db::Variant;

// Rows as texts, so that 5000 and 5000.0 compare equal whatever the column kept.
std::vector<std::vector<std::string>> Texts(const std::vector<Row>& rows)
{
    // A null becomes the text NULL, which keeps it apart from 0 and from an empty text.
    std::vector<std::vector<std::string>> texts;
    for (const Row& row : rows) {
        texts.emplace_back();
        for (const V& value : row)
            texts.back().push_back(value.IsNull() ? "NULL" : value.AsString());
    }
    return texts;
}

// Each test starts with an old database that is filled but not yet converted: two users, a folder,
// an activity named Running for either user, a manual log, three programs and five plans.
class PlansPasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        const V null;
        // The order of these names fixes the indexes used below: 5 is I_CUSTOM21, 11 is T_CUSTOM1,
        // 24 is D_CUSTOM1. A name put in the middle would shift the values after it into wrong
        // columns without any compiler error.
        columns = {
            "ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM19", "DISTANCE",
            "I_CUSTOM36", "I_CUSTOM23", "T_CUSTOM1", "T_CUSTOM3", "D_CUSTOM10", "D_CUSTOM11", "D_CUSTOM12",
            "D_CUSTOM13", "D_CUSTOM14", "D_CUSTOM8", "D_CUSTOM7", "D_CUSTOM6", "D_CUSTOM5", "D_CUSTOM4",
            "D_CUSTOM3", "D_CUSTOM1", "I_CUSTOM1"};
        auto row = [&](int id, const char* name, int type, V parent, V user) {
            // Starts at full width with nulls, so a row sets just the columns it needs.
            Row r(columns.size(), null);
            r[0] = id;
            r[1] = name;
            r[2] = type;
            r[3] = parent;
            r[4] = user;
            return r;
        };
        Row manual = row(80, "Gym", 84, 40, 1);
        manual[5] = 50;
        manual[6] = 39448.5;   // 2008-01-01 12:00
        // 7.6 arrives as LogMaxMet 8.0, rounded. The distance 1234.9 below keeps its fraction in
        // the Log table and loses it in the log file.
        manual[7] = 7.6;
        manual[8] = 1234.9;
        manual[9] = 7;
        // Becomes the age 38 in the converted log, which starts in 2008: 2008 - 1970.
        manual[10] = 1970;
        manual[11] = "old.txt";
        Row inProgram = row(100, "Plan in A", 58, 90, 1);
        inProgram[11] = "Running";
        inProgram[12] = "3";
        // Indexes 13 to 17 are D_CUSTOM10 to D_CUSTOM14 and become HRZone1 to HRZone5.
        for (int i = 0; i < 5; ++i)
            inProgram[13 + i] = 110.0 + 10 * i;
        // The columns run downwards here, from D_CUSTOM8 to D_CUSTOM3, so 1.0 in D_CUSTOM8 is
        // HRZone1Duration and 6.0 in D_CUSTOM3 is HRZone6Duration.
        for (int i = 0; i < 6; ++i)
            inProgram[18 + i] = 1.0 + i;
        inProgram[8] = 5000.0;
        inProgram[24] = 3600.0;
        inProgram[25] = 2;
        // Its program 91 lies in item 999, which does not exist, so the program is not converted
        // and this plan arrives with -1 as parent and as program.
        Row inLost = row(101, "Plan in lost", 58, 91, 1);
        // The activity is matched by exact spelling: this one gives ActivityId -1, where "Running"
        // gives 1.
        inLost[11] = "running";
        inLost[12] = "";
        Row inPaired = row(102, "Plan in paired", 58, 92, 1);
        inPaired[12] = "2.5";
        // Type 48, unlike the 58 of the plans above, goes to the Plan table and gets neither an
        // Item nor a PlanTemplate row.
        calendar = row(103, "Calendar", 48, 90, 1);
        calendar[6] = 39449.5;
        calendar[11] = "Running";
        calendar[8] = 8000.0;
        calendar[24] = 1800.0;
        c.old.AddItems({columns,
                        {row(1, "Anna", 0, null, null), row(3, "Other", 0, null, null), row(40, "Folder", 3, 1, 1),
                         [&] { Row r = row(50, "Running", 52, null, 1); return r; }(),
                         row(51, "Running", 52, null, 3), manual, row(90, "Program A", 50, 40, 1),
                         row(91, "Program lost", 50, 999, 1), row(92, "Program paired", 50, 40, 1), inProgram, inLost,
                         inPaired, calendar, row(104, "Plan paired", 58, 90, 1)}});
    }

    TOstrelMain::TRunResult Run(TOstrelMain& main)
    {
        // Added to the maps, not assigned, so the entries PairWithTheFirstRun set before this call
        // stay. No Item has the ID 77; it shows up as the parent of plan 102.
        main.m_programPairs[92] = 77;
        main.m_planPairs[104] = 1;
        return main.RunConversion(true);
    }

    // A second run pairs what the first one wrote, as the wizard would.
    static void PairWithTheFirstRun(TOstrelMain& main)
    {
        // The calendar plan 103 gets no pair here, which leaves it to m_noDuplicates whether it is
        // written again.
        main.m_profilePairs = {{1, 1}, {3, 2}};
        main.m_folderPairs = {{40, 3}};
        main.m_activityPairs = {{50, 1}, {51, 2}};
        // The first run wrote no row for program 91, so there is no id to pair it with.
        main.m_programPairs = {{90, 5}, {91, -1}};
        main.m_planPairs = {{100, 6}, {101, 7}, {102, 8}};
    }

    ConverterFolder c;
    std::vector<std::string> columns;
    Row calendar;   // the one calendar plan of the old database
};

TEST_F(PlansPasses, ManualLogProgramsAndPlansRowByRow)
{
    TOstrelMain main(c.Program());
    ASSERT_EQ(Run(main), TOstrelMain::TRunResult::Completed);
    // Anna 1, Other 2, Folder 3; activities 1 (Anna's), 2 (Other's).
    EXPECT_EQ(Rows(c, "SELECT ID, Name, Type, ParentId, OwnerId FROM Item WHERE ID > 3 ORDER BY ID"),
              (std::vector<Row>{{4, "Gym", 5, 3, 1},
                                {5, "Program A", 8, 3, 1},
                                {6, "Plan in A", 7, 5, 1},
                                {7, "Plan in lost", 7, -1, 1},
                                {8, "Plan in paired", 7, 77, 1}}));
    EXPECT_EQ(Rows(c, "SELECT LogMaxMet, Distance, LogFeeling, IbiFile, LogAge, ActivityId, AthleteId FROM Log"),
              (std::vector<Row>{{8.0, 1234.9, 7, "Log4.dat", 38, 1, 1}}));

    // The file is named after the log's new Item ID, 4, not after the old.txt of the old row.
    Training::TrainingLog log((c.Program() / "Data" / "Log4.dat").string());
    auto& f = log.GetFields();
    EXPECT_EQ(log.GetFields().LogType.Get(), 5);
    EXPECT_EQ(f.Distance.Get(), 1234.0);
    EXPECT_EQ(f.Feeling.Get(), 7);
    EXPECT_EQ(f.LogNxAge.Get(), 38);
    EXPECT_EQ(f.ActivityName.Get(), "Running");
    // Read again as raw entries: the exact count catches a surplus entry, which the field checks
    // above would let pass.
    Storage::LogFile file((c.Program() / "Data" / "Log4.dat").string());
    file.Load();
    EXPECT_EQ(file.Entries().size(), 18u);
    for (const auto& entry : file.Entries())
        EXPECT_EQ(entry.key.find("VECTOR"), std::string::npos) << entry.key;

    // HRZone6 stays null, as the old plan has five limits for six durations. Other values missing
    // in the old row arrive as 0.
    EXPECT_EQ(Texts(Rows(c, "SELECT ID, ActivityId, TrainingProgramId, HRZone1, HRZone2, HRZone3, HRZone4, HRZone5,"
                      " HRZone6, HRZone1Duration, HRZone2Duration, HRZone3Duration, HRZone4Duration,"
                      " HRZone5Duration, HRZone6Duration, TrainingEffect, Distance, TotalDuration, Day"
                      " FROM PlanTemplate ORDER BY ID")),
              Texts({{6, 1, 5, 110, 120, 130, 140, 150, V(), 1, 2, 3, 4, 5, 6, 3, 5000, 3600, 2},
                     {7, -1, -1, 0, 0, 0, 0, 0, V(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                     {8, -1, 77, 0, 0, 0, 0, 0, V(), 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}}));
    EXPECT_EQ(Rows(c, "SELECT name, athleteId, coachId, TrainingProgramId, ActivityID, Date, Distance FROM Plan"),
              (std::vector<Row>{{"Calendar", 1, 1, 5, 1, 39449.5, 8000.0}}));
    EXPECT_EQ(Rows(c, "SELECT count(*) FROM Item WHERE Type=9")[0][0], V(0));

    const auto lines = StepLines(c.StepLog());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   ITEMID 102: training effect 2.5 taken as 2"), lines.end());
    EXPECT_EQ(lines.back(), "end");
}

TEST_F(PlansPasses, CalendarPlansTwiceAsTheDuplicateRuleSays)
{
    {
        TOstrelMain first(c.Program());
        ASSERT_EQ(Run(first), TOstrelMain::TRunResult::Completed);
    }
    auto again = [&](bool noDuplicates) {
        TOstrelMain main(c.Program());
        main.m_noDuplicates = noDuplicates;
        PairWithTheFirstRun(main);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must
        // return the count.
        EXPECT_EQ(Run(main), TOstrelMain::TRunResult::Completed);
        return Rows(c, "SELECT count(*) FROM Plan")[0][0].AsInteger();
    };
    // The order matters: with the rule on, the one plan stays alone; with it off, a second is
    // added. Turned round, both counts would be 2.
    EXPECT_EQ(again(true), 1);
    EXPECT_EQ(again(false), 2);
}

// Two identical calendar plans of the old database both arrive, as two
// identical logs do: the duplicate rule compares a plan only with the plans
// the diary held before the run, never with one the run has just written.
TEST_F(PlansPasses, TwoIdenticalPlansOfTheOldDatabaseBothArrive)
{
    Row twin = calendar;
    // Nothing but the ID differs, so both plans agree in name, date and distance.
    twin[0] = 105;
    c.old.AddItems({columns, {twin}});
    {
        TOstrelMain first(c.Program());
        first.m_noDuplicates = true;
        ASSERT_EQ(Run(first), TOstrelMain::TRunResult::Completed);
    }
    EXPECT_EQ(Rows(c, "SELECT name, Date, Distance FROM Plan ORDER BY ID"),
              (std::vector<Row>{{"Calendar", 39449.5, 8000.0}, {"Calendar", 39449.5, 8000.0}}));
    // A second run with the rule finds both in the diary: nothing more.
    TOstrelMain again(c.Program());
    again.m_noDuplicates = true;
    PairWithTheFirstRun(again);
    ASSERT_EQ(Run(again), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(Rows(c, "SELECT count(*) FROM Plan")[0][0], V(2));
}

} // namespace
} // namespace Vaskel::Converter
