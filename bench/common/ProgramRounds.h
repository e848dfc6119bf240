#pragma once
// What the tools that time the real program in rounds of fresh processes
// share: the program's own folder for each diary, and the figures of the
// rounds.
#include "bench/common/DisplayWatcher.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::ZkTools::Bench {

// The rounds asked for on the command line (7 by default); nothing, with the
// reason on the error output, when there is no X display to run on.
std::optional<int> RoundsOnDisplay(const char* tool, int argc, char** argv);

// A watcher of the display; nothing, with the reason on the error output,
// when it cannot watch it (or click on it, when `clicks` are needed).
std::unique_ptr<DisplayWatcher> WatchDisplay(const char* tool, bool clicks);

// The yardstick: the program started, timed from its spawn to the map of
// its window (titled `title`) and to that window's first painted pixels,
// then ended. False when its window did not come.
bool TimeBareWindow(DisplayWatcher& display, const std::filesystem::path& program, const std::string& title,
                    std::vector<double>& toMap, std::vector<double>& toPaint, int timeoutMs);

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to);

double Median(std::vector<double> values);

// "  <name>  median <m>  rounds <each round's figure>"
void PrintRounds(const char* name, const std::vector<double>& values);

// A diary's own folder below /tmp (its name begins with `prefix`): the
// program and the device library beside it in program/, an empty Data
// folder there; configuration and runtime folders of its own.
std::filesystem::path PrepareProgramFolder(const char* prefix, const std::filesystem::path& program,
                                           const std::filesystem::path& deviceLibrary);

} // namespace Vaskel::ZkTools::Bench
