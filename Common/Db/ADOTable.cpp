/*
 * Serves one table as a dataset whose record keys are SQLite row ids. OpenSource reads the column
 * list, and from then on a field number is an index into m_columns. Visible builds the condition
 * for shown rows, which the key loading, the quick checks and the search all share, so they agree
 * on what is shown. Values are fetched by key through a small read-ahead window. Statements go
 * through Cached, are bound in the order of their question marks and reset after use.
 */
#include "Common/Db/ADOTable.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/DatabaseError.h"

#include <sqlite3.h>

#include <algorithm>
#include <strings.h>

namespace Vaskel::Db {

TADOTable::TADOTable(TADOConnection* connection, std::string tableName) : TDataSet(connection)
{
    SetTableName(tableName);
}

TADOTable::~TADOTable()
{
    // Done here because CloseSource of this class can no longer be reached from the base
    // destructor.
    Close();
}

void TADOTable::SetTableName(const std::string& name)
{
    // The column list, cached statements and record window of an open dataset all belong to the
    // old table.
    if (Active())
        throw EDatabaseError("Cannot change the table of an open dataset");
    m_tableName = name;
    // The quoted form goes into SQL text; the plain one is used where the name is bound or passed
    // as a value.
    m_quoted = QuoteIdentifier(name);
}

std::vector<TDataSet::TFieldDef> TADOTable::OpenSource()
{
    if (m_tableName.empty())
        throw EDatabaseError("No table name given");
    sqlite3* db = Connection()->Handle();
    std::vector<TFieldDef> defs;
    m_columns.clear();
    m_rowIdField = -1;
    TStatement info = Connection()->Prepare("SELECT name, type, pk FROM pragma_table_info(?)");
    info.Bind(1, m_tableName);
    int primaryKeys = 0;
    int pkField = -1;
    while (info.Step()) {
        std::string name = info.Column(0).AsString();
        std::string type = info.Column(1).AsString();
        int size = 0;
        TFieldType fieldType = FieldTypeOf(type, &size);
        // pk is 0 for a column outside the primary key, otherwise its position in the key counted
        // from 1.
        if (info.Column(2).AsInt64() > 0) {
            ++primaryKeys;
            // SQLite makes a column an alias of the row id only if its type is exactly INTEGER, in
            // any case; INT does not count.
            if (strcasecmp(type.c_str(), "INTEGER") == 0)
                pkField = static_cast<int>(defs.size());
        }
        defs.push_back({name, fieldType, size});
        m_columns.push_back(name);
    }
    if (defs.empty())
        throw EDatabaseError("Table '" + m_tableName + "' does not exist");
    // The alias also needs a key of a single column. PRIMARY KEY (a, b) counts two, so
    // m_rowIdField stays -1 and FindKey has no shortcut.
    if (primaryKeys == 1 && pkField >= 0) {
        m_rowIdField = pkField;
        int autoIncrement = 0;
        if (sqlite3_table_column_metadata(db, nullptr, m_tableName.c_str(), m_columns[pkField].c_str(), nullptr,
                                          nullptr, nullptr, nullptr, &autoIncrement) == SQLITE_OK &&
            autoIncrement)
            defs[static_cast<std::size_t>(pkField)].type = TFieldType::ftAutoInc;
    }
    return defs;
}

void TADOTable::CloseSource()
{
    // Statements are finalized on close, and the next open prepares new ones against the columns
    // it finds then.
    m_statements.clear();
    DropCachedRecords();
}

// Returns the statement for this exact text, prepared on first use. Values must therefore be bound
// and not written into the text, or the map would grow with each value. Two calls with the same
// text share one statement, so the first use has to be finished before the second begins.
// References stay valid while others are added, as std::map does not move its entries.
TStatement& TADOTable::Cached(const std::string& sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, Connection()->Prepare(sql)).first;
    // SQLite rejects new bindings on a statement that is still partway through its rows.
    it->second.Reset();
    return it->second;
}

