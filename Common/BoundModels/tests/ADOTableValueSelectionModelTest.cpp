// Needs the dataset layer: built into swtoolkit_tests once its CMake entry
// has TEST_DEPS db (db links swtoolkit, so swtoolkit itself must not).
#include "Common/BoundModels/ADOTableValueSelectionModel.h"

#include "Common/BoundModels/tests/TempTrainingDatabase.h"
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {
namespace {

// Keeps one entry per notification, so the size of the vector counts the calls and each element
// holds the ListChanged flag of its event.
class Recorder : public ISelectionModel::Observer {
public:
    void Notify(const ISelectionModel::Event& event) override { listChanged.push_back(event.ListChanged); }
    std::vector<bool> listChanged;
};

// People with their chosen activity, and the activities.
class ADOTableValueSelectionModelTest : public Testing::TempTrainingDatabase {
protected:
    static constexpr const char* ActivitySql = "SELECT ID, Name FROM Activity ORDER BY ID";

    void SetUp() override
    {
        TempTrainingDatabase::SetUp();
        connection.Execute("CREATE TABLE Coach (ID INTEGER PRIMARY KEY, ActivityId INTEGER)");
        connection.Execute("CREATE TABLE Activity (ID INTEGER PRIMARY KEY, Name VARCHAR(50))");
        // The three rows cover the cases of Synchronise: an id found among the activities, a Null
        // column, and 99, which no activity has.
        connection.Execute("INSERT INTO Coach VALUES (1, 20), (2, NULL), (3, 99)");
        connection.Execute("INSERT INTO Activity VALUES (10, 'Walk'), (20, 'Run'), (30, 'Ride')");
        coaches.Open();
    }

    void TearDown() override
    {
        query.Close();
        coaches.Close();
        TempTrainingDatabase::TearDown();
    }

    // Looks the column up in the table and not through the model, so a test sees what was really
    // posted to the row.
    int Stored(int coach) { return coaches.Lookup("ID", coach, "ActivityId").AsInteger(); }

    Db::TADOTable coaches{&connection, "Coach"};
    Db::TADOQuery query{&connection};
};

TEST_F(ADOTableValueSelectionModelTest, ItemsFromTheQueryAndTheSelectionFromTheRow)
{
    TADOTableValueSelectionModel<int> model(&query, ActivitySql, &coaches, "ActivityId", "ID", 1);
    EXPECT_EQ(model.GetCount(), 3);
    // Row 1 stores 20, and the ids arrive ordered as 10, 20, 30, so the match is at index 1.
    EXPECT_EQ(model.GetSelection(), 1);
    EXPECT_EQ(ReadItemText(model, 1), "Run");
}

TEST_F(ADOTableValueSelectionModelTest, NullOrUnknownIdLeavesNothingSelected)
{
    // Each model ends at the initial -1 by another path: a Null column stops Synchronise before
    // its search, 99 is searched for without a match, and key 42 has no row to read.
    TADOTableValueSelectionModel<int> nullRow(&query, ActivitySql, &coaches, "ActivityId", "ID", 2);
    TADOTableValueSelectionModel<int> unknownId(&query, ActivitySql, &coaches, "ActivityId", "ID", 3);
    TADOTableValueSelectionModel<int> missingRow(&query, ActivitySql, &coaches, "ActivityId", "ID", 42);
    EXPECT_EQ(nullRow.GetSelection(), -1);
    EXPECT_EQ(unknownId.GetSelection(), -1);
    EXPECT_EQ(missingRow.GetSelection(), -1);
}

TEST_F(ADOTableValueSelectionModelTest, ChoosingWritesTheIdAndAlwaysNotifies)
{
    TADOTableValueSelectionModel<int> model(&query, ActivitySql, &coaches, "ActivityId", "ID", 1);
    Recorder recorder;
    // Subscribed after construction, because the constructor already selects the stored item and
    // publishes that.
    model.Subscribe(&recorder);

    struct Step {
        int index;
        int selection;
        int stored;
        std::size_t notifications;
    };
    const Step steps[] = {
        {2, 2, 30, 1},
        {2, 2, 30, 1},    // already selected: written and notified again
        {3, 2, 30, 0},    // beyond the items
        {-1, 2, 30, 0},   // negative: nothing
    };
    for (const Step& s : steps) {
        recorder.listChanged.clear();
        model.SetSelection(s.index);
        EXPECT_EQ(model.GetSelection(), s.selection) << s.index;
        EXPECT_EQ(Stored(1), s.stored) << s.index;
        // Compares count and content at once: SetSelection publishes with false, so one accepted
        // choice must give exactly {false}.
        EXPECT_EQ(recorder.listChanged, std::vector<bool>(s.notifications, false)) << s.index;
    }
    // SetSelection disables the table's controls while it writes; they must be enabled again
    // afterwards.
    EXPECT_FALSE(coaches.ControlsDisabled());
    model.Unsubscribe(&recorder);
}

TEST_F(ADOTableValueSelectionModelTest, DuplicateIdsSelectTheLast)
{
    using Pair = TADOTableValueSelectionModel<int>::Pair;
    TADOTableValueSelectionModel<int> model(std::vector<Pair>{{20, "Run"}, {10, "Walk"}, {20, "Jog"}}, &coaches,
                                            "ActivityId", "ID", 1);
    // The row holds 20, which items 0 and 2 share; the search runs on after its first match, so
    // index 2 wins.
    EXPECT_EQ(model.GetSelection(), 2);
    EXPECT_EQ(ReadItemText(model, 2), "Jog");
}

TEST_F(ADOTableValueSelectionModelTest, ValueChangeReloadsAndAnEmptyQueryKeepsTheIndex)
{
    TValueModel<int> trigger;
    TADOTableValueSelectionModel<int> model(&query, ActivitySql, &coaches, "ActivityId", "ID", 1);
    trigger.Subscribe(&model);
    Recorder recorder;
    model.Subscribe(&recorder);

    connection.Execute("INSERT INTO Activity VALUES (5, 'Swim')");
    // The number is irrelevant: the model reacts to the change itself by running the query again.
    trigger.SetValue(1);
    EXPECT_EQ(model.GetCount(), 4);
    EXPECT_EQ(model.GetSelection(), 2);   // Run moved down one place
    // Synchronise publishes through SetSelection, then OnValueChanged sees the index go from 1 to
    // 2 and publishes again.
    EXPECT_EQ(recorder.listChanged.size(), 2u);   // the rewrite, then the move

    connection.Execute("DELETE FROM Activity");
    trigger.SetValue(2);
    EXPECT_EQ(model.GetCount(), 0);
    // With no item left to match 20, the index stays at 2 although the count is 0, so a caller
    // must check it against GetCount.
    EXPECT_EQ(model.GetSelection(), 2);
    EXPECT_EQ(ReadItemText(model, 2), "");
    // Locals are destroyed in reverse order, recorder before model before trigger, so each
    // observer is detached while both ends still exist.
    model.Unsubscribe(&recorder);
    trigger.Unsubscribe(&model);
}

} // namespace
} // namespace Vaskel::ModelToolkit
