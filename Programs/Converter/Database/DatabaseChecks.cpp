#include "Programs/Converter/Database/DatabaseChecks.h"

#include "Programs/Converter/Database/OldDiaryColumns.h"
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/Database/UpperCase.h"

#include "Common/Db/Statement.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Vaskel::Converter {

namespace {

bool HasTable(TADOData& db, const std::string& table)
{
    return db.QueryInteger("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = upper(?)",
                           {table}) > 0;
}

// The columns of the table: each one's name as the file has it and its
// declared type.
std::vector<std::pair<std::string, std::string>> ColumnsOf(TADOData& db, const std::string& table)
{
    std::vector<std::pair<std::string, std::string>> columns;
    Db::TStatement statement = db.Connection().Prepare("SELECT name, type FROM pragma_table_info(?)");
    statement.Bind(1, Db::Variant(table));
    while (statement.Step())
        columns.emplace_back(statement.Column(0).AsString(), statement.Column(1).AsString());
    return columns;
}

// The declared type of each column of the table, by its upper-cased name.
std::map<std::string, std::string> DeclaredTypes(TADOData& db, const std::string& table)
{
    std::map<std::string, std::string> types;
    for (const auto& [name, type] : ColumnsOf(db, table))
        types[UpperCase(name)] = type;
    return types;
}

// The first column the passes read that the table lacks or keeps another
// kind of value in, or a column of ITEMS named as the old program names
// none, as the rest of a sentence; empty when there is none.
std::string ColumnsProblem(TADOData& db, const std::string& table)
{
    std::map<std::string, std::string> types;
    for (const OldDiaryColumn& column : OldDiaryColumns()) {
        if (UpperCase(column.table) != UpperCase(table))
            continue;
        if (types.empty())
            types = DeclaredTypes(db, table);
        const auto found = types.find(UpperCase(column.name));
        if (found == types.end()) {
            if (column.mayBeMissing)
                continue;
            return "its table " + column.table + " lacks the column " + column.name +
                   ", which every database of the previous version has";
        }
        const ColumnKind kind = KindOfDeclaredType(found->second);
        if (kind != column.kind)
            return "the column " + column.name + " of its table " + column.table + " holds " + KindText(kind) +
                   " where every database of the previous version holds " + KindText(column.kind);
    }
    // A damaged name would leave the column it was meant for missing, and a
    // custom column may be missing: its values would be lost without a word.
    if (UpperCase(table) == "ITEMS")
        for (const auto& [name, type] : ColumnsOf(db, table))
            if (!IsOldItemsColumnName(name))
                return "its table " + table + " holds the column " + name +
                       ", a name no database of the previous version gives a column";
    return {};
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
    if (missing.empty()) {
        for (const std::string& table : tables) {
            std::string problem;
            try {
                problem = ColumnsProblem(sourceDb, table);
            } catch (const std::exception& error) {
                problem = std::string("the columns of its table ") + table + " cannot be read: " + error.what();
            }
            if (!problem.empty())
                return "The old database " + file + " is damaged: " + problem + ". " + ChooseAnotherCopy();
        }
        return {};
    }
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
