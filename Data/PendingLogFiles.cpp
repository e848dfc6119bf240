#include "Data/PendingLogFiles.h"

#include "Common/OS/ProcessHasEnded.h"
#include "Common/SWToolkit/FormatResString.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Training {

namespace {

constexpr std::string_view NotePrefix = "Trevalix.";
constexpr std::string_view NoteSuffix = ".pending";
constexpr std::string_view TemporaryPrefix = ".vlf-";
constexpr std::string_view TemporaryPatternSuffix = "-*.tmp";
constexpr std::string_view UnfinishedPrefix = "unfinished ";
const int NoteNotWrittenText = 30308;   // "the file that keeps track of the log files being written cannot be ..."

// The number between prefix and suffix of the name, or -1.
long NumberBetween(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return -1;
    long number = -1;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && number >= 0 ? number : -1;
}

// The process of a diary note's name: "Trevalix.<pid>.pending" or
// "Trevalix.<pid>.<change>.pending" with a change of lower-case letters and
// digits; or -1.
long NoteOwner(std::string_view name)
{
    if (name.size() <= NotePrefix.size() + NoteSuffix.size() || !name.starts_with(NotePrefix) ||
        !name.ends_with(NoteSuffix))
        return -1;
    const std::string_view middle =
        name.substr(NotePrefix.size(), name.size() - NotePrefix.size() - NoteSuffix.size());
    const std::string_view number = middle.substr(0, middle.find('.'));
    if (number.size() < middle.size()) {
        const std::string_view change = middle.substr(number.size() + 1);
        if (change.empty() || change.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string_view::npos)
            return -1;
    }
    long owner = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), owner);
    return error == std::errc() && end == number.data() + number.size() && owner > 0 ? owner : -1;
}

// The process of a temporary file's name (".vlf-<pid>-<n>.tmp"), or -1.
long TemporaryOwner(std::string_view name)
{
    if (!name.starts_with(TemporaryPrefix) || !name.ends_with(".tmp"))
        return -1;
    const std::string_view rest = name.substr(TemporaryPrefix.size(), name.size() - TemporaryPrefix.size() - 4);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos)
        return -1;
    long counter = -1;
    const std::string_view number = rest.substr(dash + 1);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), counter);
    if (error != std::errc() || end != number.data() + number.size() || number.empty())
        return -1;
    long owner = -1;
    const auto [ownerEnd, ownerError] = std::from_chars(rest.data(), rest.data() + dash, owner);
    return ownerError == std::errc() && ownerEnd == rest.data() + dash && owner > 0 ? owner : -1;
}

// The id of a "Log<id>.dat" name, or -1.
int LogIdOf(std::string_view name)
{
    const long id = NumberBetween(name, "Log", ".dat");
    return id >= 0 && id <= 0x7FFFFFFF ? static_cast<int>(id) : -1;
}

// A note of a run names a few lines per log: a note larger than this is not
// one that a run wrote, and only its start is read.
constexpr std::size_t MaxNoteBytes = std::size_t{16} << 20;
constexpr std::size_t MaxNoteLine = 255;

// The lines of a note, or nothing when it is not a regular file of this
// user. Opened without following a link and without waiting on a pipe.
std::optional<std::vector<std::string>> ReadNote(const std::filesystem::path& noteFile)
{
    const int fd = ::open(noteFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (ssize_t got; text.size() < MaxNoteBytes && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::vector<std::string> lines;
    // Every line is written whole with its line feed: a last line without
    // one was cut short (a full disk) and may name another file.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos && end < MaxNoteBytes;
         start = end + 1)
        if (end - start <= MaxNoteLine)
            lines.push_back(text.substr(start, end - start));
    return lines;
}

// Whether every process that wrote to a note (each names itself in its
// temporaries line) has ended; false for a note that names none (written
// before the temporaries were named), whose run cannot be told.
bool WritersHaveEnded(const std::vector<std::string>& lines)
{
    bool named = false;
    for (const std::string& line : lines)
        if (const long owner = NumberBetween(line, TemporaryPrefix, TemporaryPatternSuffix); owner > 0) {
            if (!Os::ProcessHasEnded(owner))
                return false;
            named = true;
        }
    return named;
}

// Removes the temporary files of an ended process from the folder.
int RemoveTemporaries(const std::filesystem::path& folder, long processId)
{
    if (!Os::ProcessHasEnded(processId))
        return 0;
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (TemporaryOwner(it->path().filename().string()) == processId)
            found.push_back(it->path());
    int removed = 0;
    for (const std::filesystem::path& file : found)
        removed += TPendingLogFiles::RemoveOwnFile(file) ? 1 : 0;
    return removed;
}

TPendingLogFiles::LineNoted& LineNotedHook()
{
    static TPendingLogFiles::LineNoted hook;
    return hook;
}

} // namespace