int TADOTable::Changes() const
{
    return sqlite3_changes(Connection()->Handle());
}

std::string TADOTable::Visible(std::vector<Variant>& parameters) const
{
    // Starts as a true condition, so that callers can append " AND ..." without checking for an
    // empty one. FirstShownKey compares with this exact text to learn that nothing restricts the
    // rows.
    std::string condition = "1";
    if (const TFilterExpression* filter = ActiveFilter())
        condition = filter->ToSql(parameters);
    int field;
    Variant value;
    if (DetailCondition(field, value)) {
        // The filter's text is followed directly by AND, so it must hold together as one term. In
        // SQL, = with NULL is never true, so a detail value bound as NULL shows no rows.
        condition += " AND " + QuoteIdentifier(m_columns[static_cast<std::size_t>(field)]) + " = ?";
        // Appended after the filter's values, matching the order of the question marks in the
        // condition.
        parameters.push_back(value);
    }
    return condition;
}

std::vector<std::int64_t> TADOTable::LoadKeys()
{
    std::vector<Variant> parameters;
    std::string where = Visible(parameters);
    // In the order an index on the filtered columns gives them, put in key
    // order here: SQLite's sorter takes ten times as long as the read on a
    // large table.
    TStatement& statement = Cached("SELECT rowid FROM " + m_quoted + " WHERE " + where);
    statement.BindAll(parameters);
    std::vector<std::int64_t> keys;
    while (statement.Step())
        keys.push_back(statement.Column(0).AsInt64());
    // An unfinished SELECT would keep its read transaction open, hence the reset after each use in
    // this class.
    statement.Reset();
    SortKeys(keys);
    return keys;
}

std::optional<bool> TADOTable::KeyShown(std::int64_t key)
{
    std::vector<Variant> parameters;
    // The key goes in first because its question mark stands before those of the condition.
    parameters.emplace_back(static_cast<long long>(key));
    const std::string where = Visible(parameters);
    TStatement& statement = Cached("SELECT 1 FROM " + m_quoted + " WHERE rowid = ? AND (" + where + ")");
    statement.BindAll(parameters);
    const bool shown = statement.Step();
    statement.Reset();
    return shown;
}

std::optional<bool> TADOTable::ShowsMoreThan(int count)
{
    std::vector<Variant> parameters;
    const std::string where = Visible(parameters);
    // One row more than count settles the question, so the read stops there. For count 100 at most
    // 101 rows are read, and 101 > 100 means yes. The limit is the last question mark, so its
    // value is added last.
    parameters.emplace_back(static_cast<long long>(count) + 1);
    TStatement& statement =
        Cached("SELECT count(*) FROM (SELECT 1 FROM " + m_quoted + " WHERE " + where + " LIMIT ?)");
    statement.BindAll(parameters);
    const bool more = statement.Step() && statement.Column(0).AsInt64() > count;
    statement.Reset();
    return more;
}

std::optional<std::int64_t> TADOTable::FirstShownKey()
{
    // Without a condition the table's own order answers at once; with one,
    // only a read of the matching rows would.
    std::vector<Variant> parameters;
    if (Visible(parameters) != "1")
        return std::nullopt;
    TStatement& statement = Cached("SELECT min(rowid) FROM " + m_quoted);
    std::optional<std::int64_t> first;
    // min() over an empty table still returns one row, holding NULL; the result then stays empty.
    if (statement.Step() && !statement.Column(0).IsNull())
        first = statement.Column(0).AsInt64();
    statement.Reset();
    return first;
}

