#pragma once
// The connection to one SQLite database file, with transactions.
//
// Transactions nest: the outermost BeginTrans starts a write transaction, the
// inner ones are savepoints. A rollback at any level also brings every open
// dataset of the connection back in line with the database (pending edits are
// cancelled and the record lists re-read), so that no dataset shows a row the
// rollback took away. Use TTransaction to have every failure path roll back.
//
// Datasets register themselves with their connection; closing or destroying
// the connection closes them first. Main thread only; not copyable.
#include "Common/Db/Statement.h"
#include "Common/Db/Variant.h"

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace Vaskel::Db {

class TDataSet;

class TADOConnection {
public:
    TADOConnection() = default;
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    // The database file. Changing it while connected closes the connection.
    void SetDatabaseFile(const std::filesystem::path& file);
    const std::filesystem::path& DatabaseFile() const { return m_file; }
    // When true, Open creates a missing file (empty, no tables).
    void SetCreateIfMissing(bool create) { m_create = create; }

    // Throws EDatabaseError when the file cannot be opened as a database.
    void Open();
    void Close();
    bool Connected() const { return m_db != nullptr; }

    // Runs one fixed statement with positional parameters; returns the
    // number of rows it changed.
    int Execute(const std::string& sql, const std::vector<Variant>& parameters = {});
    TStatement Prepare(const std::string& sql);   // opens the connection when needed

    // Level of the open transaction after the call (1 = outermost).
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionLevel() const { return m_level; }
    bool InTransaction() const { return m_level > 0; }

    // Compacts the file (no transaction may be open).
    void Compact();

    sqlite3* Handle() const { return m_db; }
    std::int64_t LastInsertRowId() const;

    // Called by the datasets themselves.
    void Register(TDataSet* dataSet);
    void Unregister(TDataSet* dataSet);

private:
    void ResyncDataSets();

    std::filesystem::path m_file;
    bool m_create = false;
    sqlite3* m_db = nullptr;
    int m_level = 0;                    // nesting depth of open transactions
    std::vector<TDataSet*> m_dataSets;  // registered, not owned
};

// Rolls back on destruction unless committed, so that an exception anywhere
// between construction and Commit leaves the database as it was.
class TTransaction {
public:
    explicit TTransaction(TADOConnection& connection);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Commit();
    void Rollback();

private:
    TADOConnection& m_connection;
    bool m_open = true;
};

} // namespace Vaskel::Db
