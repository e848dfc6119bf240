#include "Programs/Converter/Database/CopyFolders.h"

#include "Common/OS/ProcessHasEnded.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace Vaskel::Converter {

namespace {

constexpr const char* Prefix = "ostrel-";
constexpr std::size_t SuffixLength = 6;   // mkdtemp's XXXXXX
constexpr const char* OwnerFile = "owner";

// The start time of a process in clock ticks since boot (field 22 of its
// stat), which tells a process from a later one given the same id; empty
// when there is no such process.
std::string StartTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name (field 2) may hold blanks and parentheses: count from its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return field;
    return {};
}

bool OwnerAlive(const std::filesystem::path& folder)
{
    std::ifstream in(folder / OwnerFile);
    long pid = 0;
    std::string started;
    if (!(in >> pid >> started) || pid <= 0)
        return false;
    if (Os::ProcessHasEnded(pid))
        return false;
    return StartTime(static_cast<pid_t>(pid)) == started;
}

} // namespace

std::filesystem::path MakeCopyFolder(const std::filesystem::path& under)
{
    std::string pattern = (under / (std::string(Prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder in " + under.string());
    const std::filesystem::path folder(pattern);
    std::ofstream(folder / OwnerFile) << ::getpid() << ' ' << StartTime(::getpid()) << '\n';
    return folder;
}

int RemoveDeadCopyFolders(const std::filesystem::path& under)
{
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(under, error);
    if (error)
        return 0;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() != std::char_traits<char>::length(Prefix) + SuffixLength || name.rfind(Prefix, 0) != 0)
            continue;
        std::error_code ignored;
        if (!entry.is_directory(ignored) || entry.is_symlink(ignored))
            continue;
        if (!std::filesystem::exists(entry.path() / OwnerFile, ignored)) {
            const auto changed = std::filesystem::last_write_time(entry.path(), ignored);
            if (ignored || now - changed < std::chrono::minutes(1))
                continue;
        } else if (OwnerAlive(entry.path())) {
            continue;
        }
        if (std::filesystem::remove_all(entry.path(), ignored) > 0 && !ignored)
            ++removed;
    }
    return removed;
}

} // namespace Vaskel::Converter
