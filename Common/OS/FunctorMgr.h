#pragma once
// FunctorMgr: hands functors to the main thread. The main form registers the
// receiver (the main thread's queue) with the message id 35439; from then on
// PostFunctor queues a functor there and the main thread executes and
// deletes it when it drains the queue (ExecutePosted, or Take + Execute).
//
// Before a receiver is registered, PostFunctor writes a check line and
// executes the functor at once on the calling thread. After the receiver has
// closed its queue, posted functors are deleted without being executed.
//
// No lock: the receiver is set by the main thread before the worker threads
// start.
#include "Common/OS/Functor.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/OS/Singleton.h"

#include <cstddef>

namespace Vaskel::Os {

using ReceiverHandle = MainThreadQueue*;
inline constexpr ReceiverHandle invalid_handle_value = nullptr;

class FunctorMgr : public SwToolkit::TSingleton<FunctorMgr> {
public:
    static constexpr unsigned FunctorMessage = 35439;   // 0x8A6F

    // Stores the receiver and the message id of posted functors.
    void SetReceiver(ReceiverHandle receiver, unsigned messageId);

    // Any thread. Takes over a heap functor; see the class comment.
    void PostFunctor(SwToolkit::FunctorAbs* functor);

    // Executes the functor, then deletes it when deleteFlag is nonzero, also
    // when it throws (the exception then travels on). Null does nothing.
    void Execute(unsigned long deleteFlag, SwToolkit::FunctorAbs* functor);

    // The main thread: executes the functors waiting in the receiver's queue
    // when the call began, in posting order, and returns their number.
    // Messages with another id are dropped.
    std::size_t ExecutePosted();

private:
    friend class SwToolkit::TSingleton<FunctorMgr>;
    FunctorMgr() = default;
};

} // namespace Vaskel::Os
