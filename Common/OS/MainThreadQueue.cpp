/*
 * Keeps posted messages in a deque under one mutex, which also guards the open flag and the
 * wake-up pointer. Post appends, signals waiting threads and then runs the wake-up; Take removes
 * from the front. The callback and the functors' destructors run without the mutex held, as they
 * may call back into the queue and the mutex is not recursive.
 */
#include "Common/OS/MainThreadQueue.h"

#include <utility>

namespace Vaskel::Os {

MainThreadQueue& MainThreadQueue::Instance()
{
    static MainThreadQueue* queue = new MainThreadQueue;   // never destroyed
    return *queue;
}

MainThreadQueue::~MainThreadQueue()
{
    Drop(m_messages);
}

bool MainThreadQueue::Post(const PostedMessage& message)
{
    std::shared_ptr<const WakeUp> wakeUp;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return false;
        m_messages.push_back(message);
        // The shared copy keeps the callback alive if SetWakeUp replaces it before or during the
        // call.
        wakeUp = m_wakeUp;
    }
    m_posted.notify_all();
    if (wakeUp && *wakeUp)
        (*wakeUp)();
    return true;
}

std::optional<PostedMessage> MainThreadQueue::Take()
{
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return std::nullopt;
    // From here the taker must delete the functor when wParam is nonzero; Drop no longer sees it.
    PostedMessage message = m_messages.front();
    m_messages.pop_front();
    return message;
}

bool MainThreadQueue::WaitForMessage(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_posted.wait_for(lock, timeout, [this] { return !m_messages.empty(); });
}

void MainThreadQueue::SetWakeUp(WakeUp wakeUp)
{
    auto shared = std::make_shared<const WakeUp>(std::move(wakeUp));
    std::lock_guard lock(m_mutex);
    m_wakeUp = std::move(shared);
}

void MainThreadQueue::Close()
{
    std::deque<PostedMessage> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
        dropped.swap(m_messages);
    }
    Drop(dropped);   // outside the lock: a functor's destructor may post
}

void MainThreadQueue::Open()
{
    std::lock_guard lock(m_mutex);
    m_open = true;
}

bool MainThreadQueue::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

std::size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

void MainThreadQueue::Drop(std::deque<PostedMessage>& messages)
{
    // Takes no lock, so no other thread may reach the deque passed in.
    for (const PostedMessage& message : messages)
        if (message.wParam)
            delete message.lParam;
    messages.clear();
}

} // namespace Vaskel::Os
