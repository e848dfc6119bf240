#pragma once
// TADOData: the converter's only way to a database. One object serves one
// database file: numbered read cursors (data sets) over SQL texts, values
// read as variants, rows collected field by field and inserted with one
// prepared statement each, and single statements.
//
// Every error is caught here, handed to the error sink as a text, and turned
// into a neutral result (-1, 0, false, an empty value), so callers never see
// an exception. The sink is injected: the wizard shows a message box, a
// silent run writes the step log.
//
// A wrapper made for the old database (TAccess::ReadOnlyCopy) never writes
// the user's file: an old Jet file is loaded table by table into a temporary
// SQLite copy by the loader program in a child process (LoaderProcess.h),
// an SQLite file is copied, and everything runs on the copy,
// which is removed when the database is closed. The destination
// (TAccess::InPlace) is opened as it is.
//
// Main thread only; not copyable.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/Variant.h"
#include "Programs/Converter/Database/LoaderProcess.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Converter {

using Db::Variant;

// Column types as the wrapper converts values for them.
enum class TConverterFieldType {
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftAutoInc = 14,
    ftMemo = 16,
    ftWideString = 24,
};

// One named value of a record waiting for InsertRecords.
struct DBField {
    std::string name;
    Variant value;
};

class TADOData {
public:
    using ErrorSink = std::function<void(const std::string&)>;
    using LoadProgress = std::function<void(const std::string& table, int done, int count)>;

    enum class TAccess { InPlace, ReadOnlyCopy };

    static constexpr int DataSetSlots = 500;

    TADOData(TAccess access, ErrorSink onError);
    ~TADOData();
    TADOData(const TADOData&) = delete;
    TADOData& operator=(const TADOData&) = delete;

    // Told table by table while an old Jet file is copied.
    void SetLoadProgress(LoadProgress progress) { m_loadProgress = std::move(progress); }
    // The child process that reads old Jet files (by default the loader
    // program beside this one, with the default limits).
    void SetLoader(TLoaderProcess loader) { m_loader = std::move(loader); }
    const TLoaderProcess& Loader() const { return m_loader; }

    // Opens the file; the password is that of the old Jet files, which
    // their reader does not need (SQLite files carry none). A file that is
    // missing, damaged, or neither Jet nor SQLite is refused with an error
    // naming it. True when the database is open.
    bool OpenDataBase(const std::string& file, const std::string& password);
    void SetDatabase(const std::string& file, const std::string& password);
    void CloseDataBase();
    bool Connected() const { return m_connection.Connected(); }
    // The file the statements run on (the temporary copy for an old database).
    std::filesystem::path WorkingFile() const { return m_connection.DatabaseFile(); }

    // Data sets: a handle is a slot 0..499; -1 when none could be made.
    int CreateDataSet(const std::string& sql);
    void OpenDataSet(int handle);
    int RefreshDataSet2(int handle, const std::string& sql);
    int RefreshDataSet1(int handle);
    int GetDataSetRecordCount(int handle);
    void FirstDataSetRecord(int handle);
    void NextDataSetRecord(int handle);
    // The field of the current record: text columns as text, Null as 0.
    Variant ReadField(int handle, const std::string& name);
    std::string ReadFieldText(int handle, const std::string& name);
    Db::TADODataSet* GetDataSet(int handle);
    void KillDataSet(int handle);
    void KillAllDataSets();

    // Pending records for InsertRecords.
    bool AddRecord();
    bool AddField(const std::string& name, const Variant& value);
    bool ClearRecords();
    const std::vector<std::vector<DBField>>& PendingRecords() const { return m_records; }

    // Inserts the pending records into the table, one bound INSERT each,
    // inside the caller's transaction (a savepoint when one is open). A key
    // field that is not numbered by the database gets the largest value + 1.
    // Returns the key column's value of the last row (0 without a key
    // field), or -1 after rolling back this call's rows; the pending
    // records are cleared on failure, and on success when `clear` is set.
    int InsertRecords(const std::string& table, const std::string& keyField, bool clear);

    // The value converted for a column of the type; an empty value when the
    // type is not handled. Float texts take "." or "," as their separator.
    Variant FormatValue(TConverterFieldType fieldType, const Variant& value);
    // MAX(column) of the table, 0 when null; -1 on error.
    int FindLargestValue(const std::string& table, const std::string& column);
    // Runs one statement; the values are bound to its "?" in order. Returns
    // the rows changed, 0 on error.
    int ExecQuery(const std::string& sql, const std::vector<Variant>& parameters = {});
    // The first column of the first row of a query whose values are bound
    // to its "?" in order, as a whole number (0 for none or NULL); -1 on error.
    int QueryInteger(const std::string& sql, const std::vector<Variant>& parameters);
    // Adds the column when the table lacks it (names compared without regard
    // to case): 0, or -1 on error.
    int CreateField(const std::string& table, const std::string& column, const std::string& typeText);

    // The run's one transaction over the destination.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    Db::TADOConnection& Connection() { return m_connection; }
    void ReportError(const std::string& text) const;

private:
    struct TColumn {
        std::string name;
        TConverterFieldType type;
        bool known;   // declared type the wrapper understands
        bool autoIncrement;
    };
    std::vector<TColumn> TableColumns(const std::string& table);
    Db::TADODataSet* Slot(int handle) const;
    bool OpenCopy(const std::filesystem::path& file);
    void RemoveCopy();

    TAccess m_access;
    ErrorSink m_onError;
    LoadProgress m_loadProgress;
    TLoaderProcess m_loader;
    std::string m_databaseName;
    std::filesystem::path m_copyFolder;   // temporary folder of the old database's copy
    Db::TADOConnection m_connection;
    std::array<std::unique_ptr<Db::TADODataSet>, DataSetSlots> m_dataSets;
    std::vector<std::vector<DBField>> m_records;
    std::string m_insertTable;
};

} // namespace Vaskel::Converter
