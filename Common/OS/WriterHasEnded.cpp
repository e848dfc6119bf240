#include "Common/OS/WriterHasEnded.h"

#include "Common/OS/ProcessHasEnded.h"
#include "Common/OS/ProcessIdentity.h"

#include <climits>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace Vaskel::Os {

namespace {

// How far apart the start of a process as the kernel gives it (clock ticks
// after a boot moment it gives in whole seconds) and a file's time (kept in
// two-second steps on some file systems) may stand for the same moment.
// Only a process started later than this after the file's last change is
// taken for another one than its writer.
constexpr auto Tolerance = std::chrono::seconds(10);

// The moment the system booted, as /proc/stat gives it.
std::optional<std::chrono::system_clock::time_point> BootTime()
{
    std::ifstream in("/proc/stat");
    constexpr std::string_view Prefix = "btime ";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(Prefix)) {
            const std::optional<unsigned long long> seconds = PlainNumber(line.substr(Prefix.size()), LLONG_MAX);
            if (!seconds)
                return std::nullopt;
            return std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
        }
    return std::nullopt;
}

} // namespace

bool WriterHasEnded(long processId, std::chrono::system_clock::time_point lastChange)
{
    if (ProcessHasEnded(processId))
        return true;
    const std::optional<ProcessIdentity> holder = ProcessIdentity::Of(processId);
    const std::optional<std::chrono::system_clock::time_point> boot = BootTime();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!holder || !boot || ticksPerSecond <= 0)
        return false;
    const auto started = *boot + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     std::chrono::duration<double>(double(holder->start) / double(ticksPerSecond)));
    return started > lastChange + Tolerance;
}

bool WriterHasEnded(long processId, const timespec& lastChange)
{
    return WriterHasEnded(processId, std::chrono::system_clock::time_point(
                                         std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                             std::chrono::seconds(lastChange.tv_sec) +
                                             std::chrono::nanoseconds(lastChange.tv_nsec))));
}

} // namespace Vaskel::Os
