/*
 * Wraps one SQLite connection, a fixed array of cursors and a list of pending records.
 * OpenDataBase comes first and either opens the file itself or goes through OpenCopy, which builds
 * a temporary copy and opens that. Reading then goes by handle: CreateDataSet reserves a slot, a
 * refresh runs its SQL, and ReadField takes values from the current row. Writing gathers rows
 * through AddRecord and AddField until InsertRecords converts each value by its column's declared
 * type and stores them all or none. Closing runs in the reverse order: cursors, connection, copy.
 */
#include "Programs/Converter/Database/TADOData.h"

#include "Common/Db/DatabaseError.h"
#include "Common/Db/Field.h"
#include "Common/Db/Statement.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Programs/Converter/Database/CopyFolders.h"
#include "Programs/Converter/Database/OldDatabaseLoader.h"
#include "Programs/Converter/Database/TLog.h"

#include "Programs/Converter/Database/UpperCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <unistd.h>

namespace Vaskel::Converter {

namespace {

// Text of white space alone gives an empty string. For "  ab " the first kept index is 2 and the
// last is 3, so 3 - 2 + 1 = 2 characters are taken.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    return UpperCase(a) == UpperCase(b);
}

// An unlisted type still returns ftString, but only as a filler: callers must look at known first,
// and InsertRecords then binds the value unconverted.
TConverterFieldType ConverterType(Db::TFieldType type, bool& known)
{
    known = true;
    switch (type) {
    case Db::TFieldType::ftAutoInc: return TConverterFieldType::ftAutoInc;
    case Db::TFieldType::ftInteger: return TConverterFieldType::ftInteger;
    case Db::TFieldType::ftSmallint: return TConverterFieldType::ftSmallint;
    case Db::TFieldType::ftWord: return TConverterFieldType::ftWord;
    case Db::TFieldType::ftFloat: return TConverterFieldType::ftFloat;
    case Db::TFieldType::ftBoolean: return TConverterFieldType::ftBoolean;
    case Db::TFieldType::ftString: return TConverterFieldType::ftString;
    case Db::TFieldType::ftMemo: return TConverterFieldType::ftMemo;
    case Db::TFieldType::ftDateTime: return TConverterFieldType::ftDateTime;
    case Db::TFieldType::ftUnknown: break;
    }
    known = false;
    return TConverterFieldType::ftString;
}

// A float text with "." or "," as its separator, read the same whatever
// the process's locale says.
double ParseFloatText(std::string text)
{
    text = Trim(text);
    // Only a text without a point has its first comma replaced: "1,5" becomes "1.5", while
    // "1.234,5" keeps its comma and is refused below.
    if (const auto comma = text.find(','); text.find('.') == std::string::npos && comma != std::string::npos)
        text[comma] = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up. "12abc" stops after 12 and throws, and so does an empty
    // text, instead of passing as a number.
    if (error != std::errc() || end != text.data() + text.size())
        throw Db::EDatabaseError("'" + text + "' is not a valid floating point value");
    return value;
}

} // namespace

TADOData::TADOData(TAccess access, ErrorSink onError) : m_access(access), m_onError(std::move(onError))
{
}

// Data sets hold a pointer to the connection, so they go before it is closed. CloseDataBase also
// removes the temporary copy, if there is one.
TADOData::~TADOData()
{
    KillAllDataSets();
    ClearRecords();
    CloseDataBase();
}

void TADOData::ReportError(const std::string& text) const
{
    // Calling an empty std::function would throw, so a wrapper made without a sink drops its
    // messages.
    if (m_onError)
        m_onError(text);
}

void TADOData::SetDatabase(const std::string& file, const std::string&)
{
    m_databaseName = file;
}

