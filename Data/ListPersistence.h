#pragma once
// Persistence of choice lists and tree-list tables in the database: the
// stores (IPersistent) behind the persistent value models of combo boxes and
// of the training-plan editor's tree lists. Each loads with its SQL text on
// its query; the column stores also write edited cells back.
//
// The query and table belong to the data module and must outlive the
// stores. Load answers false (the caller's value unchanged) when the
// database fails. Numbers are shown and typed in the user's number locale.
// Main thread only; not copyable.
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/PersistentValueModel.h"
#include "Common/SWToolkit/TextModel.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::BuilderToolkit {

using TextModels = std::vector<std::shared_ptr<ModelToolkit::ITextModel>>;

// The text of a text model, however long.
std::string TextOf(const ModelToolkit::IText& text);
// A whole text read as a number in the user's locale (blanks around it
// allowed); nothing when it is not one.
std::optional<double> ParseUserNumber(const std::string& text);
// A number in the user's locale, as exact as a double allows in 15 digits.
std::string UserNumberText(double value);

// The values bound to the "?" of a store's SQL text, in order. Ids and
// other values never become part of the text itself.
using SqlParameters = std::vector<Db::Variant>;

// (id, text) pairs from the first two columns.
class ListPersistent : public Storage::IPersistent<std::vector<std::pair<int, std::string>>> {
public:
    using Value = std::vector<std::pair<int, std::string>>;
    ListPersistent(Db::TADOQuery* query, std::string sql, SqlParameters parameters = {})
        : m_query(query), m_sql(std::move(sql)), m_parameters(std::move(parameters)) {}
    ListPersistent(const ListPersistent&) = delete;
    ListPersistent& operator=(const ListPersistent&) = delete;

    bool Load(Value& value) override;
    void Save(const Value&) override {}
    const Value& Loaded() const { return m_loaded; }

private:
    Db::TADOQuery* m_query;   // not owned; may be null (Load fails)
    std::string m_sql;
    SqlParameters m_parameters;
    Value m_loaded;
};

// One row of text models per record, one per column.
class TreeListPersistent : public Storage::IPersistent<std::vector<TextModels>> {
public:
    using Value = std::vector<TextModels>;
    TreeListPersistent(Db::TADOQuery* query, std::string sql, SqlParameters parameters = {})
        : m_query(query), m_sql(std::move(sql)), m_parameters(std::move(parameters)) {}
    TreeListPersistent(const TreeListPersistent&) = delete;
    TreeListPersistent& operator=(const TreeListPersistent&) = delete;

    bool Load(Value& value) override;
    void Save(const Value&) override {}

private:
    Db::TADOQuery* m_query;
    std::string m_sql;
    SqlParameters m_parameters;
    Value m_loaded;
};

// One numeric column of a table: the SQL text selects (row id, value). Save
// writes every cell whose text changed, as a bound number; a cell whose
// text is not a number or whose write fails is shown to the user and keeps
// its earlier text.
class TreeListColumnPersistentBase : public Storage::IPersistent<TextModels> {
public:
    TreeListColumnPersistentBase(Db::TADOQuery* query, std::string sql, Db::TADOTable* table, std::string fieldName,
                                 std::string keyFieldName, Db::Variant keyValue = {},
                                 Db::TLocateOptions locateOptions = {});
    TreeListColumnPersistentBase(const TreeListColumnPersistentBase&) = delete;
    TreeListColumnPersistentBase& operator=(const TreeListColumnPersistentBase&) = delete;

    bool Load(TextModels& value) override;
    void Save(const TextModels& value) override;
    const std::vector<std::string>& Texts() const { return m_texts; }
    const std::vector<int>& RowIds() const { return m_ids; }
    // The values of the SELECT text's "?", bound at every load.
    void SetParameters(SqlParameters parameters) { m_parameters = std::move(parameters); }

protected:
    // The shown text of a stored value, and the stored number of a typed text.
    virtual std::string Shown(const Db::Variant& stored) const = 0;
    virtual std::optional<double> Stored(const std::string& shown) const = 0;

private:
    Db::TADOQuery* m_query;
    std::string m_sql;
    SqlParameters m_parameters;
    std::vector<std::string> m_texts;   // last loaded or saved
    std::vector<int> m_ids;
    Db::TADOTable* m_table;
    std::string m_fieldName;
    std::string m_keyFieldName;
    Db::Variant m_keyValue;              // kept for the editors; not used here
    Db::TLocateOptions m_locateOptions;  // likewise
};

template <class T>
class TreeListColumnPersistent : public TreeListColumnPersistentBase {
public:
    using TreeListColumnPersistentBase::TreeListColumnPersistentBase;

protected:
    std::string Shown(const Db::Variant& stored) const override
    {
        return stored.IsNumber() ? UserNumberText(stored.AsFloat()) : stored.AsString();
    }
    std::optional<double> Stored(const std::string& shown) const override { return ParseUserNumber(shown); }
};

// How a unit column converts between stored and shown numbers.
template <class Unit>
struct UnitConversion {
    static double FromStored(double value) { return Unit::FromStored(value); }
    static double ToStored(double value) { return Unit::ToStored(value); }
};
template <class C, class N>
struct UnitConversion<Units::TDistanceUnit<C, N>> {
    static double FromStored(double meters) { return Units::TDistanceUnit<C, N>::FromMeters(meters); }
    static double ToStored(double value) { return Units::TDistanceUnit<C, N>::ToMeters(value); }
};
// Seconds stored, minutes shown as a decimal number (90 s are 1.5).
template <class C, class N>
struct UnitConversion<ZkTools::TMinuteSecConverter<C, N>> {
    static double FromStored(double seconds) { return seconds / 60; }
    static double ToStored(double minutes) { return minutes * 60; }
};

// A column stored in one unit and shown in the user's.
template <class T, class Unit>
class TreeListColumnUnitPersistent : public TreeListColumnPersistentBase {
public:
    using TreeListColumnPersistentBase::TreeListColumnPersistentBase;

protected:
    std::string Shown(const Db::Variant& stored) const override
    {
        return UserNumberText(UnitConversion<Unit>::FromStored(stored.AsFloat()));
    }
    std::optional<double> Stored(const std::string& shown) const override
    {
        std::optional<double> value = ParseUserNumber(shown);
        if (value)
            value = UnitConversion<Unit>::ToStored(*value);
        return value;
    }
};

} // namespace Vaskel::BuilderToolkit
