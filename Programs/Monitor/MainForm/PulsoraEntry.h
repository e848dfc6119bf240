#pragma once
// Pulsora's entry: one running copy per user (a second start brings the
// running window to the front and writes nothing), the error log
// "Monitor_Errors.txt" beside the program with its two start lines, the
// manager file (the program's one argument, taken whole), the title, and
// the main form's event loop.
#include "Programs/Monitor/MainForm/MonitorDialogs.h"

#include <filesystem>
#include <string>

namespace Vaskel::Monitor {

// Points the error log at the folder and writes the start lines.
void StartErrorLog(const std::filesystem::path& programFolder, const std::string& managerFile);

// The manager file of the command line: the first argument, "" without one.
std::string ManagerFileArgument(int argc, char** argv);

// Runs the program with the dialogs the program has; the result of main.
int RunPulsora(int argc, char** argv, MonitorDialogs dialogs);

} // namespace Vaskel::Monitor
