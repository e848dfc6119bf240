#pragma once
// The note of the files an unfinished write may leave behind: the log files
// a run (an import of the diary, its text import, a run of the converter)
// is about to write, one name per line, each written and flushed before its
// file is, and the temporary files through which the run's process replaces
// files (".vlf-<process id>-<n>.tmp", see FileReplace.h), named once by the
// line ".vlf-<process id>-*.tmp". A run that ends normally discards the note
// once its rows are committed or rolled back; a note still there later is
// that of a run killed in between, and RemoveUnheld removes the noted log
// files that no stored log names and the temporary files of the noted
// process once it has ended. So a killed run leaves no orphan log file
// whose id a later log would take over, and no half-written file.
//
// A change of the diary's own that makes or removes log files (a split, a
// merge, a deletion, a team hand-over, a download, a log stored whole from
// a record) keeps a note of its own,
// "Trevalix.<process id>.<change>.pending", discarded once the change is
// finished. Besides the files the rule above judges, it names the logs
// whose rows and files the change makes and keeps only once it is finished
// (NoteUnfinished): while such a note is there, the start deletes those
// logs, rows and files, so that a change is stored whole or not at all.
//
// The diary's note is "Trevalix.<process id>.pending" in the data folder;
// the converter's is "Ostrel.pending" beside the destination. The data
// module cleans up the notes of ended runs when it opens the database,
// the converter's among them; the converter also cleans up its own before
// its next run. A run names itself first in its note, by process id and
// start ("process <pid> <start>", see Os::ProcessIdentity), so that a later
// process given the same id neither keeps a killed run's note standing nor
// ends a running one's. A note written before runs named themselves is
// judged by the process its name gives: while a process has that id it
// stands, as before. Notes written before the temporaries were named hold
// log file names only and read as they always did (the data module leaves
// such a note of the converter to the converter: it cannot tell whether
// that run has ended). While a note stands, no new log takes an ID it
// names (NotedLogIds).
//
// A line is acted on only when it is exactly what a run writes (numbers
// plain decimal, no sign, no leading zero, no blank beyond the one after
// "unfinished" and "process"); any other line changes nothing. Only regular
// files of this user are read or removed, links never followed; a note is
// read up to a bound and never waited on.
//
// Not copyable; one thread.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace Vaskel::Training {

class TPendingLogFiles {
public:
    // Whether the database holds the log of that id.
    using LogExists = std::function<bool(int logId)>;
    // Deletes the rows of the log of that id (none there is no failure);
    // false when they could not be deleted: its file then stays.
    using UndoLog = std::function<bool(int logId)>;

    // Starts (or goes on with) the note `noteFile`; with discardAtEnd the
    // note is discarded when the object goes, otherwise only by Discard.
    explicit TPendingLogFiles(std::filesystem::path noteFile, bool discardAtEnd = false);
    ~TPendingLogFiles();
    TPendingLogFiles(const TPendingLogFiles&) = delete;
    TPendingLogFiles& operator=(const TPendingLogFiles&) = delete;

    // The diary's note of the running process in `dataFolder`.
    static std::filesystem::path NoteOfProcess(const std::filesystem::path& dataFolder, long processId);
    // The note of one change of this process in `dataFolder`; `change` is a
    // word of lower-case letters and digits ("split", "merge3", ...), one
    // that no other change of the process uses while this note is there.
    static std::filesystem::path NoteOfChange(const std::filesystem::path& dataFolder, long processId,
                                              std::string_view change);
    // The converter's note in the destination's folder.
    static std::filesystem::path ConverterNote(const std::filesystem::path& destinationFolder);

    // Notes a log file about to be written (and, with the first, this run
    // and this process's temporary files); throws std::runtime_error when the note
    // cannot be kept (the file must not be written then).
    void Note(const std::filesystem::path& file);
    // Notes a log whose rows and file the change makes (noted before
    // either): the start that finds the note still there deletes the log,
    // its rows (UndoLog) and then its file. Throws as Note.
    void NoteUnfinished(const std::filesystem::path& file);
    // Notes only this run and this process's temporary files: for a run
    // whose log files are named by a layer below it (the records an import
    // reads).
    void NoteTemporaries();
    // For tests that end a process at a chosen moment of a change: called
    // with each line once a note of this process holds it. Null: none.
    using LineNoted = std::function<void(const std::string& line)>;
    static void SetLineNotedHook(LineNoted hook);

    // Removes `file` only when it is a regular file of this user, by its own
    // name (a link is removed as a link, never followed); true when it went.
    static bool RemoveOwnFile(const std::filesystem::path& file);

    // The run is over: what the note named is the database's now, or was
    // removed. Removes the note.
    void Discard();

    // Removes what the run of `noteFile` left: its "Log<id>.dat" files of
    // the note's own folder that `exists` denies (whatever else a damaged
    // note says is never followed), the files of its unfinished logs once
    // `undo` has deleted their rows (without `undo`: as the others), and
    // the temporary files there of the noted process once it has ended
    // (Os::RemoveStaleTemporaries);
    // then the note. Returns how many files were removed; 0 when there is
    // no note.
    static int RemoveUnheld(const std::filesystem::path& noteFile, const LogExists& exists,
                            const UndoLog& undo = {});

    // RemoveUnheld for every diary note in `dataFolder` (a run's or a
    // change's) whose run has ended (a process that is only waiting to be
    // collected has ended too), and for the converter's note there when the
    // run that wrote it has ended; then the temporary files there of every
    // ended writer, noted or not (Os::RemoveStaleTemporaries).
    static int CleanUp(const std::filesystem::path& dataFolder, const LogExists& exists, const UndoLog& undo = {});

    // The IDs of the logs that the notes in `dataFolder` name (the diary's
    // and the converter's, standing or not cleaned up yet): none is given
    // to a new log while a note names it.
    static std::set<int> NotedLogIds(const std::filesystem::path& dataFolder);

private:
    // Writes and flushes one line; throws as Note.
    void WriteLine(const std::string& line);

    std::filesystem::path m_file;
    std::ofstream m_out;
    bool m_discardAtEnd;
    bool m_temporariesNoted = false;
};

} // namespace Vaskel::Training
