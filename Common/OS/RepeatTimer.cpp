#include "Common/OS/RepeatTimer.h"

namespace Vaskel::Os {

RepeatTimer::RepeatTimer(TTimerThread<>::Action& action, unsigned long periodMs) : m_thread(action, periodMs)
{
    m_running = true;
    m_thread.Resume();
}

RepeatTimer::~RepeatTimer()
{
    if (m_running) {
        m_thread.stop();
        m_thread.join();   // returns at once on the timer thread itself
    }
    m_running = false;
}

} // namespace Vaskel::Os
