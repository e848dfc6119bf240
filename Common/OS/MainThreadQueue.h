#pragma once
// MainThreadQueue: the main thread's message queue, the stand-in for posting
// a window message to the main form. Any thread posts; the main thread takes
// the messages in posting order: the Qt programs from their event loop (woken
// by the wake-up callback), tests by hand. A message carries a functor and a
// delete flag (see FunctorMgr).
//
// When the receiver goes away it closes the queue: messages still waiting are
// dropped (their owned functors deleted, not executed) and later posts are
// refused, so nothing runs on a destroyed receiver and nothing leaks.
//
// A Qt program drains it from its event loop:
//   MainThreadQueue::Instance().SetWakeUp([app] {
//       QMetaObject::invokeMethod(app, [] { FunctorMgr::Instance().ExecutePosted(); },
//                                 Qt::QueuedConnection);
//   });
// and its main form calls MainThreadQueue::Instance().Close() when destroyed.
//
// The process's queue (Instance) is never destroyed, so threads that post
// during static destruction still reach a live object.
#include "Common/OS/Functor.h"
#include "Common/OS/Singleton.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Vaskel::Os {

struct PostedMessage {
    unsigned id;
    unsigned long wParam;             // nonzero: delete the functor after executing it
    SwToolkit::FunctorAbs* lParam;
};

class MainThreadQueue : private SwToolkit::NoCopy {
public:
    // Called on the posting thread after each post; it must be safe to call
    // from any thread and must not drain the queue itself (a Qt program
    // queues a call into its event loop).
    using WakeUp = std::function<void()>;

    static MainThreadQueue& Instance();

    MainThreadQueue() = default;
    ~MainThreadQueue();   // drops what is still waiting

    // Any thread. False when the queue is closed; the caller keeps the functor.
    bool Post(const PostedMessage& message);

    // The main thread: the oldest waiting message, if any.
    std::optional<PostedMessage> Take();

    // Any thread: waits until a message is waiting or the timeout passed.
    bool WaitForMessage(std::chrono::milliseconds timeout);

    void SetWakeUp(WakeUp wakeUp);

    // The receiver is gone: drops the waiting messages, refuses later posts.
    void Close();
    // A new receiver takes over (tests; a program that rebuilds its main form).
    void Open();
    bool IsOpen() const;

    std::size_t Pending() const;

private:
    static void Drop(std::deque<PostedMessage>& messages);

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<PostedMessage> m_messages;
    std::shared_ptr<const WakeUp> m_wakeUp;
    bool m_open = true;
};

} // namespace Vaskel::Os
