#include "Programs/Converter/Database/CopyFolders.h"

#include "Common/OS/OwnedFolders.h"

namespace Vaskel::Converter {

std::filesystem::path MakeCopyFolder(const std::filesystem::path& under)
{
    return Os::MakeOwnedFolder(under, CopyFolderPrefix);
}

int RemoveDeadCopyFolders(const std::filesystem::path& under)
{
    return Os::RemoveFoldersOfEndedOwners(under, CopyFolderPrefix, std::chrono::minutes(1));
}

} // namespace Vaskel::Converter
