// The Jet reader on the shared test files. Expected values are those that
// mdb-export shows for the same files; dates that mdb-export cannot print
// (before 1900, near 9999) are days since 1899-12-30 worked out by hand.
#include "Programs/Converter/Database/OldDatabaseLoader.h"
#include "Programs/Converter/TestKit/DamagedJetFile.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"
#include "Programs/Converter/TestKit/QueryRows.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/Statement.h"
#include "testing/TestSupport/SharedTestData.h"
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <cstring>
#include <functional>
#include <map>

namespace Vaskel::Converter {
namespace {

std::filesystem::path JetFile(const char* name)
{
    return std::filesystem::path(BuildPaths::jetTestData) / name;
}

using TestKit::QueryRows;

class LoadedCopy {
public:
    LoadedCopy(const char* jetName, const TestKit::TempFolder& folder)
    {
        const std::filesystem::path copy = folder / "copy.sqlite";
        OldDatabaseLoader::Load(JetFile(jetName), copy);
        m_connection.SetDatabaseFile(copy);
        m_connection.Open();
    }
    std::vector<std::vector<Db::Variant>> Rows(const std::string& sql) { return QueryRows(m_connection, sql); }
    std::map<std::string, std::string> Types(const std::string& table)
    {
        std::map<std::string, std::string> types;
        for (const auto& row : Rows("SELECT name, type FROM pragma_table_info('" + table + "')"))
            types[row[0].AsString()] = row[1].AsString();
        return types;
    }

private:
    Db::TADOConnection m_connection;
};

TEST(OldDatabaseLoader, Jet4DatesAndTextsArriveExact)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("DateTestDatabase.mdb"));
    TestKit::TempFolder folder;
    LoadedCopy copy("DateTestDatabase.mdb", folder);

    EXPECT_EQ(copy.Types("DateTest"), (std::map<std::string, std::string>{
                                          {"IDCol", "INTEGER"}, {"DateTimeCol", "DATETIME"},
                                          {"DateCol", "DATETIME"}, {"TimeCol", "DATETIME"},
                                          {"LongTextCol", "TEXT"}, {"ShortTextCol", "VARCHAR(255)"}}));
    const auto rows = copy.Rows("SELECT IDCol, DateTimeCol, DateCol, TimeCol, LongTextCol, ShortTextCol"
                                " FROM DateTest ORDER BY IDCol");
    ASSERT_EQ(rows.size(), 6u);
    // 2021-12-02 is day 44532; 9999-01-01 day 2958101; 1898-01-01 day -728,
    // 1899-01-01 day -363, 1900-01-01 day 2; 0632-01-01 day -463126.
    const double expected[6][3] = {{44532, 44532, 44532},       {2958101, 2958101, 2958101},
                                   {-728, -363, 2},             {-463126, -462760, -462395},
                                   {44532, 44532, 44532},       {44532, 44532, 44532}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][0].AsInteger(), static_cast<int>(r + 1));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rows[r][1 + c].AsFloat(), expected[r][c]) << "row " << r + 1 << " column " << c;
    }
    EXPECT_EQ(rows[1][4].AsString(), "Year 9999");
    EXPECT_EQ(rows[4][4].AsString(), "Escaped new line \\r\\n in field");
    EXPECT_EQ(rows[5][4].AsString(), "New line\r\nin field");
    EXPECT_EQ(rows[5][5].AsString(), "No new line");
}

TEST(OldDatabaseLoader, Jet3TablesRowsAndValues)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    TestKit::TempFolder folder;
    LoadedCopy copy("nwind.mdb", folder);

    std::vector<std::string> tables;
    for (const auto& row : copy.Rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
        tables.push_back(row[0].AsString());
    EXPECT_EQ(tables, (std::vector<std::string>{"Categories", "Customers", "Employees", "Order Details", "Orders",
                                                "Products", "Shippers", "Suppliers", "Umsätze"}));

    EXPECT_EQ(copy.Rows("SELECT count(*) FROM Customers")[0][0].AsInteger(), 91);
    EXPECT_EQ(copy.Rows("SELECT count(*) FROM \"Umsätze\"")[0][0].AsInteger(), 830);

    const auto alfki = copy.Rows("SELECT CompanyName, City, Region FROM Customers WHERE CustomerID='ALFKI'");
    ASSERT_EQ(alfki.size(), 1u);
    EXPECT_EQ(alfki[0][0].AsString(), "Alfreds Futterkiste");
    EXPECT_EQ(alfki[0][1].AsString(), "Berlin");
    EXPECT_TRUE(alfki[0][2].IsNull());
    const auto anatr = copy.Rows("SELECT Address, City FROM Customers WHERE CustomerID='ANATR'");
    EXPECT_EQ(anatr[0][0].AsString(), "Avda. de la Constitución 2222");
    EXPECT_EQ(anatr[0][1].AsString(), "México D.F.");

    EXPECT_EQ(copy.Types("Umsätze").at("OrderDate"), "DATETIME");
    EXPECT_EQ(copy.Types("Umsätze").at("Freight"), "FLOAT");
    const auto order = copy.Rows("SELECT CustomerID, OrderDate, Freight, ShipVia FROM \"Umsätze\" WHERE OrderID=10330");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0][0].AsString(), "LILAS");
    EXPECT_EQ(order[0][1].AsFloat(), 34654.0);   // 1994-11-16
    EXPECT_DOUBLE_EQ(order[0][2].AsFloat(), 12.75);
    EXPECT_EQ(order[0][3].AsInteger(), 1);
}

