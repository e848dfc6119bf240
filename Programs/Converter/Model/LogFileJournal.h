#pragma once
// The note of the log files a run writes: "Ostrel.pending" beside the
// destination, each file noted before it is written, the note removed once
// the run's rows are committed. A note found at the next start is that of a
// run that was killed before its commit: its files that no log of the
// destination names are removed, so a killed run leaves nothing behind.
//
// Not copyable; main thread.
#include "Data/PendingLogFiles.h"

#include <filesystem>

namespace Vaskel::Converter {

class TLogFileJournal {
public:
    // Whether the destination holds the log of that id.
    using LogExists = Training::TPendingLogFiles::LogExists;

    static std::filesystem::path FileIn(const std::filesystem::path& destinationFolder)
    {
        return destinationFolder / "Ostrel.pending";
    }

    // Starts the note of a run writing into `destinationFolder`.
    explicit TLogFileJournal(const std::filesystem::path& destinationFolder);
    TLogFileJournal(const TLogFileJournal&) = delete;
    TLogFileJournal& operator=(const TLogFileJournal&) = delete;

    // Notes a file about to be written; throws std::runtime_error when the
    // note cannot be kept (the file must not be written then).
    void Note(const std::filesystem::path& file);
    // After the commit: the files are the destination's now.
    void Finish();

    // Removes what a killed run left in `destinationFolder`: the log files
    // of its note that are not the destination's, then the note. Only
    // "Log<id>.dat" files of that folder are ever removed. Returns how many.
    static int CleanUp(const std::filesystem::path& destinationFolder, const LogExists& exists);

private:
    Training::TPendingLogFiles m_files;
};

} // namespace Vaskel::Converter
