/*
 * Loads choice lists and tree-list tables with SQL and writes edited numeric cells back. Loads go
 * through RunQuery into new values, and the caller's value is replaced only after the last record
 * was read. A column store also remembers the loaded texts and row ids by position, and Save
 * compares against them to find the cells to update. Load must therefore come before Save, and the
 * rows must keep their order.
 */
#include "Data/ListPersistence.h"

#include "Common/Db/DataSetGuards.h"
#include "Common/SWToolkit/ShowMessage.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace Vaskel::BuilderToolkit {

namespace {

// Runs the SQL text on the query and hands every record to `read`; the
// query is left closed and without its text, also after a failure.
template <class Read>
void RunQuery(Db::TADOQuery& query, const std::string& sql, const SqlParameters& parameters, Read read)
{
    struct Cleared {
        Db::TADOQuery& query;
        ~Cleared()
        {
            // An exception leaving the destructor would end the program, so failures of the
            // clean-up are dropped here; the error that stopped the query still reaches the
            // caller.
            try {
                query.Close();
                query.SetSQL(std::string());
            } catch (...) {
            }
        }
    } cleared{query};
    query.Close();
    query.SetSQL(sql);
    for (const Db::Variant& parameter : parameters)
        query.Parameters().Add(parameter);
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        read(query);
}

// Reads every record into a new value; only a complete read replaces the
// caller's value and the kept one.
template <class Value, class Read>
bool LoadRecords(Db::TADOQuery* query, const std::string& sql, const SqlParameters& parameters, Value& value,
                 Value& loaded, Read read)
{
    if (!query)
        return false;
    try {
        Value fresh;
        RunQuery(*query, sql, parameters, [&](Db::TADOQuery& records) { read(records, fresh); });
        loaded = fresh;
        value = std::move(fresh);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::string TextOf(const ModelToolkit::IText& text)
{
    std::vector<char> buffer(256);
    for (;;) {
        std::size_t length = text.GetText(buffer.data(), buffer.size());
        // A text that fills the buffer may have been cut, so one byte must be left over besides
        // the terminator: with 256 bytes a length of 254 is accepted, and 255 is read again with
        // 512.
        if (length + 1 < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<double> ParseUserNumber(const std::string& text)
{
    std::istringstream stream(text);
    double value = 0;
    if (!(stream >> value) || !std::isfinite(value))
        return std::nullopt;
    // Only blanks may follow the number: "12 " reaches the end of the stream and passes, while "12
    // km" stops at the k and gives nothing.
    stream >> std::ws;
    if (!stream.eof())
        return std::nullopt;
    return value;
}

std::string UserNumberText(double value)
{
    std::ostringstream stream;
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 shows as 0.3; the default six would lose
    // digits of a number such as 1234567.
    stream.precision(15);
    stream << value;
    return stream.str();
}

bool ListPersistent::Load(Value& value)
{
    return LoadRecords(m_query, m_sql, m_parameters, value, m_loaded, [](Db::TADOQuery& query, Value& list) {
        list.emplace_back(query.Fields(0).AsInteger(), query.Fields(1).AsString());
    });
}

bool TreeListPersistent::Load(Value& value)
{
    return LoadRecords(m_query, m_sql, m_parameters, value, m_loaded, [](Db::TADOQuery& query, Value& rows) {
        TextModels row;
        for (int column = 0; column < query.FieldCount(); ++column)
            row.push_back(std::make_shared<ModelToolkit::TTextModel>(query.Fields(column).AsString()));
        rows.push_back(std::move(row));
    });
}

TreeListColumnPersistentBase::TreeListColumnPersistentBase(Db::TADOQuery* query, std::string sql,
                                                           Db::TADOTable* table, std::string fieldName,
                                                           std::string keyFieldName, Db::Variant keyValue,
                                                           Db::TLocateOptions locateOptions)
    : m_query(query), m_sql(std::move(sql)), m_table(table), m_fieldName(std::move(fieldName)),
      m_keyFieldName(std::move(keyFieldName)), m_keyValue(std::move(keyValue)), m_locateOptions(locateOptions)
{
}

bool TreeListColumnPersistentBase::Load(TextModels& value)
{
    if (!m_query)
        return false;
    try {
        std::vector<std::string> texts;
        std::vector<int> ids;
        RunQuery(*m_query, m_sql, m_parameters, [&](Db::TADOQuery& query) {
            ids.push_back(query.Fields(0).AsInteger());
            texts.push_back(Shown(query.Fields(1).Value()));
        });
        TextModels models;
        for (const std::string& text : texts)
            models.push_back(std::make_shared<ModelToolkit::TTextModel>(text));
        // The steps that can fail are done by now. The two lists and the caller's value change
        // together, so that a position means the same row in each.
        m_texts = std::move(texts);
        m_ids = std::move(ids);
        value = std::move(models);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TreeListColumnPersistentBase::Save(const TextModels& value)
{
    if (!m_query || !m_table)
        return;
    Db::TFilterSwitch unfiltered(*m_table, false);
    if (m_table->IsEmpty())
        return;
    // Names of the program's own table and columns; the values are bound.
    const std::string update =
        "UPDATE " + m_table->TableName() + " SET [" + m_fieldName + "]=? WHERE " + m_keyFieldName + "=?";
    // Rows beyond those of the last load have no id to write to and are passed over.
    const std::size_t rows = std::min({value.size(), m_texts.size(), m_ids.size()});
    for (std::size_t row = 0; row < rows; ++row) {
        // A missing model counts as an empty text. Where the loaded text was not empty that is a
        // change, and as an empty text is no number it is reported and not stored.
        std::string text = value[row] ? TextOf(*value[row]) : std::string();
        if (text == m_texts[row])
            continue;
        // Turns the shown text back into the database's unit: in a column of seconds shown as
        // minutes, 1.5 gives 90.
        std::optional<double> stored = Stored(text);
        if (!stored) {
            SwToolkit::ShowMessage("\"" + text + "\" is not a number; the value was not stored");
            continue;
        }
        // Caught per row, so one failed write does not keep the later rows from being stored. The
        // remembered text changes only after the update ran, so a failed cell still differs and is
        // tried again at the next Save.
        try {
            m_query->Close();
            m_query->SetSQL(update);
            m_query->Parameters().Add(*stored);
            m_query->Parameters().Add(m_ids[row]);
            m_query->ExecSQL();
            m_query->SetSQL(std::string());
            m_texts[row] = text;
        } catch (const std::exception& error) {
            SwToolkit::ShowMessage(std::string("The value was not stored: ") + error.what());
        }
    }
}

} // namespace Vaskel::BuilderToolkit
