/*
 * Makes temporary folders that carry a note of their maker, and sweeps away those whose maker is
 * gone. The folder exists before its note does, so a sweep may meet one that names nobody yet;
 * that case is kept apart from an ended owner and is decided by age alone. The sweep checks name,
 * kind and user before it reads the note, and removes last.
 */
#include "Common/OS/OwnedFolders.h"

#include "Common/OS/ProcessIdentity.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Os {

namespace {

constexpr std::size_t SuffixLength = 6;   // mkdtemp's XXXXXX
constexpr const char* OwnerFile = "owner";
// Room enough for a whole note: an id of at most 10 digits, a blank, a start of at most 20 digits
// and the line end make 32 bytes.
constexpr std::size_t MaxNote = 256;

enum class Owner { Alive, Ended, Unknown };

// The owner the folder's note names: Unknown without a note of this user
// that is a regular file (opened without following a link or waiting).
Owner NotedOwner(const std::filesystem::path& folder)
{
    // Without O_NONBLOCK, opening a pipe put in the note's place would wait for a writer. The
    // checks on the open descriptor then judge the very file that is read.
    const int fd = ::open((folder / OwnerFile).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Owner::Unknown;
    struct stat status {};
    std::string text(MaxNote, '\0');
    ssize_t got = -1;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
        while ((got = ::read(fd, text.data(), text.size())) < 0 && errno == EINTR) {
        }
    ::close(fd);
    if (got <= 0)
        return Owner::Unknown;
    text.resize(static_cast<std::size_t>(got));
    // Parse takes digits and one blank only, so the line end written with the note has to go
    // first.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::optional<ProcessIdentity> owner = ProcessIdentity::Parse(text);
    if (!owner)
        return Owner::Unknown;
    return owner->HasEnded() ? Owner::Ended : Owner::Alive;
}

} // namespace

std::filesystem::path MakeOwnedFolder(const std::filesystem::path& under, const std::string& prefix)
{
    // mkdtemp writes the chosen letters over the X's in place, so the string must be writable and
    // holds the real name afterwards.
    std::string pattern = (under / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder in " + under.string());
    const std::filesystem::path folder(pattern);
    // Without a start to tell this process from a later one, the note names
    // no owner and the folder stays.
    const std::optional<ProcessIdentity> self = ProcessIdentity::Current();
    std::ofstream(folder / OwnerFile) << (self ? self->Text() : std::to_string(::getpid())) << '\n';
    return folder;
}

int RemoveFoldersOfEndedOwners(const std::filesystem::path& under, const std::string& prefix,
                               std::optional<std::chrono::seconds> unnotedAfter)
{
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(under, error);
    if (error)
        return 0;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The exact length keeps out longer prefixes: "run-" takes "run-a1B2c3" (4 + 6 characters)
        // but not "run-old-a1B2c3".
        if (name.size() != prefix.size() + SuffixLength || name.rfind(prefix, 0) != 0)
            continue;
        struct stat status {};
        // lstat looks at the entry itself, so a link to a folder is no folder here.
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        std::error_code ignored;
        const Owner owner = NotedOwner(entry.path());
        if (owner == Owner::Alive)
            continue;
        if (owner == Owner::Unknown) {
            if (!unnotedAfter)
                continue;
            // A folder's time moves when entries directly in it come or go, not when a file inside
            // grows.
            const auto changed = std::filesystem::last_write_time(entry.path(), ignored);
            if (ignored || now - changed < *unnotedAfter)
                continue;
        }
        // On failure remove_all returns the largest count, which is also above 0, so the error has
        // to be looked at too.
        if (std::filesystem::remove_all(entry.path(), ignored) > 0 && !ignored)
            ++removed;
    }
    return removed;
}

} // namespace Vaskel::Os