void TADOTable::SortKeys(std::vector<std::int64_t>& keys)
{
    // An index on (a, b) gives one ascending run of keys per value of b: a
    // few runs are merged, anything else is sorted.
    constexpr std::size_t MergedRuns = 16;
    std::vector<std::size_t> runEnds;
    // Notes each place where a key is smaller than the one before it, and gives up at the 17th,
    // since sorting is then the choice anyway.
    for (std::size_t i = 1; i < keys.size() && runEnds.size() <= MergedRuns; ++i)
        if (keys[i] < keys[i - 1])
            runEnds.push_back(i);
    if (runEnds.empty())
        return;
    if (runEnds.size() > MergedRuns) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    // The end of the last run closes the list. For keys 1, 4, 9, 2, 3 the ends are 3 and 5.
    runEnds.push_back(keys.size());
    // Each pass merges the already ordered front with the run after it. With ends 3, 5 and 8, it
    // joins 0-3 with 3-5, then 0-5 with 5-8.
    for (std::size_t run = 0; run + 1 < runEnds.size(); ++run)
        std::inplace_merge(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(runEnds[run]),
                           keys.begin() + static_cast<std::ptrdiff_t>(runEnds[run + 1]));
}

void TADOTable::DropCachedRecords()
{
    m_window.clear();
    // No real change count is negative, so -1 forces the next fetch to read again. This explicit
    // drop is needed after a rollback, which does not alter SQLite's total of changes and so
    // cannot be noticed by comparing counts.
    m_windowChanges = -1;
}

// Returns the record from the window if it is still current, otherwise refills the window with up
// to 64 rows starting at the key.
std::vector<Variant> TADOTable::FetchRecord(std::int64_t key)
{
    constexpr int WindowSize = 64;
    std::int64_t changes = sqlite3_total_changes64(Connection()->Handle());
    // Compared with the key of the previous call, including calls served from the window. Going
    // from 100 to 99 reads 99 and the rows below it; repeating a key counts as forwards.
    bool backwards = key < m_lastKey;
    m_lastKey = key;
    if (changes == m_windowChanges) {
        auto it = m_window.find(key);
        if (it != m_window.end())
            return it->second;
    }
    m_window.clear();
    m_windowChanges = changes;
    // The window ignores the filter and takes neighbouring rows of the table, so under a sparse
    // filter the next shown key may lie outside it.
    TStatement& statement = Cached(backwards
        ? "SELECT rowid, * FROM " + m_quoted + " WHERE rowid <= ? ORDER BY rowid DESC LIMIT " + std::to_string(WindowSize)
        : "SELECT rowid, * FROM " + m_quoted + " WHERE rowid >= ? ORDER BY rowid LIMIT " + std::to_string(WindowSize));
    statement.Bind(1, Variant(static_cast<long long>(key)));
    while (statement.Step()) {
        std::vector<Variant> record(m_columns.size());
        // Column 0 is the row id put before the *, so table column i is result column i + 1.
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = statement.Column(static_cast<int>(i + 1));
        m_window.emplace(statement.Column(0).AsInt64(), std::move(record));
    }
    statement.Reset();
    auto it = m_window.find(key);
    // A row that no longer exists gives a record of default values with the full column count.
    return it != m_window.end() ? it->second : std::vector<Variant>(m_columns.size());
}

