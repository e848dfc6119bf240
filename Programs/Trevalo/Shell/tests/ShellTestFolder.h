#pragma once
// The database folder of the shell's in-process tests. The configurer's
// objects live for the whole test process, so the folder does too: made at
// the first call, removed at exit.
#include "Programs/Trevalo/Shell/DatabaseFile.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Vaskel::Shell::Testing {

inline const std::filesystem::path& ShellTestFolder()
{
    struct Folder {
        Folder() : path(std::filesystem::temp_directory_path() / ("shell-tests-" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(path / "Data");
            SetDatabaseFile(path / "Data" / DatabaseFileName);
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        std::filesystem::path path;
    };
    static Folder folder;
    return folder.path;
}

} // namespace Vaskel::Shell::Testing
