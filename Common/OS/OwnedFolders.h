#pragma once
// Temporary folders that name their owner: "<prefix>XXXXXX" made by mkdtemp
// (mode 700), holding the note "owner" (the process id and its start time,
// which tells the process from a later one given the same id). A later run,
// or another program that cleans up after this one, removes the folders of
// owners that have ended: a killed run leaves nothing behind for long.
//
// Only real folders of this user are removed, never through a link, and
// only with a note of this user that is a regular file naming an ended
// process; what lies inside goes with the folder, links as links.
//
// Any thread; no two callers clean up the same folder at once.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace Vaskel::Os {

// Makes a new folder "<prefix>XXXXXX" under `under`, noted as this
// process's; throws std::runtime_error when it cannot.
std::filesystem::path MakeOwnedFolder(const std::filesystem::path& under, const std::string& prefix);

// Removes the folders "<prefix>XXXXXX" under `under` whose noted owner has
// ended. With `unnotedAfter`, a folder without a note is removed too once
// it has not changed for that long (its maker may have died before noting
// it); without, it stays. Returns how many were removed.
int RemoveFoldersOfEndedOwners(const std::filesystem::path& under, const std::string& prefix,
                               std::optional<std::chrono::seconds> unnotedAfter = std::nullopt);

} // namespace Vaskel::Os