std::optional<std::int64_t> TADOTable::FindKey(int field, const Variant& value, TLocateOptions options)
{
    bool caseless = options.Contains(TLocateOption::loCaseInsensitive);
    bool partial = options.Contains(TLocateOption::loPartialKey);
    // A number sought in the row-id column is itself the key, so no query is needed. The
    // comparison as floating point turns away fractions: if 7.5 is cut to 7, 7.0 differs from 7.5
    // and nothing is found.
    if (field == m_rowIdField && !partial && value.IsNumber()) {
        std::int64_t key = value.AsInt64();
        if (static_cast<double>(key) != value.AsFloat() || !ContainsKey(key))
            return std::nullopt;
        return key;
    }
    std::vector<Variant> parameters;
    std::string where = Visible(parameters);
    std::string column = QuoteIdentifier(m_columns[static_cast<std::size_t>(field)]);
    // NOCASE folds only the ASCII letters; an accented capital and its small form stay different.
    std::string collate = caseless ? " COLLATE NOCASE" : " COLLATE BINARY";
    if (partial) {
        where += " AND substr(" + column + ", 1, length(?)) = ?" + collate;
        // Bound twice, once for the length and once for the comparison: "Wat" finds "Watch"
        // because its first 3 characters are equal.
        parameters.push_back(value.AsString());
        parameters.push_back(value.AsString());
    } else if (caseless) {
        where += " AND " + column + " = ? COLLATE NOCASE";
        parameters.push_back(value);
    } else {
        // The first comparison in the column's own collation lets an index
        // on it serve; the second makes the match exact.
        where += " AND " + column + " = ? AND " + column + " = ? COLLATE BINARY";
        // One value per comparison. In a NOCASE column, "abc" passes the first test for a row
        // "ABC" and fails the second.
        parameters.push_back(value);
        parameters.push_back(value);
    }
    // Row-id order is the dataset's own order, so this is the first match as the user of the
    // dataset sees it.
    TStatement& statement = Cached("SELECT rowid FROM " + m_quoted + " WHERE " + where + " ORDER BY rowid LIMIT 1");
    statement.BindAll(parameters);
    std::optional<std::int64_t> key;
    if (statement.Step())
        key = statement.Column(0).AsInt64();
    statement.Reset();
    return key;
}

std::int64_t TADOTable::InsertRecord(const std::vector<Variant>& values, const std::vector<bool>& modified)
{
    std::string columns, marks;
    std::vector<Variant> parameters;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // Columns not set are left out of the statement, so that the database fills in their
        // defaults; listing them would store the unset values instead.
        if (!modified[i])
            continue;
        columns += (columns.empty() ? "" : ",") + QuoteIdentifier(m_columns[i]);
        marks += marks.empty() ? "?" : ",?";
        parameters.push_back(values[i]);
    }
    // An empty column list is not valid SQL, so a record with nothing set needs the DEFAULT VALUES
    // form.
    std::string sql = columns.empty() ? "INSERT INTO " + m_quoted + " DEFAULT VALUES"
                                      : "INSERT INTO " + m_quoted + " (" + columns + ") VALUES (" + marks + ")";
    TStatement& statement = Cached(sql);
    statement.BindAll(parameters);
    statement.Execute();
    statement.Reset();
    return Connection()->LastInsertRowId();
}

void TADOTable::UpdateRecord(std::int64_t key, const std::vector<Variant>& values, const std::vector<bool>& modified)
{
    std::string assignments;
    std::vector<Variant> parameters;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (!modified[i])
            continue;
        assignments += (assignments.empty() ? "" : ",") + QuoteIdentifier(m_columns[i]) + " = ?";
        parameters.push_back(values[i]);
    }
    // Nothing was changed, so there is nothing to write; whether the row still exists is not
    // checked in this case.
    if (assignments.empty())
        return;
    // The row id belongs to the WHERE clause at the end, so it follows the assigned values.
    parameters.emplace_back(static_cast<long long>(key));
    TStatement& statement = Cached("UPDATE " + m_quoted + " SET " + assignments + " WHERE rowid = ?");
    statement.BindAll(parameters);
    statement.Execute();
    statement.Reset();
    // SQLite counts matched rows even if the new values equal the old, so 0 means that no row has
    // this key any more.
    if (Changes() == 0)
        throw EDatabaseError("Row cannot be located for updating in table '" + m_tableName + "'");
}

void TADOTable::DeleteRecord(std::int64_t key)
{
    TStatement& statement = Cached("DELETE FROM " + m_quoted + " WHERE rowid = ?");
    statement.Bind(1, Variant(static_cast<long long>(key)));
    statement.Execute();
    statement.Reset();
    // Deleting a missing row is no error to SQLite; only the count reveals it.
    if (Changes() == 0)
        throw EDatabaseError("Row cannot be located for deletion in table '" + m_tableName + "'");
}

} // namespace Vaskel::Db
