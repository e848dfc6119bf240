/*
 * Keeps the manager file path in a function-local static and, on construction, starts the
 * application manager with it, so the path must be set first.
 */
#include "Programs/Monitor/ApplicationManager/AppConfigurer.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"

#include <filesystem>

namespace Vaskel::Monitor {

namespace {

std::string& StoredPath()
{
    static std::string path;
    return path;
}

// The folder of the running program file; the coach folders go beside it.
std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error).string() : program.parent_path().string();
}

} // namespace

void AppConfigurer::SetManagerFilePath(const std::string& path)
{
    StoredPath() = path;
}

std::string AppConfigurer::ManagerFilePath()
{
    return StoredPath();
}

AppConfigurer::AppConfigurer()
{
    ApplicationManager& manager = ApplicationManager::Instance();
    // The folder goes first, since loading prepares the coach folders from it. ProgramFolder falls
    // back to the working directory when the link cannot be read.
    manager.SetApplicationFolder(ProgramFolder());
    manager.LoadManagerFile(ManagerFilePath());
}

} // namespace Vaskel::Monitor
