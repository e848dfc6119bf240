#include "Programs/Trevalo/Shell/MonitorProgram.h"

#include "Common/OS/Process.h"
#include "Common/OS/Registry.h"
#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel::Shell {
namespace {

std::optional<std::filesystem::path> RegisteredUnder(Os::Registry::Root root)
{
    const Os::Registry registry(root);
    if (!registry.ValueExists(MonitorRegistryKey, MonitorPathValue))
        return std::nullopt;
    const std::filesystem::path program = registry.ReadString(MonitorRegistryKey, MonitorPathValue);
    if (program.empty() || !Os::IsRunnableFile(program))
        return std::nullopt;
    return program;
}

} // namespace

std::optional<std::filesystem::path> RegisteredMonitorProgram()
{
    if (auto program = RegisteredUnder(Os::Registry::Root::CurrentUser))
        return program;
    return RegisteredUnder(Os::Registry::Root::LocalMachine);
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
    if (!Os::StartDetached(*program, arguments)) {
        DebugTrace() << "StartMonitorProgram: cannot start '" << program->string() << "'\n";
        return false;
    }
    return true;
}

bool MonitorWindowOpen()
{
    return Os::FindWindow("TfrmMonitorMain") != 0 || Os::FindWindow("TMonitorMainForm") != 0;
}

} // namespace Vaskel::Shell
