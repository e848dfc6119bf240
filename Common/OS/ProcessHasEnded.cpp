#include "Common/OS/ProcessHasEnded.h"

#include <cerrno>
#include <climits>
#include <fstream>
#include <string>

#include <signal.h>

namespace Vaskel::Os {

bool ProcessHasEnded(long processId)
{
    if (processId <= 0 || processId > INT_MAX)
        return true;
    // EPERM: the process is there, only another user's.
    const auto gone = [pid = static_cast<pid_t>(processId)] { return ::kill(pid, 0) != 0 && errno == ESRCH; };
    if (gone())
        return true;
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    // Collected between the two looks, or no /proc to ask: only the first is an end.
    if (!std::getline(stat, line))
        return gone();
    // The state follows the name, which may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state == 'Z' || state == 'X';
}

} // namespace Vaskel::Os
