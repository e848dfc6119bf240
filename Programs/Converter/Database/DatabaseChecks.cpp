#include "Programs/Converter/Database/DatabaseChecks.h"

#include "Programs/Converter/Database/TADOData.h"

namespace Vaskel::Converter {

namespace {

bool HasTable(TADOData& db, const std::string& table)
{
    return db.QueryInteger("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = ?",
                           {table}) > 0;
}

} // namespace

std::string ChooseOldDatabase()
{
    return "Choose the old program's k7.vdb (training edition) or k7team.vdb (team edition), usually in its Data "
           "folder";
}

std::string ChooseDestination()
{
    return "Choose the diary's training.mdb in its Data folder";
}

std::string OldDatabaseProblem(TADOData& sourceDb, const std::string& file)
{
    if (HasTable(sourceDb, "ITEMS"))
        return {};
    return file + " is not a database of the previous version. " + ChooseOldDatabase();
}

std::string DestinationProblem(TADOData& targetDb, const std::string& file)
{
    if (HasTable(targetDb, "ITEM"))
        return {};
    return file + " is not the diary's database. " + ChooseDestination();
}

std::string MissingDestination(const std::string& file)
{
    return "The diary's database " + file +
           " does not exist: start the diary once so that it makes its database, then convert";
}

} // namespace Vaskel::Converter
