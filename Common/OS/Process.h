#pragma once
// Starting other programs: by absolute path with an argument vector through
// posix_spawn, never through a shell, so that no argument can change what is
// run. Header-only, so that the toolkit (which the OS library builds on) can
// start the browser without a dependency cycle.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Vaskel::Os {

// The absolute path of a program found in the absolute folders of PATH, or
// nothing. Relative PATH entries are skipped: they depend on the working folder.
inline std::optional<std::filesystem::path> FindProgram(std::string_view name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view folders(path);
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') {
            continue;
        }
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Starts the program at the absolute path with the arguments (argv[0] is the
// program's file name) and the process's environment. The process id, or -1
// when the path is not absolute or the start failed. The caller reaps the
// child with WaitForProcess.
inline pid_t SpawnProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    if (!program.is_absolute()) {
        return -1;
    }
    std::string name = program.filename().string();
    std::vector<char*> argv;
    argv.push_back(name.data());
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// Waits for the child to end; its exit status, or -1 when it did not exit normally.
inline int WaitForProcess(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program and lets it run on its own; a detached thread reaps it
// when it ends. True when it was started.
inline bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    const pid_t pid = SpawnProcess(program, arguments);
    if (pid < 0) {
        return false;
    }
    std::thread([pid] { WaitForProcess(pid); }).detach();
    return true;
}

// Whether the absolute path names a regular file that the user may run.
inline bool IsRunnableFile(const std::filesystem::path& file)
{
    struct stat status {};
    return file.is_absolute() && ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

} // namespace Vaskel::Os
