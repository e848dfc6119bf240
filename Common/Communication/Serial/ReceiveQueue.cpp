/*
 * Hands bytes from the pushing thread to waiting readers under one mutex; push and setBroken
 * change state inside the lock and notify after releasing it, so a woken reader need not wait for
 * the notifier.
 */
#include "Common/Communication/Serial/ReceiveQueue.h"

#include <algorithm>
#include <chrono>

namespace Vaskel::Communication {

void ReceiveQueue::push(const unsigned char* data, std::size_t length)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bytes.insert(m_bytes.end(), data, data + length);
    }
    m_arrived.notify_all();
}

std::size_t ReceiveQueue::readFront(unsigned char* dest, std::size_t n, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The deadline is fixed once, so bytes trickling in wake the reader without extending its
    // wait.
    m_arrived.wait_until(guard, deadline, [&] { return m_bytes.size() >= n || m_broken; });
    // Reached after a time-out or break too: asked for 5 with 3 queued, it takes 3.
    const std::size_t taken = std::min(n, m_bytes.size());
    std::copy_n(m_bytes.begin(), taken, dest);
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
}

void ReceiveQueue::flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bytes.clear();
}

std::size_t ReceiveQueue::count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bytes.size();
}

void ReceiveQueue::setBroken(bool broken)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_broken = broken;
    }
    m_arrived.notify_all();
}

} // namespace Vaskel::Communication
