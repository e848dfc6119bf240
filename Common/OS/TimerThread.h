#pragma once
// TTimerThread: executes its action periodically on its own thread, the
// first time one period after Resume. The time between two executions is
// the period plus the execution time. The action runs under its
// TSynchronized lock; a null action is skipped; an exception of the action
// is dropped and the timer goes on.
//
// Stopping wakes the waiting timer at once, so stop and join do not wait
// for the rest of the period.
#include "Common/OS/Functor.h"
#include "Common/OS/Synchronized.h"
#include "Common/OS/ThreadAbs.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Vaskel::Os {

template <class Period = unsigned long>
class TTimerThread : public TThreadAbs {
public:
    using Action = TSynchronized<SwToolkit::FunctorAbs*>;

    // The action is not owned and must outlive the thread.
    TTimerThread(Action& action, Period periodMs) : m_action(&action), m_period(periodMs) {}
    ~TTimerThread() override
    {
        stop();
        join();
    }

protected:
    void Run() override
    {
        while (WaitOnePeriod()) {
            Action::Lock lock(*m_action);
            if (SwToolkit::FunctorAbs* action = lock.Value()) {
                try {
                    action->Execute();
                } catch (...) {
                    // The next period tries again.
                }
            }
        }
    }

    void onStop() override
    {
        { std::lock_guard lock(m_wakeMutex); }   // a waiting timer either sees the flag or gets the signal
        m_wake.notify_all();
    }

private:
    // False when stopped before or during the wait.
    bool WaitOnePeriod()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_period);
        std::unique_lock lock(m_wakeMutex);
        m_wake.wait_until(lock, deadline, [this] { return isStopped(); });
        return !isStopped();
    }

    Action* m_action;   // not owned
    Period m_period;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

} // namespace Vaskel::Os
