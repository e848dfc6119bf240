// libFuzzer target for dataset filters: any text parses or is refused with
// an EDatabaseError, and an accepted filter selects the same rows in memory
// (TFilterExpression::Matches) as its SQL selects in SQLite.
#include "Common/Db/DatabaseError.h"
#include "Common/Db/FilterExpression.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Vaskel::Db;
using namespace std::string_literals;

namespace {

// The position in this list is the field number that Matches hands to its callback, so the order
// must follow the columns of T and of each row. Affinities runs parallel to it and repeats what
// SQLite derives from the declared types: INTEGER and DATETIME act as numeric, VARCHAR as text,
// and a column without a type converts nothing.
const std::vector<std::string> Fields = {"ID", "Name", "Date", "Any"};
const std::vector<ColumnAffinity> Affinities = {ColumnAffinity::Numeric, ColumnAffinity::Text,
                                                ColumnAffinity::Numeric, ColumnAffinity::None};

// Rows of every storage class in every column, as SQLite keeps them.
const std::vector<std::vector<Variant>> Rows = {
    {1, "10", 1.5, Variant()},  {2, "x", Variant(), "x"},     {3, Variant(), 2.0, 7},
    {4, "a\0b"s, "NaN", 2.5},   {5, "A\0c"s, 0.0, " 8 "},     {6, "", -3, ""},
    {7, "Ä", 1e300, "10"},      {8, "-0", "abc", -0.0},       {9, "8", 8, 8.0},
};

void Bind(sqlite3_stmt* statement, int index, const Variant& value)
{
    if (value.IsNull())
        sqlite3_bind_null(statement, index);
    else if (value.IsInteger())
        sqlite3_bind_int64(statement, index, value.AsInt64());
    else if (value.IsFloat())
        sqlite3_bind_double(statement, index, value.AsFloat());
    else {
        const std::string text = value.AsString();
        // The explicit length carries embedded zero bytes, so "a\0b" is bound as three bytes.
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because text is gone before the
        // statement is stepped.
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

sqlite3* Database()
{
    // Built on the first call and kept for the whole process. Later inputs only read from it, so a
    // result depends on the input alone.
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK ||
            sqlite3_exec(handle, "CREATE TABLE T (ID INTEGER, Name VARCHAR(50), Date DATETIME, Any)", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO T VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (const auto& row : Rows) {
            for (int i = 0; i < 4; ++i)
                Bind(insert, i + 1, row[static_cast<std::size_t>(i)]);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            // A statement must be reset before it runs again. The reset keeps old bindings, which
            // is harmless as Bind sets all four for the next row, nulls included.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return handle;
    }();
    return db;
}

// The stored rows read back, so that memory sees what SQLite converted on insert.
const std::vector<std::vector<Variant>>& Stored()
{
    // Comparing against Rows directly would give false differences: the 2.0 bound for Date in row
    // 3 comes back as the integer 2, while the 8.0 in the untyped column of row 9 stays a float.
    static const std::vector<std::vector<Variant>> stored = [] {
        std::vector<std::vector<Variant>> rows;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(Database(), "SELECT ID, Name, Date, Any FROM T ORDER BY ID", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<Variant> row;
            for (int i = 0; i < 4; ++i) {
                switch (sqlite3_column_type(select, i)) {
                case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(select, i))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(select, i)); break;
                case SQLITE_NULL: row.emplace_back(); break;
                default:
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                                                 static_cast<std::size_t>(sqlite3_column_bytes(select, i))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        return rows;
    }();
    return stored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFilterExpression filter;
    // Only EDatabaseError counts as a refusal; another exception type leaves the function uncaught
    // and ends the run as a finding.
    try {
        filter = TFilterExpression::Parse(text, Fields, Affinities);
    } catch (const EDatabaseError&) {
        return 0;
    }
    std::vector<Variant> parameters;
    // ToSql also fills parameters, so it has to run before the binding loop; parameters[0] goes to
    // SQLite's parameter 1.
    const std::string sql = "SELECT ID FROM T WHERE " + filter.ToSql(parameters) + " ORDER BY ID";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Database(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        std::abort();   // an accepted filter must always make valid SQL
    for (std::size_t i = 0; i < parameters.size(); ++i)
        Bind(statement, static_cast<int>(i + 1), parameters[i]);
    std::vector<long long> inSql;
    while (sqlite3_step(statement) == SQLITE_ROW)
        inSql.push_back(sqlite3_column_int64(statement, 0));
    // The database outlives the input, so a statement left open here would pile up from run to
    // run.
    sqlite3_finalize(statement);

    std::vector<long long> inMemory;
    for (const auto& row : Stored()) {
        if (filter.Matches([&](int field) { return row[static_cast<std::size_t>(field)]; }))
            inMemory.push_back(row[0].AsInt64());
    }
    // Both lists are in ID order, the SQL by its ORDER BY and the memory side through Stored(), so
    // a plain comparison is enough: a filter choosing rows 3 and 9 must give {3, 9} twice.
    if (inSql != inMemory)
        std::abort();
    return 0;
}