TEST(OldDatabaseLoader, RefusesWhatIsNotAJetFile)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    TestKit::TempFolder folder;
    const auto text = folder / "k7.vdb";
    std::ofstream(text) << "not a database at all, just some text that is long enough";
    EXPECT_FALSE(OldDatabaseLoader::IsJetFile(text));
    EXPECT_FALSE(OldDatabaseLoader::IsSqliteFile(text));
    EXPECT_TRUE(OldDatabaseLoader::IsJetFile(JetFile("nwind.mdb")));

    // A damaged Jet file: the right start, nothing behind it.
    const auto damaged = folder / "damaged.vdb";
    std::ofstream(damaged, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20);
    try {
        OldDatabaseLoader::Load(damaged, folder / "copy.sqlite");
        FAIL() << "a damaged file was read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("damaged.vdb"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite"));
}

TEST(OldDatabaseLoader, ATableWhoseColumnsCannotBeReadIsRefusedInASentence)
{
    const auto file = std::filesystem::path(BuildPaths::sharedTestData) / "hostile" / "jet-loader-null-columns.mdb";
    TREVALIX_REQUIRE_SHARED_FILE(file);
    TestKit::TempFolder folder;
    try {
        OldDatabaseLoader::Load(file, folder / "copy.sqlite");
        FAIL() << "a table without its columns was read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("jet-loader-null-columns.mdb"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite"));
}


