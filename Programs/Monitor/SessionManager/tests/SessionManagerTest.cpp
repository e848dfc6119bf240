// The recording session: states against the user's actions, the backup
// cycle, laps, stop and discard, with logs in a real sessions folder.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"
#include "Programs/Monitor/SessionManager/LogFileName.h"

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using namespace SessionTest;
using Vaskel::ModelToolkit::TValueModel;
using Vaskel::SwToolkit::time_type;

// Events published by the helpers go through process-wide publishers to whichever manager is
// alive, and the tests read the outcome from its models and from the log files on disk.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        // The belts get ids 20, 50 and 70. Athlete 3 is left out on purpose, so showing id 3 tests
        // an athlete the lookup does not find.
        for (int id : {2, 5, 7})
            athletes[id] = Athlete(id, ("Athlete" + std::to_string(id)).c_str(), id * 10);
    }

    SessionManagerImp::Surroundings Surroundings()
    {
        // The folder and the time are read at each call, so a test that changes now affects the
        // files made afterwards. The lookup and the tick are held by reference, so the fixture's
        // members must outlive the manager.
        return {FindIn(athletes), [this] { return folder.path.string(); }, [this] { return now; }, belts.Source(), &tick};
    }
    void Show(int id, bool visible = true) { Publish<AthleteVisibleEvent>(AthleteVisibleData{id, visible}); }
    void Rec() { Publish<StartSessionEvent>(StartSessionData{}); }
    void Pause() { Publish<SessionPausedEvent>(SessionPausedData{true}); }
    void Stop() { Publish<StopSessionEvent>(StopSessionData{}); }
    void Discard() { Publish<DiscardSessionEvent>(DiscardData{}); }
    void Lap(const char* text, int color) { Publish<SetLapEvent>(SetLapData{text, color}); }
    // One tick of the main form's timer; every shown belt beats at 120.
    void Tick(int count = 1)
    {
        // A count of zero or less does nothing, so tests that tick up to a given second must list
        // their seconds in rising order. The belts of all three athletes beat, shown or not.
        for (int i = 0; i < count; ++i) {
            tick.SetValue(tick.GetValue() + 1);
            for (const auto& [id, athlete] : athletes)
                belts.Tick(athlete.BeltId, 120);
        }
    }
    double Duration(int athleteId)
    {
        // Opens the log anew from disk, so the result is what was last saved and not what the
        // collector holds in memory. The athlete must have a collector, as CollectorOf gives null
        // otherwise.
        return AthleteLog(manager->CollectorOf(athleteId)->LogPath()).DurationModel().GetValue();
    }
    int Recorded() { return manager->SessionTimeModel().GetValue(); }

    std::map<int, AthleteData> athletes;
    TempFolder folder;
    Belts belts;
    TValueModel<unsigned> tick{0};
    time_type now{2008, 3, 7, 9, 5, 3, 0};
    // Declared last, so it is built after everything Surroundings refers to and destroyed before
    // the folder is removed.
    std::unique_ptr<SessionManagerImp> manager = std::make_unique<SessionManagerImp>(Surroundings());
};

TEST(LogFileNameTest, TheNameBecomesOneSafeComponentWithTimeAndId)
{
    const time_type made{2008, 3, 7, 9, 5, 3, 0};
    const struct {
        const char* name;
        int id;
        const char* file;
    } cases[] = {
        {"Runner", 5, "Runner_20080307_090503_5.vml"},
        {"../../etc/passwd", 2, "_.._etc_passwd_20080307_090503_2.vml"},
        {"a\\b:c*?", 3, "a_b_c___20080307_090503_3.vml"},
        {" ", 0, "__20080307_090503_0.vml"},
        {"Jörg Ek", 9, "Jörg Ek_20080307_090503_9.vml"},
    };
    // Separators and wildcards each become one underscore, the leading dots go, and a blank name
    // turns into a single underscore. Inner spaces and letters such as ö stay. In the third case
    // the two underscores for * and ? meet the one before the date, which makes three.
    for (const auto& c : cases)
        EXPECT_EQ(LogFileName(c.name, made, c.id), c.file) << c.name;
}

