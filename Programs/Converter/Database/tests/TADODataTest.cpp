/*
 * Runs TADOData and CheckSourceColumns against database files made in temporary folders. The
 * DestinationTest cases open a new database in place, queue rows with AddRecord and AddField, and
 * let InsertRecords write them. The old-database cases work on a read-only copy and then look at
 * the original to prove it was left alone. Errors gathers what TADOData reports, so a test can
 * demand an exact message or none. The round trip at the end joins both sides, reading rows
 * through a data set and inserting them one by one.
 */
#include "Programs/Converter/Database/SourceColumns.h"
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/Statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <locale>

namespace Vaskel::Converter {
namespace {

using TestKit::RowTable;
using TestKit::TempFolder;

// The sink holds the address of this object, so an Errors must outlive the TADOData it is given to
// and must not be moved or copied in between.
struct Errors {
    std::vector<std::string> texts;
    TADOData::ErrorSink Sink()
    {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

// Counts through a connection of its own, so the answer is what the file holds for another reader
// and not what the connection under test believes. A query that yields no row gives -1, which no
// count can be.
int CountRows(const std::filesystem::path& file, const std::string& sql)
{
    Db::TADOConnection connection;
    connection.SetDatabaseFile(file);
    connection.Open();
    Db::TStatement statement = connection.Prepare(sql);
    return statement.Step() ? statement.Column(0).AsInteger() : -1;
}

// Compares without regard to case. The four-iterator form of std::equal also compares the lengths,
// so a name that is only the beginning of another does not match.
bool HasColumn(const std::vector<std::string>& columns, const std::string& name)
{
    return std::any_of(columns.begin(), columns.end(), [&](const std::string& c) {
        return std::equal(c.begin(), c.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::toupper(a) == std::toupper(b); });
    });
}

class DestinationTest : public ::testing::Test {
protected:
    // The destination has to exist before it is opened. A failed ASSERT here is fatal, so the test
    // body does not run on a database that never opened.
    void SetUp() override
    {
        TestKit::MakeDestination(m_file);
        ASSERT_TRUE(m_db.OpenDataBase(m_file.string(), "morva"));
    }
    // The order of these members matters: m_file is built from m_folder, and m_db takes its sink
    // from m_errors. Destruction runs backwards, so m_db goes before the errors and the folder it
    // uses.
    TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "training.mdb";
    Errors m_errors;
    TADOData m_db{TADOData::TAccess::InPlace, m_errors.Sink()};
};

TEST_F(DestinationTest, InsertIntoItemReturnsTheNewIdAndClearsTheRecords)
{
    // Two rounds with the same field values show that the database hands out the ids itself, 1 and
    // then 2, and that nothing queued in the first round is inserted again in the second.
    for (int expectedId : {1, 2}) {
        m_db.AddRecord();
        m_db.AddField("Name", Variant("Anna"));
        m_db.AddField("ParentId", Variant(-1));
        m_db.AddField("Type", Variant(0));
        EXPECT_EQ(m_db.InsertRecords("Item", "ID", true), expectedId);
        EXPECT_TRUE(m_db.PendingRecords().empty());
    }
    EXPECT_TRUE(m_errors.texts.empty());
}

TEST_F(DestinationTest, InsertWithoutKeyGivesZeroAndAFailureRollsBackEveryRowOfTheCall)
{
    m_db.AddRecord();
    m_db.AddField("ID", Variant(7));
    m_db.AddField("Duration", Variant(3600.5));
    // Success is 0 here and failure below is -1, so a caller must test for -1 and not take 0 as an
    // error.
    EXPECT_EQ(m_db.InsertRecords("Log", "", true), 0);

    // The second row repeats the key: neither row may stay.
    m_db.AddRecord();
    m_db.AddField("ID", Variant(8));
    m_db.AddRecord();
    m_db.AddField("ID", Variant(7));
    EXPECT_EQ(m_db.InsertRecords("Log", "", true), -1);
    EXPECT_TRUE(m_db.PendingRecords().empty());
    // Only row 7 of the first call remains. Row 8 was valid and came before the duplicate, so a
    // count of 2 would mean that the rows were committed one at a time.
    EXPECT_EQ(CountRows(m_file, "SELECT count(*) FROM Log"), 1);
    ASSERT_EQ(m_errors.texts.size(), 1u);
    // rfind with position 0 tests for a prefix. The table name is reported in capitals although it
    // was passed as "Log"; whatever follows the prefix is left open.
    EXPECT_EQ(m_errors.texts[0].rfind("TADOData::InsertRecords:\nTable:LOG\n", 0), 0u) << m_errors.texts[0];
}

TEST_F(DestinationTest, AKeyTheDatabaseDoesNotNumberGetsTheLargestPlusOne)
{
    // This row goes in directly with id 41, so the largest key is known. The queued ID of 0 is
    // then replaced by 41 + 1 = 42, and that is also the value returned.
    m_db.ExecQuery("INSERT INTO Athlete (ID) VALUES (?)", {Variant(41)});
    m_db.AddRecord();
    m_db.AddField("ID", Variant(0));
    m_db.AddField("Weight", Variant(72));
    EXPECT_EQ(m_db.InsertRecords("Athlete", "ID", true), 42);
}

TEST_F(DestinationTest, AFieldBeforeAnyRecordIsRefused)
{
    EXPECT_FALSE(m_db.AddField("Name", Variant("x")));
    EXPECT_TRUE(m_db.PendingRecords().empty());
}

TEST_F(DestinationTest, FiveHundredDataSetsAtMostAndFreedSlotsAreReused)
{
    // Slots are handed out in rising order from 0, one for each successful call. Once they are all
    // taken the answer is -1, and the last check shows that this is not reported to the error
    // sink.
    for (int i = 0; i < TADOData::DataSetSlots; ++i)
        ASSERT_EQ(m_db.CreateDataSet("SELECT * FROM Item"), i);
    EXPECT_EQ(m_db.CreateDataSet("SELECT * FROM Item"), -1);
    m_db.KillDataSet(17);
    // Slot 17 is the only free one at this point, so getting 17 proves the reuse. Callers must
    // therefore drop a number once they have killed its data set, because it may soon stand for
    // another query.
    EXPECT_EQ(m_db.CreateDataSet("SELECT * FROM Item"), 17);
    EXPECT_TRUE(m_errors.texts.empty());
}

TEST_F(DestinationTest, NullReadsAsZeroOrEmptyText)
{
    m_db.ExecQuery("INSERT INTO Item (Name, OwnerId, Date) VALUES (NULL, NULL, NULL)");
    const int set = m_db.CreateDataSet("SELECT * FROM Item");
    // A data set is used in the order create, open, first record, read. Creating alone does not
    // run it far enough to be counted, which the last check of this test shows with -1.
    m_db.OpenDataSet(set);
    EXPECT_EQ(m_db.GetDataSetRecordCount(set), 1);
    m_db.FirstDataSetRecord(set);
    EXPECT_EQ(m_db.ReadField(set, "OwnerId"), Variant(0));
    EXPECT_EQ(m_db.ReadField(set, "Date"), Variant(0));
    EXPECT_EQ(m_db.ReadField(set, "Name"), Variant(""));
    EXPECT_EQ(m_db.ReadFieldText(set, "Name"), "");
    EXPECT_EQ(m_db.GetDataSetRecordCount(m_db.CreateDataSet("SELECT 1")), -1);   // not opened
}

TEST_F(DestinationTest, FormatValueUnderADecimalCommaLocale)
{
    // The conversions must not depend on the process's locale.
    const std::locale saved = std::locale::global(std::locale("de_DE.UTF-8"));
    // C functions such as strtod follow setlocale while C++ streams follow the global locale, so
    // both are switched to the decimal comma. The named locale must be installed, as the
    // std::locale constructor throws otherwise.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        TConverterFieldType type;
        Variant in;
        Variant out;
    };
    // 24.12.2005 is day 38710; 18:30:15 is 66615 of 86400 seconds.
    const Case cases[] = {
        {TConverterFieldType::ftFloat, Variant("12,5"), Variant(12.5)},
        {TConverterFieldType::ftFloat, Variant("12.5"), Variant(12.5)},
        {TConverterFieldType::ftBCD, Variant(3), Variant(3.0)},
        {TConverterFieldType::ftDateTime, Variant(""), Variant(0.0)},
        {TConverterFieldType::ftDate, Variant(), Variant(0.0)},
        {TConverterFieldType::ftDateTime, Variant("24.12.2005 18:30:15"), Variant(38710 + 66615.0 / 86400)},
        {TConverterFieldType::ftDateTime, Variant(38710.5), Variant(38710.5)},
        {TConverterFieldType::ftInteger, Variant("42"), Variant(42)},
        {TConverterFieldType::ftString, Variant(5), Variant("5")},
        {TConverterFieldType::ftBoolean, Variant(1), Variant(true)},
    };
    for (const Case& c : cases) {
        const Variant out = m_db.FormatValue(c.type, c.in);
        // A date's fraction such as 66615 / 86400 has no exact binary form, so floats get a
        // tolerance. For a date, 1e-9 of a day is less than a tenth of a millisecond.
        if (c.out.IsFloat())
            EXPECT_NEAR(out.AsFloat(), c.out.AsFloat(), 1e-9) << c.in.AsString();
        else
            EXPECT_EQ(out, c.out) << c.in.AsString();
    }
    // A field type without a conversion gives a null value and a message carrying its number; it
    // does not throw.
    EXPECT_TRUE(m_db.FormatValue(static_cast<TConverterFieldType>(7), Variant(1)).IsNull());
    EXPECT_EQ(m_errors.texts.back(), "TADOData::FormatValue:Unhandled field type in keyfields: 7");
    // Both settings belong to the whole process, so later tests would inherit the decimal comma if
    // they were not put back.
    std::setlocale(LC_ALL, "C");
    std::locale::global(saved);
}

TEST(TADODataOpen, RefusesMissingAndForeignFilesNamingThem)
{
    TempFolder folder;
    const auto text = folder / "notes.vdb";
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the file is opened as a database.
    std::ofstream(text) << "SELECT this is not a database file, only text";
    for (const auto& file : {folder / "missing.vdb", text}) {
        // Each file gets its own Errors and TADOData, so the count of one message holds per file
        // and the path found in it can only be that file's.
        Errors errors;
        TADOData db(TADOData::TAccess::ReadOnlyCopy, errors.Sink());
        EXPECT_FALSE(db.OpenDataBase(file.string(), "morva"));
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_NE(errors.texts[0].find(file.string()), std::string::npos) << errors.texts[0];
    }
}

TEST(TADODataOpen, AnOldDatabaseIsReadFromACopyThatGoesWithTheClose)
{
    TempFolder folder;
    TestKit::OldDatabaseFixture old(folder / "k7.vdb");
    old.AddItems({{"ITEMID", "NAME", "TYPE"}, {{1, "Anna", 0}}});
    // Taken after the fixture has written its row and before the open, so any later write to the
    // original would show as a changed time.
    const auto before = std::filesystem::last_write_time(old.File());
    Errors errors;
    TADOData db(TADOData::TAccess::ReadOnlyCopy, errors.Sink());
    ASSERT_TRUE(db.OpenDataBase(old.File().string(), "morva"));
    // The path is kept by value because it is still needed after the close, when the file it names
    // must be gone.
    const std::filesystem::path copy = db.WorkingFile();
    EXPECT_NE(copy, old.File());
    db.ExecQuery("DELETE FROM ITEMS");
    db.CloseDataBase();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(CountRows(old.File(), "SELECT count(*) FROM ITEMS"), 1);
    EXPECT_EQ(std::filesystem::last_write_time(old.File()), before);
}

TEST(CheckSourceColumns, AddsExactlyTheMissingColumnsToTheCopyOnce)
{
    TempFolder folder;
    TestKit::OldDatabaseFixture old(folder / "k7.vdb", {"D_CUSTOM25", "T_CUSTOM14", "D_CUSTOM15", "B_CUSTOM2"});
    {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(old.File());
        connection.Open();
        // Adds one of the four listed columns back in small letters. SQLite ignores case in column
        // names, so CheckSourceColumns has to do so too, or it would try to add D_CUSTOM15 a
        // second time.
        connection.Execute("ALTER TABLE ITEMS ADD COLUMN d_custom15 FLOAT");
    }
    const std::vector<std::string> original = old.ItemColumns();

    Errors errors;
    TADOData db(TADOData::TAccess::ReadOnlyCopy, errors.Sink());
    ASSERT_TRUE(db.OpenDataBase(old.File().string(), "morva"));
    CheckSourceColumns(db);
    // Asks through db's own connection and so sees the working copy, whereas old.ItemColumns()
    // tells about the original.
    auto columnsOf = [&] {
        std::vector<std::string> names;
        Db::TStatement statement = db.Connection().Prepare("SELECT name FROM pragma_table_info('ITEMS')");
        while (statement.Step())
            names.push_back(statement.Column(0).AsString());
        return names;
    };
    const std::vector<std::string> after = columnsOf();
    // ALTER TABLE ADD COLUMN appends at the end, so whatever lies beyond the original number of
    // columns is exactly what was added, in the order of adding.
    std::vector<std::string> added(after.begin() + static_cast<long>(original.size()), after.end());
    EXPECT_EQ(added, (std::vector<std::string>{"D_CUSTOM25", "B_CUSTOM2", "T_CUSTOM14"}));
    EXPECT_EQ(SourceColumns().size(), 36u);
    for (const SourceColumn& column : SourceColumns())
        EXPECT_TRUE(HasColumn(after, column.name)) << column.name;

    CheckSourceColumns(db);
    EXPECT_EQ(columnsOf(), after);
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(old.ItemColumns(), original);   // the user's file is untouched

    // An added column is empty in every row.
    db.ExecQuery("INSERT INTO ITEMS (ITEMID) VALUES (1)");
    const int set = db.CreateDataSet("SELECT * FROM ITEMS");
    db.OpenDataSet(set);
    db.FirstDataSetRecord(set);
    EXPECT_EQ(db.ReadField(set, "D_CUSTOM25"), Variant(0));
}

TEST(TADODataRoundTrip, EveryOldItemBecomesAnItemRowWithItsOwnId)
{
    TempFolder folder;
    TestKit::OldDatabaseFixture old(folder / "k7.vdb");
    // The old ids 10 to 12 differ from the expected new ids 1 to 3, so an id carried over by
    // mistake would be noticed. The apostrophe in the last name shows that text passes through the
    // insert unharmed.
    old.AddItems({{"ITEMID", "NAME", "TYPE"}, {{10, "Anna", 0}, {11, "Team A", 92}, {12, "Folder's", 3}}});
    TestKit::MakeDestination(folder / "training.mdb");
    Errors errors;
    TADOData source(TADOData::TAccess::ReadOnlyCopy, errors.Sink());
    TADOData target(TADOData::TAccess::InPlace, errors.Sink());
    ASSERT_TRUE(source.OpenDataBase(old.File().string(), "morva"));
    ASSERT_TRUE(target.OpenDataBase((folder / "training.mdb").string(), "morva"));

    // The explicit order makes the list of new ids predictable; without it the rows could arrive
    // in any order.
    const int set = source.CreateDataSet("SELECT * FROM ITEMS ORDER BY ITEMID");
    source.OpenDataSet(set);
    const int n = source.GetDataSetRecordCount(set);
    ASSERT_EQ(n, 3);
    source.FirstDataSetRecord(set);
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        target.AddRecord();
        target.AddField("Name", source.ReadField(set, "NAME"));
        target.AddField("Type", source.ReadField(set, "TYPE"));
        ids.push_back(target.InsertRecords("Item", "ID", true));
        // Moves on only after both fields of the current row have been read, since ReadField works
        // on the row the data set stands on.
        source.NextDataSetRecord(set);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CountRows(folder / "training.mdb", "SELECT count(*) FROM Item WHERE Name='Folder''s' AND Type=3"), 1);
    EXPECT_TRUE(errors.texts.empty());
}

} // namespace
} // namespace Vaskel::Converter