// The previous database is closed first, so after a failure nothing stays open, not even the old
// file. Exceptions from OpenCopy also end in the handler here, which makes this the one place that
// reports a failed opening.
bool TADOData::OpenDataBase(const std::string& file, const std::string& password)
{
    try {
        CloseDataBase();
        SetDatabase(file, password);
        const std::filesystem::path path(file);
        if (!std::filesystem::is_regular_file(path))
            throw Db::EDatabaseError("the database file " + file + " does not exist");
        const bool sqlite = OldDatabaseLoader::IsSqliteFile(path);
        // A Jet file is accepted only where a copy is made, because the connection runs on SQLite
        // and the loader must translate the file first. In place, it is refused.
        if (!sqlite && !(m_access == TAccess::ReadOnlyCopy && OldDatabaseLoader::IsJetFile(path)))
            throw Db::EDatabaseError("the file " + file + " is not a database this program can read");
        if (m_access == TAccess::ReadOnlyCopy)
            return OpenCopy(path);
        m_connection.SetCreateIfMissing(false);
        m_connection.SetDatabaseFile(path);
        m_connection.Open();
        // A file that only looks like a database fails here, not in the first pass.
        m_connection.Execute("SELECT count(*) FROM sqlite_master");
    } catch (const std::exception& error) {
        m_connection.Close();
        ReportError(std::string("TADOData::OpenDataBase: ") + error.what());
    }
    return m_connection.Connected();
}

// Returns true or throws; OpenDataBase turns the exception into a report and false.
bool TADOData::OpenCopy(const std::filesystem::path& file)
{
    // Copies left by runs that were killed go first.
    RemoveDeadCopyFolders();
    // The folder is remembered before anything is written to it, so a failed copy or load can be
    // cleaned up by RemoveCopy.
    m_copyFolder = MakeCopyFolder();
    const std::filesystem::path copy = m_copyFolder / "source.sqlite";
    try {
        if (OldDatabaseLoader::IsSqliteFile(file))
            std::filesystem::copy_file(file, copy);
        else
            m_loader.Load(file, copy, m_loadProgress);
        m_connection.SetCreateIfMissing(false);
        m_connection.SetDatabaseFile(copy);
        m_connection.Open();
        m_connection.Execute("SELECT count(*) FROM sqlite_master");
    } catch (const std::exception& error) {
        // The connection lets go of the copy before its folder is deleted.
        m_connection.Close();
        RemoveCopy();
        // The loader's messages name the file already.
        const std::string text = error.what();
        // The user's path is put in front only when the message lacks it, since an SQLite error
        // knows at most the copy, not the file the user chose.
        throw Db::EDatabaseError(text.find(file.string()) == std::string::npos ? file.string() + ": " + text : text);
    }
    return true;
}

void TADOData::RemoveCopy()
{
    // An empty path means there is no copy, as with a database opened in place or after an earlier
    // removal.
    if (m_copyFolder.empty())
        return;
    // The overload with an error code keeps a failed deletion from throwing, which matters because
    // OpenCopy calls this while handling another error.
    std::error_code ignored;
    std::filesystem::remove_all(m_copyFolder, ignored);
    m_copyFolder.clear();
}

void TADOData::CloseDataBase()
{
    try {
        // Data sets survive a close; the next RefreshDataSet2 reopens them.
        for (auto& dataSet : m_dataSets)
            if (dataSet)
                dataSet->Close();
        // The order counts: cursors are closed while their connection is still open, and the copy
        // is deleted only once the connection no longer uses it.
        m_connection.Close();
        RemoveCopy();
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::CloseDataBase: ") + error.what());
    }
}

// Null stands both for a number outside 0..499 and for an empty slot, so callers need just one
// test for a bad handle.
Db::TADODataSet* TADOData::Slot(int handle) const
{
    if (handle < 0 || handle >= DataSetSlots)
        return nullptr;
    return m_dataSets[static_cast<std::size_t>(handle)].get();
}

