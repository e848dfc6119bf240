#pragma once
// Where a coach's files live: one folder per coach beside the program, named
// after the coach, holding the coach file and the Sessions folder. The coach
// name comes from the diary's manager file, so it is made one plain folder
// name: a name that is empty, "." or "..", or holds a path separator or a
// control character, gives the local coach "Monitor Coach" instead. Folders
// are created for the user only (0700). Paths are built from the program's
// folder, never from the working folder.
#include <filesystem>
#include <string>

namespace Vaskel::Monitor {

struct CoachFolders {
    static constexpr const char* LocalCoach = "Monitor Coach";

    std::filesystem::path coach;       // <program folder>/<coach>
    std::filesystem::path sessions;    // <coach>/Sessions
    std::filesystem::path coachFile;   // <coach>/Coach.vmc
    bool newCoachFile = false;         // the folder was made, or the coach file cannot be read

    // The folder name for a coach name.
    static std::string FolderName(const std::string& coachName);

    // Makes the folders that are missing and tells whether the coach file
    // is new. A folder that cannot be made is not reported: the coach file
    // then cannot be written, which its own saving reports.
    static CoachFolders Prepare(const std::filesystem::path& programFolder, const std::string& coachName);
};

} // namespace Vaskel::Monitor
