#include "Data/LogFileNote.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/OS/OwnedFolders.h"
#include "Data/PendingLogFiles.h"

namespace Vaskel::Training {

int RemoveUnheldLogFiles(Db::TADOConnection& connection, const std::filesystem::path& dataFolder)
{
    const auto exists = [&connection](int id) {
        try {
            Db::TADOQuery query(&connection);
            query.SetSQL("SELECT count(*) FROM Log WHERE ID=?");
            query.Parameters().Add(id);
            query.Open();
            return query.Fields(0).AsInteger() > 0;
        } catch (const std::exception&) {
            return true;
        }
    };
    // An unfinished change's log: its Log row and its item go together. Only
    // an item of a log's kind with nothing below it is one a change made.
    const auto undo = [&connection](int id) {
        try {
            Db::TTransaction transaction(connection);
            connection.Execute("DELETE FROM Log WHERE ID = ?", {id});
            connection.Execute("DELETE FROM Item WHERE ID = ? AND Type IN (3, 5, 6, 10, 11, 12)"
                               " AND NOT EXISTS (SELECT 1 FROM Item AS below WHERE below.ParentId = ? AND below.ID <> ?)",
                               {id, id, id});
            transaction.Commit();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    return TPendingLogFiles::CleanUp(dataFolder, exists, undo);
}

int RemoveEndedConverterCopies(const std::filesystem::path& under)
{
    // The converter's copy folders (Programs/Converter/Database/CopyFolders.h).
    return Os::RemoveFoldersOfEndedOwners(under, "ostrel-");
}

} // namespace Vaskel::Training
