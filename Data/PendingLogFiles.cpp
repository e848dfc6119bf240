#include "Data/PendingLogFiles.h"

#include "Common/OS/ProcessHasEnded.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace Vaskel::Training {

namespace {

constexpr std::string_view NotePrefix = "Trevalix.";
constexpr std::string_view NoteSuffix = ".pending";
constexpr std::string_view TemporaryPrefix = ".vlf-";
constexpr std::string_view TemporaryPatternSuffix = "-*.tmp";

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
    for (const std::filesystem::path& file : found) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(file, ignored) && std::filesystem::remove(file, ignored))
            ++removed;
    }
    return removed;
}

} // namespace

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
    m_out << TemporaryPrefix << ::getpid() << TemporaryPatternSuffix << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error("the file " + m_file.string() + " cannot be written");
    m_temporariesNoted = true;
}

void TPendingLogFiles::Note(const std::filesystem::path& file)
{
    NoteTemporaries();
    m_out << file.filename().string() << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error("the file " + m_file.string() + " cannot be written");
}

void TPendingLogFiles::Discard()
{
    m_out.close();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

int TPendingLogFiles::RemoveUnheld(const std::filesystem::path& noteFile, const LogExists& exists)
{
    std::ifstream in(noteFile);
    if (!in)
        return 0;
    const std::filesystem::path folder = noteFile.parent_path();
    int removed = 0;
    for (std::string name; std::getline(in, name);) {
        if (const long owner = NumberBetween(name, TemporaryPrefix, TemporaryPatternSuffix); owner > 0) {
            removed += RemoveTemporaries(folder, owner);
            continue;
        }
        const int id = LogIdOf(name);
        if (id < 0 || exists(id))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(folder / name, ignored))
            ++removed;
    }
    in.close();
    std::error_code ignored;
    std::filesystem::remove(noteFile, ignored);
    return removed;
}

int TPendingLogFiles::CleanUp(const std::filesystem::path& dataFolder, const LogExists& exists)
{
    std::vector<std::filesystem::path> notes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error)) {
        const long processId = NumberBetween(it->path().filename().string(), NotePrefix, NoteSuffix);
        if (processId > 0 && Os::ProcessHasEnded(processId))
            notes.push_back(it->path());
    }
    int removed = 0;
    for (const std::filesystem::path& note : notes)
        removed += RemoveUnheld(note, exists);
    return removed;
}

} // namespace Vaskel::Training
