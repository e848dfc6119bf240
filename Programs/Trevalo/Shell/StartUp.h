#pragma once
// The entry point of Trevalix: error log and start line, the single-instance
// check, the "Monitor" command line, the database check, the auto-created
// forms and the message loop. A second start brings the running program's
// login window, else its main window, to the front and ends; one made while
// the running program ends waits for it to end and starts then.
//
// The edition option is read first (Edition.h) and is not part of the
// command line the rest sees.
//
// Runs once per process, on the main thread. Returns the process's exit code:
// 0, or 1 when the database file is missing.
#include "Programs/Trevalo/Shell/VersionInfo.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::Os {
class TNamedMutex;
}

namespace Vaskel::Shell {

inline constexpr const char* ProductName = "Trevalo";
inline constexpr const char* MonitorKeyword = "Monitor";
// The log of a start that finds the program running: in the user's runtime
// folder (the temporary folder when that cannot be had), never the running
// program's "ErrorLog.txt".
inline constexpr const char* SecondStartLogName = "Trevalo.second-start.log";
std::filesystem::path SecondStartLogFile();

int RunTrevalix(int argc, char** argv, const VersionInfo& version);

// The command line as one text: the arguments after the program's name,
// joined by single blanks.
std::string CommandLine(int argc, char** argv);
std::string CommandLine(const std::vector<std::string>& arguments);
// Whether the command line asks for the team monitor: exactly "Monitor".
bool IsMonitorRequest(const std::string& commandLine);

// The folder of the running executable.
std::filesystem::path ProgramFolder();
// The program's ini file: the executable's path with the extension ".ini",
// unless SetIniFileName chose another (tests do); an empty path goes back.
std::filesystem::path IniFileName();
void SetIniFileName(const std::filesystem::path& file);

// [Settings] Monitor=1 in the ini file.
void RecordMonitorRequest();

// The second start: brings the running program forward. False when no
// window of it was found (the user has been told).
bool ActivateRunningInstance(const std::string& commandLine);

// A start that finds the lock taken: while the holder is ending, waits (up
// to `bound`) for it to end and takes the lock then. True when the lock is
// ours: the start goes on as a first one. False when the holder runs on (or
// the bound passed): the start hands itself to it.
bool WaitForEndingInstance(Os::TNamedMutex& mutex, std::chrono::milliseconds bound);

// Chooses the database file and makes it the program's (DatabaseFile.h).
// False, after telling the user, when it is missing.
bool CheckDatabaseFile();

} // namespace Vaskel::Shell
