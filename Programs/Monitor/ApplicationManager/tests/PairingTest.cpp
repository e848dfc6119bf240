// How athletes move between the offered choices and the paired list as
// belts are heard, paired in the dialog, edited and deleted; each script
// checks the events the belt side and the windows receive.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;
using Vaskel::SwToolkit::Testing::LogCapture;
namespace fs = std::filesystem;
using Choices = std::vector<std::pair<int, std::string>>;

// The event lives only for this call. The tests look at the results straight after it, so they
// rely on observers having run inside Notify.
template <class T>
void Publish(const T& record)
{
    Event<T> event(record);
    Event<T>::Publisher().Notify(event);
}

// The belt manager and the windows as far as pairing reaches them: belts in
// `heardFree` are heard without an athlete, so asking for one pairs it.
struct Trace {
    void OnNotLinked(const BeltNotLinkedEvent& e) { Add("not linked", e.Value().BeltId); }
    void OnLinked(const BeltLinkedEvent& e) { Add("linked", e.Value().BeltId); }
    void OnVisible(const AthleteVisibleEvent& e)
    {
        Add(e.Value().Visible ? "visible" : "hidden", e.Value().AthleteId);
    }
    void OnBeltModel(const UpdateAthleteBeltModelEvent& e)
    {
        Add("hr of " + std::to_string(e.Value().AthleteId) + " from belt", e.Value().BeltId);
    }
    void OnBelt(const UpdateAthleteBeltEvent& e)
    {
        Add("belt of " + std::to_string(e.Value().AthleteId) + " is", e.Value().BeltId);
    }
    // Erasing from the set answers the question and uses the belt up, so a second request for the
    // same belt finds nothing. The pairing is published from inside the handler, before the answer
    // is written, which is why "hr of 2 from belt 20" follows "found? 20" in the trace. For an
    // unknown belt the asker's flag is left as it was.
    void OnFound(const IsBeltFoundEvent& e)
    {
        Add("found?", e.Value().BeltId);
        if (heardFree.erase(e.Value().BeltId)) {
            Publish(IsBeltPairedData{e.Value().BeltId});
            *e.Value().Found = true;
        }
    }
    // Events are kept as text in order of arrival, so one comparison checks kind, id and order
    // together.
    void Add(const std::string& what, int id) { events.push_back(what + " " + std::to_string(id)); }

    std::set<int> heardFree;
    std::vector<std::string> events;
    // The proxies hold the address of this object, so a Trace must not be copied or moved. Being
    // declared after the two containers, they are destroyed before them.
    TValueEventObserverProxy<Trace, BeltNotLinkedEvent> p1{this, &Trace::OnNotLinked};
    TValueEventObserverProxy<Trace, BeltLinkedEvent> p2{this, &Trace::OnLinked};
    TValueEventObserverProxy<Trace, AthleteVisibleEvent> p3{this, &Trace::OnVisible};
    TValueEventObserverProxy<Trace, UpdateAthleteBeltModelEvent> p4{this, &Trace::OnBeltModel};
    TValueEventObserverProxy<Trace, UpdateAthleteBeltEvent> p5{this, &Trace::OnBelt};
    TValueEventObserverProxy<Trace, IsBeltFoundEvent> p6{this, &Trace::OnFound};
};

AthleteData AthleteWithBelt(const char* name, int belt)
{
    AthleteData athlete;
    std::strncpy(athlete.Name, name, sizeof athlete.Name - 1);
    athlete.MaxHr = 190;
    athlete.BeltId = belt;
    return athlete;
}

