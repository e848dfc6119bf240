/*
 * Checks a row list that holds two kinds of entry side by side: rows known by type and ID alone,
 * and whole grid rows. Whichever way the list is read, by iteration, by index or converted to a
 * vector, the entries must come out in the order they were added. Both tests turn rows into text,
 * so that one comparison covers type, ID, name, start and notes.
 */
#include "Programs/Trevalo/LogDetails/Model/SelectedRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vaskel::UpperGridData;
using Vaskel::Training::SelectedRows;

UpperGridData Whole(int type, int id, const std::string& name, double start)
{
    UpperGridData row;
    row.itemType = type, row.itemId = id;
    row.name = name, row.start = start;
    row.notes = "kept";   // never in a row of type and ID alone
    return row;
}

// An empty name leaves two spaces in a row, and to_string prints six decimals, so type 3 with ID
// 10 alone reads "3:10  0.000000 " with a trailing space where the notes would be.
std::string Text(const UpperGridData& row)
{
    return std::to_string(row.itemType) + ":" + std::to_string(row.itemId) + " " + row.name.c_str() + " " +
           std::to_string(row.start) + " " + row.notes.c_str();
}

// Rows of type and ID alone and whole rows keep the order they were added
// in, whichever way they are read.
TEST(SelectedRows, ItemsAndWholeRowsReadInTheirOrder)
{
    SelectedRows rows;
    rows.reserve(2);
    // The two kinds are added alternately, so a list that grouped them by kind would fail the
    // order checks.
    rows.AddItem(3, 10);
    rows.push_back(Whole(4, 20, "Inner", 44000.25));
    rows.AddItem(5, 30);
    rows.push_back(Whole(7, 40, "Plan", 0));

    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows.empty());
    const std::vector<std::string> expected = {"3:10  0.000000 ", "4:20 Inner 44000.250000 kept", "5:30  0.000000 ",
                                               "7:40 Plan 0.000000 kept"};
    std::vector<std::string> iterated;
    for (const UpperGridData& row : rows)
        iterated.push_back(Text(row));
    EXPECT_EQ(iterated, expected);
    const std::vector<UpperGridData> converted = rows;
    ASSERT_EQ(converted.size(), 4u);
    for (std::size_t i = 0; i < converted.size(); ++i) {
        EXPECT_EQ(Text(converted[i]), expected[i]) << i;
        EXPECT_EQ(Text(rows[i]), expected[i]) << i;
    }
    EXPECT_EQ(rows.Type(2), 5);
    EXPECT_EQ(rows.Id(2), 30);
    // A null pointer is how a caller tells a row of type and ID alone from a whole one; reading it
    // by index still gives a row with defaults.
    EXPECT_EQ(rows.Whole(0), nullptr);
    ASSERT_NE(rows.Whole(1), nullptr);
    EXPECT_EQ(rows.Whole(1)->name, "Inner");
    // A row of type and ID alone has every other field at its default.
    EXPECT_EQ(converted[0].duration, 0.0);
    EXPECT_TRUE(converted[0].hrZones.empty());
}

TEST(SelectedRows, RowsGivenAsAListStayWhole)
{
    const std::vector<UpperGridData> given = {Whole(3, 1, "Run", 45000.5), Whole(4, 2, "Folder", 44000)};
    struct Case {
        const char* what;
        SelectedRows rows;
    };
    const Case cases[] = {
        {"a vector", SelectedRows(given)},
        {"a list", SelectedRows{given[0], given[1]}},
        {"none", SelectedRows(std::vector<UpperGridData>{})},
    };
    for (const Case& c : cases) {
        const std::vector<UpperGridData> read = c.rows;
        // The expected count follows from the case's label, so a new empty case must also be named
        // "none" or change this line.
        const std::size_t count = std::string(c.what) == "none" ? 0 : 2;
        ASSERT_EQ(read.size(), count) << c.what;
        EXPECT_EQ(c.rows.empty(), count == 0) << c.what;
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_NE(c.rows.Whole(i), nullptr) << c.what;
            EXPECT_EQ(Text(read[i]), Text(given[i])) << c.what;
            EXPECT_EQ(c.rows.Type(i), given[i].itemType) << c.what;
            EXPECT_EQ(c.rows.Id(i), given[i].itemId) << c.what;
        }
    }
}

} // namespace
