// The beats of a recorded session against the beats the belt sent: a
// simulated belt broadcasting four times a second to the belt's decoder, the
// session manager ticking once a second from Rec, laps at 20 and 40 s and
// Stop at 60 s; the session log's beat series, read as the diary reads it
// (the first interval, a placeholder, left out), is compared with the belt's
// own beat times.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "SessionTestSupport.h"
#include "testing/SimulatedDevices/SimulatedBelt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace RecordedBeatTimes {

using namespace Vaskel::Monitor;
using namespace SessionTest;
using Vaskel::ModelToolkit::TValueModel;
using Vaskel::SwToolkit::time_type;
using Vaskel::Testing::SimulatedBelt;

constexpr int BeltNumber = 10;

// The belt beats at 0 ms and then at intervals of 900, 700, 1000 and 800 ms
// over and over: beat 4j at 3400j ms, beat 4j+1 900 ms later, 4j+2 1600 ms,
// 4j+3 2600 ms. Around the starts below: beat 10 at 8400, 11 at 9400, 12 at
// 10200, 13 at 11100 ms.
SimulatedBelt::IntervalSource Pattern()
{
    return [next = 0]() mutable {
        static constexpr std::uint16_t intervals[] = {900, 700, 1000, 800};
        return intervals[next++ % 4];
    };
}

struct Recording {
    std::vector<double> intervals;             // the session log's beat series
    std::vector<int> lapSeconds;               // session time of each lap
    std::vector<double> sent;                  // ms of each beat the belt sent, from its first
};

// With a pause, the session pauses right after its 25th second and goes on
// right after the tick 7 s later: 7 s of the belt's time are not recorded.
constexpr int PausedAfter = 25;
constexpr std::uint32_t PauseLength = 7000;

// Rec at `recAt` ms of the belt's time, the session's seconds ticking at Rec
// + 1 s, + 2 s, ...; broadcasts at every multiple of 250 ms.
Recording Record(std::uint32_t recAt, bool withPause)
{
    std::map<int, AthleteData> athletes{{5, Athlete(5, "Runner", BeltNumber)}};
    TempFolder folder;
    Belts belts;
    TValueModel<unsigned> tick{0};
    g_now = 0;
    Vaskel::Sorvik::HrBelt& decoder = belts.Belt(BeltNumber);
    SimulatedBelt belt(BeltNumber, Pattern());
    SessionManagerImp manager({FindIn(athletes), [&] { return folder.path.string(); },
                               [] { return time_type{2008, 3, 7, 9, 5, 3, 0}; }, belts.Source(), &tick});
    Publish<AthleteVisibleEvent>(AthleteVisibleData{5, true});

    std::uint32_t nextBroadcast = 0, nextSecond = recAt + 1000;
    bool started = false;
    std::uint32_t pausedAt = 0;
    for (;;) {
        if (!started && recAt < nextBroadcast) {
            g_now = recAt;
            Publish<StartSessionEvent>(StartSessionData{});
            started = true;
        } else if (started && nextSecond < nextBroadcast) {
            g_now = nextSecond;
            nextSecond += 1000;
            tick.SetValue(tick.GetValue() + 1);
            belts.Tick(BeltNumber, 70);
            const int second = manager.SessionTimeModel().GetValue();
            if (pausedAt > 0 && g_now == pausedAt + PauseLength) {
                Publish<StartSessionEvent>(StartSessionData{});   // goes on
            } else if (withPause && pausedAt == 0 && second == PausedAfter) {
                pausedAt = g_now;
                Publish<SessionPausedEvent>(SessionPausedData{true});
            }
            if (second == 20 || second == 40)
                Publish<SetLapEvent>(SetLapData{"lap", 1});
            if (second == 60) {
                Publish<StopSessionEvent>(StopSessionData{});
                break;
            }
        } else {
            g_now = nextBroadcast;
            Hear(belt, decoder, nextBroadcast);
            nextBroadcast += 250;
        }
    }

    Recording recording{};
    AthleteLog log(manager.CollectorOf(5)->LogPath());
    recording.intervals = log.IbiSamplesModel().GetValue();
    for (const auto& lap : log.LapsModel().GetValue())
        recording.lapSeconds.push_back(lap.SessionTime);
    recording.sent = SentBeats(belt);
    return recording;
}