// Only stores the SQL; no row is read until OpenDataSet or a refresh. The lowest empty slot is
// taken, so a number freed by KillDataSet is given out again, and a handle kept after that call
// may come to mean another data set.
int TADOData::CreateDataSet(const std::string& sql)
{
    try {
        const auto free = std::find(m_dataSets.begin(), m_dataSets.end(), nullptr);
        // With all 500 slots taken the caller gets -1 and the sink hears nothing.
        if (free == m_dataSets.end())
            return -1;
        auto dataSet = std::make_unique<Db::TADODataSet>(&m_connection);
        // The slot is filled only after the SQL has been set, so an exception leaves it free.
        dataSet->SetCommandText(sql);
        *free = std::move(dataSet);
        return static_cast<int>(free - m_dataSets.begin());
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::CreateDataSet: ") + error.what());
        return -1;
    }
}

// Does nothing for an unknown handle or a data set already open; the position in an open one stays
// as it was.
void TADOData::OpenDataSet(int handle)
{
    try {
        if (auto* dataSet = Slot(handle); dataSet && !dataSet->Active())
            dataSet->Open();
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::OpenDataSet: ") + error.what());
    }
}

int TADOData::RefreshDataSet2(int handle, const std::string& sql)
{
    auto* dataSet = Slot(handle);
    try {
        if (!dataSet)
            throw Db::EDatabaseError("no data set " + std::to_string(handle));
        // Closing first makes RefreshDataSet1 take its Open branch, so the new SQL runs from the
        // start.
        dataSet->Close();
        dataSet->SetCommandText(sql);
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::RefreshDataSet2: ") + error.what());
        ReportError("TADOData::RefreshDataSet2 SQL was:\n" + sql);
        // An error gives 0, the same as a query without rows; only the sink tells the two apart.
        return 0;
    }
    return RefreshDataSet1(handle);
}

// Runs the stored SQL again and returns the row count, opening the data set if it was closed, for
// example by CloseDataBase.
int TADOData::RefreshDataSet1(int handle)
{
    auto* dataSet = Slot(handle);
    try {
        if (!dataSet)
            throw Db::EDatabaseError("no data set " + std::to_string(handle));
        if (dataSet->Active())
            dataSet->Requery();
        else
            dataSet->Open();
        return dataSet->RecordCount();
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::RefreshDataSet1:\n") + error.what());
        // The handler also runs when the slot was empty, so the pointer is tested again before its
        // SQL is read.
        ReportError("TADOData::RefreshDataSet1 SQL was:\n" + (dataSet ? dataSet->CommandText() : std::string()));
        return 0;
    }
}

int TADOData::GetDataSetRecordCount(int handle)
{
    // The data set holds its rows already: the count is known without moving.
    auto* dataSet = Slot(handle);
    // Here -1 means no open data set, while 0 means an open one without rows.
    return dataSet && dataSet->Active() ? dataSet->RecordCount() : -1;
}

void TADOData::FirstDataSetRecord(int handle)
{
    try {
        if (auto* dataSet = Slot(handle); dataSet && dataSet->Active())
            dataSet->First();
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::FirstDataSetRecord:\n") + error.what());
    }
}

// Nothing is returned at the end of the rows, so a loop needs the record count or the data set
// itself to know when to stop.
void TADOData::NextDataSetRecord(int handle)
{
    try {
        if (auto* dataSet = Slot(handle); dataSet && dataSet->Active())
            dataSet->Next();
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::NextDataSetRecord:\n") + error.what());
    }
}

Variant TADOData::ReadField(int handle, const std::string& name)
{
    try {
        auto* dataSet = Slot(handle);
        if (!dataSet)
            throw Db::EDatabaseError("no data set " + std::to_string(handle));
        const Db::TField& field = dataSet->FieldByName(name);
        // Text columns leave here, before the Null test below, so a Null text does not become the
        // number 0.
        if (field.DataType() == Db::TFieldType::ftString || field.DataType() == Db::TFieldType::ftMemo)
            return Variant(ReadFieldText(handle, name));
        const Variant value = field.Value();
        return value.IsNull() ? Variant(0) : value;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::ReadField:\n") + error.what());
        return Variant(0);
    }
}

