#include "Common/OS/ThreadAbs.h"

#include "Common/OS/Trace.h"

#include <pthread.h>
#include <sched.h>

namespace Vaskel::Os {

TThreadAbs::~TThreadAbs()
{
    m_stop.store(true);   // the base's stop: the derived hook is gone already
    std::lock_guard lock(m_threadMutex);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();   // destroyed by its own body
    else
        m_thread.join();
}

void TThreadAbs::Resume()
{
    std::lock_guard lock(m_threadMutex);
    if (m_resumed)
        return;
    m_resumed = true;
    m_running.store(true);
    m_thread = std::thread(&TThreadAbs::Procedure, this);
    m_id.store(m_thread.get_id());
}

void TThreadAbs::stop()
{
    if (m_stop.exchange(true))
        return;
    onStop();
}

bool TThreadAbs::join()
{
    if (std::this_thread::get_id() == m_id.load())
        return false;
    std::lock_guard lock(m_threadMutex);
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return false;
    m_thread.join();
    m_id.store(std::thread::id());
    return true;
}

void TThreadAbs::Procedure()
{
    try {
        Run();
    } catch (...) {
        Trace("thread body ended by an exception\n");
    }
    m_running.store(false);
}

void SetCurrentThreadIdle()
{
    sched_param idle {};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
}

} // namespace Vaskel::Os
