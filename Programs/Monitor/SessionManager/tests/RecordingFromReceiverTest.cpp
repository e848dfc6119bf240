// A recording from a simulated team receiver: belts heard on the receiver's
// thread, athletes paired by the application side, Rec, two laps, a pause
// and Stop leave one log per shown athlete in the sessions folder; Discard
// removes them.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/BeltManager/BeltManagerImp.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "Programs/Monitor/BeltManager/tests/AnnouncedBelts.h"
#include "testing/SimulatedDevices/SimulatedAntStick.h"
#include "testing/TestSupport/OwnProcess.h"

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Vaskel::Monitor;
using SessionTest::Publish;
using Vaskel::Sorvik::HrBeltEvent;
using Vaskel::Testing::SimulatedAntStick;
using Vaskel::Testing::SimulatedBelt;
namespace fs = std::filesystem;

using AnnouncedBelts = Vaskel::Monitor::Testing::AnnouncedBelts;

// The receiver's threads, started by the belt manager, live until the
// process ends: the test has a process of its own.
TEST(RecordingFromReceiver, RecLapsPauseStopLeaveOneLogPerShownAthleteAndDiscardRemovesThem)
{
    if (Vaskel::Testing::RanInAProcessOfItsOwn())
        return;
    SessionTest::TempFolder folder;
    SimulatedAntStick receiver(978, "Vaskel Orb Team USB Receiver", 250);
    // The numbers 12 and 17 return as the athletes' belt numbers below; the pairing rests on that
    // match.
    for (std::uint16_t number : {12, 17})
        receiver.addTeamBelt(SimulatedBelt(number, 70, 140));
    AnnouncedBelts announced;
    ApplicationManagerImp application;
    application.SetApplicationFolder(folder.path.string());
    application.LoadManagerFile("");
    for (const auto& athlete : {SessionTest::Athlete(0, "Ann", 12), SessionTest::Athlete(0, "Bob", 17)})
        Publish<Event<AddNewAthleteData>>(AddNewAthleteData{athlete});
    BeltManagerImp belts;
    // Belts are heard on the receiver's thread, so the tick below has to wait for both: a tick
    // that came first would find no belt to pair, and the paired list read further down would be
    // short.
    ASSERT_TRUE(announced.WaitFor(2));
    auto& tick = HrMonTick::Instance();
    tick.Tick();   // pairs Ann and Bob with their belts

    // The callbacks hold references to the application, the belts and the tick, so the session
    // manager is declared after them and destroyed before them.
    SessionManagerImp sessions(SessionManagerImp::Surroundings{
        [&](int id, AthleteData& athlete) { return application.FindAthlete(id, athlete); },
        [&] { return application.SessionFolder(); },
        [] { return Vaskel::SwToolkit::time_type{2026, 12, 14, 9, 0, 0, 0}; },
        BeltSource{[&](int id) -> Vaskel::ModelToolkit::IValueModel<int>& { return belts.HrModelOf(id); },
                   [&](int id) { return belts.BeltOf(id); }},
        &tick.Model()});
    // Both athletes were added with id 0, so the ids to show are read back from the paired list
    // instead of being assumed.
    std::vector<int> ids;
    for (const AthleteData& athlete : application.pairedAthletes.GetValue())
        ids.push_back(athlete.AthleteId);
    ASSERT_EQ(ids.size(), 2u);
    for (int id : ids)
        Publish<AthleteVisibleEvent>(AthleteVisibleData{id, true});

    Publish<StartSessionEvent>(StartSessionData{});
    // Session seconds pass only through these calls, not by the clock: one tick is one second.
    auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i)
            tick.Tick();
    };
    ticks(4);
    Publish<SetLapEvent>(SetLapData{"one", 1});
    ticks(3);
    Publish<SessionPausedEvent>(SessionPausedData{true});
    // These five ticks fall in the pause and must not count: 4 + 3 + 2 = 9 recorded seconds, the
    // sample count and duration expected below.
    ticks(5);
    // Rec during a pause resumes the same session, so the logs and the count of 7 seconds carry
    // on. Lap two is set before another tick and falls at 7 s.
    Publish<StartSessionEvent>(StartSessionData{});
    Publish<SetLapEvent>(SetLapData{"two", 2});
    ticks(2);
    Publish<StopSessionEvent>(StopSessionData{});

    const fs::path sessionsFolder = application.SessionFolder();
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(sessionsFolder))
        if (entry.path().extension() == ".vml")
            files.insert(entry.path().string());
    // Stops the test here if logs are missing, since the loops below would pass on an empty set.
    ASSERT_EQ(files.size(), 2u);
    for (const auto& path : files) {
        AthleteLog log(path);
        EXPECT_EQ(log.HrSamplesModel().GetValue().size(), 9u) << path;
        EXPECT_EQ(log.DurationModel().GetValue(), 9.0);
        const auto laps = log.LapsModel().GetValue();
        // Stop adds a closing lap to the two set by hand.
        ASSERT_EQ(laps.size(), 3u);
        EXPECT_STREQ(laps[2].Text, "End Of Session");
        // Beats arrive from the receiver's thread while the ticks are driven by hand, so their
        // number is not tied to the nine seconds.
        EXPECT_FALSE(log.IbiSamplesModel().GetValue().empty());
    }
    Publish<DiscardSessionEvent>(DiscardData{});
    // The paths were gathered before the discard, so each file known to have existed is checked.
    for (const auto& path : files)
        EXPECT_FALSE(fs::exists(path));
}

} // namespace