std::string LoadError(const std::filesystem::path& source, const std::filesystem::path& copy)
{
    try {
        OldDatabaseLoader::Load(source, copy);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(OldDatabaseLoader, ARowOrPageThatCannotBeReadRefusesTheFileAsDamaged)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    using TestKit::NwindLayout;
    const std::string whole = TestKit::FileBytes(JetFile("nwind.mdb"));
    ASSERT_EQ(whole.size(), NwindLayout::Pages * NwindLayout::Page);
    // Page type and table definition (bytes 0-1, 4-7), then the page's row count (8-9).
    const std::size_t page = NwindLayout::OrderDetailsSecondPage * NwindLayout::Page;
    ASSERT_EQ(whole.substr(page, 2) + whole.substr(page + 4, 6), std::string("\x01\x01\x9f\x01\x00\x00\x4e\x00", 8))
        << "page 418 is a data page of the table on page 415 (0x19f) with 78 rows";
    struct Case {
        const char* damage;
        std::string bytes;
        std::string says;
    } const cases[] = {
        {"a page of zeros among the rows", TestKit::ZeroedPage(whole, NwindLayout::OrderDetailsSecondPage),
         "it is damaged: the table Order Details holds 2155 rows, of which only 2077 can be read"},
        {"cut in half", TestKit::CutAtPage(whole, NwindLayout::Pages / 2), "it is damaged: the table Umsätze cannot be read"},
        {"cut inside the rows of a table", TestKit::CutAtPage(whole, 780),
         "it is damaged: the table Umsätze holds 830 rows, of which only 380 can be read"},
        {"a page of zeros among the texts", TestKit::ZeroedPage(whole, NwindLayout::EmployeesNotesPage),
         // The notes of six of the nine employees (on data page 108) lie there.
         "it is damaged: the long texts of the table Employees do not lie as their pages say: on page 108, 6 of its 9 rows"},
        {"cut inside the list of tables", TestKit::CutAtPage(whole, 600), "it is damaged: its list of tables"},
        {"a page of zeros in the list of tables", TestKit::ZeroedPage(whole, NwindLayout::CatalogFirstPage),
         "it is damaged: its list of tables holds 106 rows, of which only 81 can be read"},
        {"the list of tables' definition zeroed", TestKit::ZeroedPage(whole, NwindLayout::CatalogDefinition),
         "it is damaged: its list of tables cannot be read"},
        {"an entry of the list of tables moved", TestKit::RowListEntrySet(whole, NwindLayout::OrderDetailsCatalogPage,
             NwindLayout::OrderDetailsCatalogEntry, TestKit::RowListEntry(whole, NwindLayout::OrderDetailsCatalogPage,
                                                                          NwindLayout::OrderDetailsCatalogEntry) + 8),
         "it is damaged: its list of tables: the rows of the table MSysObjects do not lie as its pages say: on page 22, 2 of its "},
    };
    for (const Case& c : cases) {
        TestKit::TempFolder folder;
        const auto file = folder / "k7.vdb";
        TestKit::WriteFile(file, c.bytes);
        const std::string error = LoadError(file, folder / "copy.sqlite");
        EXPECT_EQ(error.rfind("cannot read the old database " + file.string() + ": " + c.says, 0), 0u)
            << c.damage << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite")) << c.damage;
    }
    // Cut inside the rows, the count damaged to say what is left: only the
    // page map tells that pages from 780 on were there. Which of them libmdb
    // fails on is its own affair: any that the cut took (780 to 807).
    TestKit::TempFolder folder;
    TestKit::WriteFile(folder / "k7.vdb", TestKit::RowCountSaid(TestKit::CutAtPage(whole, 780),
                                                                NwindLayout::UmsaetzeDefinition, 380));
    const std::string error = LoadError(folder / "k7.vdb", folder / "copy.sqlite");
    const std::string said = "it is damaged: page ";
    const std::size_t at = error.find(said);
    ASSERT_NE(at, std::string::npos) << error;
    const int failed = std::atoi(error.c_str() + at + said.size());
    EXPECT_TRUE(failed >= 780 && failed <= 807) << error;
    EXPECT_NE(error.find(" of the table Umsätze cannot be read"), std::string::npos) << error;
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

std::vector<std::vector<Db::Variant>> OrderDetails(const std::filesystem::path& copy)
{
    Db::TADOConnection connection;
    connection.SetDatabaseFile(copy);
    connection.Open();
    return QueryRows(connection, "SELECT * FROM \"Order Details\" ORDER BY OrderID, ProductID");
}

// One entry of a data page's row list moved or with a bit flipped: the file
// is refused naming the table and the page, or (where libmdb does not look
// at the bit) read exactly as the whole file.
TEST(OldDatabaseLoader, ARowListEntryMovedOrFlippedRefusesTheFileOrChangesNothing)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    using TestKit::NwindLayout;
    const std::string whole = TestKit::FileBytes(JetFile("nwind.mdb"));
    constexpr std::size_t page = NwindLayout::OrderDetailsSecondPage;
    // The page's rows by hand: 78 rows of 24 bytes down from the end (2048),
    // the list of 78 entries ending at 10 + 156 = 166, 10 bytes free.
    ASSERT_EQ(TestKit::RowListEntry(whole, page, 0), 2048u - 24);
    ASSERT_EQ(TestKit::RowListEntry(whole, page, 77), 2048u - 78 * 24);
    TestKit::TempFolder intactFolder;
    OldDatabaseLoader::Load(JetFile("nwind.mdb"), intactFolder / "copy.sqlite");
    const auto intact = OrderDetails(intactFolder / "copy.sqlite");
    ASSERT_EQ(intact.size(), 2155u);

    const std::string refused = "it is damaged: the rows of the table Order Details do not lie as its pages say: on page 418, ";
    struct Change {
        std::string what;
        std::function<unsigned(unsigned)> apply;
        // The offset's own bits (0-12) always change a row; bit 13 lies
        // outside the offset and the flags (14, 15) are libmdb's to read.
        bool mustRefuse;
    };
    std::vector<Change> changes;
    for (int shift : {1, 2, 3, 4, 8, 12, 16, 24, 32, 40, 48, 56, 64, 200}) {
        changes.push_back({"+" + std::to_string(shift), [shift](unsigned v) { return v + shift; }, true});
        changes.push_back({"-" + std::to_string(shift), [shift](unsigned v) { return v - shift; }, true});
    }
    for (int bit = 0; bit < 16; ++bit)
        changes.push_back({"bit " + std::to_string(bit), [bit](unsigned v) { return v ^ (1u << bit); }, bit <= 12});
    for (std::size_t entry : {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{76}, std::size_t{77}})
        for (const Change& change : changes) {
            const unsigned before = TestKit::RowListEntry(whole, page, entry);
            // Entries that overlap their neighbours or leave a hole: the
            // next row's place, the one before's, half a row over it.
            TestKit::TempFolder folder;
            const auto file = folder / "k7.vdb";
            TestKit::WriteFile(file, TestKit::RowListEntrySet(whole, page, entry, change.apply(before) & 0xFFFF));
            const std::string error = LoadError(file, folder / "copy.sqlite");
            const std::string label = "entry " + std::to_string(entry) + " " + change.what + ": ";
            if (error.empty()) {
                EXPECT_FALSE(change.mustRefuse) << label << "read";
                EXPECT_EQ(OrderDetails(folder / "copy.sqlite"), intact) << label;
                continue;
            }
            EXPECT_TRUE(error.find(refused) != std::string::npos ||
                        error.find("the table Order Details holds 2155 rows, of which only") != std::string::npos)
                << label << error;
            EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite")) << label;
        }
}

// A stored date outside Jet's years (0100-01-01, day -657434, to
// 9999-12-31, day 2958465) or a number that is none refuses the file; the
// first and last days are read.
TEST(OldDatabaseLoader, AValueOutOfItsColumnsRangeRefusesTheFileAsDamaged)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    using TestKit::NwindLayout;
    const std::string whole = TestKit::FileBytes(JetFile("nwind.mdb"));
    const std::size_t at = NwindLayout::UmsaetzeDatePage * NwindLayout::Page + NwindLayout::UmsaetzeDateAt;
    double stored = 0;
    std::memcpy(&stored, whole.data() + at, sizeof stored);
    ASSERT_EQ(stored, 34654.0);
    struct Case {
        double value;
        bool refused;
    } const cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), true}, {std::numeric_limits<double>::infinity(), true},
        {2958466.0, true}, {-657435.0, true}, {1e300, true},
        {2958465.5, false}, {-657434.0, false},
    };
    for (const Case& c : cases) {
        std::string bytes = whole;
        std::memcpy(bytes.data() + at, &c.value, sizeof c.value);
        TestKit::TempFolder folder;
        TestKit::WriteFile(folder / "k7.vdb", bytes);
        const std::string error = LoadError(folder / "k7.vdb", folder / "copy.sqlite");
        if (c.refused)
            EXPECT_NE(error.find("it is damaged: 1 of the 830 rows of the table Umsätze hold values out of their "
                                 "column's range, the first on page 757"),
                      std::string::npos)
                << c.value << ": " << error;
        else
            EXPECT_EQ(error, "") << c.value;
        EXPECT_EQ(std::filesystem::exists(folder / "copy.sqlite"), !c.refused) << c.value;
    }
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

