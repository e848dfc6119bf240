#include "Data/NewLogId.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Data/PendingLogFiles.h"

#include <set>
#include <string>

namespace Vaskel::Training {

namespace {

const int NoFreeLogIdText = 30321;   // "the diary's data folder holds files under every new log number"
// Files in the way of new IDs, passed over before the store gives up.
constexpr int MaxTakenFiles = 1000;

} // namespace

std::filesystem::path TNewLogId::LogFile(const std::filesystem::path& dataFolder, int logId)
{
    return dataFolder / ("Log" + std::to_string(logId) + ".dat");
}

int TNewLogId::Free(Db::TADOConnection& connection, const std::filesystem::path& dataFolder)
{
    Db::TADOQuery query(&connection);
    query.SetSQL("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'Item'), 0),"
                 " coalesce((SELECT max(ID) FROM Item), 0)) + 1");
    query.Open();
    int id = query.Fields(0).AsInteger();
    query.Close();
    // A standing note's IDs are another run's until the note is taken up:
    // the start would undo a log given one of them.
    const std::set<int> noted = TPendingLogFiles::NotedLogIds(dataFolder);
    for (int skipped = 0;
         noted.count(id) != 0 || std::filesystem::exists(std::filesystem::symlink_status(LogFile(dataFolder, id)));
         ++skipped) {
        if (skipped == MaxTakenFiles)
            throw Db::EDatabaseError(SwToolkit::LoadResString(NoFreeLogIdText));
        ++id;
    }
    return id;
}

void TNewLogId::SetItemSequence(Db::TADOConnection& connection, int sequence)
{
    connection.Execute("DELETE FROM sqlite_sequence WHERE name = 'Item'");
    connection.Execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('Item', ?)", {sequence});
}

} // namespace Vaskel::Training
