#pragma once
// RecordedTime: how long a session has been recorded, in ms of the clock the
// belts time their beats by, pauses left out. The session's second counter
// counts the ticks of a timer that runs on through pauses, so it strays from
// this time by up to a second at every start, pause and resume, and the
// strays add up; a belt's beat series keeps step with this time instead, so
// whatever bridges a gap in a series has to reach it.
//
// The session manager starts, holds, resumes and resets it; collectors only
// read it. User-interface thread only; copyable.
#include "SDK/Sorvik/TickClock.h"

#include <cstdint>

namespace Vaskel::Monitor {

class RecordedTime {
public:
    explicit RecordedTime(Sorvik::TickClock clock = Sorvik::SystemTick) : m_clock(clock) {}

    // A new recording: 0 ms, running from now.
    void Start();
    // Stands still from now (a pause, a stop); nothing while it stands.
    void Hold();
    // Runs on from now (a resume); nothing while it runs.
    void Resume();
    // 0 ms, standing still.
    void Reset();

    std::int64_t Ms() const;

private:
    Sorvik::TickClock m_clock;
    bool m_running = false;
    std::uint32_t m_since = 0;   // the clock's reading when it last started or resumed
    std::int64_t m_before = 0;   // ms recorded before then
};

} // namespace Vaskel::Monitor
