// Needs the dataset layer: built into swtoolkit_tests once its CMake entry
// has TEST_DEPS db (db links swtoolkit, so swtoolkit itself must not).
#include "Common/BoundModels/ConfigureEpocLevels.h"

#include "Common/BoundModels/tests/TempTrainingDatabase.h"
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOTable.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace Vaskel::Models::Athlete {
namespace {

using ModelToolkit::ReadText;

// A Plan table of two plans.
class ConfigureEpocLevelsTest : public Testing::TempTrainingDatabase {
protected:
    void SetUp() override
    {
        // The base class opens the connection here, so this must come before the first Execute.
        TempTrainingDatabase::SetUp();
        connection.Execute("CREATE TABLE Plan (ID INTEGER PRIMARY KEY, EpocLevel1 INTEGER, EpocLevel2 INTEGER, "
                           "EpocLevel3 INTEGER, EpocLevel4 INTEGER)");
        // The eight level values of the two rows are all different, so a read from the wrong row
        // or column cannot pass by chance.
        connection.Execute("INSERT INTO Plan VALUES (7, 11, 45, 33, 44)");
        connection.Execute("INSERT INTO Plan VALUES (8, 10, 20, 30, 40)");
        plans.Open();
    }

    // Undoes the set-up from the outside in: models off the holder, then the table closed, then
    // the connection closed and its folder removed by the base class.
    void TearDown() override
    {
        // The process-wide holder must not keep models over a closed table.
        for (int level = 1; level <= SEpocLevels::Levels; ++level) {
            SEpocLevels::Instance().Text(level).SetModel(nullptr, false);
            SEpocLevels::Instance().Value(level).SetModel(nullptr, false);
        }
        plans.Close();
        TempTrainingDatabase::TearDown();
    }

    // Taking the address of the base's connection is fine here because bases are constructed
    // before members. The table is opened later, in SetUp, once Plan exists.
    Db::TADOTable plans{&connection, "Plan"};
};

TEST_F(ConfigureEpocLevelsTest, LevelsReadThePlansRow)
{
    ConfigureEpocLevels(&plans, 7);
    SEpocLevels& levels = SEpocLevels::Instance();
    EXPECT_EQ(levels.Value(2).GetValue(), 45);
    EXPECT_EQ(ReadText(levels.Text(2)), "45");
    EXPECT_EQ(levels.Value(4).GetValue(), 44);
}

TEST_F(ConfigureEpocLevelsTest, WritingATextPostsTheColumn)
{
    ConfigureEpocLevels(&plans, 7);
    SEpocLevels::Instance().Text(3).SetText("50");
    // Nothing is posted explicitly after SetText, so the write itself must have stored 50 in place
    // of 33. Plan 8 keeping its 30 shows that the row was picked by ID.
    EXPECT_EQ(plans.Lookup("ID", 7, "EpocLevel3").AsInteger(), 50);
    EXPECT_EQ(plans.Lookup("ID", 8, "EpocLevel3").AsInteger(), 30);
}

TEST_F(ConfigureEpocLevelsTest, RebindingToAnotherPlanNotifiesAllEightModels)
{
    ConfigureEpocLevels(&plans, 7);
    SEpocLevels& levels = SEpocLevels::Instance();
    Testing::NotificationLog log;
    Testing::TEventRecorder<const ModelToolkit::IValueModel<int>::Event&> value("value", log);
    Testing::TEventRecorder<const ModelToolkit::ITextModel::Event&> text("text", log);
    // Subscribing after the first configuration keeps its notifications out of the log, which then
    // holds those of the switch to plan 8.
    for (int level = 1; level <= 4; ++level) {
        levels.Value(level).Subscribe(&value);
        levels.Text(level).Subscribe(&text);
    }
    ConfigureEpocLevels(&plans, 8);
    // The recorders are locals but the models belong to the process-wide holder, so they must be
    // taken off before the test returns.
    for (int level = 1; level <= 4; ++level) {
        levels.Value(level).Unsubscribe(&value);
        levels.Text(level).Unsubscribe(&text);
    }
    // One recorder serves four models, so these are totals over the levels. The text count is a
    // lower bound because one rebind can notify a text model more than once.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& n) { return n.observer == "value"; }), 4);
    EXPECT_GE(std::count_if(log.begin(), log.end(), [](const auto& n) { return n.observer == "text"; }), 4);
    EXPECT_EQ(ReadText(levels.Text(1)), "10");
    EXPECT_EQ(levels.Value(4).GetValue(), 40);
}

} // namespace
} // namespace Vaskel::Models::Athlete
