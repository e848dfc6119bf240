// Selecting, creating, saving and removing athletes, and the plugging of
// their live heart rate, against a real application manager.
#include "Programs/Monitor/AthleteManager/tests/AthleteTestSupport.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/tests/LogCapture.h"

namespace {

using namespace AthleteTest;
using Vaskel::SwToolkit::Testing::LogCapture;
using Strings = std::vector<std::string>;

// The manager starts with entries for athletes 1, 2 and 3, and the trace with no events, because
// the coach clears what its own setup published.
class AthleteManagerTest : public testing::Test {
protected:
    Coach coach;
    AthleteManagerImp manager{coach.Surroundings()};
    Trace& trace = coach.trace;

    // The create event has to come first: it makes -1 mean a fresh entry, where otherwise the
    // setters would edit the athlete selected before. Belt 0 stands for none. After the save the
    // new athlete is the current one.
    void CreateAndSave(const char* name, int belt)
    {
        Publish(CreateMonitorAthleteData{});
        manager.NameModel(-1).SetText(name);
        manager.MaxHrModel(-1).SetValue(185);
        manager.BeltIdModel(-1).SetValue(belt);
        Publish(SaveAthleteChangesData{});
    }
};

TEST_F(AthleteManagerTest, SelectionSetsTheEditFlagsByWhoKnowsTheAthlete)
{
    struct Case {
        int id;
        bool existing, managerEdit, monitorEdit;
        int selected;
    };
    // The order matters: ids 0 and 99 have no entry, so they clear the flags while the selection
    // stays at 3 from the case before.
    const Case cases[] = {{1, true, false, true, 1}, {3, true, true, false, 3}, {0, false, false, false, 3},
                          {99, false, false, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Publish(AthleteChangedData{c.id});
        EXPECT_EQ(manager.EditExistingModel().GetValue(), c.existing);
        EXPECT_EQ(manager.ManagerEditEnabledModel().GetValue(), c.managerEdit);
        EXPECT_EQ(manager.MonitorEditEnabledModel().GetValue(), c.monitorEdit);
        EXPECT_EQ(manager.SelectedAthleteModel().GetValue(), c.selected);
    }
    // The edit target stays the last athlete selected.
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(manager.NameModel(-1)), "Cid");
}

TEST_F(AthleteManagerTest, SavingAnExistingAthletePublishesItsEditedRecord)
{
    Publish(AthleteChangedData{1});
    manager.NameModel(-1).SetText("Anna");
    manager.ZoneModel(3, -1).SetValue(150);
    AthleteData saved;
    struct Listener {
        // Copies the record while the event runs, since the event holds only a pointer to it.
        void On(const SaveAthleteToFileEvent& e) { *out = *e.Value().Athlete; }
        AthleteData* out;
        TValueEventObserverProxy<Listener, SaveAthleteToFileEvent> p{this, &Listener::On};
    } listener{&saved};
    Publish(SaveAthleteChangesData{});
    // The athlete manager publishes SaveAthleteData; this trace line comes from the file event
    // that follows it, so the change has passed through the application manager.
    EXPECT_EQ(trace.events, Strings{"save 1"});
    EXPECT_STREQ(saved.Name, "Anna");
    EXPECT_EQ(saved.HrZone3, 150);
    // The belt was not edited, yet it is in the record, because a save fills in the entry's belt,
    // name and heart rates together.
    EXPECT_EQ(saved.BeltId, 12);
    EXPECT_EQ(coach.application.monitorAthletes.GetValue()[0].HrZone3, 150);
}

TEST_F(AthleteManagerTest, ANewAthleteWithoutABeltIsAddedAndSelected)
{
    CreateAndSave("Dan", 0);
    EXPECT_EQ(trace.events, Strings{"add"});
    ASSERT_EQ(trace.added.size(), 1u);
    // The record leaves with id 0. The application manager numbers it, and 4 follows the coach's
    // three athletes.
    EXPECT_EQ(trace.added[0].AthleteId, 0);
    EXPECT_EQ(trace.added[0].ManagerAthleteId, 0);
    EXPECT_EQ(trace.added[0].MonitoringOnly, 1);
    EXPECT_STREQ(trace.added[0].Name, "Dan");
    EXPECT_EQ(manager.SelectedAthleteModel().GetValue(), 4);
    EXPECT_TRUE(manager.EditExistingModel().GetValue());
    EXPECT_TRUE(manager.MonitorEditEnabledModel().GetValue());
    // Read through the new id, so this is the entry made from the stored record and not the edit
    // entry.
    EXPECT_EQ(manager.MaxHrModel(4).GetValue(), 185);
}

TEST_F(AthleteManagerTest, ANewAthleteOnAHeardFreeBeltIsPluggedBeforeTheAssignmentWindowCloses)
{
    trace.heardFree = {300};
    coach.beltHr[300].SetValue(141);
    int hrAtClose = -1;
    // Reads the heart rate at the moment of closing. Had the pairing come later, this would see 0
    // instead of 141.
    trace.onClose = [&] { hrAtClose = manager.CurrentHrModel(4).GetValue(); };
    CreateAndSave("Dan", 300);
    EXPECT_EQ(trace.events, (Strings{"add", "found? 300", "close 300"}));
    EXPECT_EQ(hrAtClose, 141);
    // A later change of the belt's model shows up too, so the entry follows the model and does not
    // hold a copy.
    coach.beltHr[300].SetValue(150);
    EXPECT_EQ(manager.CurrentHrModel(4).GetValue(), 150);

    trace.events.clear();
    CreateAndSave("Eve", 301);   // not heard: no heart rate until paired
    EXPECT_EQ(trace.events, (Strings{"add", "found? 301", "close 301"}));
    EXPECT_EQ(manager.CurrentHrModel(5).GetValue(), 0);
}

TEST_F(AthleteManagerTest, RemovalIsForTheMonitorsOwnAthletesOnly)
{
    // Plugs Ann to her belt first, so that the 0 read after the removal comes from the null model
    // and not from a belt that was never connected.
    Publish(UpdateAthleteBeltModelData{1, 12});
    coach.beltHr[12].SetValue(120);
    ASSERT_EQ(manager.CurrentHrModel(1).GetValue(), 120);
    {
        LogCapture log;
        // 3 is refused because the diary has it, 42 because there is no such entry; only 42 leaves
        // the check line in the log.
        EXPECT_FALSE(manager.RemoveAthleteFunction().Call(3));
        EXPECT_FALSE(manager.RemoveAthleteFunction().Call(42));
        EXPECT_NE(log.Text().find("found != m_athleteModelsMap.end()"), std::string::npos);
    }
    EXPECT_TRUE(trace.events.empty());
    EXPECT_TRUE(manager.RemoveAthleteFunction().Call(1));
    // Hidden comes before deleted, the order in which DropAthlete publishes.
    EXPECT_EQ(trace.events, (Strings{"hidden 1", "delete 1"}));
    EXPECT_EQ(coach.IdsOf(coach.application.monitorAthletes.GetValue()), std::vector<int>{2});
    EXPECT_EQ(manager.CurrentHrModel(1).GetValue(), 0);
    EXPECT_EQ(manager.EntryOf(1), nullptr);
}

TEST_F(AthleteManagerTest, AnAthleteTheDiaryNoLongerHasLeavesEveryList)
{
    // Cid (3) went to the diary, which has since deleted Cid.
    ASSERT_EQ(coach.IdsOf(coach.application.managerAthletes.GetValue()), std::vector<int>{3});
    Publish(AthleteLeftDiaryData{42});   // none of the monitor's: nothing happens
    EXPECT_TRUE(trace.events.empty());
    // The athlete manager only announces the deletion; the application manager takes Cid off its
    // list in answer.
    Publish(AthleteLeftDiaryData{3});
    EXPECT_EQ(trace.events, (Strings{"hidden 3", "delete 3"}));
    EXPECT_TRUE(coach.application.managerAthletes.GetValue().empty());
    EXPECT_EQ(coach.IdsOf(coach.application.monitorAthletes.GetValue()), (std::vector<int>{1, 2}));
    EXPECT_EQ(manager.EntryOf(3), nullptr);
}

TEST_F(AthleteManagerTest, UnknownIdsGiveInertModels)
{
    LogCapture log;
    auto& maxHr = manager.MaxHrModel(42);
    // The write is ignored, so the shared null model still reads 0 for the next unknown id.
    maxHr.SetValue(150);
    EXPECT_EQ(maxHr.GetValue(), 0);
    EXPECT_NE(log.Text().find("VERIFY(found != m_athleteModelsMap.end())"), std::string::npos);
    // The name and heart rate accessors must add nothing to the log, unlike MaxHrModel above.
    const std::string before = log.Text();
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(manager.NameModel(42)), "");
    EXPECT_EQ(manager.CurrentHrModel(-1).GetValue(), 0);
    EXPECT_EQ(log.Text(), before);
}

