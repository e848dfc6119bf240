#include "Programs/Trevalo/Shell/MonitorProgram.h"

#include "Common/OS/Process.h"
#include "Common/OS/Registry.h"
#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Shell {
namespace {

bool IsRegularExecutable(const std::filesystem::path& file)
{
    struct stat status {};
    return file.is_absolute() && ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> RegisteredUnder(Os::Registry::Root root)
{
    const Os::Registry registry(root);
    if (!registry.ValueExists(MonitorRegistryKey, MonitorPathValue))
        return std::nullopt;
    const std::filesystem::path program = registry.ReadString(MonitorRegistryKey, MonitorPathValue);
    if (program.empty() || !IsRegularExecutable(program))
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
