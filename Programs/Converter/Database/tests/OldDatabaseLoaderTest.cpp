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
         "it is damaged: a text of the table Employees lies on a page that cannot be read"},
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
