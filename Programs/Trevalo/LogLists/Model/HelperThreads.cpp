#include "Programs/Trevalo/LogLists/Model/HelperThreads.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace Vaskel::ZkTools {

HelperThreads& HelperThreads::Instance()
{
    static HelperThreads helpers;
    return helpers;
}

unsigned HelperThreads::Usable(unsigned most)
{
    unsigned usable = std::max(1u, std::thread::hardware_concurrency());
    // A process pinned to some processors runs no more at once than those.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        usable = std::min(usable, static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed))));
    return std::clamp(usable, 1u, std::max(1u, most));
}

void HelperThreads::Run(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count == 0)
        return;
    const std::lock_guard<std::mutex> one(m_running);
    std::size_t helped = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        while (m_threads.size() + 1 < count) {
            try {
                m_threads.emplace_back(&HelperThreads::Serve, this, m_threads.size() + 1);
            } catch (const std::system_error&) {
                break;   // the pieces left run here
            }
        }
        helped = std::min(count, m_threads.size() + 1);
        m_work = &work;
        m_count = helped;
        m_pending = helped - 1;
        m_error = nullptr;
        ++m_round;
    }
    m_wake.notify_all();
    // Every piece runs, whatever one of them threw: the helpers read `work`
    // until the last of theirs is done, so Run never leaves before that.
    RunPiece(work, 0);
    for (std::size_t i = helped; i < count; ++i)
        RunPiece(work, i);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_work = nullptr;
        error = std::exchange(m_error, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

void HelperThreads::RunPiece(const std::function<void(std::size_t)>& work, std::size_t piece)
{
    try {
        work(piece);
    } catch (...) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_error)
            m_error = std::current_exception();
    }
}

HelperThreads::~HelperThreads()
{
    // A job under way on another thread is finished first.
    const std::lock_guard<std::mutex> one(m_running);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void HelperThreads::Serve(std::size_t slot)
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_round != seen; });
        // A job given before the pool stops is served first, however late
        // this thread wakes: its caller waits for the piece.
        if (m_round == seen)
            return;
        seen = m_round;
        if (slot >= m_count)
            continue;
        const std::function<void(std::size_t)>& work = *m_work;
        lock.unlock();
        RunPiece(work, slot);
        lock.lock();
        if (--m_pending == 0)
            m_done.notify_one();
    }
}

} // namespace Vaskel::ZkTools
