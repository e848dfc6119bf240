// The view state: session and lap commands, the row lists, the receiver's
// reports carried to the user-interface thread, and the stored view
// settings.
#include "Programs/Monitor/PresentationManager/PresentationManagerImp.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;
namespace Model = Vaskel::ModelToolkit;
using Strings = std::vector<std::string>;

// Notifies on the calling thread, so a test that calls it from another thread stands in for the
// receiver.
template <class T>
void Publish(const T& record)
{
    Event<T> event(record);
    Event<T>::Publisher().Notify(event);
}

// Listens from construction on and flattens each event to one string, so the order across event
// types can be compared in a single list.
struct Heard {
    void OnStart(const StartSessionEvent&) { events.push_back("start"); }
    void OnPause(const SessionPausedEvent& e) { events.push_back(e.Value().Paused ? "paused" : "resumed"); }
    void OnStop(const StopSessionEvent&) { events.push_back("stop"); }
    void OnLap(const SetLapEvent& e)
    {
        char colour[16];
        // Padded to six digits, so 0x0000F2 reads 0000F2.
        std::snprintf(colour, sizeof colour, "%06X", unsigned(e.Value().Color));
        events.push_back(std::string("lap ") + colour + " " + e.Value().Text);
    }
    void OnRow(const TreeListDataEvent& e)
    {
        // Athlete rows are shown by athlete id and belt rows by belt id, with a name only where
        // there is one: "+ 1 Ann" but "+ 301".
        const TreeListData& row = *e.Value()->Row;
        events.push_back((e.Value()->Remove ? "- " : "+ ") + std::to_string(row.Kind == 0 ? row.AthleteId : row.BeltId) +
                         (row.Name.empty() ? "" : " " + row.Name));
    }
    void OnProgress(const ProgressBarEvent& e)
    {
        events.push_back(e.Value().Show ? "show progress" : "hide progress");
        threads.push_back(std::this_thread::get_id());
    }

    Strings events;
    std::vector<std::thread::id> threads;
    TValueEventObserverProxy<Heard, StartSessionEvent> p1{this, &Heard::OnStart};
    TValueEventObserverProxy<Heard, SessionPausedEvent> p2{this, &Heard::OnPause};
    TValueEventObserverProxy<Heard, StopSessionEvent> p3{this, &Heard::OnStop};
    TValueEventObserverProxy<Heard, SetLapEvent> p4{this, &Heard::OnLap};
    TValueEventObserverProxy<Heard, TreeListDataEvent> p5{this, &Heard::OnRow};
    TValueEventObserverProxy<Heard, ProgressBarEvent> p6{this, &Heard::OnProgress};
};

// Every value an int model takes while it is watched.
struct Values : Model::IValueModel<int>::Observer {
    explicit Values(Model::IValueModel<int>& model) : model(model) { model.Subscribe(this); }
    ~Values() { model.Unsubscribe(this); }
    void Notify(const Model::IValueModel<int>::Event& e) override { values.push_back(e.Model->GetValue()); }
    Model::IValueModel<int>& model;
    std::vector<int> values;
};

// The coach file's settings and the lists as plain models.
struct Sources {
    explicit Sources(int storedMode = 1) : hrShowMode(storedMode) {}
    PresentationManagerImp::Sources Get()
    {
        PresentationManagerImp::Sources s;
        s.PairedAthletes = &paired;
        s.ActiveBelts = &belts;
        // Map entries keep their address as others are added, so the pointers handed out stay
        // valid. Belt keys are shifted by 1000, so belt 302 uses hr[1302] and does not share an
        // entry with a low athlete id.
        s.AthleteHr = [this](int id) { return &hr[id]; };
        s.BeltHr = [this](int id) { return &hr[1000 + id]; };
        s.HrShowMode = &hrShowMode;
        s.ShowColors = &showColors;
        s.ShowGeneralZones = &generalZones;
        s.SaveSettings = [this] { ++saves; };
        s.LapDescs = {&laps[0], &laps[1], &laps[2]};
        return s;
    }
    void SetPaired(std::vector<std::pair<int, const char*>> athletes)
    {
        std::vector<AthleteData> list;
        for (const auto& [id, name] : athletes) {
            AthleteData a;
            a.AthleteId = id;
            std::strncpy(a.Name, name, sizeof a.Name - 1);
            list.push_back(a);
        }
        paired.SetValue(list);
    }