// What a run of ours wrote, never a file someone else put there.
bool TPendingLogFiles::RemoveOwnFile(const std::filesystem::path& file)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return ::unlink(file.c_str()) == 0;
}

void TPendingLogFiles::SetLineNotedHook(LineNoted hook)
{
    LineNotedHook() = std::move(hook);
}

TPendingLogFiles::TPendingLogFiles(std::filesystem::path noteFile, bool discardAtEnd)
    : m_file(std::move(noteFile)), m_out(m_file, std::ios::app), m_discardAtEnd(discardAtEnd)
{
}

TPendingLogFiles::~TPendingLogFiles()
{
    if (m_discardAtEnd)
        Discard();
}

std::filesystem::path TPendingLogFiles::NoteOfProcess(const std::filesystem::path& dataFolder, long processId)
{
    return dataFolder / (std::string(NotePrefix) + std::to_string(processId) + std::string(NoteSuffix));
}

std::filesystem::path TPendingLogFiles::NoteOfChange(const std::filesystem::path& dataFolder, long processId,
                                                     std::string_view change)
{
    return dataFolder / (std::string(NotePrefix) + std::to_string(processId) + "." + std::string(change) +
                         std::string(NoteSuffix));
}

std::filesystem::path TPendingLogFiles::ConverterNote(const std::filesystem::path& destinationFolder)
{
    return destinationFolder / "Ostrel.pending";
}

void TPendingLogFiles::NoteTemporaries()
{
    // The log files are replaced through temporary files of this process:
    // a kill in the middle of a write leaves one, as large as the log.
    if (m_temporariesNoted)
        return;
    const std::string line = std::string(TemporaryPrefix) + std::to_string(::getpid()) + std::string(TemporaryPatternSuffix);
    m_out << line << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error(SwToolkit::FormatResString(NoteNotWrittenText, m_file.parent_path().c_str()));
    m_temporariesNoted = true;
    if (LineNotedHook())
        LineNotedHook()(line);
}

void TPendingLogFiles::Note(const std::filesystem::path& file)
{
    NoteTemporaries();
    const std::string line = file.filename().string();
    m_out << line << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error(SwToolkit::FormatResString(NoteNotWrittenText, m_file.parent_path().c_str()));
    if (LineNotedHook())
        LineNotedHook()(line);
}

void TPendingLogFiles::NoteUnfinished(const std::filesystem::path& file)
{
    Note(std::string(UnfinishedPrefix) + file.filename().string());
}

void TPendingLogFiles::Discard()
{
    m_out.close();
    RemoveOwnFile(m_file);
}

int TPendingLogFiles::RemoveUnheld(const std::filesystem::path& noteFile, const LogExists& exists,
                                   const UndoLog& undo)
{
    const std::optional<std::vector<std::string>> lines = ReadNote(noteFile);
    if (!lines)
        return 0;
    const std::filesystem::path folder = noteFile.parent_path();
    int removed = 0;
    for (const std::string& name : *lines) {
        if (const long owner = NumberBetween(name, TemporaryPrefix, TemporaryPatternSuffix); owner > 0) {
            removed += RemoveTemporaries(folder, owner);
            continue;
        }
        if (name.starts_with(UnfinishedPrefix) && undo) {
            const std::string file = name.substr(UnfinishedPrefix.size());
            const int id = LogIdOf(file);
            if (id >= 0 && undo(id))
                removed += RemoveOwnFile(folder / file) ? 1 : 0;
            continue;
        }
        const std::string file = name.starts_with(UnfinishedPrefix) ? name.substr(UnfinishedPrefix.size()) : name;
        const int id = LogIdOf(file);
        if (id < 0 || exists(id))
            continue;
        removed += RemoveOwnFile(folder / file) ? 1 : 0;
    }
    RemoveOwnFile(noteFile);
    return removed;
}

int TPendingLogFiles::CleanUp(const std::filesystem::path& dataFolder, const LogExists& exists, const UndoLog& undo)
{
    std::vector<std::filesystem::path> notes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error)) {
        const long processId = NoteOwner(it->path().filename().string());
        if (processId > 0 && Os::ProcessHasEnded(processId))
            notes.push_back(it->path());
    }
    // A conversion killed on the way left its log files for ids the
    // database hands out again. Its note names the converter's process; a
    // conversion still running, or one whose note names no process, is left
    // to the converter.
    const std::filesystem::path converterNote = ConverterNote(dataFolder);
    if (const auto lines = ReadNote(converterNote); lines && WritersHaveEnded(*lines))
        notes.push_back(converterNote);
    int removed = 0;
    for (const std::filesystem::path& note : notes)
        removed += RemoveUnheld(note, exists, undo);
    return removed;
}

} // namespace Vaskel::Training
