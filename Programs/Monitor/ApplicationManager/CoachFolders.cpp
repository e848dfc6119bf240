/*
 * Turns a coach name into a folder name, then creates what is missing on disk and records whether
 * a coach file can be read there. Failures show up only as results, never as exceptions from the
 * folder checks.
 */
#include "Programs/Monitor/ApplicationManager/CoachFolders.h"

#include "Programs/Monitor/ApplicationManager/ApplicationData.h"

#include <fstream>
#include <sys/stat.h>

namespace Vaskel::Monitor {

namespace {

// Creates one folder (not its parents) for the user only; true when made.
bool CreateFolder(const std::filesystem::path& folder)
{
    return ::mkdir(folder.c_str(), 0700) == 0;
}

} // namespace

std::string CoachFolders::FolderName(const std::string& coachName)
{
    if (coachName.empty() || coachName == "." || coachName == "..")
        return LocalCoach;
    // Unsigned, because with a signed char the bytes of accented UTF-8 letters would be negative
    // and fail the test against 0x20.
    for (unsigned char c : coachName) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return LocalCoach;
    }
    return coachName;
}

CoachFolders CoachFolders::Prepare(const std::filesystem::path& programFolder, const std::string& coachName)
{
    CoachFolders folders;
    folders.coach = programFolder / FolderName(coachName);
    folders.sessions = folders.coach / "Sessions";
    folders.coachFile = folders.coach / ApplicationData::FileName;
    std::error_code error;
    if (!std::filesystem::is_directory(folders.coach, error)) {
        // Must come before the sessions folder, since mkdir makes no parents.
        CreateFolder(folders.coach);
        folders.newCoachFile = true;
    }
    if (!std::filesystem::is_directory(folders.sessions, error))
        CreateFolder(folders.sessions);
    // Opening the file tests that it is readable, not just present.
    if (!folders.newCoachFile && !std::ifstream(folders.coachFile, std::ios::binary))
        folders.newCoachFile = true;
    return folders;
}

} // namespace Vaskel::Monitor
