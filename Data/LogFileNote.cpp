#include "Data/LogFileNote.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/OS/OwnedFolders.h"
#include "Data/PendingLogFiles.h"

namespace Vaskel::Training {

int RemoveUnheldLogFiles(Db::TADOConnection& connection, const std::filesystem::path& dataFolder)
{
    return TPendingLogFiles::CleanUp(dataFolder, [&connection](int id) {
        try {
            Db::TADOQuery query(&connection);
            query.SetSQL("SELECT count(*) FROM Log WHERE ID=?");
            query.Parameters().Add(id);
            query.Open();
            return query.Fields(0).AsInteger() > 0;
        } catch (const std::exception&) {
            return true;
        }
    });
}

int RemoveEndedConverterCopies(const std::filesystem::path& under)
{
    // The converter's copy folders (Programs/Converter/Database/CopyFolders.h).
    return Os::RemoveFoldersOfEndedOwners(under, "ostrel-");
}

} // namespace Vaskel::Training
