#pragma once
// TThreadAbs: base of the program's worker and timer threads. The thread is
// created "suspended": the body (Run) starts when the owner calls Resume once
// the whole object is constructed.
//
// Owners stop and join before they destroy a thread object. The derived
// classes of this layer also do so in their own destructors, so a forgotten
// join blocks instead of leaving a thread running on a destroyed object.
// stop and join may be called from any thread.
//
// From Resume until it is joined (or its object destroyed) the thread counts
// among the program's running threads, under its class's name
// (ProgramThreads.h).
#include "Common/OS/ProgramThreads.h"
#include "Common/OS/Singleton.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace Vaskel::Os {

class TThreadAbs : private SwToolkit::NoCopy {
public:
    virtual ~TThreadAbs();

    // Starts the body. Later calls do nothing, also after the body ended.
    void Resume();

    // Sets the stop flag and calls onStop, once; later calls do nothing.
    void stop();

    // Waits for the body to end and returns true. Returns false at once when
    // called on the thread itself, before Resume, or once the thread has been
    // joined. A body that ended just before the call still counts as joined
    // by it, so "stop, then check join" never fails by a race.
    bool join();

    // From Resume until the body has returned.
    bool isRunning() const { return m_running.load(); }

    bool isStopped() const { return m_stop.load(); }

    // The thread's id while it exists; a default id otherwise.
    std::thread::id threadId() const { return m_id.load(); }

protected:
    TThreadAbs() = default;

    virtual void Run() = 0;
    // Called once, on the thread that calls stop, when the stop flag is set.
    virtual void onStop() {}

private:
    void Procedure();

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};   // "has a handle": from Resume until the body returned
    std::atomic<std::thread::id> m_id{};
    std::mutex m_threadMutex;             // guards m_thread, m_resumed and m_counted
    std::thread m_thread;
    bool m_resumed = false;
    std::optional<ProgramThreadMark> m_counted;   // from Resume until joined
};

// Lowers the calling thread to idle priority: it runs only when nothing
// else wants the processor. Best effort; nothing happens where the system
// refuses.
void SetCurrentThreadIdle();

} // namespace Vaskel::Os
