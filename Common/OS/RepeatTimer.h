#pragma once
// RepeatTimer: a timer thread that starts at construction and is stopped and
// joined at destruction. Owners are the device policy (5000 ms) and the
// connection manager (2000 ms).
//
// The action is not owned and must outlive the timer. An action must not
// destroy its own timer.
#include "Common/OS/TimerThread.h"

namespace Vaskel::Os {

class RepeatTimer {
public:
    RepeatTimer(TTimerThread<>::Action& action, unsigned long periodMs);
    ~RepeatTimer();
    RepeatTimer(const RepeatTimer&) = delete;
    RepeatTimer& operator=(const RepeatTimer&) = delete;

private:
    TTimerThread<unsigned long> m_thread;
    bool m_running = false;
};

} // namespace Vaskel::Os
