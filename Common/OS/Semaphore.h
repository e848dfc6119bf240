#pragma once
// TSemaphore: a counting semaphore that starts at 0 and counts up to
// MaxCount, the stand-in for the Windows semaphore of the functor queues.
// Any thread may release or wait.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Vaskel::Os {

class TSemaphore {
public:
    static constexpr long MaxCount = 2147483647;

    TSemaphore() = default;
    TSemaphore(const TSemaphore&) = delete;
    TSemaphore& operator=(const TSemaphore&) = delete;

    // Raises the count; false (and no change) when it would pass MaxCount.
    bool Release(long count = 1)
    {
        {
            std::lock_guard lock(m_mutex);
            if (count < 1 || count > MaxCount - m_count)
                return false;
            m_count += count;
        }
        if (count == 1)
            m_available.notify_one();
        else
            m_available.notify_all();
        return true;
    }

    // Waits without time limit until the count is positive, then lowers it.
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_available.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }

    // As Wait, but gives up after the timeout and then returns false.
    bool WaitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        if (!m_available.wait_for(lock, timeout, [this] { return m_count > 0; }))
            return false;
        --m_count;
        return true;
    }

    long Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_available;
    long m_count = 0;
};

} // namespace Vaskel::Os
