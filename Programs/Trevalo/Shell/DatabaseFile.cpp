/*
 * Holds the one database path of the process and searches the program folder for it.
 * FindDatabaseFile only returns its result; the caller passes it to SetDatabaseFile.
 */
#include "Programs/Trevalo/Shell/DatabaseFile.h"


namespace Vaskel::Shell {
namespace {
std::filesystem::path& ChosenFile()
{
    static std::filesystem::path file;
    return file;
}
} // namespace

void SetDatabaseFile(const std::filesystem::path& file)
{
    ChosenFile() = file;
}

const std::filesystem::path& DatabaseFile()
{
    return ChosenFile();
}

std::optional<std::filesystem::path> FindDatabaseFile(const std::filesystem::path& programFolder)
{
    // With an error code the checks do not throw: a path that cannot be examined counts as absent
    // and the search goes on.
    std::error_code error;
    const std::filesystem::path dataFolder = programFolder / "Data";
    const std::filesystem::path inData = dataFolder / DatabaseFileName;
    if (std::filesystem::exists(inData, error))
        return inData;
    const std::filesystem::path beside = programFolder / DatabaseFileName;
    if (std::filesystem::exists(beside, error))
        return beside;
    if (std::filesystem::is_directory(dataFolder, error))
        return inData;
    return std::nullopt;
}

} // namespace Vaskel::Shell
