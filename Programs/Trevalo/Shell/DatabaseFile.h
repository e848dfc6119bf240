#pragma once
// The database file of the running program: the name "training.mdb", and
// the absolute path that the start-up check chose. The data module opens
// exactly that file. Main thread; set before the main form is made.
#include <filesystem>
#include <optional>

namespace Vaskel::Shell {

inline constexpr const char* DatabaseFileName = "training.mdb";

void SetDatabaseFile(const std::filesystem::path& file);
// The chosen file; empty before the check.
const std::filesystem::path& DatabaseFile();

// Where the program's database is: "Data/training.mdb" in the program folder,
// else "training.mdb" in the folder itself; when neither exists but the Data
// folder does, "Data/training.mdb" (a new database is made there). Nothing
// when neither file nor Data folder exists.
std::optional<std::filesystem::path> FindDatabaseFile(const std::filesystem::path& programFolder);

} // namespace Vaskel::Shell
