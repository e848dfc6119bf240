/*
 * Gives each test its own database, since GoogleTest builds a new fixture object per test. SetUp
 * makes the folder, lets the connection create the file in it and adds the tables; TearDown closes
 * the connection before it deletes the folder. A derived fixture that overrides SetUp has to call
 * the base version first, as CoachRows does before it inserts rows and opens its table.
 */
#pragma once
// A real SQLite file in a fresh temporary folder, removed afterwards, with
// the small tables the dataset tests use.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOTable.h"
#include "Common/SWToolkit/Observer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace Vaskel::Db::Testing {

// create_directories accepts a folder that already exists, so keeping test runs apart rests on the
// two random numbers in the name.
inline std::filesystem::path MakeTempFolder()
{
    std::random_device random;
    auto folder = std::filesystem::temp_directory_path() /
                  ("db-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

class TempDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = MakeTempFolder();
        m_connection.SetDatabaseFile(m_folder / "test.db");
        m_connection.SetCreateIfMissing(true);
        m_connection.Open();
        m_connection.Execute(
            "CREATE TABLE Item (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentId INTEGER, "
            "Name VARCHAR(50) COLLATE NOCASE, Type UNSIGNED SMALLINT, OwnerId INTEGER, Date DATETIME)");
        m_connection.Execute(
            "CREATE TABLE Coach (ID INTEGER PRIMARY KEY, Password VARCHAR(50), Height SMALLINT, "
            "Ratio FLOAT, Active BOOLEAN, Notes TEXT)");
        m_connection.Execute("CREATE TABLE Activity (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(50), CoachId INTEGER)");
    }

    void TearDown() override
    {
        m_connection.Close();
        // With an error code remove_all reports a failure here instead of throwing, so leftover
        // files do not fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Adds an Item row and answers its ID.
    long long AddItem(const std::string& name, int type, int owner, int parent = -1)
    {
        m_connection.Execute("INSERT INTO Item (Name, Type, OwnerId, ParentId) VALUES (?, ?, ?, ?)",
                             {name, type, owner, parent});
        // Read right after the insert, because another insert on this connection would change the
        // answer.
        return m_connection.LastInsertRowId();
    }

    std::filesystem::path m_folder;
    TADOConnection m_connection;
};

// Three Coach rows with keys 10, 20 and 30 (the last without values), and
// the open table over them.
class CoachRows : public TempDatabase {
protected:
    void SetUp() override
    {
        TempDatabase::SetUp();
        m_connection.Execute("INSERT INTO Coach (ID, Height, Ratio, Password) VALUES "
                             "(10, 180, 2.75, 'a'), (20, 170, -1.9, 'b'), (30, NULL, NULL, 'c')");
        m_table.Open();
    }

    // Holds a pointer to the connection, which as a base class member is constructed before the
    // table and destroyed after it.
    TADOTable m_table{&m_connection, "Coach"};
};

// Counts the notifications of one event type and ignores what the event carries.
template <class Event>
struct CountingObserver : SwToolkit::IObserver<const Event&> {
    void Notify(const Event&) override { ++count; }
    int count = 0;
};

} // namespace Vaskel::Db::Testing
