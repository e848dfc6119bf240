#include "Programs/Converter/Database/DatabaseChecks.h"

#include "Programs/Converter/Database/TADOData.h"

namespace Vaskel::Converter {

namespace {

bool HasTable(TADOData& db, const std::string& table)
{
    return db.QueryInteger("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = upper(?)",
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

std::string ChooseAnotherCopy()
{
    return "Choose another copy of the old program's database, such as a backup.";
}

std::string WithChoice(const std::string& sentence, std::string (*choose)())
{
    if (sentence.ends_with(ChooseAnotherCopy()))
        return sentence;
    std::string text = sentence;
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text + ". " + choose();
}

const std::vector<std::string>& OldDatabaseTables()
{
    static const std::vector<std::string> tables = {"ITEMS", "TRACKPOINTS"};
    return tables;
}

std::string OldDatabaseProblem(TADOData& sourceDb, const std::string& file, const std::vector<std::string>& tables)
{
    std::vector<std::string> missing;
    for (const std::string& table : tables)
        if (!HasTable(sourceDb, table))
            missing.push_back(table);
    if (missing.empty())
        return {};
    if (missing.size() == tables.size())
        return file + " is not a database of the previous version. " + ChooseOldDatabase();
    // Some of its tables are there: a database of the previous version
    // whose list of tables lost the others, not one without those rows.
    std::string names;
    for (std::size_t i = 0; i < missing.size(); ++i)
        names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    return "The old database " + file + " is damaged: its list of tables lacks " + names +
           ", which every database of the previous version has. " + ChooseAnotherCopy();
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
