#pragma once
// A prepared SQLite statement with its parameters bound from Variants. The
// statement text is always fixed by the caller's code; every value from
// outside goes in through Bind, never into the text.
//
// Owned by whoever prepared it; must be destroyed before its connection is
// closed (TADOConnection closes its datasets first for that reason).
// Move-only.
#include "Common/Db/Variant.h"

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Vaskel::Db {

class TStatement {
public:
    TStatement() = default;
    TStatement(sqlite3* db, const std::string& sql);   // throws EDatabaseError
    ~TStatement();
    TStatement(TStatement&& other) noexcept;
    TStatement& operator=(TStatement&& other) noexcept;
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    bool Valid() const { return m_stmt != nullptr; }
    const std::string& Sql() const { return m_sql; }

    // Resets the statement and clears earlier bindings.
    void Reset();
    // Binds positional parameters 1..n in order.
    void BindAll(const std::vector<Variant>& values);
    void Bind(int index, const Variant& value);           // 1-based
    void Bind(const std::string& name, const Variant& value);  // ":name"
    int ParameterCount() const;

    // Steps once; true while a row is available. Throws on failure.
    bool Step();
    // Runs to completion (for statements without rows).
    void Execute();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    std::string ColumnDeclType(int column) const;   // empty for expressions
    Variant Column(int column) const;

private:
    [[noreturn]] void Fail(int rc, const char* what) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_sql;
};

// "?,?,?" for n values of an IN list (at least one "?" is never produced for
// n = 0: callers skip the statement for an empty list).
std::string Placeholders(std::size_t count);

// The identifier in double quotes, inner quotes doubled.
std::string QuoteIdentifier(const std::string& name);

} // namespace Vaskel::Db
