#pragma once
// The team monitor program as the main form sees it: whether it is
// installed (its executable registered under "Software\Vaskel\Monitor",
// value "exepath", for the current user first, then for the machine),
// starting it, and whether its main window is open.
//
// Only a regular executable file named by an absolute path counts as
// installed, and it is started directly with an argument vector, never
// through a shell, so that neither the registered value nor an argument can
// change what runs. Main thread (the registry stand-in reads files).
#include "MonitorLink/MonitorStarter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Shell {

using Monitor::MonitorRegistryKey;
using Monitor::MonitorPathValue;
// The file the monitor is handed, in the program folder; the monitor link writes it.
inline constexpr const char* MonitorAthletesFile = "Manager_Athletes.dat";

// The registered monitor executable, or nothing.
std::optional<std::filesystem::path> RegisteredMonitorProgram();
bool IsMonitorInstalled();

// Starts the registered monitor with the arguments; false when none is
// registered or it could not be started.
bool StartMonitorProgram(const std::vector<std::string>& arguments);

// A main window of the monitor ("TfrmMonitorMain" or "TMonitorMainForm") is open.
bool MonitorWindowOpen();

} // namespace Vaskel::Shell
