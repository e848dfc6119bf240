// The beats of athletes hidden and shown again, paused, and joining while
// the session is paused: two simulated belts broadcasting four times a
// second to their decoders, the session manager ticking once a second from
// Rec. Every stored beat has to lie where its belt sent it on the session's
// time line (pauses taken out), and no beat sent while its athlete was not
// recorded may be stored at all.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace HiddenAthleteBeats {

using namespace Vaskel::Monitor;
using namespace SessionTest;
using Vaskel::ModelToolkit::TValueModel;
using Vaskel::SwToolkit::time_type;
using Vaskel::Testing::SimulatedBelt;

constexpr int Ada = 5, Felicja = 6;
const std::map<int, int> BeltOf{{Ada, 10}, {Felicja, 11}};
const std::map<int, int> RateOf{{Ada, 70}, {Felicja, 80}};   // what each belt's heart-rate model reads

// Rec, in ms of the belts' time; the session's ticks follow every 1000 ms,
// between the broadcasts at every multiple of 250 ms.
constexpr std::uint32_t RecAt = 10050;

// The longest beat of the belts below.
constexpr double LongestBeat = 1100;
// Where a series starts or goes on (Rec, a resume, a showing), the beat
// nearest the moment stands for it, and a broadcast's newest beat is taken
// as 125 ms older than the broadcast, which tells of it up to 250 ms later:
// each start may move the series by half a beat and 125 ms.
constexpr double LongestShift = LongestBeat / 2 + 125;

// Intervals of 600 to 1099 ms, no two alike within 500 beats: each stored
// interval names the one sent beat it can be.
SimulatedBelt::IntervalSource Distinct(int first)
{
    return [k = first]() mutable { return std::uint16_t(600 + (k++ * 419) % 500); };
}

enum class Act { Hide, Show, Pause, Resume, Stop };

// Done right after the `tick`-th tick from Rec (tick 21 at RecAt + 21000),
// or `afterMs` (1 to 999) after it, before the next tick, as a user's click
// falls between the ticks (after a broadcast of the same moment).
struct Step {
    int tick;
    Act act;
    int athlete = 0;
    int afterMs = 0;
};

struct Recorded {
    std::vector<int> samples;       // the log's heart rates
    std::vector<double> intervals;  // the log's beat series
    std::vector<double> sent;       // ms of the belt's beats, on the belt's time
};

struct Session {
    std::map<int, Recorded> logs;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pauses;   // [from, to) in the belts' ms
    double stoppedAt = 0;                                           // session ms
    int counted = 0;                                                // the session's seconds at the stop

    // Where the session's time line places a moment of the belts' time; a
    // moment of a pause lies where the session stands still.
    double SessionMs(double beltMs) const
    {
        double paused = 0;
        for (const auto& [from, to] : pauses) {
            if (beltMs >= to)
                paused += to - from;
            else if (beltMs >= from)
                paused += beltMs - from;
        }
        return beltMs - RecAt - paused;
    }
    // How long before the end of its pause a moment lies; 0 out of a pause.
    double BeforeResume(double beltMs) const
    {
        for (const auto& [from, to] : pauses)
            if (beltMs >= from && beltMs < to)
                return to - beltMs;
        return 0;
    }
};

