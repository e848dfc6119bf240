#include "Common/OS/ProgramThreads.h"

#include <mutex>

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

std::vector<std::string> RunningProgramThreads()
{
    Running& running = Threads();
    std::lock_guard lock(running.mutex);
    return {running.roles.begin(), running.roles.end()};
}

} // namespace Vaskel::Os