TEST_F(AthleteManagerTest, AnAssignedBeltReachesTheEntryAndResetUnplugsAllButTheEditEntry)
{
    // The belt goes to the entry before the model event, which plugs whatever belt the entry
    // holds. Cid already has 17, so the model event alone is enough for him.
    Publish(UpdateAthleteBeltData{2, 40});
    EXPECT_EQ(manager.BeltIdModel(2).GetValue(), 40);
    Publish(UpdateAthleteBeltModelData{2, 40});
    Publish(UpdateAthleteBeltModelData{3, 17});
    coach.beltHr[40].SetValue(90);
    coach.beltHr[17].SetValue(95);
    EXPECT_EQ(manager.CurrentHrModel(2).GetValue(), 90);
    Publish(resetAthleteHrModelData{true});
    EXPECT_EQ(manager.CurrentHrModel(2).GetValue(), 0);
    EXPECT_EQ(manager.CurrentHrModel(3).GetValue(), 0);
}

TEST_F(AthleteManagerTest, ASaveWhoseAthleteIsGoneWritesItsTraceAndPublishesNothing)
{
    Publish(AthleteChangedData{2});
    // The current id stays 2 after the removal, so the save takes the path for stored athletes,
    // finds no entry and stops. Clearing the events drops the removal's own "hidden 2" and "delete
    // 2".
    ASSERT_TRUE(manager.RemoveAthlete(2));
    trace.events.clear();
    LogCapture log;
    Publish(SaveAthleteChangesData{});
    EXPECT_TRUE(trace.events.empty());
    EXPECT_NE(log.Text().find("Saving athlete data failed 2\n"), std::string::npos);
}

} // namespace
