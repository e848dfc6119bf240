#pragma once
// The data module's part in the notes of unfinished writes (PendingLogFiles.h):
// when it opens the database it removes what killed imports and changes left
// in its data folder, judged by the logs that database holds, deletes the
// logs of changes killed before they were finished (rows, then file), and
// removes the temporary files there of every writer that has ended, noted
// or not (Os::RemoveStaleTemporaries).
#include <filesystem>

namespace Vaskel::Db {
class TADOConnection;
}

namespace Vaskel::Training {

// TPendingLogFiles::CleanUp with the logs the database of the connection
// holds (a log that cannot be looked up counts as held: its file stays). An
// unfinished log's Log row and item are deleted in one transaction; its item
// stays when it is not of a log's kind or has items below it. Run before the
// datasets are opened, which would show the rows it deletes.
// Returns how many files were removed.
int RemoveUnheldLogFiles(Db::TADOConnection& connection, const std::filesystem::path& dataFolder);

// The working copies of old databases that a converter killed on the way
// left in `under` (its "ostrel-XXXXXX" folders, each noting its owner): those
// whose owner has ended go; a folder without its note stays. A copy holds
// the whole old diary, stored passwords too. Returns how many were removed.
int RemoveEndedConverterCopies(const std::filesystem::path& under = std::filesystem::temp_directory_path());

} // namespace Vaskel::Training
