#pragma once
// A note of the log files a run is about to write: one name per line in a
// note file, each written (and flushed) before its log file is. A run that
// ends normally discards the note once its rows are committed or rolled
// back; a note still there later is that of a run killed in between, and
// RemoveUnheld removes the noted files that no stored log names, so that a
// killed run leaves no orphan file whose id a later log would take over.
// Both the diary's imports and the converter keep their notes this way.
//
// Not copyable; one thread.
#include <filesystem>
#include <fstream>
#include <functional>

namespace Vaskel::Training {

class TPendingLogFiles {
public:
    // Whether the database holds the log of that id.
    using LogExists = std::function<bool(int logId)>;

    // Starts (or goes on with) the note `noteFile`.
    explicit TPendingLogFiles(std::filesystem::path noteFile);
    TPendingLogFiles(const TPendingLogFiles&) = delete;
    TPendingLogFiles& operator=(const TPendingLogFiles&) = delete;

    // Notes a log file about to be written; throws std::runtime_error when
    // the note cannot be kept (the file must not be written then).
    void Note(const std::filesystem::path& file);
    // The run is over: what the note named is the database's now, or was
    // removed. Removes the note.
    void Discard();

    // Removes what the run of `noteFile` left: its "Log<id>.dat" files of
    // the note's own folder that `exists` denies (whatever else a damaged
    // note says is never followed), then the note. Returns how many log
    // files were removed; 0 when there is no note.
    static int RemoveUnheld(const std::filesystem::path& noteFile, const LogExists& exists);

private:
    std::filesystem::path m_file;
    std::ofstream m_out;
};

} // namespace Vaskel::Training