// One run of stored beats: sent beats `origin` + 1 to `last` (0: to the
// end), each stored `offset` ms from where it was sent on the session's
// time line.
struct StoredRun {
    std::size_t origin;
    std::size_t last;
    double offset;
};

// The beat nearest Rec stands for the session's start; the series holds the
// beats after it, each placed by the intervals since. Where the broadcast
// telling of the first beat after Rec arrives (the newest beat taken as
// 125 ms older than its broadcast) decides which one is nearest. After a
// pause the series goes on from its last beat before it, the beat nearest
// the time that passed since then standing for the pause's end.
TEST(RecordedBeatTimes, TheStoredBeatsLieWithinABeatOfTheBeatsSentAtEveryLap)
{
    struct Case {
        std::uint32_t recAt;
        bool withPause;
        std::vector<double> firstIntervals;   // after the placeholder
        std::vector<StoredRun> runs;
    };
    const Case cases[] = {
        // Beat 12 (10200) 150 ms after Rec, heard at 10250; beat 11 650 ms before.
        {10050, false, {900, 700, 1000, 800}, {{12, 0, -150}}},
        // Beat 12 300 ms after Rec, heard at 10250: taken as 225 ms after,
        // beat 11 as 575 ms before.
        {9900, false, {900, 700, 1000, 800}, {{12, 0, -300}}},
        // Heard at 10250 too: beat 12 taken as 425 ms after Rec, beat 11 as
        // 375 ms before; it is 300 ms before.
        {9700, false, {800, 900, 700, 1000}, {{11, 0, 300}}},
        // Paused at 35050, 150 ms after beat 41 (34900), heard at 35000, so
        // taken as 175 ms; going on at 42050, 350 ms before beat 50 (42400),
        // heard at 42500: on the series' time line beat 50 is taken as 500 ms
        // after beat 41 (as it is), beat 49 as 200 ms before that point. Beat
        // 49 stands for the pause's end: the beats after it lie 200 ms later
        // than before the pause.
        {10050, true, {900, 700, 1000, 800}, {{12, 41, -150}, {49, 0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recAt << (c.withPause ? " with a pause" : ""));
        const Recording recording = Record(c.recAt, c.withPause);
        ASSERT_EQ(recording.lapSeconds, (std::vector<int>{20, 40, 60}));
        ASSERT_GT(recording.intervals.size(), 5u);
        EXPECT_EQ(recording.intervals[0], 0.0);
        EXPECT_EQ(std::vector<double>(recording.intervals.begin() + 1, recording.intervals.begin() + 5),
                  c.firstIntervals);

        // Each stored beat: the sent beat it is, and where the session
        // places it: the sum of the intervals up to it.
        struct Beat {
            double placed;
            double sent;      // on the session's time line: the pause taken out
            double interval;
            double offset;
        };
        std::vector<Beat> beats;
        double placed = 0;
        std::size_t k = 1;
        for (const StoredRun& run : c.runs) {
            const std::size_t last = run.last > 0 ? run.last : c.runs.back().origin + recording.intervals.size();
            for (std::size_t j = run.origin + 1; j <= last && k < recording.intervals.size(); ++j, ++k) {
                ASSERT_LT(j, recording.sent.size());
                const double interval = recording.sent[j] - recording.sent[j - 1];
                ASSERT_EQ(recording.intervals[k], interval) << "stored beat " << k << ", sent beat " << j;
                placed += interval;
                const bool afterPause = c.withPause && run.origin != c.runs.front().origin;
                beats.push_back({placed, recording.sent[j] - c.recAt - (afterPause ? PauseLength : 0), interval,
                                 run.offset});
            }
        }
        EXPECT_EQ(k, recording.intervals.size()) << "beats stored beyond the runs";

        // At each lap, the last stored beat before it lies where the belt
        // sent it, on the session's time line, to within one beat.
        for (int lap : recording.lapSeconds) {
            SCOPED_TRACE(lap);
            auto before = std::find_if(beats.rbegin(), beats.rend(),
                                       [lap](const Beat& beat) { return beat.placed <= lap * 1000.0; });
            ASSERT_NE(before, beats.rend());
            EXPECT_EQ(before->placed - before->sent, before->offset);
            EXPECT_LT(std::abs(before->placed - before->sent), before->interval);
        }
    }
}

} // namespace RecordedBeatTimes
