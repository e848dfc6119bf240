#pragma once
// A dataset over one fixed statement. Open runs it and keeps every row it
// returned (a static snapshot, like a client-side cursor); the rows are read
// only. Values from outside go in as parameters: positional ("?", Add) or
// named (":name", Set). ExecSQL runs a statement that returns no rows.
#include "Common/Db/DataSet.h"

#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Db {

class TParameters {
public:
    void Add(const Variant& value) { m_positional.push_back(value); }
    // name with or without the leading ':'
    void Set(const std::string& name, const Variant& value);
    void Clear();
    void BindTo(class TStatement& statement) const;

private:
    std::vector<Variant> m_positional;
    std::vector<std::pair<std::string, Variant>> m_named;
};

class TADOQuery : public TDataSet {
public:
    explicit TADOQuery(TADOConnection* connection = nullptr);
    ~TADOQuery() override;

    // Replaces the statement (closing the query) and clears the parameters.
    void SetSQL(const std::string& sql);
    const std::string& SQL() const { return m_sql; }
    TParameters& Parameters() { return m_parameters; }

    // Runs the statement without opening; returns the number of rows changed.
    int ExecSQL();

    bool CanModify() const override { return false; }

protected:
    std::vector<TFieldDef> OpenSource() override;
    void CloseSource() override;
    std::vector<std::int64_t> LoadKeys() override;
    std::vector<Variant> FetchRecord(std::int64_t key) override;
    std::optional<std::int64_t> FindKey(int field, const Variant& value, TLocateOptions options) override;
    std::int64_t InsertRecord(const std::vector<Variant>&, const std::vector<bool>&) override;
    void UpdateRecord(std::int64_t, const std::vector<Variant>&, const std::vector<bool>&) override;
    void DeleteRecord(std::int64_t) override;

private:
    std::string m_sql;
    TParameters m_parameters;
    std::vector<std::vector<Variant>> m_rows;
    std::vector<std::int64_t> m_shown;   // the rows the filter lets through
};

// The dataset with a command text of its own (the module's spare dataset).
class TADODataSet : public TADOQuery {
public:
    using TADOQuery::TADOQuery;
    void SetCommandText(const std::string& text) { SetSQL(text); }
    const std::string& CommandText() const { return SQL(); }
};

} // namespace Vaskel::Db