    Model::TValueModel<std::vector<AthleteData>> paired;
    Model::TValueModel<std::vector<int>> belts;
    std::map<int, Model::TValueModel<int>> hr;
    Model::TValueModel<int> hrShowMode;
    Model::TValueModel<bool> showColors{true};
    Model::TValueModel<bool> generalZones{false};
    std::array<Model::TTextModel, 3> laps;
    int saves = 0;
};

// Members are built in this order and destroyed in reverse: heard listens before the manager
// exists, and the source models outlast it, as its destructor unsubscribes from them.
class PresentationTest : public testing::Test {
protected:
    Heard heard;
    Sources sources;
    PresentationManagerImp manager{sources.Get()};
};

TEST_F(PresentationTest, SessionButtonsPublishOnlyWhenTheSelectionMoves)
{
    auto& control = manager.SessionControlSelection();
    EXPECT_TRUE(manager.OpenSessionEnabledModel().GetValue());
    control.SetSelection(0);
    EXPECT_FALSE(manager.OpenSessionEnabledModel().GetValue());
    // Repeating a selection is no move and publishes nothing, so the six calls in this test give
    // four events.
    control.SetSelection(0);
    control.SetSelection(1);
    control.SetSelection(1);
    control.SetSelection(0);
    control.SetSelection(2);
    EXPECT_TRUE(manager.OpenSessionEnabledModel().GetValue());
    EXPECT_EQ(heard.events, (Strings{"start", "paused", "start", "stop"}));
}

TEST_F(PresentationTest, LapsCarryTheirDescriptionAndColour)
{
    sources.laps[0].SetText("Start");
    sources.laps[1].SetText("Sprint");
    // Longer than the manager's 512-byte buffer, which holds 511 characters and the terminator.
    sources.laps[2].SetText(std::string(600, 'x').c_str());
    std::vector<std::size_t> lengths;
    // The pointer out is declared before p, so it is set by the time p starts listening.
    struct Length {
        void On(const SetLapEvent& e) { out->push_back(std::strlen(e.Value().Text)); }
        std::vector<std::size_t>* out;
        TValueEventObserverProxy<Length, SetLapEvent> p{this, &Length::On};
    } length{&lengths};
    for (int lap = 1; lap <= 3; ++lap)
        manager.LapCommand(lap).Execute();
    EXPECT_EQ(heard.events[0], "lap 00DD00 Start");
    EXPECT_EQ(heard.events[1], "lap 0000F2 Sprint");
    EXPECT_EQ(heard.events[2].substr(0, 11), "lap FF0000 ");
    EXPECT_EQ(lengths, (std::vector<std::size_t>{5, 6, 511}));
}

TEST_F(PresentationTest, RowsFollowTheirListsAdditionsFirst)
{
    sources.SetPaired({{1, "Ann"}, {2, "Bob"}});
    // Athlete 2 is still present, so the row stays Bob although the list now says Bobby; the later
    // removal therefore reads "- 2 Bob".
    sources.SetPaired({{2, "Bobby"}, {3, "Cid"}});
    // Athlete 1 was removed and returns as a new row: rows 2, 3 become 2, 3, 1, and then 2 is
    // erased, leaving 3, 1.
    sources.SetPaired({{3, "Cid"}, {1, "Ann"}});
    EXPECT_EQ(heard.events, (Strings{"+ 1 Ann", "+ 2 Bob", "+ 3 Cid", "- 1 Ann", "+ 1 Ann", "- 2 Bob"}));
    ASSERT_EQ(manager.PairedAthletesTree().size(), 2u);
    EXPECT_EQ(manager.PairedAthletesTree()[1]->AthleteId, 1);
    EXPECT_EQ(manager.PairedAthletesTree()[0]->HrModel, &sources.hr[3]);

    heard.events.clear();
    sources.belts.SetValue({301, 302});
    sources.belts.SetValue({302});
    EXPECT_EQ(heard.events, (Strings{"+ 301", "+ 302", "- 301"}));
    EXPECT_EQ(manager.BeltsTree()[0]->Kind, -1);
    EXPECT_EQ(manager.BeltsTree()[0]->HrModel, &sources.hr[1302]);
}

