#pragma once
// A dataset over one table of the database. Records are kept in row-id order
// (for the tables of this program the ID column). Only the keys of the shown
// records are held in memory; a record's values are read when the cursor
// reaches it, so that opening and positioning stay fast on large tables.
// Filters, locates and lookups become statements with bound values.
#include "Common/Db/DataSet.h"
#include "Common/Db/Statement.h"

#include <map>
#include <unordered_map>
#include <string>

namespace Vaskel::Db {

class TADOTable : public TDataSet {
public:
    explicit TADOTable(TADOConnection* connection = nullptr, std::string tableName = {});
    ~TADOTable() override;

    // The table name is fixed by the program, never taken from outside.
    void SetTableName(const std::string& name);
    const std::string& TableName() const { return m_tableName; }

protected:
    std::vector<TFieldDef> OpenSource() override;
    void CloseSource() override;
    std::vector<std::int64_t> LoadKeys() override;
    std::vector<Variant> FetchRecord(std::int64_t key) override;
    std::optional<std::int64_t> FindKey(int field, const Variant& value, TLocateOptions options) override;
    std::int64_t InsertRecord(const std::vector<Variant>& values, const std::vector<bool>& modified) override;
    void UpdateRecord(std::int64_t key, const std::vector<Variant>& values,
                      const std::vector<bool>& modified) override;
    void DeleteRecord(std::int64_t key) override;
    void DropCachedRecords() override;
    std::optional<bool> KeyShown(std::int64_t key) override;
    std::optional<bool> ShowsMoreThan(int count) override;
    std::optional<std::int64_t> FirstShownKey() override;

private:
    // The condition that makes a row shown (filter and detail restriction).
    std::string Visible(std::vector<Variant>& parameters) const;
    TStatement& Cached(const std::string& sql);
    int Changes() const;
    // Ascending, whatever order the statement gave them in.
    static void SortKeys(std::vector<std::int64_t>& keys);

    std::string m_tableName;
    std::string m_quoted;
    std::vector<std::string> m_columns;
    int m_rowIdField = -1;   // the INTEGER PRIMARY KEY column, -1 when none
    std::map<std::string, TStatement> m_statements;   // prepared once per open
    // Records read ahead in the direction the cursor moves, valid while the
    // connection has changed nothing since they were read.
    std::unordered_map<std::int64_t, std::vector<Variant>> m_window;
    std::int64_t m_windowChanges = -1;
    std::int64_t m_lastKey = 0;
};

} // namespace Vaskel::Db
