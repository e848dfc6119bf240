#pragma once
// Runs what other threads posted to the main thread until the condition
// holds; false when it still does not after the bound. Waits on the main
// thread's queue between checks, never by sleeping. Main thread only; the
// caller has made the main thread's queue the functor receiver when the
// code under test posts through FunctorMgr.
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"

#include <chrono>
#include <functional>

namespace Vaskel::Testing {

inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    Os::MainThreadQueue& queue = Os::MainThreadQueue::Instance();
    for (;;) {
        Os::FunctorMgr::Instance().ExecutePosted();
        if (condition())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        queue.WaitForMessage(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    }
}

} // namespace Vaskel::Testing
