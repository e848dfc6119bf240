#pragma once
// TFunctorThread: a worker that executes the functors of its queue one at a
// time, in the order they were pushed. A functor that throws is deleted
// (when owned) and the worker goes on. After stop, the functors queued
// before the stop are all executed, then the body returns.
//
// The owner calls Resume after construction; stop, join, then destroy.
// Functors are sent with SEND_FUNCTOR, or pushed on queue() directly.
#include "Common/OS/FunctorQueue.h"
#include "Common/OS/ThreadAbs.h"
#include "Common/OS/Trace.h"

namespace Vaskel::Os {

template <class Semaphore = TSemaphore>
class TFunctorThread : public TThreadAbs {
public:
    using Queue = TFunctorQueue<Semaphore>;

    TFunctorThread() = default;
    ~TFunctorThread() override
    {
        stop();
        join();
    }

    Queue& queue() { return m_queue; }

protected:
    void Run() override
    {
        while (!isStopped())
            ExecuteNext();
        while (!m_queue.empty())
            ExecuteNext();
    }

    // Wakes the waiting pop; executes as a no-op.
    void onStop() override { m_queue.push(&m_stopFunctor, false); }

private:
    class StopFunctor : public SwToolkit::FunctorAbs {
    public:
        void Execute() override {}
    };

    void ExecuteNext()
    {
        typename Queue::Msg msg(m_queue.pop());
        try {
            msg.functor()->Execute();
        } catch (...) {
            // A failed command must not end the worker.
        }
    }

    Queue m_queue;
    StopFunctor m_stopFunctor;
};

// N only tells the workers apart (10: device manager, 20: connection manager).
template <int N>
class FunctorThread : public TFunctorThread<TSemaphore> {};

} // namespace Vaskel::Os

// Sends a functor built by `functorExpression` (usually Functor(...)) to a
// worker, owned by its queue. When the worker's stop flag is set nothing is
// built or queued, and a check line with the text of the whole call is written.
#define SEND_FUNCTOR(thread, functorExpression)                                                         \
    (!(thread).isStopped()                                                                              \
         ? (thread).queue().push(new auto(functorExpression), true)                                     \
         : ::Vaskel::Os::VerifyFailed("SEND_FUNCTOR(" #thread ", " #functorExpression ")", __FILE__, __LINE__))
