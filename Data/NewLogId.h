#pragma once
// The one rule that gives a new log its ID, for every road that makes one:
// the diary's stores, imports and changes, and the converter. A new log
// takes the next ID the Item table would give (above its sequence and every
// ID it holds), passing over an ID whose file "Log<id>.dat" is in the way in
// the data folder (a file, a link, anything that no log holds: it is not
// ours to write over) and over every ID that a note of an unfinished write
// names (TPendingLogFiles::NotedLogIds), standing or left by a run that has
// ended: the start that takes the note up would undo a log given that ID.
// The log's Item row then takes the ID through the table's sequence
// (SetItemSequence), so that the row and its file share it.
//
// Callers hold the transaction in which the row is inserted; one thread.
#include <filesystem>

namespace Vaskel::Db {
class TADOConnection;
}

namespace Vaskel::Training {

class TNewLogId {
public:
    TNewLogId() = delete;

    // The file of the log `logId` in `dataFolder`.
    static std::filesystem::path LogFile(const std::filesystem::path& dataFolder, int logId);

    // The ID the next new log takes in the database of `connection` whose
    // log files lie in `dataFolder`. Throws Db::EDatabaseError when the table
    // cannot be read or files stand in the way of a thousand IDs in a row.
    static int Free(Db::TADOConnection& connection, const std::filesystem::path& dataFolder);

    // The Item table's next automatic ID becomes `sequence` + 1.
    static void SetItemSequence(Db::TADOConnection& connection, int sequence);
};

} // namespace Vaskel::Training
