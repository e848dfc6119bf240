/*
 * Compiles one SQL text into a SQLite statement, binds Variants to its parameters, steps it and
 * turns the columns of the current row back into Variants. The preparing constructor either yields
 * a usable handle or throws; the destructor finalizes it, and a move leaves the source without
 * one. Callers bind first, then call Step until it answers false and read columns in between;
 * Reset comes before another round of bindings. Failures to prepare, bind or step become
 * EDatabaseError. Two free helpers build text that cannot be bound: placeholder lists and quoted
 * identifiers.
 */
#include "Common/Db/Statement.h"

#include "Common/Db/DatabaseError.h"

#include <sqlite3.h>

#include <utility>

namespace Vaskel::Db {

TStatement::TStatement(sqlite3* db, const std::string& sql) : m_db(db), m_sql(sql)
{
    if (!db)
        throw EDatabaseError("Connection is not open");
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Copied before the finalize, because SQLite's error text belongs to the connection and
        // later calls on it may replace it.
        std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw EDatabaseError(message + " in statement: " + sql);
    }
    // SQLite reports success but gives no handle for a text holding only blanks or comments.
    if (!m_stmt)
        throw EDatabaseError("Empty statement");
}

TStatement::~TStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

TStatement::TStatement(TStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)),
      m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_sql(std::move(other.m_sql))
{
}

TStatement& TStatement::operator=(TStatement&& other) noexcept
{
    // Without this test a self-move would finalize the handle and then keep the dead pointer.
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_sql = std::move(other.m_sql);
    }
    return *this;
}

void TStatement::Fail(int rc, const char* what) const
{
    std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    throw EDatabaseError(std::string(what) + ": " + message);
}

void TStatement::Reset()
{
    // sqlite3_reset keeps the bound values, so they are cleared separately; otherwise a parameter
    // not bound again would silently reuse its old value.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void TStatement::BindAll(const std::vector<Variant>& values)
{
    // SQLite numbers parameters from 1, so values[0] goes to parameter 1. A value too many makes
    // Bind throw; parameters beyond the last value stay as they were.
    for (std::size_t i = 0; i < values.size(); ++i)
        Bind(static_cast<int>(i + 1), values[i]);
}

void TStatement::Bind(int index, const Variant& value)
{
    int rc;
    if (value.IsNull())
        rc = sqlite3_bind_null(m_stmt, index);
    else if (value.IsInteger())
        rc = sqlite3_bind_int64(m_stmt, index, value.AsInt64());
    else if (value.IsFloat())
        rc = sqlite3_bind_double(m_stmt, index, value.AsFloat());
    else {
        std::string text = value.AsString();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local text is gone before the
        // statement is stepped.
        rc = sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        Fail(rc, "Binding a parameter failed");
}

void TStatement::Bind(const std::string& name, const Variant& value)
{
    // The name must carry its prefix character, as in ":name"; index 0 means the statement has no
    // such parameter.
    int index = sqlite3_bind_parameter_index(m_stmt, name.c_str());
    if (index == 0)
        throw EDatabaseError("Parameter " + name + " not found");
    Bind(index, value);
}

int TStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

bool TStatement::Step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    std::string message = sqlite3_errmsg(m_db);
    // Ends the failed run so that the statement can be bound and stepped again; the message was
    // taken first.
    sqlite3_reset(m_stmt);
    throw EDatabaseError(message);
}

void TStatement::Execute()
{
    while (Step()) {
    }
}

int TStatement::ColumnCount() const
{
    return sqlite3_column_count(m_stmt);
}

std::string TStatement::ColumnName(int column) const
{
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? name : "";
}

std::string TStatement::ColumnDeclType(int column) const
{
    const char* type = sqlite3_column_decltype(m_stmt, column);
    return type ? type : "";
}

Variant TStatement::Column(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Variant(static_cast<long long>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return Variant();
    default: {
        // Blobs come here as well as texts. The text is fetched before its size because fetching
        // may convert the value, and the size must be that of the converted form.
        const unsigned char* text = sqlite3_column_text(m_stmt, column);
        int size = sqlite3_column_bytes(m_stmt, column);
        return Variant(std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)));
    }
    }
}

std::string Placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i ? ",?" : "?";
    return text;
}

std::string QuoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    // A name a"b becomes "a""b", so an inner quote cannot end the identifier early.
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace Vaskel::Db