TEST_F(PresentationTest, ReceiverReportsFromItsThreadApplyInOrderOnTheMainThread)
{
    // Posted functors go to the main-thread queue and wait there until the loop below runs them.
    Vaskel::Os::FunctorMgr::Instance().SetReceiver(&Vaskel::Os::MainThreadQueue::Instance(),
                                                   Vaskel::Os::FunctorMgr::FunctorMessage);
    // The models are watched only from here on, so the zeros set in the constructor are absent
    // from the expected lists.
    Values positions(manager.ProgressPositionModel());
    Values limits(manager.MaxMonitoredModel());
    Values states(manager.ConnectionStateModel());
    EXPECT_EQ(manager.MaxMonitoredModel().GetValue(), 0);
    std::thread receiver([] {
        for (int step = 1; step <= 3; ++step)
            Publish(OrbConnectionData{OrbConnectionData::Connecting, step, 20});
        Publish(OrbConfigData{1, false});
        Publish(OrbConfigData{0, false});
        Publish(OrbConfigData{1, true});
    });
    receiver.join();
    // All six reports are queued by now, yet nothing has been heard: the receiver's thread posted
    // them without applying them.
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(manager.ConnectionStateModel().GetValue(), 0);

    while (Vaskel::Os::FunctorMgr::Instance().ExecutePosted() > 0) {
    }
    EXPECT_EQ(positions.values, (std::vector<int>{1, 2, 3}));
    // The middle configuration has no receiver and leaves the limit alone, hence two limits but
    // three states.
    EXPECT_EQ(limits.values, (std::vector<int>{3, 999}));
    EXPECT_EQ(states.values, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(manager.ProgressMaximumModel().GetValue(), 20);
    EXPECT_EQ(Model::ReadText(manager.ProgressCaptionModel()), "Connecting to ORB");
    // Three connection steps each ask for the bar, and three configurations each hide it, whatever
    // their receiver count.
    EXPECT_EQ(heard.events,
              (Strings{"show progress", "show progress", "show progress", "hide progress", "hide progress", "hide progress"}));
    // The ids were taken in OnProgress, which runs on the thread that applied the report.
    for (std::thread::id id : heard.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Presentation, TheStoredViewModeIsShownAndWrittenBackOnlyWhenItMoves)
{
    struct Case {
        int stored;
        int selection;
        int savesAtStart;   // the two flags write back once each
        int storedAfter;
    };
    // Mode 1 equals the default, so only the flags save. Modes 0, 2 and -1 move the selection and
    // add a third save. Mode 3 lies outside the three choices: the selection stays 1 and the
    // stored 3 is left untouched.
    const Case cases[] = {{0, 0, 3, 0}, {1, 1, 2, 1}, {2, 2, 3, 2}, {3, 1, 2, 3}, {-1, -1, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Sources sources(c.stored);
        PresentationManagerImp manager(sources.Get());
        EXPECT_EQ(manager.ViewModeSelection().GetSelection(), c.selection);
        EXPECT_EQ(sources.saves, c.savesAtStart);
        EXPECT_EQ(sources.hrShowMode.GetValue(), c.storedAfter);
        EXPECT_TRUE(manager.ShowColorsModel().GetValue());
        // With a stored 2 this is no move, and the stored value is 2 already; in the other cases
        // the handler writes it.
        manager.ViewModeSelection().SetSelection(2);
        manager.GeneralZonesModel().SetValue(true);
        EXPECT_EQ(sources.hrShowMode.GetValue(), 2);
        EXPECT_TRUE(sources.generalZones.GetValue());
    }
}

} // namespace