// One changed copy of a shared file, loaded: the loader's sentence, empty
// when it read the copy. The changed file itself stays as it was written.
struct ChangedLoad {
    std::string error;
    std::vector<std::vector<Db::Variant>> rows;   // of `query`, when read
};

ChangedLoad LoadChanged(const std::string& bytes, const std::string& query)
{
    TestKit::TempFolder folder;
    const auto file = folder / "k7.vdb";
    TestKit::WriteFile(file, bytes);
    ChangedLoad load{LoadError(file, folder / "copy.sqlite"), {}};
    EXPECT_EQ(TestKit::FileBytes(file), bytes) << "the old file was written";
    if (load.error.empty()) {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(folder / "copy.sqlite");
        connection.Open();
        load.rows = QueryRows(connection, query);
    } else {
        EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite")) << load.error;
        // The file is named once, then one sentence of damage.
        const std::string head = "cannot read the old database " + file.string() + ": it is damaged: ";
        EXPECT_EQ(load.error.rfind(head, 0), 0u) << load.error;
        load.error = load.error.substr(std::min(load.error.size(), head.size()));
    }
    return load;
}

const char* const DateTestRows = "SELECT * FROM DateTest ORDER BY IDCol";

// A byte of a table's definition changed: a column's flags, type, place or
// number, the count of columns. Each change is refused in one sentence
// naming the table (and the column where it is one), or (the type of a
// date changed to a double of the same bytes) read exactly.
TEST(OldDatabaseLoader, ATableDefinitionChangedByAByteIsRefusedNamingTableAndColumn)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("DateTestDatabase.mdb"));
    using L = TestKit::DateTestLayout;
    const std::string whole = TestKit::FileBytes(JetFile("DateTestDatabase.mdb"));
    ASSERT_EQ(TestKit::ByteAt(whole, L::Column(0, L::TypeAt)), 4u) << "IDCol is a Long Integer";
    ASSERT_EQ(TestKit::WordAt(whole, L::Column(2, L::FixedOffsetAt)), 12u) << "DateCol lies at 12";
    ASSERT_EQ(TestKit::WordAt(whole, L::ColumnCountAt), 6u);
    ASSERT_EQ(whole.substr(L::DateColName, 14), std::string("D\0a\0t\0e\0C\0o\0l\0", 14));
    const auto intact = LoadChanged(whole, DateTestRows);
    ASSERT_EQ(intact.error, "");
    ASSERT_EQ(intact.rows.size(), 6u);

    const auto flags = [&](std::size_t column) { return TestKit::ByteAt(whole, L::Column(column, L::FlagsAt)); };
    const auto offset = [&](std::size_t column) { return TestKit::WordAt(whole, L::Column(column, L::FixedOffsetAt)); };
    const std::string rowsRefused = "the rows of the table DateTest do not lie as its pages say: on page 20, 6 of its 6 rows";
    struct Case {
        const char* what;
        std::string bytes;
        std::string says;   // empty: read exactly
    } const cases[] = {
        {"IDCol no longer fixed", TestKit::ByteSet(whole, L::Column(0, L::FlagsAt), flags(0) & ~1u),
         "the definition of the table DateTest holds 3 columns of variable length where it says 2"},
        {"LongTextCol made fixed", TestKit::ByteSet(whole, L::Column(4, L::FlagsAt), flags(4) | 1u),
         "the definition of the table DateTest holds 1 columns of variable length where it says 2"},
        {"IDCol typed Double", TestKit::ByteSet(whole, L::Column(0, L::TypeAt), 7),
         "the column IDCol of the table DateTest is of a size its type never has"},
        {"IDCol typed Integer", TestKit::ByteSet(whole, L::Column(0, L::TypeAt), 3),
         "the column IDCol of the table DateTest is of a size its type never has"},
        {"DateTimeCol typed Long Integer", TestKit::ByteSet(whole, L::Column(1, L::TypeAt), 4),
         "the column DateTimeCol of the table DateTest is of a size its type never has"},
        {"LongTextCol typed Text", TestKit::ByteSet(whole, L::Column(4, L::TypeAt), 10),
         "the column LongTextCol of the table DateTest is of a type and size no Jet writer gives a column"},
        {"ShortTextCol typed Memo", TestKit::ByteSet(whole, L::Column(5, L::TypeAt), 12),
         "the column ShortTextCol of the table DateTest is of a type and size no Jet writer gives a column"},
        {"IDCol of no Jet type", TestKit::ByteSet(whole, L::Column(0, L::TypeAt), 13),
         "the column IDCol of the table DateTest is of a type and size no Jet writer gives a column"},
        {"DateCol 4 bytes further", TestKit::WordSet(whole, L::Column(2, L::FixedOffsetAt), offset(2) + 4),
         "the columns DateCol and TimeCol of the table DateTest share bytes of its rows"},
        {"DateCol 4 bytes nearer", TestKit::WordSet(whole, L::Column(2, L::FixedOffsetAt), offset(2) - 4),
         "the columns DateTimeCol and DateCol of the table DateTest share bytes of its rows"},
        {"TimeCol 4 bytes further, past the fixed area",
         TestKit::WordSet(whole, L::Column(3, L::FixedOffsetAt), offset(3) + 4), rowsRefused},
        {"ShortTextCol numbered as LongTextCol", TestKit::WordSet(whole, L::Column(5, L::VariableNumberAt), 0),
         "the column ShortTextCol of the table DateTest does not lie as its definition says"},
        {"ShortTextCol numbered past the count", TestKit::WordSet(whole, L::Column(5, L::VariableNumberAt), 2),
         "the column ShortTextCol of the table DateTest does not lie as its definition says"},
        {"one column more", TestKit::WordSet(whole, L::ColumnCountAt, 7), "the definition of the table DateTest"},
        {"DateCol named TimeCol", TestKit::ByteSet(TestKit::ByteSet(TestKit::ByteSet(whole, L::DateColName, 'T'), L::DateColName + 2, 'i'), L::DateColName + 4, 'm'),
         "the definition of the table DateTest names the column TimeCol twice"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadChanged(c.bytes, DateTestRows).error;
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.what << ": " << error;
    }

    // A date typed as the double it is stored as: the same days.
    const ChangedLoad doubles = LoadChanged(TestKit::ByteSet(whole, L::Column(1, L::TypeAt), 7), DateTestRows);
    ASSERT_EQ(doubles.error, "");
    ASSERT_EQ(doubles.rows.size(), intact.rows.size());
    for (std::size_t r = 0; r < intact.rows.size(); ++r)
        EXPECT_EQ(doubles.rows[r][1].AsFloat(), intact.rows[r][1].AsFloat()) << "row " << r;
}

