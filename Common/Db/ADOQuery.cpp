/*
 * Runs one SQL statement and serves its result from memory. OpenSource copies all rows into
 * m_rows, and a record's key is simply its index there. LoadKeys picks the keys that pass the
 * filter and the master-detail condition and remembers them in m_shown, which FindKey searches; it
 * therefore has to run after the rows are loaded and again when a condition changes. ExecSQL
 * bypasses all of this and only reports a count.
 */
#include "Common/Db/ADOQuery.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/DatabaseError.h"
#include "Common/Db/Statement.h"

#include <sqlite3.h>

namespace Vaskel::Db {

void TParameters::Set(const std::string& name, const Variant& value)
{
    // Stored with the colon, so that "id" and ":id" name the same parameter and a second Set
    // replaces the first value.
    std::string key = !name.empty() && name[0] == ':' ? name : ":" + name;
    for (auto& [existing, stored] : m_named)
        if (existing == key) {
            stored = value;
            return;
        }
    m_named.emplace_back(key, value);
}

void TParameters::Clear()
{
    m_positional.clear();
    m_named.clear();
}

void TParameters::BindTo(TStatement& statement) const
{
    // SQLite numbers parameters from 1, the vector from 0.
    for (std::size_t i = 0; i < m_positional.size(); ++i)
        statement.Bind(static_cast<int>(i + 1), m_positional[i]);
    for (const auto& [name, value] : m_named)
        statement.Bind(name, value);
}

TADOQuery::TADOQuery(TADOConnection* connection) : TDataSet(connection) {}

TADOQuery::~TADOQuery()
{
    // Closing must happen here: once the base destructor runs, virtual calls no longer reach this
    // class's CloseSource.
    Close();
}

void TADOQuery::SetSQL(const std::string& sql)
{
    // Closed before the text changes, so that no rows of the old statement remain under the new
    // one. Parameters are cleared too and have to be set after this call.
    Close();
    m_sql = sql;
    m_parameters.Clear();
}

int TADOQuery::ExecSQL()
{
    if (!Connection())
        throw EDatabaseError("Query has no connection");
    // Prepare opens the connection if needed, so the handle used for the count below exists.
    TStatement statement = Connection()->Prepare(m_sql);
    m_parameters.BindTo(statement);
    statement.Execute();
    return sqlite3_changes(Connection()->Handle());
}

std::vector<TDataSet::TFieldDef> TADOQuery::OpenSource()
{
    if (m_sql.empty())
        throw EDatabaseError("Query has no statement");
    TStatement statement = Connection()->Prepare(m_sql);
    m_parameters.BindTo(statement);
    // Field definitions come from the statement's columns, so they are complete even when it
    // returns no rows.
    std::vector<TFieldDef> defs;
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        int size = 0;
        TFieldType type = FieldTypeOf(statement.ColumnDeclType(i), &size);
        defs.push_back({statement.ColumnName(i), type, size});
    }
    m_rows.clear();
    while (statement.Step()) {
        std::vector<Variant> row(defs.size());
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = statement.Column(static_cast<int>(i));
        m_rows.push_back(std::move(row));
    }
    return defs;
}

void TADOQuery::CloseSource()
{
    m_rows.clear();
    m_shown.clear();
}

std::vector<std::int64_t> TADOQuery::LoadKeys()
{
    std::vector<std::int64_t> keys;
    const TFilterExpression* filter = ActiveFilter();
    // Filled in only when DetailCondition returns true; detailField must not be read otherwise.
    int detailField;
    Variant masterValue;
    bool detail = DetailCondition(detailField, masterValue);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const std::vector<Variant>& row = m_rows[i];
        if (filter && !filter->Matches([&](int field) { return row[static_cast<std::size_t>(field)]; }))
            continue;
        if (detail && !LocateMatches(row[static_cast<std::size_t>(detailField)], masterValue, {}))
            continue;
        // Keys stay indexes into the full m_rows. If row 1 of four is filtered out, the keys are
        // 0, 2 and 3, and FetchRecord needs no translation.
        keys.push_back(static_cast<std::int64_t>(i));
    }
    m_shown = keys;
    return keys;
}

std::vector<Variant> TADOQuery::FetchRecord(std::int64_t key)
{
    // A key outside the snapshot gives a record of default values with the full field count, so
    // callers can still index it by field.
    if (key < 0 || static_cast<std::size_t>(key) >= m_rows.size())
        return std::vector<Variant>(static_cast<std::size_t>(DataFieldCount()));
    return m_rows[static_cast<std::size_t>(key)];
}

std::optional<std::int64_t> TADOQuery::FindKey(int field, const Variant& value, TLocateOptions options)
{
    // Goes through the shown rows in result order, so the first match wins and filtered rows are
    // never found.
    for (std::int64_t key : m_shown)
        if (LocateMatches(m_rows[static_cast<std::size_t>(key)][static_cast<std::size_t>(field)], value, options))
            return key;
    return std::nullopt;
}

// The rows are copies with no tie to a table row, so inserting, updating and deleting all refuse,
// in line with CanModify.
std::int64_t TADOQuery::InsertRecord(const std::vector<Variant>&, const std::vector<bool>&)
{
    throw EDatabaseError("Cannot modify a read-only dataset");
}

void TADOQuery::UpdateRecord(std::int64_t, const std::vector<Variant>&, const std::vector<bool>&)
{
    throw EDatabaseError("Cannot modify a read-only dataset");
}

void TADOQuery::DeleteRecord(std::int64_t)
{
    throw EDatabaseError("Cannot modify a read-only dataset");
}

} // namespace Vaskel::Db
