#include "Common/OS/ProgramThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VASKEL_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VASKEL_THREAD_SANITIZER 1
#endif

namespace Vaskel::Os {

namespace {
struct Running {
    std::mutex mutex;
    std::list<std::string> roles;
};

// Never destroyed: a thread may still be joined while the process exits.
Running& Threads()
{
    static Running* const running = new Running;
    return *running;
}

// The ids of the sanitizer's own threads, noted before main; 0: none.
// Written once by the loader's thread, before any other thread exists.
constinit std::array<long, 4> g_sanitizerThreads{};

bool IsSanitizerThread(long id)
{
    return std::find(g_sanitizerThreads.begin(), g_sanitizerThreads.end(), id) != g_sanitizerThreads.end();
}

// The ids of the process's threads but the calling one, as the kernel lists
// them. Without /proc nothing can be told: none.
std::vector<long> OtherThreads()
{
    std::vector<long> ids;
    DIR* const tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return ids;
    const long self = ::gettid();
    while (const dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id > 0 && id != self)
            ids.push_back(id);
    }
    ::closedir(tasks);
    return ids;
}

std::string Described(long id)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(comm, name);
    return "thread " + std::to_string(id) + " (" + name + ")";
}

#ifdef VASKEL_THREAD_SANITIZER
// ThreadSanitizer starts a thread of its own with the process's first
// thread and keeps it to the end. Started here, before main, in a process of
// one thread, the thread that appears beside the one started is that one.
// Loaded later (a shared library's copy), when threads run, nothing is
// started: which one is the sanitizer's could not be told. Where it stays
// unknown, its thread counts as any other: a fork is refused, naming it.
[[gnu::constructor]] void NoteSanitizerThreads()
{
    if (!OtherThreads().empty())
        return;
    std::atomic<long> probe{0};
    std::thread([&probe] { probe = ::gettid(); }).join();
    std::size_t noted = 0;
    for (long id : OtherThreads()) {
        if (id != probe && noted < g_sanitizerThreads.size())
            g_sanitizerThreads[noted++] = id;
    }
}
#endif

std::vector<long> ThreadsBeside()
{
    std::vector<long> ids = OtherThreads();
    std::erase_if(ids, IsSanitizerThread);
    return ids;
}

} // namespace

ProgramThreadMark::ProgramThreadMark(std::string role)
{
    Running& running = Threads();
    std::lock_guard lock(running.mutex);
    m_entry = running.roles.insert(running.roles.end(), std::move(role));
}

ProgramThreadMark::~ProgramThreadMark()
{
    Running& running = Threads();
    std::lock_guard lock(running.mutex);
    running.roles.erase(m_entry);
}

std::vector<std::string> RunningProgramThreads(std::chrono::milliseconds settle)
{
    const auto deadline = std::chrono::steady_clock::now() + settle;
    for (;;) {
        std::vector<std::string> running;
        {
            Running& marks = Threads();
            std::lock_guard lock(marks.mutex);
            running.assign(marks.roles.begin(), marks.roles.end());
        }
        const std::vector<long> others = ThreadsBeside();
        if (others.empty())
            return running;
        if (!running.empty() || std::chrono::steady_clock::now() >= deadline) {
            for (long id : others)
                running.push_back(Described(id));
            return running;
        }
        // A thread ending has no event to wait on: its end is looked at again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Vaskel::Os