// Unlike ReadField, this stays silent: a bad handle, an unknown column or an exception gives an
// empty text and no report. A misspelt name therefore looks like an empty field.
std::string TADOData::ReadFieldText(int handle, const std::string& name)
{
    try {
        auto* dataSet = Slot(handle);
        if (!dataSet)
            return {};
        const Db::TField* field = dataSet->FindField(name);
        return field ? field->AsString() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// The slot keeps ownership. The pointer is dead after KillDataSet or KillAllDataSets, and null for
// a bad handle.
Db::TADODataSet* TADOData::GetDataSet(int handle)
{
    return Slot(handle);
}

// Destroys the data set and frees its slot for CreateDataSet. Killing an empty slot or a number
// out of range has no effect.
void TADOData::KillDataSet(int handle)
{
    try {
        if (handle >= 0 && handle < DataSetSlots)
            m_dataSets[static_cast<std::size_t>(handle)].reset();
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::KillDataSet: ") + error.what());
    }
}

void TADOData::KillAllDataSets()
{
    for (int handle = 0; handle < DataSetSlots; ++handle)
        KillDataSet(handle);
}

// Starts an empty record; the AddField calls that follow fill it until the next AddRecord.
bool TADOData::AddRecord()
{
    m_records.emplace_back();
    return true;
}

bool TADOData::AddField(const std::string& name, const Variant& value)
{
    // Without a record begun by AddRecord the value has nowhere to go. It is dropped with a line
    // in the log, not through the error sink.
    if (m_records.empty()) {
        TLog log("TADOData::AddField Records->Count <= 0");
        return false;
    }
    m_records.back().push_back({name, value});
    return true;
}

bool TADOData::ClearRecords()
{
    m_records.clear();
    return true;
}

// An unknown table gives an empty list and no error; InsertRecords and CreateField rely on that to
// detect a missing table.
std::vector<TADOData::TColumn> TADOData::TableColumns(const std::string& table)
{
    std::vector<TColumn> columns;
    bool autoIncrementTable = false;
    {
        Db::TStatement statement = m_connection.Prepare("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
        statement.Bind(1, Variant(table));
        // The column list does not tell whether a key is numbered by AUTOINCREMENT, so the table's
        // own CREATE statement is searched for the word.
        if (statement.Step())
            autoIncrementTable = UpperCase(statement.Column(0).AsString()).find("AUTOINCREMENT") != std::string::npos;
    }
    Db::TStatement statement = m_connection.Prepare("SELECT name, type, pk FROM pragma_table_info(?)");
    statement.Bind(1, Variant(table));
    while (statement.Step()) {
        TColumn column;
        column.name = statement.Column(0).AsString();
        column.type = ConverterType(Db::FieldTypeOf(statement.Column(1).AsString()), column.known);
        // SQLite allows AUTOINCREMENT only on a single INTEGER PRIMARY KEY, so in such a table the
        // column with key position 1 is the numbered one.
        column.autoIncrement = autoIncrementTable && statement.Column(2).AsInteger() == 1;
        if (column.autoIncrement)
            column.type = TConverterFieldType::ftAutoInc;
        columns.push_back(std::move(column));
    }
    return columns;
}

// All pending records succeed together or none is kept: one bad column or value undoes the rows
// this call has already inserted.
int TADOData::InsertRecords(const std::string& table, const std::string& keyField, bool clear)
{
    const std::string key = UpperCase(Trim(keyField));
    m_insertTable = UpperCase(Trim(table));
    // Tells the handler whether this call opened a transaction. Without it, a missing table would
    // make the rollback undo the caller's own work.
    bool begun = false;
    try {
        const std::vector<TColumn> columns = TableColumns(m_insertTable);
        if (columns.empty())
            throw Db::EDatabaseError("no table " + m_insertTable);
        m_connection.BeginTrans();
        begun = true;
        int result = 0;
        for (const std::vector<DBField>& record : m_records) {
            std::string names;
            std::string marks;
            std::vector<Variant> values;
            Variant keyValue;
            for (const DBField& field : record) {
                const auto column = std::find_if(columns.begin(), columns.end(),
                                                 [&](const TColumn& c) { return SameName(c.name, field.name); });
                if (column == columns.end())
                    throw Db::EDatabaseError("no column " + field.name);
                Variant value = field.value;
                // The caller's value for such a key is ignored. With a largest value of 41 the
                // first record gets 42 and the next 43, because the maximum is read again after
                // each insert; an empty table starts at 0 + 1 = 1. A record that does not name the
                // key field gets no number here.
                if (UpperCase(field.name) == key && !column->autoIncrement)
                    value = Variant(FindLargestValue(m_insertTable, column->name) + 1);
                if (column->known) {
                    value = FormatValue(column->type, value);
                    // FormatValue signals failure by Null, so a Null made from a value that was
                    // not Null stops the insert; otherwise the data would be lost unnoticed. A
                    // value that was Null from the start may pass.
                    if (value.IsNull() && !field.value.IsNull())
                        throw Db::EDatabaseError("the value of " + field.name + " cannot be stored");
                }
                names += (names.empty() ? "" : ",") + Db::QuoteIdentifier(column->name);
                marks += marks.empty() ? "?" : ",?";
                values.push_back(value);
            }
            // A record without fields needs its own form, since SQLite does not accept empty
            // brackets for columns and values.
            const std::string sql = names.empty()
                ? "INSERT INTO " + Db::QuoteIdentifier(m_insertTable) + " DEFAULT VALUES"
                : "INSERT INTO " + Db::QuoteIdentifier(m_insertTable) + " (" + names + ") VALUES (" + marks + ")";
            m_connection.Execute(sql, values);
            if (!key.empty()) {
                // The key need not be the rowid itself, so its stored value is read back through
                // the rowid of the row just inserted. Each record overwrites the result, which
                // leaves that of the last one.
                Db::TStatement read = m_connection.Prepare("SELECT " + Db::QuoteIdentifier(key) + " FROM " +
                                                           Db::QuoteIdentifier(m_insertTable) + " WHERE rowid=?");
                read.Bind(1, Variant(static_cast<long long>(m_connection.LastInsertRowId())));
                result = read.Step() ? read.Column(0).AsInteger() : 0;
            }
        }
        if (clear)
            ClearRecords();
        m_connection.CommitTrans();
        return result;
    } catch (const std::exception& error) {
        // A failing rollback is swallowed so that the first error is still reported and -1
        // returned.
        try {
            if (begun)
                m_connection.RollbackTrans();
        } catch (const std::exception&) {
        }
        // Dropped even when clear is false, so the next InsertRecords does not try the failed rows
        // again.
        ClearRecords();
        ReportError("TADOData::InsertRecords:\nTable:" + m_insertTable + "\n" + error.what());
        return -1;
    }
}

Variant TADOData::FormatValue(TConverterFieldType fieldType, const Variant& value)
{
    try {
        switch (fieldType) {
        case TConverterFieldType::ftString:
        case TConverterFieldType::ftMemo:
        case TConverterFieldType::ftWideString:
            return Variant(value.AsString());
        case TConverterFieldType::ftSmallint:
        case TConverterFieldType::ftInteger:
        case TConverterFieldType::ftWord:
        case TConverterFieldType::ftAutoInc:
            return Variant(value.AsInteger());
        case TConverterFieldType::ftBoolean:
            return Variant(value.AsBoolean());
        case TConverterFieldType::ftFloat:
        case TConverterFieldType::ftBCD:
            // Numbers pass straight through; only other values go through the text parser, which
            // throws on anything that is not wholly a number.
            return Variant(value.IsNumber() ? value.AsFloat() : ParseFloatText(value.AsString()));
        case TConverterFieldType::ftDate:
        case TConverterFieldType::ftTime:
        case TConverterFieldType::ftDateTime:
            // A missing date is stored as 0.0, not Null, so InsertRecords does not take an empty
            // date text for a failed conversion.
            if (value.IsNull() || value.AsString().empty())
                return Variant(0.0);
            if (value.IsText())
                return Variant(SwToolkit::StrFiToDateTime(value.AsString()));
            return Variant(value.AsFloat());
        }
        // Every enumerator returns above, so only a number cast to the enum from outside its
        // values gets here.
        ReportError("TADOData::FormatValue:Unhandled field type in keyfields: " +
                    std::to_string(static_cast<int>(fieldType)));
        return Variant();
    } catch (const std::exception& error) {
        ReportError("TADOData::FormatValue: FieldType=" + std::to_string(static_cast<int>(fieldType)) + "\n" +
                    error.what());
        return Variant();
    }
}

int TADOData::FindLargestValue(const std::string& table, const std::string& column)
{
    try {
        Db::TStatement statement = m_connection.Prepare("select MAX(" + Db::QuoteIdentifier(column) + ") from " +
                                                        Db::QuoteIdentifier(table));
        // MAX without GROUP BY yields one row even for an empty table; its value is then NULL,
        // which reads as 0.
        return statement.Step() ? statement.Column(0).AsInteger() : 0;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::FindLargestValue:\n") + error.what());
        return -1;
    }
}

// A result of 0 may also mean that the statement ran and matched no row; the sink is the only sign
// of an error.
int TADOData::ExecQuery(const std::string& sql, const std::vector<Variant>& parameters)
{
    try {
        return m_connection.Execute(sql, parameters);
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::ExecQuery:\n") + error.what());
        return 0;
    }
}

int TADOData::QueryInteger(const std::string& sql, const std::vector<Variant>& parameters)
{
    try {
        Db::TStatement statement = m_connection.Prepare(sql);
        statement.BindAll(parameters);
        // Only the first row is fetched. A stored -1 cannot be told from an error by the result
        // alone.
        return statement.Step() ? statement.Column(0).AsInteger() : 0;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::QueryInteger:\n") + error.what());
        return -1;
    }
}

int TADOData::CreateField(const std::string& table, const std::string& column, const std::string& typeText)
{
    try {
        const std::vector<TColumn> columns = TableColumns(table);
        if (columns.empty())
            throw Db::EDatabaseError("no table " + table);
        const bool present = std::any_of(columns.begin(), columns.end(),
                                         [&](const TColumn& c) { return SameName(c.name, column); });
        // The type text joins the statement as it stands, unlike the quoted names, so it must be
        // valid SQL such as VARCHAR(25). Rows already in the table hold NULL in the new column.
        if (!present)
            m_connection.Execute("ALTER TABLE " + Db::QuoteIdentifier(table) + " ADD COLUMN " +
                                 Db::QuoteIdentifier(column) + " " + typeText);
        // Both a column just added and one that was there before give 0.
        return 0;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::CreateField: ") + error.what());
        return -1;
    }
}

// A false result means no transaction was begun here, so the caller must not go on to commit or
// roll back as if one had been.
bool TADOData::BeginTrans()
{
    try {
        m_connection.BeginTrans();
        return true;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::BeginTrans: ") + error.what());
        return false;
    }
}

// The caller must check the result: after false, the changes cannot be taken as stored.
bool TADOData::CommitTrans()
{
    try {
        m_connection.CommitTrans();
        return true;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::CommitTrans: ") + error.what());
        return false;
    }
}

bool TADOData::RollbackTrans()
{
    try {
        m_connection.RollbackTrans();
        return true;
    } catch (const std::exception& error) {
        ReportError(std::string("TADOData::RollbackTrans: ") + error.what());
        return false;
    }
}

} // namespace Vaskel::Converter
