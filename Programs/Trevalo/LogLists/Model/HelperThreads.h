#pragma once
// HelperThreads: a few threads kept for the process that run the pieces of
// one job at once with the thread that asks (the column widths of a long
// list). Kept rather than started per job: what code keeps per thread (the
// texts a writer made before, its locale's dates) serves job after job.
//
// Run may be called from any thread; one job runs at a time. A piece that
// throws ends that piece only: Run returns once every piece has run and
// then throws the first error a piece threw. The destructor waits for a job
// under way and lets every helper finish the piece it was given before its
// thread ends. Not copyable.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Vaskel::ZkTools {

class HelperThreads {
public:
    // The process's pool.
    static HelperThreads& Instance();
    // A pool of one's own: its threads start with its first job.
    HelperThreads() = default;

    // Runs work(0) on the calling thread and work(1) to work(count - 1) on
    // helpers at once (on the calling thread too, after work(0), where no
    // helper could be started); returns when every piece has run, and
    // throws the first error of a piece after that.
    void Run(std::size_t count, const std::function<void(std::size_t)>& work);

    // The pieces worth running at once on this process's processors: at
    // most `most`, at least 1.
    static unsigned Usable(unsigned most);

    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads();

private:
    void Serve(std::size_t slot);
    // Runs one piece; its error is kept when it is the job's first.
    void RunPiece(const std::function<void(std::size_t)>& work, std::size_t piece);

    std::mutex m_running;   // one job at a time
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;   // helper i runs piece i + 1
    const std::function<void(std::size_t)>* m_work = nullptr;
    std::size_t m_count = 0;
    std::size_t m_pending = 0;
    std::uint64_t m_round = 0;
    std::exception_ptr m_error;   // the first a piece of the job threw
    bool m_stopping = false;
};

} // namespace Vaskel::ZkTools