Session Record(const std::vector<int>& shownAtRec, const std::vector<Step>& steps)
{
    std::map<int, AthleteData> athletes{{Ada, Athlete(Ada, "Ada", BeltOf.at(Ada))},
                                        {Felicja, Athlete(Felicja, "Felicja", BeltOf.at(Felicja))}};
    TempFolder folder;
    Belts belts;
    TValueModel<unsigned> tick{0};
    g_now = 0;
    std::map<int, SimulatedBelt> sims;
    sims.try_emplace(Ada, std::uint16_t(BeltOf.at(Ada)), Distinct(0));
    sims.try_emplace(Felicja, std::uint16_t(BeltOf.at(Felicja)), Distinct(250));
    SessionManagerImp manager({FindIn(athletes), [&] { return folder.path.string(); },
                               [] { return time_type{2008, 3, 7, 9, 5, 3, 0}; }, belts.Source(), &tick});
    for (int id : shownAtRec)
        Publish<AthleteVisibleEvent>(AthleteVisibleData{id, true});

    Session session;
    bool stopped = false;
    const auto act = [&](const Step& step) {
        switch (step.act) {
        case Act::Hide:
        case Act::Show:
            Publish<AthleteVisibleEvent>(AthleteVisibleData{step.athlete, step.act == Act::Show});
            break;
        case Act::Pause:
            session.pauses.push_back({g_now, 0});
            Publish<SessionPausedEvent>(SessionPausedData{true});
            break;
        case Act::Resume:
            session.pauses.back().second = g_now;
            Publish<StartSessionEvent>(StartSessionData{});   // Rec while paused goes on
            break;
        case Act::Stop:
            Publish<StopSessionEvent>(StopSessionData{});
            session.stoppedAt = session.SessionMs(g_now);
            stopped = true;
            break;
        }
    };
    // The steps between the ticks, in the order of their moments.
    std::vector<std::pair<std::uint32_t, Step>> between;
    for (const Step& step : steps)
        if (step.afterMs > 0)
            between.push_back({RecAt + std::uint32_t(step.tick) * 1000 + std::uint32_t(step.afterMs), step});
    std::sort(between.begin(), between.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto nextBetween = between.begin();

    std::uint32_t nextBroadcast = 0, nextTick = RecAt + 1000;
    bool started = false;
    while (!stopped) {
        const std::uint32_t stepAt = nextBetween == between.end() ? std::numeric_limits<std::uint32_t>::max() : nextBetween->first;
        if (!started && RecAt < nextBroadcast) {
            g_now = RecAt;
            Publish<StartSessionEvent>(StartSessionData{});
            started = true;
        } else if (started && stepAt < nextBroadcast && stepAt < nextTick) {
            g_now = stepAt;
            act((nextBetween++)->second);
        } else if (started && nextTick < nextBroadcast) {
            g_now = nextTick;
            tick.SetValue(tick.GetValue() + 1);
            for (const auto& [id, belt] : BeltOf)
                belts.Tick(belt, RateOf.at(id));
            for (const Step& step : steps)
                if (step.tick == int(tick.GetValue()) && step.afterMs == 0)
                    act(step);
            nextTick += 1000;
        } else {
            g_now = nextBroadcast;
            for (auto& [id, sim] : sims)
                Hear(sim, belts.Belt(BeltOf.at(id)), nextBroadcast);
            nextBroadcast += 250;
        }
    }
    session.counted = manager.SessionTimeModel().GetValue();
    for (auto& [id, sim] : sims) {
        const AthleteDataCollector* collector = manager.CollectorOf(id);
        if (!collector)
            continue;
        AthleteLog log(collector->LogPath());
        session.logs[id] = {log.HrSamplesModel().GetValue(), log.IbiSamplesModel().GetValue(), SentBeats(sim)};
    }
    return session;
}

// An athlete's time out of the recording, [from, to): in the session's
// counted seconds (her samples) and in ms of its recorded time (her beats).
// The two agree while every start, pause and resume falls right after a
// tick.
struct Unrecorded {
    int from;
    int to;
    double fromMs = from * 1000.0;
    double toMs = to * 1000.0;
};

struct Expected {
    int athlete;
    std::vector<Unrecorded> unrecorded;
};

// Session ms where a stored series starts or stops: around them the beat
// nearest stands for the moment, so a sent beat next to one may be left out.
std::vector<double> Edges(const Session& session, const std::vector<Unrecorded>& unrecorded)
{
    std::vector<double> edges{0, session.stoppedAt};
    for (const auto& [from, to] : session.pauses)
        edges.push_back(session.SessionMs(from));
    for (const Unrecorded& span : unrecorded) {
        edges.push_back(span.fromMs);
        edges.push_back(span.toMs);
    }
    return edges;
}

void CheckLog(const Session& session, const Expected& expected)
{
    SCOPED_TRACE(testing::Message() << "athlete " << expected.athlete);
    ASSERT_TRUE(session.logs.count(expected.athlete));
    const Recorded& log = session.logs.at(expected.athlete);
    const auto unheard = [&](double ms) {
        return std::any_of(expected.unrecorded.begin(), expected.unrecorded.end(),
                           [ms](const Unrecorded& span) { return span.fromMs < ms && ms < span.toMs; });
    };

    // One heart rate per recorded second, -1 for each second she was not.
    std::vector<int> samples(std::size_t(session.counted), RateOf.at(expected.athlete));
    for (const Unrecorded& span : expected.unrecorded)
        std::fill(samples.begin() + span.from, samples.begin() + span.to, -1);
    EXPECT_EQ(log.samples, samples);

    // Each stored beat (a filler is 5 s or more, or nothing) is the sent
    // beat of the same interval nearest to where the series places it,
    // within a beat of it, and was sent while she was recorded. From one
    // beat to the next the series moves no more than a start may move it. A series
    // going on after a pause may take the beat nearest the pause's end for
    // its first: it may come from the last beat's time before the end.
    ASSERT_FALSE(log.intervals.empty());
    std::vector<bool> stored(log.sent.size(), false);
    double placed = 0;
    std::optional<double> lastOffset;
    for (std::size_t k = 0; k < log.intervals.size(); ++k) {
        const double interval = log.intervals[k];
        placed += interval;
        if (interval <= 0 || interval >= 5000)
            continue;
        std::size_t best = 0;
        double bestOffset = 1e9;
        for (std::size_t j = 1; j < log.sent.size(); ++j) {
            const double offset = placed - session.SessionMs(log.sent[j]);
            if (log.sent[j] - log.sent[j - 1] == interval && std::abs(offset) < std::abs(bestOffset)) {
                best = j;
                bestOffset = offset;
            }
        }
        ASSERT_LT(std::abs(bestOffset), LongestBeat)
            << "stored interval " << k << " of " << interval << " ms at " << placed << " ms is no beat sent there";
        const double at = session.SessionMs(log.sent[best]);
        EXPECT_FALSE(unheard(at)) << "stored interval " << k << ": a beat sent at " << at
                                  << " ms, while the athlete was not recorded";
        EXPECT_LT(session.BeforeResume(log.sent[best]), interval)
            << "stored interval " << k << ": a beat sent inside a pause";
        if (lastOffset) {
            EXPECT_LT(std::abs(bestOffset - *lastOffset), LongestShift)
                << "stored interval " << k << " at " << placed << " ms moves the series";
        }
        lastOffset = bestOffset;
        stored[best] = true;
    }
    EXPECT_LE(placed, session.stoppedAt + LongestBeat);

    // Every beat sent while she was recorded is stored, but next to where a
    // series starts or stops.
    const std::vector<double> edges = Edges(session, expected.unrecorded);
    for (std::size_t j = 1; j < log.sent.size(); ++j) {
        const double at = session.SessionMs(log.sent[j]);
        if (session.BeforeResume(log.sent[j]) > 0 || at <= 0 || at >= session.stoppedAt || unheard(at))
            continue;
        const bool nearEdge =
            std::any_of(edges.begin(), edges.end(), [at](double edge) { return std::abs(at - edge) < 1500; });
        if (!nearEdge) {
            EXPECT_TRUE(stored[j]) << "the beat sent at " << at << " ms is missing";
        }
    }
}

TEST(HiddenAthleteBeats, EveryStoredBeatLiesWhereItWasSentAndNoneWhileNotRecorded)
{
    struct Case {
        const char* name;
        std::vector<int> shownAtRec;
        std::vector<Step> steps;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"hidden at 21 s, paused from 41 s for 20 s, stopped at 71 s",
         {Ada, Felicja},
         {{21, Act::Hide, Felicja}, {41, Act::Pause}, {61, Act::Resume}, {91, Act::Stop}},
         {{Ada, {}}, {Felicja, {{21, 71}}}}},
        {"hidden at 21 s, paused from 41 s for 20 s, shown at 50 s",
         {Ada, Felicja},
         {{21, Act::Hide, Felicja}, {41, Act::Pause}, {61, Act::Resume}, {70, Act::Show, Felicja}, {91, Act::Stop}},
         {{Ada, {}}, {Felicja, {{21, 50}}}}},
        {"hidden at 21 s, shown at 31 s",
         {Ada, Felicja},
         {{21, Act::Hide, Felicja}, {31, Act::Show, Felicja}, {60, Act::Stop}},
         {{Felicja, {{21, 31}}}}},
        // The backup cycle saves her log at 241 s, while she is hidden.
        {"hidden at 230 s, shown at 260 s, saved between",
         {Ada, Felicja},
         {{230, Act::Hide, Felicja}, {260, Act::Show, Felicja}, {280, Act::Stop}},
         {{Ada, {}}, {Felicja, {{230, 260}}}}},
        {"hidden and shown again while paused",
         {Ada, Felicja},
         {{41, Act::Pause}, {45, Act::Hide, Felicja}, {55, Act::Show, Felicja}, {61, Act::Resume}, {91, Act::Stop}},
         {{Felicja, {}}}},
        {"joining while paused",
         {Ada},
         {{41, Act::Pause}, {50, Act::Show, Felicja}, {61, Act::Resume}, {91, Act::Stop}},
         {{Ada, {}}, {Felicja, {{0, 41}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Session session = Record(c.shownAtRec, c.steps);
        for (const Expected& expected : c.expected)
            CheckLog(session, expected);
    }
}

// The timer ticks on through a pause, so every pause and resume that falls
// between two ticks costs the counted seconds part of one: paused 900 ms
// after a tick, resumed 100 ms after one, the count loses 0.8 s a cycle.
// Whether she is first shown during the second pause or while recording
// after it, her beats stand where they were sent, as her teammate's do.
TEST(HiddenAthleteBeats, AnAthleteFirstShownAfterPausesBetweenTheTicksHasHerBeatsWhereTheyWereSent)
{
    // Paused from 41.9 to 61.1 s and from 71.9 to 91.1 s after Rec (38.4 s);
    // ticks 1-41, 62-71 and 92 on are counted.
    const std::vector<Step> pauses{{41, Act::Pause, 0, 900}, {61, Act::Resume, 0, 100},
                                   {71, Act::Pause, 0, 900}, {91, Act::Resume, 0, 100}};
    struct Case {
        const char* name;
        Step shown;
        Unrecorded before;
    };
    const Case cases[] = {
        // 51 counted seconds; recorded 71.9 - 19.2 = 52.7 s.
        {"shown during the second pause", {81, Act::Show, Felicja, 300}, {0, 51, 0, 52700}},
        // 41 + 10 + 9 = 60 counted seconds; recorded 100.5 - 38.4 = 62.1 s.
        {"shown while recording after the second pause", {100, Act::Show, Felicja, 500}, {0, 60, 0, 62100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps = pauses;
        steps.push_back(c.shown);
        steps.push_back({121, Act::Stop});
        const Session session = Record({Ada}, steps);
        // 41 + 10 + 30 counted seconds; recorded 121 - 38.4 = 82.6 s.
        ASSERT_EQ(session.counted, 81);
        ASSERT_EQ(session.stoppedAt, 82600);
        CheckLog(session, {Ada, {}});
        CheckLog(session, {Felicja, {c.before}});
    }
}

} // namespace HiddenAthleteBeats
