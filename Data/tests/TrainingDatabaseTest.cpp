/*
 * Checks that CreateTrainingDatabase builds the expected tables, keeps a file that is already
 * there and cleans up after a failure. Each test works in a temporary folder of its own. The
 * contents are read through a separate connection, so the checks see what reached the disk.
 */
#include "Data/TrainingDatabase.h"

#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"
#include "Common/OS/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vaskel::Training {
namespace {

class TrainingDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = Db::Testing::MakeTempFolder(); }
    void TearDown() override
    {
        // With an error code remove_all reports failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path m_folder;
};

TEST_F(TrainingDatabaseTest, NewFileHasTheSevenTablesWithTheirColumns)
{
    // The Data folder is not made here: creating the database has to make the missing parent
    // folder too.
    auto file = m_folder / "Data" / "training.mdb";
    CreateTrainingDatabase(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    Db::TADOConnection connection;
    connection.SetDatabaseFile(file);
    // For each table, the number of columns and one sample column with the type it must have. A
    // column added to the schema needs its count raised here.
    struct Table {
        const char* name;
        int columns;
        const char* someColumn;
        Db::TFieldType type;
    } tables[] = {
        {"Item", 6, "Type", Db::TFieldType::ftWord},
        {"Athlete", 37, "HRZone6Color", Db::TFieldType::ftInteger},
        {"Coach", 15, "KvUserName", Db::TFieldType::ftString},
        {"Activity", 3, "ID", Db::TFieldType::ftAutoInc},
        {"Log", 51, "TotaFatConsumption", Db::TFieldType::ftFloat},
        {"PlanTemplate", 20, "Notes", Db::TFieldType::ftMemo},
        {"Plan", 28, "Date", Db::TFieldType::ftDateTime},
    };
    for (const Table& t : tables) {
        Db::TADOTable table(&connection, t.name);
        table.Open();
        EXPECT_EQ(table.FieldCount(), t.columns) << t.name;
        EXPECT_EQ(table.FieldByName(t.someColumn).DataType(), t.type) << t.name;
        EXPECT_TRUE(table.IsEmpty());
    }
    Db::TADOTable item(&connection, "Item");
    item.Open();
    EXPECT_EQ(item.FieldByName("ID").DataType(), Db::TFieldType::ftAutoInc);
    EXPECT_EQ(item.FieldByName("Name").Size(), 50);
    Db::TADOQuery indexes(&connection);
    // SQLite gives the indexes it makes by itself names that begin with sqlite, so the pattern
    // leaves those made by explicit statements. The check below asks for at least 8, so further
    // indexes do not break it.
    indexes.SetSQL("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%'");
    indexes.Open();
    EXPECT_GE(indexes.Fields(0).AsInteger(), 8);
}

TEST_F(TrainingDatabaseTest, ExistingFileIsLeftAlone)
{
    auto file = m_folder / "training.mdb";
    CreateTrainingDatabase(file);
    Db::TADOConnection connection;
    connection.SetDatabaseFile(file);
    connection.Execute("INSERT INTO Item (Name, Type, OwnerId) VALUES ('kept', 0, 1)");
    connection.Close();
    CreateTrainingDatabase(file);
    connection.Open();
    // Without a WHERE clause the update touches every row and returns how many, so 1 means the row
    // inserted above is still there, and alone.
    EXPECT_EQ(connection.Execute("UPDATE Item SET Name = Name"), 1);
}

// The database is built aside and put in place whole: a disk that fills
// while the tables are made (no file may grow past 8 KiB) leaves neither a
// half-made database where the program looks for one nor the copy it was
// building.
TEST_F(TrainingDatabaseTest, FailedCreationLeavesNoFile)
{
    auto file = m_folder / "Data" / "training.mdb";
    {
        // The limit ends with this block, so the checks and the second creation below run with
        // room again.
        FileSizeLimit full(8192);
        EXPECT_ANY_THROW(CreateTrainingDatabase(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // is_empty throws for a missing folder, so the folder itself must remain. The name of a
    // leftover file is read only when the check fails, which keeps the iterator from being
    // dereferenced on an empty folder.
    EXPECT_TRUE(std::filesystem::is_empty(file.parent_path()))
        << std::filesystem::directory_iterator(file.parent_path())->path();
    CreateTrainingDatabase(file);   // with room again it is made
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
} // namespace Vaskel::Training
