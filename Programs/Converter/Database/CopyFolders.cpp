#include "Programs/Converter/Database/CopyFolders.h"

#include "Common/OS/OwnedFolders.h"

namespace Vaskel::Converter {

std::filesystem::path MakeCopyFolder(const std::filesystem::path& under)
{
    return Os::MakeOwnedFolder(under, CopyFolderPrefix);
}

int RemoveDeadCopyFolders(const std::filesystem::path& under)
{
    // A folder without a note may be a user's own that happens to share the
    // name's form: only a noted owner that ended proves it a dead run's.
    return Os::RemoveFoldersOfEndedOwners(under, CopyFolderPrefix);
}

} // namespace Vaskel::Converter
