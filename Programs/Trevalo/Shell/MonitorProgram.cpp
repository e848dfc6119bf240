/*
 * Finds, starts and detects the separate team monitor program. Each question asks the monitor link
 * anew, and nothing is kept here between calls.
 */
#include "Programs/Trevalo/Shell/MonitorProgram.h"

#include "Common/OS/Process.h"
#include "MonitorLink/MonitorStarter.h"
#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel::Shell {

std::optional<std::filesystem::path> RegisteredMonitorProgram()
{
    return Monitor::RegisteredMonitorProgram();
}

bool IsMonitorInstalled()
{
    return RegisteredMonitorProgram().has_value();
}

bool StartMonitorProgram(const std::vector<std::string>& arguments)
{
    const std::optional<std::filesystem::path> program = RegisteredMonitorProgram();
    if (!program) {
        DebugTrace() << "StartMonitorProgram: no monitor program is registered\n";
        return false;
    }
    // Both failures return false alike; only the trace tells a missing registration from a failed
    // start.
    if (!Os::StartDetached(*program, arguments)) {
        DebugTrace() << "StartMonitorProgram: cannot start '" << program->string() << "'\n";
        return false;
    }
    return true;
}

bool MonitorWindowOpen()
{
    // Zero means no such window; the second class name is tried only when the first finds none.
    return Os::FindWindow("TfrmMonitorMain") != 0 || Os::FindWindow("TMonitorMainForm") != 0;
}

} // namespace Vaskel::Shell
