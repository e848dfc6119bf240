/*
 * Manages one SQLite handle, runs statements on it and nests transactions with the counter
 * m_level. Level 1 is a real BEGIN, deeper levels are savepoints named after their level, and the
 * counter moves only in step with those commands. Prepare and BeginTrans open the connection on
 * demand, so callers need no explicit Open. Registered datasets are told when the connection
 * closes, rolls back or goes away. TTransaction ties one level to a scope.
 */
#include "Common/Db/ADOConnection.h"

#include "Common/Db/DataSet.h"
#include "Common/Db/DatabaseError.h"

#include <sqlite3.h>

#include <algorithm>

namespace Vaskel::Db {

TADOConnection::~TADOConnection()
{
    // Datasets close while the handle still exists, and only then lose their pointer to this
    // object. The loop walks m_dataSets itself, so DetachConnection must not call Unregister.
    Close();
    for (TDataSet* dataSet : m_dataSets)
        dataSet->DetachConnection();
}

void TADOConnection::SetDatabaseFile(const std::filesystem::path& file)
{
    if (Connected())
        Close();
    m_file = file;
}

void TADOConnection::Open()
{
    if (m_db)
        return;
    if (m_file.empty())
        throw EDatabaseError("No database file given");
    int flags = SQLITE_OPEN_READWRITE | (m_create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_file.string().c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message belongs to it
        // and must be copied before the close; a null handle leaves only the generic text for the
        // code.
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw EDatabaseError("Cannot open database " + m_file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // A file that is not a database only shows when it is first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw EDatabaseError("Cannot open database " + m_file.string() + ": " + message);
    }
    // Commits need no flush to disk of their own: a crash of the program
    // loses nothing committed, a power cut at most the last commits.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Stored last, so that a throw above leaves the object unconnected and Open can be tried
    // again.
    m_db = db;
}

void TADOConnection::Close()
{
    if (!m_db)
        return;
    // A copy, since a dataset that unregisters while closing would change the vector under the
    // loop.
    std::vector<TDataSet*> dataSets = m_dataSets;
    for (TDataSet* dataSet : dataSets)
        dataSet->Close();
    // A plain ROLLBACK ends the outermost transaction and all savepoints in it, whatever the
    // level.
    if (m_level > 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_level = 0;
    // Unlike sqlite3_close, this accepts statements that are still alive: SQLite frees the handle
    // when the last of them is finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

TStatement TADOConnection::Prepare(const std::string& sql)
{
    Open();
    return TStatement(m_db, sql);
}

int TADOConnection::Execute(const std::string& sql, const std::vector<Variant>& parameters)
{
    TStatement statement = Prepare(sql);
    statement.BindAll(parameters);
    statement.Execute();
    // Meaningful after INSERT, UPDATE or DELETE; other statements leave SQLite's count at its
    // earlier value.
    return sqlite3_changes(m_db);
}

int TADOConnection::BeginTrans()
{
    Open();
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first change. Nested calls run BEGIN, then SAVEPOINT level2, then SAVEPOINT level3. The
    // level rises only once the command has succeeded.
    if (m_level == 0)
        Execute("BEGIN IMMEDIATE");
    else
        Execute("SAVEPOINT level" + std::to_string(m_level + 1));
    return ++m_level;
}

void TADOConnection::CommitTrans()
{
    if (m_level == 0)
        throw EDatabaseError("No transaction is active");
    // RELEASE only merges the work into the enclosing level; it becomes permanent with the
    // outermost COMMIT. If the command throws, the level stays as it was and can still be rolled
    // back.
    if (m_level == 1)
        Execute("COMMIT");
    else
        Execute("RELEASE level" + std::to_string(m_level));
    --m_level;
}

void TADOConnection::RollbackTrans()
{
    if (m_level == 0)
        throw EDatabaseError("No transaction is active");
    // A failed statement may already have ended the whole transaction;
    // then only the bookkeeping is left to unwind.
    int rc = SQLITE_OK;
    if (!sqlite3_get_autocommit(m_db)) {
        if (m_level == 1) {
            rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            std::string name = "level" + std::to_string(m_level);
            // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; RELEASE
            // then removes it, to match the lowered level.
            rc = sqlite3_exec(m_db, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
        }
    }
    // Copied now, because the datasets re-read below and their statements would replace the error
    // text. The level drops even when the rollback failed.
    std::string message = rc == SQLITE_OK ? std::string() : sqlite3_errmsg(m_db);
    --m_level;
    ResyncDataSets();
    if (rc != SQLITE_OK)
        throw EDatabaseError("Rollback failed: " + message);
}

void TADOConnection::Compact()
{
    // SQLite refuses VACUUM inside a transaction.
    if (m_level > 0)
        throw EDatabaseError("Cannot compact inside a transaction");
    Execute("VACUUM");
}

std::int64_t TADOConnection::LastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void TADOConnection::Register(TDataSet* dataSet)
{
    m_dataSets.push_back(dataSet);
}

void TADOConnection::Unregister(TDataSet* dataSet)
{
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), dataSet), m_dataSets.end());
}

void TADOConnection::ResyncDataSets()
{
    // A copy, for the same reason as in Close.
    std::vector<TDataSet*> dataSets = m_dataSets;
    for (TDataSet* dataSet : dataSets)
        dataSet->AfterRollback();
}

TTransaction::TTransaction(TADOConnection& connection) : m_connection(connection)
{
    m_connection.BeginTrans();
}

TTransaction::~TTransaction()
{
    // An exception leaving a destructor would end the program, hence the catch.
    if (m_open) {
        try {
            m_connection.RollbackTrans();
        } catch (...) {
            // Nothing more can be done from a destructor; the database
            // itself discards an unfinished transaction.
        }
    }
}

void TTransaction::Commit()
{
    // m_open is cleared only after success, so a failed commit is still rolled back by the
    // destructor.
    m_connection.CommitTrans();
    m_open = false;
}

void TTransaction::Rollback()
{
    // Cleared first: RollbackTrans lowers the level even when it throws, and a second rollback
    // from the destructor would then hit an enclosing transaction.
    m_open = false;
    m_connection.RollbackTrans();
}

} // namespace Vaskel::Db
