#pragma once
// A heart-rate belt as a team receiver hears it: it beats as a heart does
// (or at intervals handed in by a function) and, when asked for its
// broadcast at a time, reports its beat counter and the times of its last
// three beats, as a belt does about four times a second.
//
// A heart's rate drifts: from beat to beat it changes by a few per cent at
// most, and over minutes it wanders within the belt's bounds. A belt
// keeps what it sent (BeltTrace), so that a test can compare what a
// program made of the beats with the beats themselves, and can hold its
// broadcasts back for a while, as when the athlete is out of the
// receiver's range; a held belt repeats its last broadcast, which a
// receiver takes for no news.
//
// Not thread-safe: the receiver that owns it asks from one thread. The
// trace is shared and guarded.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Vaskel::Testing {

class BeltTrace {
public:
    using Clock = std::chrono::steady_clock;

    // The times of the beats the belt sent so far, oldest first.
    std::vector<Clock::time_point> Beats() const;
    // From the next broadcast on, the belt repeats its last broadcast for
    // `span`; the beats of that time come with the first broadcast after it.
    void HoldBroadcasts(std::chrono::milliseconds span);

private:
    friend class SimulatedBelt;

    mutable std::mutex m_lock;
    std::vector<Clock::time_point> m_beats;
    std::chrono::milliseconds m_holdAsked{0};
};

class SimulatedBelt {
public:
    using IntervalSource = std::function<std::uint16_t()>;

    // Beats as a heart does, between lowRate and highRate bpm.
    SimulatedBelt(std::uint16_t number, unsigned lowRate, unsigned highRate);
    // Beats at the intervals the source hands out, in ms.
    SimulatedBelt(std::uint16_t number, IntervalSource source);

    // The intervals of a heart beating between the two rates: its rate
    // drifts by at most 0.03 % a beat and turns back at the bounds, and each
    // beat lies within 2 % of it. The same seed gives the same beats.
    static IntervalSource Heart(unsigned lowRate, unsigned highRate, unsigned seed);

    std::uint16_t number() const { return m_number; }
    std::shared_ptr<BeltTrace> trace() const { return m_trace; }

    // The 13 payload bytes of the broadcast at `nowMs` (ms since the start,
    // which is `wallNow` on the steady clock; the trace keeps the beats on
    // it): channel 0, the device number high byte first, belt type 4,
    // transmission type 2, then byte 0, the beat counter and the three beat
    // times.
    std::vector<std::uint8_t> broadcast(std::uint32_t nowMs, BeltTrace::Clock::time_point wallNow);

private:
    std::uint16_t m_number;
    IntervalSource m_source;
    std::shared_ptr<BeltTrace> m_trace = std::make_shared<BeltTrace>();
    std::uint32_t m_beats = 0;        // beats so far
    std::uint32_t m_times[3] = {};    // the last three beat times, newest first
    std::uint32_t m_nextBeat = 0;
    std::uint16_t m_lastInterval = 1000;
    std::uint32_t m_heldUntil = 0;    // repeats the last broadcast before this time
    std::vector<std::uint8_t> m_last;
};

} // namespace Vaskel::Testing
