#pragma once
// TMonitorStarter: starts the team monitor from the diary. It finds the
// monitor's program (the "Pulsora" beside the diary's own program, else the
// one registered under "Software\Vaskel\Monitor" value "exepath", for the
// user first, then for the machine), asks the data module for the athletes
// to hand over, has the manager athletes file written with the receiver
// window to answer, and starts the monitor with that file's path as its one
// argument. One starter per start, on the user-interface thread; the data
// module answers the request synchronously inside Start.
//
// The program is started by absolute path with an argument vector, never
// through a shell, so neither a registered value nor a path can change what
// runs. Not copyable.
#include "Data/MonitorExchange.h"

#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

inline constexpr const char* MonitorProgramName = "Pulsora";
inline constexpr const char* MonitorRegistryKey = "Software\\Vaskel\\Monitor";
inline constexpr const char* MonitorPathValue = "exepath";

// The monitor's program: beside the diary's program, else registered for
// the user, else for the machine; only a runnable regular file by absolute
// path counts.
std::optional<std::filesystem::path> FindMonitorProgram(const std::filesystem::path& diaryFolder);
// The registered program alone (user, then machine).
std::optional<std::filesystem::path> RegisteredMonitorProgram();

class TMonitorStarter {
public:
    using Launcher = std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& arguments)>;

    struct Setup {
        std::filesystem::path DiaryFolder;   // the diary's program folder
        bool TeamEdition = false;
        Launcher Launch;                     // empty: start the program detached
    };

    TMonitorStarter(Os::HWND targetWindow, Setup setup);
    TMonitorStarter(const TMonitorStarter&) = delete;
    TMonitorStarter& operator=(const TMonitorStarter&) = delete;

    // Finds, prepares and starts the monitor; true when it was started. Not
    // started when its athletes file cannot be written.
    bool Start();
    // Asks the data module for the edition's athletes (mode 2 team, 4 training).
    void RequestAthletes();
    // The data module's answer: writes the manager athletes file.
    void WriteAthletesFile(const ValueEvents::SendMonitorAthleteFileDataEvent& event);

    // The file last written; empty when none was (nobody logged in).
    const std::string& AthletesFilePath() const { return m_athletesFile; }

private:
    SwToolkit::TValueEventObserverProxy<TMonitorStarter, ValueEvents::SendMonitorAthleteFileDataEvent> m_athletes{
        this, &TMonitorStarter::WriteAthletesFile};
    std::string m_athletesFile;
    bool m_writeFailed = false;
    Os::HWND m_targetWindow;
    Setup m_setup;
};

} // namespace Vaskel::Monitor
