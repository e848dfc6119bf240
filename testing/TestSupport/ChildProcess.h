#pragma once
// A child process a test forks or spawns, and bounded waits on it: a child
// that never ends fails the test within seconds instead of holding it, and
// the test runner's pipes it shares, until the run's timeout. A child the
// test no longer waits for (an assertion left the test early) is killed and
// collected when the object goes.
//
// Waits poll a process descriptor (Linux 5.3 and later); they never sleep.
// One thread; not copyable.
//
// Run forks only while no other thread of the process runs, whoever started
// it (Os::RunningProgramThreads; a sanitizer's own thread is none of them):
// a thread that held a lock at the fork would leave it held for good in the
// child, which then waits on it forever. A test stops and joins such threads
// first, or lets the child make them, or spawns a program instead.
#include "Common/OS/ProgramThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vaskel::Testing {

// This process's environment with `assignment` ("NAME=value") in place of
// the variable's value, if it has one.
inline std::vector<std::string> EnvironmentWith(const std::string& assignment)
{
    const std::string_view name(assignment.data(), assignment.find('=') + 1);
    std::vector<std::string> environment{assignment};
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with(name))
            environment.emplace_back(*variable);
    return environment;
}

// Long enough for a child that only starts and does a little, under the
// sanitizers on a loaded machine; short enough to fail at once.
inline constexpr std::chrono::milliseconds ChildBound = std::chrono::seconds(10);

// How long a thread joined just before a fork may still be listed while its
// end is done, on a loaded machine.
inline constexpr std::chrono::milliseconds ThreadEndBound = std::chrono::seconds(2);

// Waits until the process has ended, at most `bound`, without collecting it
// (a child stays a zombie until it is collected). False when it still runs,
// or when it is no child that can be waited on.
inline bool WaitUntilEnded(pid_t pid, std::chrono::milliseconds bound = ChildBound)
{
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return false;
    pollfd ended {descriptor, POLLIN, 0};
    int ready = 0;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ready = ::poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR)
            break;
    }
    ::close(descriptor);
    return ready == 1;
}

class ChildProcess {
public:
    // Forks; the child runs `body` and exits with what it returns, without
    // running this process's exit handlers. Check started() before use.
    // While another thread runs, nothing is forked: the test fails, naming
    // the threads, and the child is not started.
    template <class Body>
    static ChildProcess Run(Body body)
    {
        if (const std::vector<std::string> running = Os::RunningProgramThreads(ThreadEndBound); !running.empty()) {
            std::string names;
            for (const std::string& name : running)
                names += (names.empty() ? "" : ", ") + name;
            ADD_FAILURE() << "No child process forked: threads of the program still run (" << names
                          << "). A lock one of them holds at the fork would stay held for good in the child;"
                             " stop and join them first, let the child start them, or spawn a program.";
            return ChildProcess(-1);
        }
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(body());
        return ChildProcess(pid);
    }

    // Starts the program with the arguments (the first is its name) and the
    // environment, with the file actions given (null: none), through
    // posix_spawn: nothing of this process runs in the child, so its threads
    // may run meanwhile. Check started() before use.
    static ChildProcess Spawn(const std::filesystem::path& program, std::vector<std::string> arguments,
                              std::vector<std::string> environment, const posix_spawn_file_actions_t* actions = nullptr)
    {
        const auto pointers = [](std::vector<std::string>& texts) {
            std::vector<char*> list;
            for (std::string& text : texts)
                list.push_back(text.data());
            list.push_back(nullptr);
            return list;
        };
        const std::vector<char*> argv = pointers(arguments);
        const std::vector<char*> envp = pointers(environment);
        pid_t pid = -1;
        if (::posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        return ChildProcess(pid);
    }

    // Takes over a child started otherwise (-1: none was).
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ChildProcess(ChildProcess&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Collect();
        }
    }

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Waits until the child has ended, at most `bound`, and leaves it
    // uncollected.
    bool WaitUntilEnded(std::chrono::milliseconds bound = ChildBound) const
    {
        return m_pid > 0 && Testing::WaitUntilEnded(m_pid, bound);
    }

    // Waits at most `bound` for the child to end and collects it: its wait
    // status. A child still running then is killed and collected: nothing.
    std::optional<int> Wait(std::chrono::milliseconds bound = ChildBound)
    {
        if (m_pid <= 0)
            return std::nullopt;
        const bool ended = WaitUntilEnded(bound);
        if (!ended)
            ::kill(m_pid, SIGKILL);
        const std::optional<int> status = Collect();
        return ended ? status : std::nullopt;
    }

    // The exit code of a child that exited within `bound`; -1 otherwise.
    int ExitCode(std::chrono::milliseconds bound = ChildBound)
    {
        const std::optional<int> status = Wait(bound);
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // The caller collects the child from now on (it is not killed at the end).
    pid_t Release() { return std::exchange(m_pid, -1); }

    // Kills the child and waits for it to end, leaving it uncollected.
    bool Kill(int signal = SIGKILL) const { return m_pid > 0 && ::kill(m_pid, signal) == 0 && WaitUntilEnded(); }

private:
    std::optional<int> Collect()
    {
        int status = 0;
        pid_t got = -1;
        do
            got = ::waitpid(m_pid, &status, 0);
        while (got < 0 && errno == EINTR);
        m_pid = -1;
        return got > 0 ? std::optional<int>(status) : std::nullopt;
    }

    pid_t m_pid;
};

} // namespace Vaskel::Testing
