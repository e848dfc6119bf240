#include "Data/LogFileNote.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace Vaskel::Training {

namespace {

const std::string_view NotePrefix = "Trevalix.";
const std::string_view NoteSuffix = ".pending";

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

bool ProcessHasEnded(long processId)
{
    return processId != ::getpid() && ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

} // namespace

TLogFileNote::TLogFileNote(std::filesystem::path dataFolder) : m_files(FileOf(dataFolder, ::getpid())) {}

TLogFileNote::~TLogFileNote()
{
    m_files.Discard();
}

void TLogFileNote::Note(const std::filesystem::path& file)
{
    m_files.Note(file);
}

std::filesystem::path TLogFileNote::FileOf(const std::filesystem::path& dataFolder, long processId)
{
    return dataFolder / (std::string(NotePrefix) + std::to_string(processId) + std::string(NoteSuffix));
}

int TLogFileNote::CleanUp(const std::filesystem::path& dataFolder, const LogExists& exists)
{
    std::vector<std::filesystem::path> notes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, error)) {
        const long processId = NumberBetween(entry.path().filename().string(), NotePrefix, NoteSuffix);
        if (processId > 0 && ProcessHasEnded(processId))
            notes.push_back(entry.path());
    }
    int removed = 0;
    for (const std::filesystem::path& note : notes)
        removed += TPendingLogFiles::RemoveUnheld(note, exists);
    return removed;
}

int RemoveUnheldLogFiles(Db::TADOConnection& connection, const std::filesystem::path& dataFolder)
{
    return TLogFileNote::CleanUp(dataFolder, [&connection](int id) {
        try {
            Db::TADOQuery query(&connection);
            query.SetSQL("SELECT count(*) FROM Log WHERE ID=?");
            query.Parameters().Add(id);
            query.Open();
            return query.Fields(0).AsInteger() > 0;
        } catch (const std::exception&) {
            return true;
        }
    });
}

} // namespace Vaskel::Training