// A coach file of its own in a fresh folder, with two monitor athletes:
// 1 Ann on belt 12 and 2 Bob on belt 17, both offered.
struct Coach {
    // The process id and the name keep test programs and cases running side by side apart. The
    // folder is emptied first because athletes left over in it would shift the ids 1 and 2 the
    // tests count on.
    explicit Coach(const std::string& name)
        : folder(fs::temp_directory_path() / ("pairing-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        manager.SetApplicationFolder(folder.string());
        manager.LoadManagerFile("");
        // Adding an athlete causes none of the events that Trace records, so a test can compare
        // the trace from its first step without clearing it.
        Publish(AddNewAthleteData{AthleteWithBelt("Ann", 12)});
        Publish(AddNewAthleteData{AthleteWithBelt("Bob", 17)});
    }
    ~Coach() { fs::remove_all(folder); }

    std::vector<std::pair<int, std::string>> Paired()
    {
        std::vector<std::pair<int, std::string>> paired;
        for (const AthleteData& a : manager.pairedAthletes.GetValue())
            paired.emplace_back(a.BeltId, a.Name);
        return paired;
    }
    // The record is built afresh, so an edit carries only the id, the name, the belt and the
    // maximum heart rate of 190. The event points at the local record, which is valid only until
    // Publish returns.
    void Save(int athleteId, const char* name, int belt)
    {
        AthleteData edited = AthleteWithBelt(name, belt);
        edited.AthleteId = athleteId;
        Publish(SaveAthleteData{&edited});
    }

    // The folder path comes first, because the constructor needs it for the manager. The trace
    // comes last and so stops listening before the manager is destroyed.
    fs::path folder;
    ApplicationManagerImp manager;
    Trace trace;
};

class PairingTest : public testing::Test {
protected:
    // The running test's name gives each test its own folder. The two references below bind to
    // members of this object, so it has to stay declared before them.
    Coach coach{testing::UnitTest::GetInstance()->current_test_info()->name()};
    ApplicationManagerImp& manager = coach.manager;
    Trace& trace = coach.trace;
};

TEST_F(PairingTest, NewAthletesAreOfferedAndChosenAndHeardBeltsPairThemOnce)
{
    // The athletes are numbered 1 and 2 in the order they were added, and the newest becomes the
    // chosen one: id 2, which is index 1 in the choices.
    EXPECT_EQ(manager.athleteChoices.GetValue(), (Choices{{1, "Ann"}, {2, "Bob"}}));
    EXPECT_EQ(manager.chosenAthleteId.GetValue(), 2);
    EXPECT_EQ(manager.assignAthleteSelection.GetSelection(), 1);

    // Belt 17 is Bob's and moves him to the paired list, while 30 has no athlete and is reported
    // as not linked. The repeated 17 sends his heart rate source again but must not add a second
    // row for him.
    Publish(IsBeltPairedData{17});
    Publish(IsBeltPairedData{30});
    Publish(IsBeltPairedData{17});   // heard again after a silence
    EXPECT_EQ(trace.events, (std::vector<std::string>{"hr of 2 from belt 17", "not linked 30", "hr of 2 from belt 17"}));
    EXPECT_EQ(coach.Paired(), (std::vector<std::pair<int, std::string>>{{17, "Bob"}}));
    EXPECT_EQ(manager.athleteChoices.GetValue(), (Choices{{1, "Ann"}}));
}

// A plain test without the fixture, because each case needs a fresh coach of its own.
TEST(Pairing, EditingAPairedAthlete)
{
    struct Case {
        const char* name;
        const char* newName;
        int newBelt;
        std::vector<std::string> events;
        std::vector<std::pair<int, std::string>> paired;
        Choices choices;
    };
    // Each case starts with Bob paired on belt 17 and Ann offered. On a change to another belt the
    // old one is released before the new one is asked for. If the new one is not heard, Bob is
    // hidden and offered again.
    const Case cases[] = {
        {"name only", "Robert", 17, {}, {{17, "Robert"}}, {{1, "Ann"}}},
        {"belt to none", "Bob", 0, {"hidden 2", "not linked 17"}, {}, {{1, "Ann"}, {2, "Bob"}}},
        {"to a heard free belt",
         "Bob",
         20,
         {"not linked 17", "found? 20", "hr of 2 from belt 20"},
         {{20, "Bob"}},
         {{1, "Ann"}}},
        {"to a belt not heard", "Bob", 21, {"not linked 17", "found? 21", "hidden 2"}, {}, {{1, "Ann"}, {2, "Bob"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case, 0 to 3, names the folder, so the spaces in the case names stay
        // out of the path.
        Coach coach(std::string("edit-") + std::to_string(&c - cases));
        Publish(IsBeltPairedData{17});
        // Only belt 20 can be found, so the case with 21 takes the path of a belt not heard.
        // Clearing the trace drops the events of the pairing above.
        coach.trace.heardFree = {20};
        coach.trace.events.clear();

        coach.Save(2, c.newName, c.newBelt);
        EXPECT_EQ(coach.trace.events, c.events);
        EXPECT_EQ(coach.Paired(), c.paired);
        EXPECT_EQ(coach.manager.athleteChoices.GetValue(), c.choices);
    }
}

TEST_F(PairingTest, AnOfferedAthleteWhoseBeltGoesToNoneIsNotOfferedTwice)
{
    // The capture has to exist before the save, since the text looked for is written during it.
    LogCapture log;
    coach.Save(1, "Ann", 0);   // belt 12 was never heard
    EXPECT_EQ(trace.events, (std::vector<std::string>{"hidden 1", "not linked 12"}));
    EXPECT_EQ(manager.athleteChoices.GetValue(), (Choices{{1, "Ann"}, {2, "Bob"}}));
    // Ann was among the unpaired athletes already, so the manager's check for that fails and is
    // logged, while the choices still hold her once.
    EXPECT_NE(log.Text().find("found == unPaired.end()"), std::string::npos);
}

TEST_F(PairingTest, PairingInTheDialog)
{
    // A belt heard without an athlete is given to Ann.
    manager.assignBelt.SetValue(30);
    // Publishing PairBeltData names neither belt nor athlete: the manager takes both from these
    // two models, so they are set first.
    manager.chosenAthleteId.SetValue(1);
    Publish(PairBeltData{});
    EXPECT_EQ(trace.events, (std::vector<std::string>{"belt of 1 is 30", "linked 30", "hr of 1 from belt 30"}));
    EXPECT_EQ(coach.Paired(), (std::vector<std::pair<int, std::string>>{{30, "Ann"}}));
    EXPECT_EQ(manager.athleteChoices.GetValue(), (Choices{{2, "Bob"}}));
    // Pairing clears the choice, so a second confirmation cannot pair the same athlete again by
    // accident.
    EXPECT_EQ(manager.chosenAthleteId.GetValue(), 0);
    // Ann's stored record has changed from belt 12 to 30, not just the paired list. As 12 was
    // never heard, no event releases it.
    EXPECT_EQ(manager.monitorAthletes.GetValue().front().BeltId, 30);

    // No athlete chosen, or one that does not exist: only the dialog's answer.
    for (int chosen : {0, 99}) {
        // The belt model still holds 30 from above, so the dialog's answer names 30 for the ids 0
        // and 99 as well. The missing "linked" and "hr of" lines show that nothing was paired.
        trace.events.clear();
        manager.chosenAthleteId.SetValue(chosen);
        Publish(PairBeltData{});
        EXPECT_EQ(trace.events, std::vector<std::string>{"belt of " + std::to_string(chosen) + " is 30"});
    }
}

TEST_F(PairingTest, DeletingAnAthleteFreesItsBelt)
{
    Publish(IsBeltPairedData{17});
    trace.events.clear();
    // Unlike an edit to no belt, deletion does not put Bob back among the choices: his belt is
    // released and Ann alone remains.
    Publish(DeleteAthleteData{2});
    EXPECT_EQ(trace.events, std::vector<std::string>{"not linked 17"});
    EXPECT_TRUE(coach.Paired().empty());
    EXPECT_EQ(manager.athleteChoices.GetValue(), (Choices{{1, "Ann"}}));

    Publish(AddNewAthleteData{AthleteWithBelt("Cy", 0)});   // athlete 3: the counter never goes back
    trace.events.clear();
    // Cy has belt 0, which means none, so there is no belt to release and the trace stays empty.
    Publish(DeleteAthleteData{3});
    EXPECT_TRUE(trace.events.empty());
    EXPECT_EQ(manager.monitorAthletes.GetValue().size(), 1u);
}

TEST_F(PairingTest, TheDiarysAnswerAndMonitoringOnlyAreSavedAtOnce)
{
    // The first event gives Bob the diary's id 501, which moves him from the monitor's athletes to
    // the manager's. The second then has to find him there by his unchanged id 2.
    Publish(SetAthleteToManagerData{2, 501});
    Publish(SetMonitoringOnlyData{2, true});

    // A second manager on the same folder reads what the first one saved.
    ApplicationManagerImp reader;
    // The first manager is still alive and was never told to save, so whatever is read here was
    // written by the two events themselves.
    reader.SetApplicationFolder(coach.folder.string());
    reader.LoadManagerFile("");
    ASSERT_EQ(reader.managerAthletes.GetValue().size(), 1u);
    const AthleteData bob = reader.managerAthletes.GetValue().front();
    EXPECT_EQ(bob.AthleteId, 2);
    EXPECT_EQ(bob.ManagerAthleteId, 501);
    EXPECT_EQ(bob.BeltId, 17);
    EXPECT_EQ(bob.MonitoringOnly, 1);
    ASSERT_EQ(reader.monitorAthletes.GetValue().size(), 1u);
    EXPECT_STREQ(reader.monitorAthletes.GetValue().front().Name, "Ann");
}

} // namespace
