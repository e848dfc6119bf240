/*
 * Carries functors to the receiver's queue and runs them when that queue is drained. PostFunctor
 * sends each with the registered id and a wParam of 1, the delete flag that ExecutePosted later
 * passes on to Execute.
 */
#include "Common/OS/FunctorMgr.h"

#include "Common/OS/Trace.h"

#include <atomic>
#include <memory>

namespace Vaskel::Os {

namespace {
std::atomic<ReceiverHandle> g_receiver{invalid_handle_value};
std::atomic<unsigned> g_messageId{0};
} // namespace

void FunctorMgr::SetReceiver(ReceiverHandle receiver, unsigned messageId)
{
    g_receiver = receiver;
    g_messageId = messageId;
}

void FunctorMgr::PostFunctor(SwToolkit::FunctorAbs* functor)
{
    if (OS_VERIFY(g_receiver != invalid_handle_value)) {
        if (!g_receiver.load()->Post(PostedMessage{g_messageId.load(), 1, functor}))
            delete functor;   // the receiver is gone: never run on it
        return;
    }
    Execute(1, functor);
}

void FunctorMgr::Execute(unsigned long deleteFlag, SwToolkit::FunctorAbs* functor)
{
    if (!functor)
        return;
    std::unique_ptr<SwToolkit::FunctorAbs> owned(deleteFlag ? functor : nullptr);
    functor->Execute();
}

std::size_t FunctorMgr::ExecutePosted()
{
    ReceiverHandle receiver = g_receiver;
    if (receiver == invalid_handle_value)
        return 0;
    std::size_t executed = 0;
    // The count is taken once, so a functor that posts another, or itself again, cannot keep this
    // loop running.
    for (std::size_t waiting = receiver->Pending(); waiting > 0; --waiting) {
        std::optional<PostedMessage> message = receiver->Take();
        // A functor may have drained the queue itself, leaving fewer messages than counted.
        if (!message)
            break;
        if (message->id == g_messageId) {
            ++executed;
            Execute(message->wParam, message->lParam);
        } else if (message->wParam) {
            delete message->lParam;
        }
    }
    return executed;
}

} // namespace Vaskel::Os
