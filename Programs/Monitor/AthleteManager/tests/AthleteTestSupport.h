/*
 * Gives each test a small world driven by the same published events as the program. Coach fills a
 * real application manager by publishing, so the ids are the ones it assigns, and then clears the
 * setup's events. Trace listens to the shared publishers and writes down what happens, in order;
 * it can also answer the belt question. Tests build the athlete manager from Coach::Surroundings,
 * whose pointers and lambdas reach into the coach, so the coach must outlive the manager and stay
 * in place.
 */
#pragma once
// A coach file of its own with a real application manager, belts as plain
// models, the messages shown to the user and the events the athlete
// manager publishes, for the athlete tests.
#include "Programs/Monitor/AthleteManager/AthleteManagerImp.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace AthleteTest {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;
namespace fs = std::filesystem;

// The publisher is shared by all who listen for this record type. Tests check results right after
// the call, so they count on the observers having run when Notify returns.
template <class T>
void Publish(const T& record)
{
    Event<T> event(record);
    Event<T>::Publisher().Notify(event);
}

// The athlete id is left at its default, since the application manager assigns one when the record
// is added.
inline AthleteData Athlete(const char* name, int belt, int managerId = 0)
{
    AthleteData athlete;
    // Fills what a short name leaves over with zeros and does not touch the last byte of the
    // array.
    std::strncpy(athlete.Name, name, sizeof athlete.Name - 1);
    athlete.MaxHr = 190;
    athlete.BeltId = belt;
    athlete.ManagerAthleteId = managerId;
    athlete.HrZone1 = 100;
    athlete.HrZone2 = 120;
    athlete.HrZone3 = 140;
    athlete.HrZone4 = 160;
    athlete.HrZone5 = 180;
    return athlete;
}

// What the user is told and what the athlete manager publishes, in order.
// Belts in `heardFree` are heard and free: asking for one pairs it.
struct Trace {
    void OnMessage(const ShowErrorMessageEvent& e) { messages.push_back(e.Value().Message); }
    void OnAdd(const AddNewAthleteEvent& e)
    {
        added.push_back(e.Value().Athlete);
        events.push_back("add");
    }
    void OnFound(const IsBeltFoundEvent& e)
    {
        events.push_back("found? " + std::to_string(e.Value().BeltId));
        // erase returns how many it removed, so one call both tests for the belt and takes it out:
        // 300 is paired on the first question and counts as not heard on a second.
        if (heardFree.erase(e.Value().BeltId)) {
            // Published from within the question, so the pairing is done before the asker goes on
            // to close the window.
            Publish(IsBeltPairedData{e.Value().BeltId});
            *e.Value().Found = true;
        }
    }
    void OnClose(const CloseAssignBeltWindowEvent& e)
    {
        events.push_back("close " + std::to_string(e.Value().BeltId));
        // Tests that set no callback leave this empty, and calling an empty std::function throws.
        if (onClose)
            onClose();
    }
    void OnVisible(const AthleteVisibleEvent& e)
    {
        events.push_back((e.Value().Visible ? "visible " : "hidden ") + std::to_string(e.Value().AthleteId));
    }
    void OnDelete(const DeleteAthleteEvent& e) { events.push_back("delete " + std::to_string(e.Value().AthleteId)); }
    void OnSave(const SaveAthleteToFileEvent& e)
    {
        events.push_back("save " + std::to_string(e.Value().Athlete->AthleteId));
    }

    std::set<int> heardFree;
    std::function<void()> onClose;
    std::vector<std::string> messages;
    std::vector<std::string> events;
    std::vector<AthleteData> added;
    // The proxies come after the containers they write to, so they are built last and destroyed
    // first.
    TValueEventObserverProxy<Trace, ShowErrorMessageEvent> p1{this, &Trace::OnMessage};
    TValueEventObserverProxy<Trace, AddNewAthleteEvent> p2{this, &Trace::OnAdd};
    TValueEventObserverProxy<Trace, IsBeltFoundEvent> p3{this, &Trace::OnFound};
    TValueEventObserverProxy<Trace, CloseAssignBeltWindowEvent> p4{this, &Trace::OnClose};
    TValueEventObserverProxy<Trace, AthleteVisibleEvent> p5{this, &Trace::OnVisible};
    TValueEventObserverProxy<Trace, DeleteAthleteEvent> p6{this, &Trace::OnDelete};
    TValueEventObserverProxy<Trace, SaveAthleteToFileEvent> p7{this, &Trace::OnSave};
};

// The coach's file holds two own athletes (1 Ann on belt 12, 2 Bob without
// a belt) and one of the diary's (3 Cid on belt 17, diary id 500).
class Coach {
public:
    // The process id and test name keep tests that run side by side in separate folders. The name
    // comes from the running test, so a Coach can be built only inside one.
    Coach()
        : folder(fs::temp_directory_path() /
                 ("athletes-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        application.SetApplicationFolder(folder.string());
        application.LoadManagerFile("");
        // The order of the adds fixes the ids 1, 2 and 3; the diary id below relies on Cid being
        // 3, and moves him to the diary's list.
        Publish(AddNewAthleteData{Athlete("Ann", 12)});
        Publish(AddNewAthleteData{Athlete("Bob", 0)});
        Publish(AddNewAthleteData{Athlete("Cid", 17)});
        Publish(SetAthleteToManagerData{3, 500});
        // Tests compare the whole event list, so the three adds above must not remain in it.
        trace.events.clear();
        trace.added.clear();
    }
    ~Coach() { fs::remove_all(folder); }

    AthleteManagerImp::Surroundings Surroundings()
    {
        AthleteManagerImp::Surroundings s;
        s.OwnAthletes = &application.monitorAthletes;
        s.DiaryAthletes = &application.managerAthletes;
        s.Shared.ValidateBelt = [this](int belt, int athlete) { return application.ValidateBeltIdFor(belt, athlete); };
        s.Shared.HrValidator = &application.hrValueValidator;
        s.Shared.YearOfBirthChoices = &application.yearOfBirthChoices;
        s.Shared.ActivityLevelChoices = &application.activityLevelChoices;
        // The first question for a belt creates its model. A std::map keeps references valid while
        // others are added, and the plugged entries depend on that.
        s.BeltHrModel = [this](int belt) -> Vaskel::ModelToolkit::IValueModel<int>& { return beltHr[belt]; };
        s.IsCorvane = &application.isCorvane;
        s.CoachId = &application.managerCoachId;
        // Keeps each message for the test to inspect and reports success.
        s.SendToDiary = [this](const ManagerMessage& message) {
            sent.push_back(message);
            return true;
        };
        return s;
    }

    std::vector<int> IdsOf(const std::vector<AthleteData>& list)
    {
        std::vector<int> ids;
        for (const AthleteData& a : list)
            ids.push_back(a.AthleteId);
        return ids;
    }

    fs::path folder;
    Trace trace;
    ApplicationManagerImp application;
    // Plugged entries observe these models, so the athlete manager has to go before the coach; the
    // fixtures declare it after the coach for that.
    std::map<int, Vaskel::ModelToolkit::TValueModel<int>> beltHr;
    std::vector<ManagerMessage> sent;
};

} // namespace AthleteTest
