/*
 * Times a program, started as a fresh process for a round, by how soon its window is mapped and
 * first painted on an X display. A round resets the watcher, spawns the program, waits for the
 * map, then for the paint, and ends the process before returning. The milliseconds gather in the
 * caller's vectors, from which the median is printed beside the single rounds.
 */
#include "bench/common/ProgramRounds.h"

#include "Common/OS/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <csignal>

#include <stdlib.h>

namespace Vaskel::ZkTools::Bench {

namespace fs = std::filesystem;

std::optional<int> RoundsOnDisplay(const char* tool, int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "%s: no DISPLAY; run it on an X display of its own (Xvfb :41)\n", tool);
        return std::nullopt;
    }
    // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all run one round.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
}

std::unique_ptr<DisplayWatcher> WatchDisplay(const char* tool, bool clicks)
{
    auto display = std::make_unique<DisplayWatcher>();
    if (display->Usable() && (!clicks || display->CanClick()))
        return display;
    std::fprintf(stderr, "%s: cannot watch the display %s (DAMAGE needed)%s\n", tool, std::getenv("DISPLAY"),
                 clicks ? " or click on it (XTEST needed)" : "");
    return nullptr;
}

bool TimeBareWindow(DisplayWatcher& display, const fs::path& program, const std::string& title,
                    std::vector<double>& toMap, std::vector<double>& toPaint, int timeoutMs)
{
    display.Reset();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Os::SpawnProcess(program, {});
    if (pid < 0)
        return false;
    bool whole = false;
    if (const auto mapped = display.WaitForMap(title, timeoutMs)) {
        // Stored before the paint is awaited: a window that maps but does not paint in time leaves
        // a figure here and none in toPaint, so the lists may differ in length.
        toMap.push_back(Ms(start, mapped->seen));
        if (const auto painted = display.WaitForPaint(mapped->window, timeoutMs)) {
            toPaint.push_back(Ms(start, *painted));
            whole = true;
        }
    }
    ::kill(pid, SIGTERM);
    Os::WaitForProcess(pid);
    return whole;
}

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sorts a copy, so PrintRounds still lists the rounds in the order they ran. {3, 1, 2, 10} gives
// (2 + 3) / 2 = 2.5; no values give 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRounds(const char* name, const std::vector<double>& values)
{
    std::printf("  %-34s median %7.1f  rounds", name, Median(values));
    for (double ms : values)
        std::printf(" %.0f", ms);
    std::printf("\n");
}

fs::path PrepareProgramFolder(const char* prefix, const fs::path& program, const fs::path& deviceLibrary)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern.data());
    for (const char* name : {"config", "runtime"}) {
        fs::create_directories(folder / name);
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    fs::create_directories(folder / "program" / "Data");
    for (const auto& [from, to] : {std::pair<fs::path, fs::path>{program, "Trevalix"}, {deviceLibrary, "libFenwyr.so"}}) {
        std::error_code error;
        // A hard link cannot cross file systems; when /tmp is on another one, the error leads to a
        // copy instead.
        fs::create_hard_link(from, folder / "program" / to, error);
        if (error)
            fs::copy_file(from, folder / "program" / to, fs::copy_options::overwrite_existing);
    }
    return folder;
}

} // namespace Vaskel::ZkTools::Bench
