#pragma once
// The note of the log files an import is about to write: a file
// "Trevalix.<process id>.pending" in the data folder, each log file noted
// before it is written, the note removed once the import's rows are
// committed or rolled back. A note whose process has ended is that of an
// import that was killed in between: the data module, when it opens the
// database at the next start, removes the noted files that no stored log
// names, so a killed import leaves no orphan file whose id a later log
// would take over.
//
// Not copyable; one thread.
#include "Data/PendingLogFiles.h"

#include <filesystem>

namespace Vaskel::Db {
class TADOConnection;
}

namespace Vaskel::Training {

class TLogFileNote {
public:
    using LogExists = TPendingLogFiles::LogExists;

    // Starts the note of this process in `dataFolder`.
    explicit TLogFileNote(std::filesystem::path dataFolder);
    // Removes the note: what it named is the database's now, or was removed.
    ~TLogFileNote();
    TLogFileNote(const TLogFileNote&) = delete;
    TLogFileNote& operator=(const TLogFileNote&) = delete;

    // Notes a log file about to be written; throws std::runtime_error when
    // the note cannot be kept (the file must not be written then).
    void Note(const std::filesystem::path& file);

    // The note's file of a process in the folder.
    static std::filesystem::path FileOf(const std::filesystem::path& dataFolder, long processId);

    // Removes what killed imports left in `dataFolder`: for each note of an
    // ended process, its "Log<id>.dat" files of that folder that `exists`
    // denies, then the note. Returns how many log files were removed.
    static int CleanUp(const std::filesystem::path& dataFolder, const LogExists& exists);

private:
    TPendingLogFiles m_files;
};

// CleanUp with the logs the database of the connection holds (a log that
// cannot be looked up counts as held: its file stays).
int RemoveUnheldLogFiles(Db::TADOConnection& connection, const std::filesystem::path& dataFolder);

} // namespace Vaskel::Training
