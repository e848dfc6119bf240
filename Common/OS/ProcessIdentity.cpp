/*
 * Ties a process id to the start time the kernel reports, so that a reused id can be told from the
 * process first noted. The start is read afresh from /proc for a new identity and again when an
 * old one is checked. The text form is read back through the same strict number check as the
 * kernel's field, so a damaged note gives no identity rather than a wrong one.
 */
#include "Common/OS/ProcessIdentity.h"

#include "Common/OS/ProcessHasEnded.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace Vaskel::Os {

namespace {

// The start of the process (field 22 of its stat, in clock ticks after
// boot); nothing when it cannot be read.
std::optional<unsigned long long> StartOf(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The name (field 2) may hold blanks and parentheses: count from its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // The first word after the name is field 3, the state, so the start is the 20th word read.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return PlainNumber(field, ULLONG_MAX);
    return std::nullopt;
}

} // namespace

std::optional<unsigned long long> PlainNumber(std::string_view text, unsigned long long largest)
{
    if (text.empty() || (text.size() > 1 && text.front() == '0') ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    unsigned long long number = 0;
    // from_chars reports a number too big for the type instead of wrapping; a smaller limit is
    // checked after it, so 4294967296 fails against INT_MAX.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number > largest)
        return std::nullopt;
    return number;
}

std::optional<ProcessIdentity> ProcessIdentity::Current()
{
    return Of(::getpid());
}

std::optional<ProcessIdentity> ProcessIdentity::Of(long pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    const std::optional<unsigned long long> start = StartOf(pid);
    if (!start)
        return std::nullopt;
    return ProcessIdentity{pid, *start};
}

bool ProcessIdentity::HasEnded() const
{
    // Must come before the start is compared: a zombie still shows its old start and would pass
    // for running.
    if (ProcessHasEnded(pid))
        return true;
    const std::optional<unsigned long long> now = StartOf(pid);
    // Unreadable: gone between the two looks, or running as far as can be told.
    if (!now)
        return ProcessHasEnded(pid);
    // Noted as 4711 with start 9000, while 4711 now shows start 52000: the noted process has
    // ended.
    return *now != start;
}

std::string ProcessIdentity::Text() const
{
    return std::to_string(pid) + ' ' + std::to_string(start);
}

std::optional<ProcessIdentity> ProcessIdentity::Parse(std::string_view text)
{
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::optional<unsigned long long> pid = PlainNumber(text.substr(0, blank), INT_MAX);
    // Takes all that follows the first blank, so "12 345 6" fails on its second blank.
    const std::optional<unsigned long long> start = PlainNumber(text.substr(blank + 1), ULLONG_MAX);
    if (!pid || *pid == 0 || !start)
        return std::nullopt;
    return ProcessIdentity{static_cast<long>(*pid), *start};
}

} // namespace Vaskel::Os
