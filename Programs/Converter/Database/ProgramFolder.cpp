/*
 * Asks the Linux proc file system where the running program lies, giving empty paths when the link
 * cannot be read.
 */
#include "Programs/Converter/Database/ProgramFolder.h"

namespace Vaskel::Converter {

std::filesystem::path ProgramFile()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::filesystem::path ProgramFolder()
{
    return ProgramFile().parent_path();
}

} // namespace Vaskel::Converter
