/*
 * Checks a semicolon-separated table against real files: the bytes it writes and the rows it reads
 * back. Every test gets its own temporary folder, removed after it. Where a test compares the
 * bytes a table left behind, that table sits in an inner block, so that it is destroyed before the
 * file is read.
 */
#include "Formats/CsvTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Vaskel::SwToolkit {
namespace {

class CsvTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so it needs this writable string; folder then
        // copies the resulting path.
        std::string pattern = (std::filesystem::temp_directory_path() / "csv-test-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Read(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    }
    void WriteRaw(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::vector<std::string>> Load(const std::string& text)
    {
        WriteRaw(folder / "in.csv", text);
        CsvTable table(folder / "in.csv");
        return table.Table().Rows();
    }

    std::filesystem::path folder;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(CsvTableTest, OneCellFarOutWritesEmptyRowsAndCellsBeforeIt)
{
    {
        CsvTable table(folder / "a.csv");
        table.SetCell(2, 3, "x");
    }
    // Rows 0 and 1 are bare line ends. Row 2 has three empty cells before x, and each cell, the
    // last one too, is closed by its own semicolon.
    EXPECT_EQ(Read(folder / "a.csv"), "\r\n\r\n;;;x;\r\n");
    // Reading stops at the first empty line.
    CsvTable again(folder / "a.csv");
    EXPECT_TRUE(again.Table().Rows().empty());
}

TEST_F(CsvTableTest, UntouchedTablesWriteNothing)
{
    WriteRaw(folder / "b.csv", "a;b\nc;;d\r\n");
    { CsvTable table(folder / "b.csv"); }
    // A rewrite would show here: the first line ends in a bare \n and neither line has the closing
    // semicolon.
    EXPECT_EQ(Read(folder / "b.csv"), "a;b\nc;;d\r\n");
    { CsvTable table(folder / "missing.csv"); }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.csv"));
}

TEST_F(CsvTableTest, LinesSplitAtEverySeparator)
{
    struct Case {
        const char* text;
        Rows rows;
    };
    // A semicolon at the line end closes the last cell and opens no new one, so a;;b; has three
    // cells and a;b;; has an empty third. The empty line ends the reading, so c is not returned.
    const Case cases[] = {
        {"a;;b", {{"a", "", "b"}}},
        {"a;;b;\r\n", {{"a", "", "b"}}},
        {"a;b;;\n", {{"a", "b", ""}}},
        {";a\nb;\n\nc;\n", {{"", "a"}, {"b"}}},
        {"x;\"not\"closed", {{"x", "notclosed"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.text), c.rows) << c.text;
    // A line longer than any buffer is still one row.
    const std::string longCell(20000, 'z');
    EXPECT_EQ(Load(longCell + ";y\r\n"), (Rows{{longCell, "y"}}));
}

TEST_F(CsvTableTest, TextsCannotForgeCellsOrRows)
{
    {
        CsvTable table(folder / "c.csv");
        table.SetCell(0, 0, "a;b");
        table.SetCell(0, 1, "say \"hi\"");
        table.SetCell(1, 0, "line\r\nbreak");
        table.SetCell(1, 1, "lone\rcr");
        table.SetCell(1, 2, "plain");
    }
    // Cells with a semicolon, a quote or a line break are quoted and their inner quotes doubled;
    // plain stays bare.
    EXPECT_EQ(Read(folder / "c.csv"),
              "\"a;b\";\"say \"\"hi\"\"\";\r\n\"line\r\nbreak\";\"lone\rcr\";plain;\r\n");
    CsvTable again(folder / "c.csv");
    EXPECT_EQ(again.Table().Rows(), (Rows{{"a;b", "say \"hi\""}, {"line\r\nbreak", "lone\rcr", "plain"}}));
}

TEST_F(CsvTableTest, ReplacesTheWholeFileOrReportsFailure)
{
    WriteRaw(folder / "d.csv", "old;old;old\r\nold\r\n");
    {
        CsvTable table(folder / "d.csv", CsvTable::Start::Empty);
        table.SetCell(0, 0, "new");
        EXPECT_TRUE(table.Write());
    }
    // The old text is longer than the new, so a remainder of it would show.
    EXPECT_EQ(Read(folder / "d.csv"), "new;\r\n");

    CsvTable table(folder / "no" / "such" / "folder.csv");
    table.SetCell(0, 0, "x");
    EXPECT_FALSE(table.Write());
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

} // namespace
} // namespace Vaskel::SwToolkit