// Two tables of the catalog given the same definition: the one whose id
// was moved would read the other's rows as its own.
TEST(OldDatabaseLoader, ACatalogRowPointingAtAnotherTablesDefinitionIsRefused)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    using M = TestKit::NwindMoreLayout;
    const std::string whole = TestKit::FileBytes(JetFile("nwind.mdb"));
    ASSERT_EQ(TestKit::WordAt(whole, M::OrderDetailsCatalogId), 415u) << "Order Details is defined on page 415";
    const ChangedLoad load =
        LoadChanged(TestKit::WordSet(whole, M::OrderDetailsCatalogId, M::OrdersDefinition), "SELECT 1");
    EXPECT_NE(load.error.find("its list of tables gives the tables "), std::string::npos) << load.error;
    EXPECT_NE(load.error.find("Orders"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find("Order Details"), std::string::npos) << load.error;
}

// A Jet 4 row's first variable column starts where its fixed area ends; a
// text kept in the row holds as many bytes as its header states; a column
// the null mask marks empty holds no bytes. Each moved by a little is
// refused; the row as it was reads exactly (the texts as mdb-export shows
// them).
TEST(OldDatabaseLoader, ARowsVariableColumnsTextsAndNullMaskHoldOrTheFileIsRefused)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("DateTestDatabase.mdb"));
    using L = TestKit::DateTestLayout;
    const std::string whole = TestKit::FileBytes(JetFile("DateTestDatabase.mdb"));
    ASSERT_EQ(TestKit::WordAt(whole, L::FirstVariableStartAt), 30u);
    ASSERT_EQ(TestKit::WordAt(whole, L::MemoHeaderAt + 2), 0x8000u) << "the memo is held in the row";
    ASSERT_EQ(TestKit::WordAt(whole, L::MemoHeaderAt), 7u);
    ASSERT_EQ(TestKit::ByteAt(whole, L::NullMaskAt), 0x3Fu);
    const auto intact = LoadChanged(whole, DateTestRows);
    ASSERT_EQ(intact.error, "");
    ASSERT_EQ(intact.rows.size(), 6u);
    EXPECT_EQ(intact.rows[0][4].AsString(), "Hello");
    EXPECT_EQ(intact.rows[0][5].AsString(), "Hello");

    const std::string rows = "the rows of the table DateTest do not lie as its pages say: on page 20, 1 of its 6 rows";
    const std::string texts =
        "the long texts of the table DateTest do not lie as their pages say: on page 20, 1 of its 6 rows";
    struct Case {
        std::string what;
        std::string bytes;
        std::string says;
    };
    std::vector<Case> cases;
    for (int shift = 1; shift <= 8; ++shift) {
        cases.push_back({"first variable column " + std::to_string(shift) + " bytes later",
                         TestKit::WordSet(whole, L::FirstVariableStartAt, 30 + shift), rows});
        cases.push_back({"first variable column " + std::to_string(shift) + " bytes earlier",
                         TestKit::WordSet(whole, L::FirstVariableStartAt, 30 - shift), rows});
    }
    for (unsigned stated : {0u, 6u, 8u, 19u, 0x3FFFFFFFu})
        cases.push_back({"the memo stating " + std::to_string(stated) + " bytes",
                         TestKit::WordSet(TestKit::WordSet(whole, L::MemoHeaderAt, stated & 0xFFFF),
                                          L::MemoHeaderAt + 2, 0x8000 | (stated >> 16)),
                         texts});
    cases.push_back({"the memo said to lie on a page of its own",
                     TestKit::WordSet(whole, L::MemoHeaderAt + 2, 0x4000), texts});
    // The row's own end, and the page's word of its free space.
    ASSERT_EQ(TestKit::WordAt(whole, L::VariableEndAt), 56u);
    ASSERT_EQ(TestKit::WordAt(whole, L::RowsFreeSpaceAt), 3567u);
    for (int shift : {-1, 1}) {
        cases.push_back({"the variable columns ending " + std::to_string(shift) + " byte off",
                         TestKit::WordSet(whole, L::VariableEndAt, 56 + shift), rows});
        cases.push_back({"the page's free space said " + std::to_string(shift) + " byte off",
                         TestKit::WordSet(whole, L::RowsFreeSpaceAt, 3567 + shift),
                         "the rows of the table DateTest do not lie as its pages say: on page 20, 6 of its 6 rows"});
    }
    cases.push_back({"ShortTextCol marked empty", TestKit::ByteSet(whole, L::NullMaskAt, 0x3F & ~(1u << 5)), rows});
    cases.push_back({"LongTextCol marked empty", TestKit::ByteSet(whole, L::NullMaskAt, 0x3F & ~(1u << 4)), rows});
    for (const Case& c : cases)
        EXPECT_EQ(LoadChanged(c.bytes, DateTestRows).error, c.says) << c.what;
}