// Each row: how the session was brought to its state, then one action, and
// what shows afterwards: recording, whether a tick counts, the athletes
// with a collector.
TEST_F(SessionTest, StatesAgainstActions)
{
    enum State { Idle, Recording, Paused, Stopped };
    enum Action { DoRec, DoPause, DoLap, DoStop, DoDiscard, ShowSeven, HideTwo };
    const struct {
        State from;
        Action action;
        bool recording;
        bool counts;
        std::vector<int> chart;
    } cases[] = {
        {Idle, DoRec, true, true, {2}},
        {Idle, DoPause, false, false, {}},
        {Idle, ShowSeven, false, false, {}},
        {Recording, DoRec, true, true, {2}},
        {Recording, DoPause, true, false, {2}},
        {Recording, DoLap, true, true, {2}},
        {Recording, DoStop, false, false, {2}},
        {Recording, ShowSeven, true, true, {2, 7}},
        {Recording, HideTwo, true, true, {2}},
        {Paused, DoRec, true, true, {2}},
        {Paused, DoLap, true, false, {2}},
        {Paused, ShowSeven, true, false, {2, 7}},
        {Paused, DoStop, false, false, {2}},
        {Stopped, DoPause, false, false, {2}},
        {Stopped, DoDiscard, false, false, {}},
        {Stopped, ShowSeven, false, false, {2}},
    };
    for (const auto& c : cases) {
        // The old manager goes before the new one is built, so two managers never listen to the
        // same events at once.
        manager.reset();
        manager = std::make_unique<SessionManagerImp>(Surroundings());
        // Athlete 2 is shown in every row, yet the Idle rows expect an empty chart: collectors
        // come with the recording, not with the showing.
        Show(2);
        if (c.from != Idle)
            Rec();
        if (c.from == Paused)
            Pause();
        if (c.from == Stopped)
            Stop();
        switch (c.action) {
        case DoRec: Rec(); break;
        case DoPause: Pause(); break;
        case DoLap: Lap("lap", 1); break;
        case DoStop: Stop(); break;
        case DoDiscard: Discard(); break;
        case ShowSeven: Show(7); break;
        // Hiding an athlete during a recording keeps its collector, so the chart still expects 2.
        case HideTwo: Show(2, false); break;
        }
        // Taken after the action, so that only the one tick below is measured. A paused session
        // still counts as recording but does not advance.
        const int before = Recorded();
        Tick();
        SCOPED_TRACE(testing::Message() << "from " << c.from << " action " << c.action);
        EXPECT_EQ(manager->RecordingModel().GetValue(), c.recording);
        EXPECT_EQ(Recorded() - before, c.counts ? 1 : 0);
        EXPECT_EQ(manager->ChartAthletesModel().GetValue(), c.chart);
        // The clock stands still, so each row's log for athlete 2 would get the same file name.
        // Discarding removes the logs of a stopped session before the next row.
        if (c.from == Stopped || c.action == DoStop || c.action == DoDiscard)
            Discard();
    }
}

// One log is written per second, in order of athlete id and not of showing: 2 at 240, 5 at 241, 7
// at 242. The next round starts 240 seconds after the last save of the round before, 242 + 240 =
// 482, which is why 481 still shows the old durations.
TEST_F(SessionTest, BackupsSaveOneLogPerRecordedSecondFrom240On)
{
    for (int id : {7, 2, 5})
        Show(id);
    Rec();
    const struct {
        int second;
        double two, five, seven;
    } expected[] = {{239, 0, 0, 0},     {240, 240, 0, 0},   {241, 240, 241, 0},
                    {242, 240, 241, 242}, {481, 240, 241, 242}, {482, 482, 241, 242},
                    {483, 482, 483, 242}, {484, 482, 483, 484}};
    for (const auto& e : expected) {
        Tick(e.second - Recorded());
        EXPECT_EQ(Duration(2), e.two) << e.second;
        EXPECT_EQ(Duration(5), e.five) << e.second;
        EXPECT_EQ(Duration(7), e.seven) << e.second;
    }
}

