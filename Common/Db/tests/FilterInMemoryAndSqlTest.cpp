// A filtered query (evaluated in memory) and a filtered table (evaluated by
// SQLite) over the same rows of a real database select the same records; the
// expected rows are worked out from SQLite's comparison rules by hand.
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"

#include <gtest/gtest.h>

namespace Vaskel::Db {
namespace {

using namespace std::string_literals;

// Each test gets its own five Person rows. Date holds numbers, a Null and, in row 4, the text NaN;
// Name holds texts and a Null, with a NUL byte inside the names of rows 4 and 5.
class FilterInMemoryAndSqlTest : public Testing::TempDatabase {
protected:
    void SetUp() override
    {
        // The base class opens m_connection, so this must come before the first Execute.
        TempDatabase::SetUp();
        m_connection.Execute("CREATE TABLE Person (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Date DATETIME)");
        // The s suffix keeps the full length; as a C string the name in row 4 would end at its NUL
        // byte.
        const std::vector<std::vector<Variant>> rows = {
            {1, "10", 1.5}, {2, "x", Variant()}, {3, Variant(), 2.0}, {4, "a\0b"s, "NaN"}, {5, "A\0c"s, 0.0}};
        for (const auto& row : rows)
            m_connection.Execute("INSERT INTO Person (ID, Name, Date) VALUES (?, ?, ?)", row);
    }

    static std::vector<int> Shown(TDataSet& dataSet, const std::string& filter)
    {
        dataSet.SetFilter(filter);
        dataSet.SetFiltered(true);
        std::vector<int> ids;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            ids.push_back(dataSet.FieldByName("ID").AsInteger());
        return ids;
    }

    // The rows the filter selects in SQL (table) and in memory (query).
    std::pair<std::vector<int>, std::vector<int>> BothWays(const std::string& filter)
    {
        TADOTable table(&m_connection, "Person");
        table.Open();
        TADOQuery query(&m_connection);
        // The ID lists are compared element by element, so the order of the rows counts as well.
        query.SetSQL("SELECT * FROM Person ORDER BY ID");
        query.Open();
        return {Shown(table, filter), Shown(query, filter)};
    }
};

TEST_F(FilterInMemoryAndSqlTest, BothPathsSelectWhatSqliteSelects)
{
    // DATETIME gives the column numeric affinity in SQLite: ' 1.5 ' becomes a number, while 'NaN'
    // stays a text and sorts after the numbers. So Date >= ' 1.5 ' takes 1.5, 2.0 and the text of
    // row 4, but neither 0.0 nor the Null. Name = 'a\0B' also matches row 5, which ends in c: the
    // comparison stops at the NUL, and both lengths are 3.
    const struct {
        std::string filter;
        std::vector<int> ids;
        const char* why;
    } cases[] = {
        {"Date = 'NaN'", {4}, "'NaN' is no number: a text, equal only to the text"},
        {"Date < 'NaN'", {1, 3, 5}, "numbers sort before texts"},
        {"Name < 8", {1}, "a text column compares 8 as the text '8': '10' < '8'"},
        {"NOT Name = 'x'", {1, 4, 5}, "Null compared is unknown, and NOT unknown too"},
        {"Name <> 'x' OR Date IS NULL", {1, 2, 4, 5}, "unknown OR false is not true"},
        {"Name = 'a\0B'"s, {4, 5}, "without regard to case, up to the first NUL byte, then by length"},
        {"Name = '10' AND Date = 1.5", {1}, "a plain match"},
        {"Date < '1e999'", {1, 3, 5}, "a number beyond a double is infinity"},
        {"Date >= ' 1.5 '", {1, 3, 4}, "a number text with spaces is that number in a date column; texts sort last"},
    };
    for (const auto& c : cases) {
        const auto [inSql, inMemory] = BothWays(c.filter);
        // Each path is held against the handwritten list, not against the other, so a mistake
        // common to both still shows.
        EXPECT_EQ(inSql, c.ids) << c.why;
        EXPECT_EQ(inMemory, c.ids) << c.why;
    }
}

TEST_F(FilterInMemoryAndSqlTest, NestingUpToTheLimitWorksBeyondItIsRefused)
{
    auto repeat = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    // 499 repeats after the first condition make 500 in a row. In the stepped filter, 8 steps of
    // three levels make 24; for ID 2 the innermost ID = 1 is false and eight negations leave it
    // false, so only row 1 remains.
    const std::string atTheLimit[] = {
        repeat("(", 24) + "ID = 1" + repeat(")", 24),
        repeat("NOT ", 24) + "ID = 1",
        // Three levels a step; for IDs other than 1 and 9 each step negates the one inside.
        repeat("(ID = 1 OR NOT (ID <> 9 AND ", 8) + "ID = 1" + repeat("))", 8),
        "ID = 1" + repeat(" AND ID = 1", 499),
        "ID = 1" + repeat(" OR ID = 9", 499),
    };
    for (const std::string& filter : atTheLimit) {
        const auto [inSql, inMemory] = BothWays(filter);
        EXPECT_EQ(inSql, std::vector<int>{1}) << filter.substr(0, 60);
        EXPECT_EQ(inMemory, std::vector<int>{1}) << filter.substr(0, 60);
    }

    // One past each limit, then far past it. The 30000 open parentheses hold no condition and are
    // never closed, yet the depth error is expected, so depth must be checked on the way in.
    const struct {
        std::string filter;
        const char* error;
    } beyond[] = {
        {repeat("(", 25) + "ID = 1" + repeat(")", 25), "nested more than 24 levels deep"},
        {repeat("(", 30000), "nested more than 24 levels deep"},
        {repeat("NOT ", 25) + "ID = 1", "nested more than 24 levels deep"},
        {repeat("NOT ", 100000) + "ID = 1", "nested more than 24 levels deep"},
        {"ID = 1" + repeat(" AND ID = 1", 500), "more than 500 conditions in a row"},
        {"ID = 1" + repeat(" AND ID = 1", 100000), "more than 500 conditions in a row"},
    };
    TADOTable table(&m_connection, "Person");
    table.Open();
    for (const auto& c : beyond) {
        try {
            table.SetFilter(c.filter);
            ADD_FAILURE() << "accepted: " << c.filter.substr(0, 40);
        } catch (const EDatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << c.filter.substr(0, 40);
        }
    }
    // A refused filter must not replace the current one, here still the empty text of a new table.
    EXPECT_EQ(table.Filter(), "");
}

} // namespace
} // namespace Vaskel::Db