// Long texts on pages of their own (nwind's employee notes): read exactly,
// as long as mdb-export shows them; an entry of their page's row list
// moved, or a text's pointer moved to another row or page, is refused
// naming the table.
TEST(OldDatabaseLoader, LongTextsOnPagesOfTheirOwnAreReadWholeOrRefused)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("nwind.mdb"));
    using M = TestKit::NwindMoreLayout;
    const std::string whole = TestKit::FileBytes(JetFile("nwind.mdb"));
    const char* const notes = "SELECT EmployeeID, Notes FROM Employees ORDER BY EmployeeID";
    const auto intact = LoadChanged(whole, notes);
    ASSERT_EQ(intact.error, "");
    ASSERT_EQ(intact.rows.size(), 9u);
    // mdb-export's lengths and ends of the nine notes.
    const std::size_t lengths[9] = {175, 448, 239, 218, 448, 324, 285, 151, 95};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(intact.rows[i][1].AsString().size(), lengths[i]) << "employee " << i + 1;
    EXPECT_EQ(intact.rows[0][1].AsString().substr(0, 40), "Education includes a BA in psychology fr");
    EXPECT_TRUE(intact.rows[1][1].AsString().ends_with("porters Association."));

    ASSERT_EQ(TestKit::WordAt(whole, M::EmployeeOneNotesHeader), 175u);
    ASSERT_EQ(TestKit::WordAt(whole, M::EmployeeOneNotesHeader + 2), 0x4000u);
    ASSERT_EQ(TestKit::WordAt(whole, M::EmployeeOneNotesHeader + 4), M::NotesPage << 8);
    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (std::size_t entry = 0; entry < 6; ++entry)
        for (int shift : {-8, -4, -2, -1, 1, 2, 4, 8}) {
            const unsigned before = TestKit::RowListEntry(whole, M::NotesPage, entry);
            cases.push_back({"entry " + std::to_string(entry) + " moved by " + std::to_string(shift),
                             TestKit::RowListEntrySet(whole, M::NotesPage, entry, before + shift)});
        }
    cases.push_back({"pointing at the next row",
                     TestKit::WordSet(whole, M::EmployeeOneNotesHeader + 4, (M::NotesPage << 8) | 1)});
    cases.push_back({"pointing at the next page",
                     TestKit::WordSet(whole, M::EmployeeOneNotesHeader + 4, (M::NotesPage + 1) << 8)});
    cases.push_back({"pointing at the page before",
                     TestKit::WordSet(whole, M::EmployeeOneNotesHeader + 4, (M::NotesPage - 1) << 8)});
    // The page's own word: what the texts' lengths alone cannot tell.
    const std::size_t notesPage = M::NotesPage * TestKit::NwindLayout::Page;
    cases.push_back({"its page's free space said a byte more",
                     TestKit::WordSet(whole, notesPage + 2, TestKit::WordAt(whole, notesPage + 2) + 1)});
    cases.push_back({"its page not marked as one of long values", TestKit::ByteSet(whole, notesPage + 4, 'X')});
    cases.push_back({"its row marked deleted",
                     TestKit::RowListEntrySet(whole, M::NotesPage, 0, TestKit::RowListEntry(whole, M::NotesPage, 0) | 0x8000)});
    cases.push_back({"stating a byte more", TestKit::WordSet(whole, M::EmployeeOneNotesHeader, 176)});
    cases.push_back({"stating a byte less", TestKit::WordSet(whole, M::EmployeeOneNotesHeader, 174)});
    // Employee 1's notes made a chain of one row: the row starts with where
    // the next one is (none: 0), the text follows; its header states the
    // 171 bytes left and no flag.
    const std::string chained = TestKit::EmployeeOneNotesChained(whole);
    const auto chain = LoadChanged(chained, notes);
    ASSERT_EQ(chain.error, "");
    ASSERT_EQ(chain.rows.size(), 9u);
    EXPECT_EQ(chain.rows[0][1].AsString(), intact.rows[0][1].AsString().substr(4));
    cases.push_back({"a chain stating a byte more", TestKit::LongSet(chained, M::EmployeeOneNotesHeader, 172)});
    for (const Case& c : cases) {
        const ChangedLoad load = LoadChanged(c.bytes, notes);
        EXPECT_NE(load.error.find(" of the table Employees do not lie as "), std::string::npos)
            << c.what << ": " << load.error;
    }
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

// The error names the table and one of the columns.
::testing::AssertionResult NamesTableAndColumn(const std::string& error, const std::string& table,
                                               std::initializer_list<const char*> columns)
{
    if (error.find(" of the table " + table) == std::string::npos)
        return ::testing::AssertionFailure() << "names no table " << table << ": " << error;
    for (const char* column : columns)
        if (error.find(std::string("the column ") + column) != std::string::npos ||
            error.find(std::string("the columns ") + column + " ") != std::string::npos ||
            error.find(std::string(" and ") + column + " of the table") != std::string::npos)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "names none of the columns: " << error;
}

