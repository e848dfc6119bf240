#pragma once
// The bytes a port's reader thread received, waiting for the readers. A
// reader waits until the count it asked for has arrived, the time-out has
// passed or the queue was marked broken (the device went away), whichever
// comes first, so a pulled cable never holds a reader for its full time-out.
//
// Thread-safe: one reader thread pushes, any thread reads.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace Vaskel::Communication {

class ReceiveQueue {
public:
    ReceiveQueue() = default;
    ReceiveQueue(const ReceiveQueue&) = delete;
    ReceiveQueue& operator=(const ReceiveQueue&) = delete;

    void push(const unsigned char* data, std::size_t length);
    // Takes up to n bytes; waits at most timeoutMs for all of them.
    std::size_t readFront(unsigned char* dest, std::size_t n, unsigned timeoutMs);
    void flush();
    std::size_t count() const;
    // Wakes every waiting reader; while set, reads take only what is queued.
    void setBroken(bool broken);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<unsigned char> m_bytes;
    bool m_broken = false;
};

} // namespace Vaskel::Communication
