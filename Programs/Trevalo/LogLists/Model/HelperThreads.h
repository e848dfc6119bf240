#pragma once
// HelperThreads: a few threads kept for the process that run the pieces of
// one job at once with the thread that asks (the column widths of a long
// list). Kept rather than started per job: what code keeps per thread (the
// texts a writer made before, its locale's dates) serves job after job.
//
// Run may be called from any thread; one job runs at a time.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Vaskel::ZkTools {

class HelperThreads {
public:
    static HelperThreads& Instance();

    // Runs work(0) on the calling thread and work(1) to work(count - 1) on
    // helpers at once (on the calling thread too, after work(0), where no
    // helper could be started); returns when every piece has run. The work
    // must not throw.
    void Run(std::size_t count, const std::function<void(std::size_t)>& work);

    // The pieces worth running at once on this process's processors: at
    // most `most`, at least 1.
    static unsigned Usable(unsigned most);

    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads();

private:
    HelperThreads() = default;
    void Serve(std::size_t slot);

    std::mutex m_running;   // one job at a time
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;   // helper i runs piece i + 1
    const std::function<void(std::size_t)>* m_work = nullptr;
    std::size_t m_count = 0;
    std::size_t m_pending = 0;
    std::uint64_t m_round = 0;
    bool m_stopping = false;
};

} // namespace Vaskel::ZkTools