// A column's number picks its bit of a row's null mask, and the fixed
// columns lie in the order of their numbers: a number changed by one or
// two numbers or places swapped are refused naming table and column, or
// (where every row has both columns valued) read exactly; a definition
// counting more columns a row holds than its own, as one whose column was
// dropped, reads exactly.
TEST(OldDatabaseLoader, ColumnNumbersAndPlacesOutOfTheirOrderAreRefusedNamingTableAndColumn)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("DateTestDatabase.mdb"));
    using L = TestKit::DateTestLayout;
    const std::string whole = TestKit::FileBytes(JetFile("DateTestDatabase.mdb"));
    const char* const names[6] = {"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"};
    ASSERT_EQ(TestKit::WordAt(whole, L::RowColumnsAt), 6u);
    for (unsigned c = 0; c < 6; ++c)
        ASSERT_EQ(TestKit::WordAt(whole, L::Column(c, L::NumberAt)), c) << names[c];
    ASSERT_EQ(TestKit::WordAt(whole, L::FirstRow), 6u);
    // The copy's columns come in the order of their numbers: named here.
    const char* const rows = "SELECT IDCol, DateTimeCol, DateCol, TimeCol, LongTextCol, ShortTextCol FROM DateTest"
                             " ORDER BY IDCol";
    const auto intact = LoadChanged(whole, rows);
    ASSERT_EQ(intact.error, "");
    ASSERT_EQ(intact.rows.size(), 6u);

    const auto number = [&](std::string bytes, unsigned c, unsigned value) {
        return TestKit::WordSet(std::move(bytes), L::Column(c, L::NumberAt), value & 0xFFFF);
    };
    for (unsigned c = 0; c < 6; ++c)
        for (int shift : {-1, 1}) {
            const std::string what = std::string(names[c]) + " numbered " + std::to_string(shift);
            const ChangedLoad load = LoadChanged(number(whole, c, c + shift), rows);
            EXPECT_TRUE(NamesTableAndColumn(load.error, "DateTest", {names[c]})) << what;
        }
    // Two neighbours' numbers swapped: TimeCol and LongTextCol, one fixed
    // and one variable, keep every place in order, and every row has both
    // valued: nothing a reader can tell.
    for (unsigned c = 0; c + 1 < 6; ++c) {
        const std::string what = std::string(names[c]) + " and " + names[c + 1] + " numbered as each other";
        const ChangedLoad load = LoadChanged(number(number(whole, c, c + 1), c + 1, c), rows);
        if (c == 3) {
            EXPECT_EQ(load.rows, intact.rows) << what << ": " << load.error;
        } else {
            EXPECT_TRUE(NamesTableAndColumn(load.error, "DateTest", {names[c], names[c + 1]})) << what;
        }
    }

    const std::string outOfOrder = " of the table DateTest lie in its rows out of the order of their numbers";
    struct Case {
        const char* what;
        std::string bytes;
        std::string says;   // empty: read exactly
    } const cases[] = {
        {"DateTimeCol and DateCol in each other's places",
         TestKit::WordSet(TestKit::WordSet(whole, L::Column(1, L::FixedOffsetAt), 12), L::Column(2, L::FixedOffsetAt), 4),
         "the columns DateTimeCol and DateCol" + outOfOrder},
        {"LongTextCol and ShortTextCol in each other's places",
         TestKit::WordSet(TestKit::WordSet(whole, L::Column(4, L::VariableNumberAt), 1), L::Column(5, L::VariableNumberAt), 0),
         "the columns LongTextCol and ShortTextCol" + outOfOrder},
        {"DateCol one byte nearer", TestKit::WordSet(whole, L::Column(2, L::FixedOffsetAt), 11),
         "the columns DateTimeCol and DateCol of the table DateTest share bytes of its rows"},
        {"DateCol one byte further", TestKit::WordSet(whole, L::Column(2, L::FixedOffsetAt), 13),
         "the columns DateCol and TimeCol of the table DateTest share bytes of its rows"},
        {"rows said to hold 5 columns", TestKit::WordSet(whole, L::RowColumnsAt, 5),
         "the column ShortTextCol of the table DateTest is numbered 5, past the 5 columns its rows hold"},
        {"rows said to hold a dropped column more", TestKit::WordSet(whole, L::RowColumnsAt, 7), ""},
        {"a row holding the dropped column too",
         TestKit::WordSet(TestKit::WordSet(whole, L::RowColumnsAt, 7), L::FirstRow, 7), ""},
        // Its bytes in every row, its bit past their columns.
        {"ShortTextCol numbered past the rows' columns", number(TestKit::WordSet(whole, L::RowColumnsAt, 7), 5, 6),
         "the rows of the table DateTest do not lie as its pages say: on page 20, 6 of its 6 rows"},
    };
    for (const Case& c : cases) {
        const ChangedLoad load = LoadChanged(c.bytes, rows);
        EXPECT_EQ(load.error, c.says) << c.what;
        if (c.says.empty()) {
            EXPECT_EQ(load.rows, intact.rows) << c.what;
        }
    }
}

