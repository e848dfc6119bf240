#include "Data/PendingLogFiles.h"

#include "Common/OS/FileReplace.h"
#include "Common/OS/ProcessHasEnded.h"
#include "Common/OS/ProcessIdentity.h"
#include "Common/SWToolkit/FormatResString.h"

#include <cerrno>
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
constexpr std::string_view WriterPrefix = "process ";
const int NoteNotWrittenText = 30308;   // "the file that keeps track of the log files being written cannot be ..."

// The plain number between prefix and suffix of the name (as this tree
// writes numbers: no sign, no leading zero, no blank), or -1.
long NumberBetween(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return -1;
    const std::optional<unsigned long long> number =
        Os::PlainNumber(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), 0x7FFFFFFF);
    return number ? static_cast<long>(*number) : -1;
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
    const std::optional<unsigned long long> owner = Os::PlainNumber(number, 0x7FFFFFFF);
    return owner && *owner > 0 ? static_cast<long>(*owner) : -1;
}

// The id of a "Log<id>.dat" name, or -1.
int LogIdOf(std::string_view name)
{
    return static_cast<int>(NumberBetween(name, "Log", ".dat"));
}

// The process that wrote a writer line ("process <pid> <start>"), or nothing.
std::optional<Os::ProcessIdentity> WriterOf(std::string_view line)
{
    if (!line.starts_with(WriterPrefix))
        return std::nullopt;
    return Os::ProcessIdentity::Parse(line.substr(WriterPrefix.size()));
}

// The log of a line that names one, plain or unfinished; -1 for any other.
int NotedLogId(std::string_view line)
{
    return LogIdOf(line.starts_with(UnfinishedPrefix) ? line.substr(UnfinishedPrefix.size()) : line);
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

// Whether every run that wrote to a note has ended, judged by the runs'
// identities (the writer lines); `owner` (> 0), the process a diary note's
// name gives, counts only its own lines. A note without a writer line was
// written before runs named themselves: judged by the process of its name,
// or, without one (the converter's), by the processes its temporaries lines
// name; false when it names none, as its run cannot be told.
bool WritersHaveEnded(const std::vector<std::string>& lines, long owner = 0)
{
    bool identified = false;
    for (const std::string& line : lines)
        if (const std::optional<Os::ProcessIdentity> writer = WriterOf(line);
            writer && (owner <= 0 || writer->pid == owner)) {
            if (!writer->HasEnded())
                return false;
            identified = true;
        }
    if (identified)
        return true;
    if (owner > 0)
        return Os::ProcessHasEnded(owner);
    bool named = false;
    for (const std::string& line : lines)
        if (const long process = NumberBetween(line, TemporaryPrefix, TemporaryPatternSuffix); process > 0) {
            if (!Os::ProcessHasEnded(process))
                return false;
            named = true;
        }
    return named;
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

void TPendingLogFiles::WriteLine(const std::string& line)
{
    m_out << line << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error(SwToolkit::FormatResString(NoteNotWrittenText, m_file.parent_path().c_str()));
    if (LineNotedHook())
        LineNotedHook()(line);
}

void TPendingLogFiles::NoteTemporaries()
{
    if (m_temporariesNoted)
        return;
    // The run names itself first: what the note names is acted on only once
    // this very process has ended, not while a later one has its id.
    if (const std::optional<Os::ProcessIdentity> self = Os::ProcessIdentity::Current())
        WriteLine(std::string(WriterPrefix) + self->Text());
    // The log files are replaced through temporary files of this process:
    // a kill in the middle of a write leaves one, as large as the log.
    WriteLine(std::string(TemporaryPrefix) + std::to_string(::getpid()) + std::string(TemporaryPatternSuffix));
    m_temporariesNoted = true;
}

void TPendingLogFiles::Note(const std::filesystem::path& file)
{
    NoteTemporaries();
    WriteLine(file.filename().string());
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
    // Only lines exactly as a run writes them: the file named is the one
    // of the ID read, never another spelling of it.
    for (const std::string& line : *lines) {
        if (const long owner = NumberBetween(line, TemporaryPrefix, TemporaryPatternSuffix); owner > 0) {
            removed += Os::RemoveStaleTemporaries(folder.string(), owner);
            continue;
        }
        const int id = NotedLogId(line);
        if (id < 0)
            continue;
        const std::filesystem::path file = folder / ("Log" + std::to_string(id) + ".dat");
        if (line.starts_with(UnfinishedPrefix) && undo) {
            if (undo(id))
                removed += RemoveOwnFile(file) ? 1 : 0;
            continue;
        }
        if (!exists(id))
            removed += RemoveOwnFile(file) ? 1 : 0;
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
        if (processId <= 0)
            continue;
        if (const auto lines = ReadNote(it->path()); lines && WritersHaveEnded(*lines, processId))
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
    // A save that no note covers (a log or the header cache written again,
    // the database built) leaves its temporary to no note: those of ended
    // writers go all the same.
    removed += Os::RemoveStaleTemporaries(dataFolder.string());
    return removed;
}

std::set<int> TPendingLogFiles::NotedLogIds(const std::filesystem::path& dataFolder)
{
    std::set<int> ids;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (NoteOwner(name) <= 0 && it->path() != ConverterNote(dataFolder))
            continue;
        if (const auto lines = ReadNote(it->path()))
            for (const std::string& line : *lines)
                if (const int id = NotedLogId(line); id >= 0)
                    ids.insert(id);
    }
    return ids;
}

} // namespace Vaskel::Training