// Saves follow recorded seconds, not ticks. The pause holds the count at 100 while 60 ticks pass,
// so second 240 falls on tick 300.
TEST_F(SessionTest, ASingleAthleteIsSavedEvery240sAndAPauseMovesTheSaves)
{
    Show(5);
    Rec();
    Tick(100);
    Pause();
    Tick(60);
    EXPECT_EQ(Recorded(), 100);
    Rec();   // resumes
    const struct {
        int second;
        double saved;
    } expected[] = {{239, 100 /* the pause saved */}, {240, 240}, {479, 240}, {480, 480}, {719, 480}, {720, 720}};
    for (const auto& e : expected) {
        // Recording again after a pause goes on from 100, so the first row takes 139 ticks.
        Tick(e.second - Recorded());
        EXPECT_EQ(Duration(5), e.saved) << e.second;
    }
    EXPECT_EQ(tick.GetValue(), 780u);   // the saves came 60 ticks later than the seconds
}

// The first backup falls due at 240 with nobody to save, so the joiner is saved on the very next
// tick. Its duration is the session's 251 seconds, not the one second since it joined.
TEST_F(SessionTest, AnAthleteJoiningAnEmptyRecordingIsBackedUp)
{
    Rec();
    Tick(250);
    Show(7);
    Tick();
    EXPECT_EQ(Duration(7), 251.0);
}

TEST_F(SessionTest, AThirdLapMarkRecordsItsTimes)
{
    Show(2);
    Rec();
    Tick(30);
    Lap("first", 1);
    Tick(30);
    Lap("second", 2);
    Tick(35);
    Lap("lap description 2", 0x0000F2);
    // The marks fall at 30, 60 and 95 seconds, so the third lap lasts 95 - 60 = 35. The session's
    // own lap list has no heart rate; the athletes' logs carry theirs.
    const MonitorLapData lap = manager->LapsModel().GetValue().back();
    EXPECT_EQ(lap.LapTime, 35);
    EXPECT_EQ(lap.SessionTime, 95);
    EXPECT_EQ(lap.LapNumber, 3);
    EXPECT_EQ(lap.HeartRate, 0);
    EXPECT_STREQ(lap.Text, "lap description 2");
    EXPECT_EQ(lap.Color, 0x0000F2u);
    EXPECT_EQ(manager->LapTimeModel().GetValue(), 0);
    Tick();
    EXPECT_EQ(Recorded(), 96);
}

// The text has 304 characters, of which 249 are kept, and the percent signs come through as typed.
// The lap is accepted at second 0 and with no athlete shown.
TEST_F(SessionTest, ALongLapTextIsCutAndNeverFormatted)
{
    Rec();
    const std::string text = "%s%d" + std::string(300, 'x');
    Lap(text.c_str(), 0);
    EXPECT_EQ(std::string(manager->LapsModel().GetValue().back().Text), text.substr(0, 249));
}

