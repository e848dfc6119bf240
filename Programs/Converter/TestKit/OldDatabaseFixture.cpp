/*
 * Creates a small SQLite database with the tables ITEMS and TRACKPOINTS and fills it from row
 * tables. The constructor makes the file and both tables. The later calls each open a connection
 * of their own on the stored path, so the path is all the object keeps between calls. Temporary
 * folders are made and removed here too.
 */
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/Db/ADOConnection.h"
#include "Data/TrainingDatabase.h"

#include <stdexcept>
#include <unistd.h>

namespace Vaskel::Converter::TestKit {

namespace {

// Ten named columns, then 26 + 38 + 2 + 15 numbered ones: 91 in all, with numbers starting at 1.
std::vector<std::pair<std::string, std::string>> ItemsColumns()
{
    std::vector<std::pair<std::string, std::string>> columns = {
        {"ITEMID", "INTEGER PRIMARY KEY"}, {"NAME", "VARCHAR(50)"}, {"TYPE", "INTEGER"},
        {"PARENT", "INTEGER"}, {"USERID", "INTEGER"}, {"STARTTIME", "DATETIME"}, {"MEMO", "TEXT"},
        {"DISTANCE", "FLOAT"}, {"AVGSPEED", "FLOAT"}, {"MAXSPEED", "FLOAT"},
    };
    for (int i = 1; i <= 26; ++i)
        columns.emplace_back("D_CUSTOM" + std::to_string(i), "FLOAT");
    for (int i = 1; i <= 38; ++i)
        columns.emplace_back("I_CUSTOM" + std::to_string(i), "INTEGER");
    for (int i = 1; i <= 2; ++i)
        columns.emplace_back("B_CUSTOM" + std::to_string(i), "BOOLEAN");
    for (int i = 1; i <= 15; ++i)
        columns.emplace_back("T_CUSTOM" + std::to_string(i), "VARCHAR(255)");
    return columns;
}

} // namespace

OldDatabaseFixture::OldDatabaseFixture(std::filesystem::path file, const std::set<std::string>& omitted)
    : m_file(std::move(file))
{
    std::string items;
    // Names in `omitted` must match exactly, case included; one that fits no column is ignored.
    // The comma goes before each kept column but the first, so leaving out ITEMID gives no stray
    // comma.
    for (const auto& [name, type] : ItemsColumns())
        if (!omitted.count(name))
            items += (items.empty() ? "" : ", ") + name + " " + type;
    Db::TADOConnection connection;
    connection.SetCreateIfMissing(true);
    connection.SetDatabaseFile(m_file);
    connection.Open();
    // There is no IF NOT EXISTS: a file that already holds ITEMS makes this fail.
    connection.Execute("CREATE TABLE ITEMS (" + items + ")");
    connection.Execute("CREATE TABLE TRACKPOINTS (ID INTEGER PRIMARY KEY, LOGID INTEGER, TYPE INTEGER,"
                       " SAMPLETIME FLOAT, ALTITUDE FLOAT, LATITUDE FLOAT, LONGITUDE FLOAT, INCLINATION FLOAT,"
                       " D_CUSTOM1 FLOAT, D_CUSTOM2 FLOAT, D_CUSTOM3 FLOAT, I_CUSTOM1 INTEGER,"
                       " I_CUSTOM2 INTEGER, I_CUSTOM3 INTEGER, I_CUSTOM4 INTEGER, I_CUSTOM5 INTEGER,"
                       " I_CUSTOM6 INTEGER)");
}

void OldDatabaseFixture::Insert(const std::string& table, const RowTable& rows)
{
    Db::TADOConnection connection;
    connection.SetDatabaseFile(m_file);
    connection.Open();
    std::string names;
    std::string marks;
    for (const std::string& column : rows.columns) {
        names += (names.empty() ? "" : ",") + Db::QuoteIdentifier(column);
        marks += marks.empty() ? "?" : ",?";
    }
    // Commit is reached only after the last row, so a row of the wrong length throws before
    // anything is committed.
    Db::TTransaction transaction(connection);
    for (const auto& row : rows.rows) {
        if (row.size() != rows.columns.size())
            throw std::invalid_argument("a fixture row does not match its columns");
        // The values are bound to the marks ("?,?" for two columns), but the table name goes in as
        // it is.
        connection.Execute("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", row);
    }
    transaction.Commit();
}

void OldDatabaseFixture::AddItems(const RowTable& items)
{
    Insert("ITEMS", items);
}

void OldDatabaseFixture::AddTrackPoints(const RowTable& points)
{
    Insert("TRACKPOINTS", points);
}

std::vector<std::string> OldDatabaseFixture::ItemColumns() const
{
    Db::TADOConnection connection;
    connection.SetDatabaseFile(m_file);
    connection.Open();
    // Gives one row per column, in table order, so omitted columns are absent.
    Db::TStatement statement = connection.Prepare("SELECT name FROM pragma_table_info('ITEMS')");
    std::vector<std::string> names;
    while (statement.Step())
        names.push_back(statement.Column(0).AsString());
    return names;
}

void MakeDestination(const std::filesystem::path& file)
{
    Training::CreateTrainingDatabase(file);
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X in place, so it needs a writable
    // buffer, and `pattern` holds the finished path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code form does not throw when a file cannot be removed; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace Vaskel::Converter::TestKit
