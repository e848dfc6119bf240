#pragma once
// The temporary folders that hold the working copies of old databases
// ("ostrel-XXXXXX" in the temporary folder). Each names its owner, the
// process and its start time, so that a later run can tell the folder of a
// run that was killed from one still in use and remove it.
#include <filesystem>

namespace Vaskel::Converter {

// The diary's start removes those of ended runs too (Data/LogFileNote.h).
inline constexpr const char* CopyFolderPrefix = "ostrel-";

// Makes a new copy folder owned by this process; throws std::runtime_error
// when it cannot.
std::filesystem::path MakeCopyFolder(const std::filesystem::path& under = std::filesystem::temp_directory_path());

// Removes the copy folders under `under` whose noted owner has ended. A
// folder without an owner note stays, however old: nothing proves it a
// copy of this program's. Returns how many were removed.
int RemoveDeadCopyFolders(const std::filesystem::path& under = std::filesystem::temp_directory_path());

} // namespace Vaskel::Converter
