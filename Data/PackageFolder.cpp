#include "Data/PackageFolder.h"

#include "Common/OS/WriterHasEnded.h"
#include "Common/OS/ProcessIdentity.h"
#include "Common/SWToolkit/FormatResString.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Training {

namespace {

constexpr std::string_view Prefix = "Trevalix.";
constexpr std::string_view Suffix = ".package";
constexpr const char* OutsideNote = "outside";
constexpr std::string_view DraftSuffix = ".vte.part";
constexpr std::string_view ComingMark = "new ";
const int NoFolderText = 30306;   // "no folder for the package's work can be made in the diary's data folder (%s)"
const int NotNotedText = 30307;   // "the package's draft cannot be noted in the diary's data folder"

// A descriptor closed with its holder.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : m_fd(fd) {}
    ~TDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor(TDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A whole non-negative number, or -1.
long WholeNumber(std::string_view text)
{
    // As the folder's name was written: another spelling is no folder of ours.
    const std::optional<unsigned long long> number = Os::PlainNumber(text, 0x7FFFFFFF);
    return number ? static_cast<long>(*number) : -1;
}

// A whole unsigned number at the start of `text`, taken off it with the
// space after it.
bool TakeNumber(std::string_view& text, unsigned long long& number)
{
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + space, number);
    if (error != std::errc() || end != text.data() + space)
        return false;
    text.remove_prefix(space + 1);
    return true;
}

// A folder of this user that nobody else may write: what it holds was put
// there by this user's programs.
bool OwnAndClosed(const struct stat& status)
{
    return status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The note of the folder, or nothing: only a regular file of this user, of
// a bounded size, opened without waiting on whatever else it may be. Its
// last change goes to `changed`.
std::string ReadNote(int folder, struct timespec& changed)
{
    const TDescriptor note(::openat(folder, OutsideNote, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!note.Valid() || ::fstat(note.Get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid() || status.st_size < 0
        || static_cast<std::uint64_t>(status.st_size) > TPackageFolder::MaxNoteBytes)
        return {};
    changed = status.st_mtim;
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t read = ::read(note.Get(), text.data() + got, text.size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    text.resize(got);
    return text;
}

// The folder a draft's path names, opened folder by folder from the root,
// never through a link; none for a path that is not absolute, goes through
// "." or "..", or names no draft.
TDescriptor DraftFolder(const std::filesystem::path& draft)
{
    if (!draft.is_absolute() || !draft.filename().string().ends_with(DraftSuffix))
        return TDescriptor();
    std::vector<std::string> folders;
    for (const std::filesystem::path& part : draft.relative_path().parent_path()) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..")
            return TDescriptor();
        folders.push_back(name);
    }
    TDescriptor folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::string& name : folders) {
        if (!folder.Valid())
            break;
        folder = TDescriptor(::openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

// Removes the draft at the path when it is a regular file of this user, met
// without a link, that `ours` takes for the one the diary made.
void RemoveDraftIf(const std::filesystem::path& draft, const std::function<bool(const struct stat&)>& ours)
{
    const TDescriptor folder = DraftFolder(draft);
    if (!folder.Valid())
        return;
    const std::string name = draft.filename().string();
    struct stat status {};
    if (::fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid() || !ours(status))
        return;
    ::unlinkat(folder.Get(), name.c_str(), 0);
}

// Removes the draft a note's line names ("<device> <inode> <path>") when
// it is still the file the diary made there. A line of another form (the
// bare paths an older program noted among them) names nothing that can be
// told from a user's file, and is left.
void RemoveNotedDraft(std::string_view line)
{
    unsigned long long device = 0, inode = 0;
    if (!TakeNumber(line, device) || !TakeNumber(line, inode))
        return;
    RemoveDraftIf(std::filesystem::path(std::string(line)), [&](const struct stat& status) {
        return static_cast<unsigned long long>(status.st_dev) == device
            && static_cast<unsigned long long>(status.st_ino) == inode;
    });
}

// Coarse clocks of some file systems (two seconds on FAT) may date a file
// made just after the note a little before it.
constexpr time_t ClockSlack = 2;

// Removes the draft the note's last line named before it was made ("new
// <path>"), when a kill came before its identity was noted: only an empty
// regular file of this user with no other name, changed no earlier than
// the note was, under the random name chosen for it. A name that was taken
// (the file made meanwhile was never the diary's) is followed by the next
// one tried, so it is never the last line.
void RemoveComingDraft(std::string_view line, const struct timespec& noted)
{
    if (!line.starts_with(ComingMark))
        return;
    line.remove_prefix(ComingMark.size());
    RemoveDraftIf(std::filesystem::path(std::string(line)), [&](const struct stat& status) {
        return status.st_nlink == 1 && status.st_size == 0 && status.st_ctim.tv_sec + ClockSlack >= noted.tv_sec;
    });
}

void RemoveNotedDrafts(int folder)
{
    struct timespec noted {};
    const std::string note = ReadNote(folder, noted);
    std::string_view rest(note);
    std::string_view last;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A line the writer did not end was cut by a kill: it names nothing yet.
        if (end == std::string_view::npos)
            break;
        last = rest.substr(0, end);
        RemoveNotedDraft(last);
        rest.remove_prefix(end + 1);
    }
    RemoveComingDraft(last, noted);
}

} // namespace

TPackageFolder::TPackageFolder(const std::filesystem::path& dataFolder)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = dataFolder / (std::string(Prefix) + std::to_string(::getpid()) + "." +
                                                         std::to_string(counter++) + std::string(Suffix));
        // mkdir fails on a name that exists: nothing that is there is taken over.
        if (::mkdir(path.c_str(), 0700) == 0) {
            m_path = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw std::runtime_error(SwToolkit::FormatResString(NoFolderText, dataFolder.c_str()));
}

TPackageFolder::~TPackageFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void TPackageFolder::NoteOutside(const std::filesystem::path& draft, dev_t device, ino_t inode)
{
    Note(std::to_string(static_cast<unsigned long long>(device)) + " "
         + std::to_string(static_cast<unsigned long long>(inode)) + " " + draft.string() + "\n");
}

void TPackageFolder::NoteComing(const std::filesystem::path& draft)
{
    Note(std::string(ComingMark) + draft.string() + "\n");
}

void TPackageFolder::Note(const std::string& line)
{
    const TDescriptor note(::open((m_path / OutsideNote).c_str(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Written in one call, straight to the kernel: a kill loses nothing written.
    if (!note.Valid() || line.find('\n') != line.size() - 1
        || ::write(note.Get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error(SwToolkit::LoadResString(NotNotedText));
}

long TPackageFolder::OwnerOf(const std::string& name)
{
    const std::string_view text(name);
    if (text.size() <= Prefix.size() + Suffix.size() || !text.starts_with(Prefix) || !text.ends_with(Suffix))
        return -1;
    const std::string_view middle = text.substr(Prefix.size(), text.size() - Prefix.size() - Suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || WholeNumber(middle.substr(dot + 1)) < 0)
        return -1;
    const long owner = WholeNumber(middle.substr(0, dot));
    return owner > 0 ? owner : -1;
}

int TPackageFolder::RemoveEnded(const std::filesystem::path& dataFolder)
{
    const TDescriptor data(::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!data.Valid())
        return 0;
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const long owner = OwnerOf(name);
        // Judged by the folder's last change: a process given the owner's id
        // later does not keep it standing.
        struct stat status {};
        if (owner > 0 && ::fstatat(data.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            Os::WriterHasEnded(owner, status.st_mtim))
            found.push_back(name);
    }
    int removed = 0;
    for (const std::string& name : found) {
        {
            // A link of that name is no folder of ours (it is not opened), nor
            // one that another user made or may write into.
            const TDescriptor folder(
                ::openat(data.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat status {};
            if (!folder.Valid() || ::fstat(folder.Get(), &status) != 0 || !OwnAndClosed(status))
                continue;
            RemoveNotedDrafts(folder.Get());
        }
        std::error_code ignored;
        if (std::filesystem::remove_all(dataFolder / name, ignored) > 0)
            ++removed;
    }
    return removed;
}

} // namespace Vaskel::Training
