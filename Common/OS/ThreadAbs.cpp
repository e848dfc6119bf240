/*
 * Runs a derived class's Run on a std::thread and keeps handle and flags consistent around it.
 * Resume creates the thread, Procedure wraps the body, stop raises a flag and calls the hook, and
 * join collects the thread. Resume, join and the destructor take turns through m_threadMutex; the
 * flags and the id are atomics, readable without it.
 */
#include "Common/OS/ThreadAbs.h"

#include "Common/OS/Trace.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <typeinfo>

namespace Vaskel::Os {

namespace {
// The class of the thread object, as its source names it.
std::string ClassName(const TThreadAbs& thread)
{
    const char* mangled = typeid(thread).name();
    int status = -1;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                       std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
} // namespace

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
    m_counted.emplace(ClassName(*this));
    // Set before the thread exists: a short body can reach the end of Procedure at once, and a
    // store made after the start could then overwrite its false.
    m_running.store(true);
    try {
        m_thread = std::thread(&TThreadAbs::Procedure, this);
    } catch (...) {
        m_running.store(false);
        m_counted.reset();
        throw;
    }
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
    // Tested before the mutex is taken: another thread may hold it while it waits in m_thread.join
    // for this one, and locking first would deadlock.
    if (std::this_thread::get_id() == m_id.load())
        return false;
    std::lock_guard lock(m_threadMutex);
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return false;
    m_thread.join();
    m_id.store(std::thread::id());
    m_counted.reset();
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