TEST_F(SessionTest, RecordLapsPauseStopLeaveOneLogPerShownAthleteAndDiscardRemovesThem)
{
    Show(2);
    Show(5);
    Show(3);   // not on the lists: no collector
    Rec();
    Tick(50);
    Lap("a", 1);
    Tick(20);
    Pause();
    Tick(30);
    Rec();
    Lap("b", 2);
    Tick(10);
    Stop();
    ASSERT_EQ(folder.Files(),
              (std::vector<std::string>{"Athlete2_20080307_090503_2.vml", "Athlete5_20080307_090503_5.vml"}));
    // Only 50 + 20 + 10 = 80 ticks count, as the 30 during the pause add neither time nor samples.
    // Stopping adds a closing lap of its own after the marks at 50 and 70, hence three laps and a
    // last lap time of 10.
    for (int id : {2, 5}) {
        AthleteLog log(manager->CollectorOf(id)->LogPath());
        EXPECT_EQ(log.HrSamplesModel().GetValue(), std::vector<int>(80, 120));
        EXPECT_EQ(log.DurationModel().GetValue(), 80.0);
        const auto laps = log.LapsModel().GetValue();
        ASSERT_EQ(laps.size(), 3u);
        EXPECT_EQ(laps[2].LapNumber, 3);
        EXPECT_STREQ(laps[2].Text, "End Of Session");
        EXPECT_EQ(laps[2].Color, 0u);
        EXPECT_EQ(laps[2].SessionTime, 80);
        EXPECT_EQ(laps[2].LapTime, 10);
        EXPECT_EQ(laps[2].HeartRate, 120);
        EXPECT_EQ(log.IbiSamplesModel().GetValue().front(), 0.0);
    }
    // Stopping leaves the time, laps and collectors readable; it takes the discard to clear them.
    EXPECT_EQ(Recorded(), 80);
    Discard();
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_TRUE(manager->LapsModel().GetValue().empty());
    EXPECT_TRUE(manager->ChartAthletesModel().GetValue().empty());
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(manager->CollectorOf(2), nullptr);
    Rec();   // the same athletes are still shown
    EXPECT_EQ(manager->ChartAthletesModel().GetValue(), (std::vector<int>{2, 5}));
}

TEST_F(SessionTest, AnAthleteShownAgainKeepsItsCollectorAndJoinersGetTheirOwnFileTime)
{
    Show(2);
    Rec();
    Tick(10);
    // Only the name of a file made from here on changes. The start time inside athlete 5's log
    // remains that of the session, 9:05:03.
    now.second = 13;
    Show(5);
    // Showing athlete 2 again at the later time makes no second file, which would have carried
    // 090513 in its name.
    Show(2, false);
    Show(2);
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"Athlete2_20080307_090503_2.vml", "Athlete5_20080307_090513_5.vml"}));
    EXPECT_EQ(AthleteLog(manager->CollectorOf(5)->LogPath()).StartTimeModel().GetValue(),
              (time_type{2008, 3, 7, 9, 5, 3, 0}));
    EXPECT_EQ(manager->ChartAthletesModel().GetValue(), (std::vector<int>{2, 5}));
    Stop();
    Discard();
}

TEST_F(SessionTest, ClosingWhileRecordingStopsAndAsksForTheSave)
{
    struct Watcher {
        // Keeps the number of laps at the moment the window is asked for. Finding one lap there
        // shows that the session was stopped, and its closing lap added, before the request went
        // out.
        void OnShow(const ShowSaveSessionWindowEvent&) { laps = manager->LapsModel().GetValue().size(); }
        SessionManagerImp* manager;
        std::size_t laps = 0;
        // Declared last, so the fields OnShow uses are set before an event can arrive.
        Vaskel::SwToolkit::TValueEventObserverProxy<Watcher, ShowSaveSessionWindowEvent> proxy{this, &Watcher::OnShow};
    } watcher{manager.get()};
    Publish<SaveSessionOnCloseEvent>(OnCloseData{});
    EXPECT_EQ(watcher.laps, 0u);   // nothing recorded: no window
    Rec();
    Publish<SaveSessionOnCloseEvent>(OnCloseData{});
    EXPECT_EQ(watcher.laps, 1u);
    EXPECT_FALSE(manager->RecordingModel().GetValue());
}

TEST_F(SessionTest, LookupsWithoutACollectorGiveInertModels)
{
    // Without a collector the lookups still return a model that can be read, here an empty list
    // and an empty name, so callers need no null check.
    EXPECT_TRUE(manager->AthleteHrSamplesOf(2).GetValue().empty());
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(manager->AthleteNameOf(2)), "");
    Show(2);
    Rec();
    Tick(3);
    EXPECT_EQ(manager->AthleteHrSamplesOf(2).GetValue(), (std::vector<int>{120, 120, 120}));
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(manager->AthleteNameOf(2)), "Athlete2");
    Stop();
    Discard();
}

} // namespace