// The passes read the old diary's real numbers as Doubles: one of their
// columns kept as Currency (the same eight bytes) is refused naming table
// and column; a Currency column of any other table reads (nwind's prices
// do too).
TEST(OldDatabaseLoader, ARealColumnThePassesReadKeptAsCurrencyIsRefused)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("DateTestDatabase.mdb"));
    using L = TestKit::DateTestLayout;
    const std::string whole = TestKit::FileBytes(JetFile("DateTestDatabase.mdb"));
    ASSERT_EQ(whole.substr(L::CatalogName, L::CatalogNameBytes), std::string("D\0a\0t\0e\0T\0e\0s\0t\0", 16));
    ASSERT_EQ(TestKit::WordAt(whole, L::DateTimeColName - 2), 22u);
    const auto intact = LoadChanged(whole, DateTestRows);
    ASSERT_EQ(intact.error, "");

    // DateTest as TRACKPOINTS, DateTimeCol as INCLINATION (the same 11
    // letters), typed Double: the same stored days.
    std::string inclination = whole;
    const std::string letters = "INCLINATION";
    for (std::size_t i = 0; i < letters.size(); ++i)
        inclination = TestKit::WordSet(std::move(inclination), L::DateTimeColName + 2 * i,
                                       static_cast<unsigned char>(letters[i]));
    const std::string asDouble = TestKit::ByteSet(inclination, L::Column(1, L::TypeAt), 7);
    const std::string asCurrency = TestKit::ByteSet(inclination, L::Column(1, L::TypeAt), 5);
    const char* const points = "SELECT * FROM TRACKPOINTS ORDER BY IDCol";
    const ChangedLoad doubles = LoadChanged(TestKit::DateTestTableNamed(asDouble, "TRACKPOINTS"), points);
    ASSERT_EQ(doubles.error, "");
    ASSERT_EQ(doubles.rows.size(), intact.rows.size());
    for (std::size_t r = 0; r < intact.rows.size(); ++r)
        for (std::size_t c = 0; c < 6; ++c) {
            if (c == 1) {
                EXPECT_EQ(doubles.rows[r][c].AsFloat(), intact.rows[r][c].AsFloat()) << "row " << r;
            } else {
                EXPECT_EQ(doubles.rows[r][c], intact.rows[r][c]) << "row " << r << " column " << c;
            }
        }

    EXPECT_EQ(LoadChanged(TestKit::DateTestTableNamed(asCurrency, "TRACKPOINTS"), points).error,
              "the column INCLINATION of the table TRACKPOINTS keeps currency amounts where every database of the "
              "previous version keeps real numbers");
    // The table's name in other letters is the same table.
    EXPECT_EQ(LoadChanged(TestKit::DateTestTableNamed(asCurrency, "TrackPoints"), "SELECT 1").error,
              "the column INCLINATION of the table TrackPoints keeps currency amounts where every database of the "
              "previous version keeps real numbers");
    // Not a table the passes read, or not a column they read there.
    EXPECT_EQ(LoadChanged(asCurrency, DateTestRows).error, "");
    EXPECT_EQ(LoadChanged(TestKit::DateTestTableNamed(TestKit::ByteSet(whole, L::Column(1, L::TypeAt), 5), "TRACKPOINTS"),
                          points).error, "");
    EXPECT_EQ(LoadChanged(TestKit::DateTestTableNamed(asCurrency, "ITEMS"), "SELECT 1").error, "");
}

// A long text longer than libmdb's room for a value (256 KiB) arrives
// whole; one whose chain holds a byte less than it states is refused.
TEST(OldDatabaseLoader, ALongTextLongerThanTheReadersRoomArrivesWhole)
{
    TREVALIX_REQUIRE_SHARED_FILE(JetFile("DateTestDatabase.mdb"));
    using L = TestKit::DateTestLayout;
    const std::string whole = TestKit::FileBytes(JetFile("DateTestDatabase.mdb"));
    const auto intact = LoadChanged(whole, DateTestRows);
    ASSERT_EQ(intact.error, "");
    ASSERT_EQ(intact.rows.size(), 6u);

    for (std::size_t size : {std::size_t{1000}, std::size_t{256 * 1024 - 1}, std::size_t{300 * 1024}}) {
        std::string text;
        for (int line = 1; text.size() < size; ++line)
            text += "Lap " + std::to_string(line) + ": steady, " + std::to_string(line % 97) + " beats over.\r\n";
        text.resize(size);
        const std::string bytes = TestKit::DateTestWithLongText(whole, text);
        const ChangedLoad load = LoadChanged(bytes, DateTestRows);
        ASSERT_EQ(load.error, "") << size;
        ASSERT_EQ(load.rows.size(), 6u);
        EXPECT_EQ(load.rows[0][4].AsString().size(), size);
        EXPECT_TRUE(load.rows[0][4].AsString() == text) << size;
        EXPECT_EQ(load.rows[0][5].AsString(), "Hello, again");
        for (std::size_t r = 1; r < 6; ++r)
            EXPECT_EQ(load.rows[r], intact.rows[r]) << size << " row " << r;

        // The header stating a byte more than the chain holds.
        const ChangedLoad more = LoadChanged(TestKit::LongSet(bytes, L::MemoHeaderAt, static_cast<unsigned>(size + 3)),
                                             DateTestRows);
        EXPECT_EQ(more.error, "the long texts of the table DateTest do not lie as their pages say: on page 20, 1 of "
                              "its 6 rows")
            << size;
    }
}

} // namespace
} // namespace Vaskel::Converter
