/*
 * Adds up the running stretches of a clock, the finished ones kept as a total and the current one
 * measured when asked for.
 */
#include "Programs/Monitor/SessionManager/RecordedTime.h"

namespace Vaskel::Monitor {

void RecordedTime::Start()
{
    m_before = 0;
    m_running = false;
    Resume();
}

void RecordedTime::Hold()
{
    // Taken before the flag drops, or the current stretch would be lost.
    m_before = Ms();
    m_running = false;
}

void RecordedTime::Resume()
{
    if (m_running)
        return;
    m_since = m_clock();
    m_running = true;
}

void RecordedTime::Reset()
{
    m_before = 0;
    m_running = false;
}

std::int64_t RecordedTime::Ms() const
{
    // An unsigned difference: the clock's wrap does no harm.
    return m_before + (m_running ? std::int64_t(std::uint32_t(m_clock() - m_since)) : 0);
}

} // namespace Vaskel::Monitor
