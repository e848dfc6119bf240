/*
 * Pins down the text format of .vdf files by writing them, comparing the bytes and reading them
 * back with a fresh object. Header values are set and asked for by key, while cells are written
 * and read in order along a current row. The cell calls answer with the position reached, counted
 * from 1, or with a negative code. Other tests cover older files, code pages and the choice of a
 * file name. Each test runs under two number locales, and the expected text is the same in both.
 */
#include "Formats/VaskelFileFormat.h"

#include "Common/SWToolkit/ShowMessage.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Vaskel::Formats {
namespace {

// Gives each test its own temporary folder and collects the messages meant for the user, so a test
// can also prove that nothing was shown. The base class is set up first and torn down last.
class VaskelFileFormatTest : public SwToolkit::Testing::NumberLocaleTest {
protected:
    void SetUp() override
    {
        NumberLocaleTest::SetUp();
        // mkdtemp writes the final name over the six X's, so it needs a buffer it may change; a
        // constant string would not do.
        std::string pattern = (std::filesystem::temp_directory_path() / "vdf-test-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        previous = SwToolkit::SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so it must be replaced before the fixture
        // is gone.
        SwToolkit::SetMessageHandler(std::move(previous));
        std::filesystem::remove_all(folder);
        NumberLocaleTest::TearDown();
    }
    // Binary mode keeps \r\n as it stands in the file, since the comparisons include the line
    // ends.
    std::string Read(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    }
    // Each call overwrites the same in.vdf. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the path is returned.
    std::filesystem::path Write(const std::string& text)
    {
        std::ofstream(folder / "in.vdf", std::ios::binary) << text;
        return folder / "in.vdf";
    }

    std::filesystem::path folder;
    std::vector<std::string> messages;
    SwToolkit::MessageHandler previous;
};

// Outside quotes a blank separates cells as a comma does, yet blanks beside a comma add no cell.
// Two commas in a row or a comma at the end make an empty cell, and a doubled quote inside quotes
// stands for one. A quote that never closes makes the row fail.
TEST_P(VaskelFileFormatTest, RowsSplitIntoCells)
{
    struct Case {
        const char* row;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"K7LOG,05.03.2008,14:07.09,12", {"K7LOG", "05.03.2008", "14:07.09", "12"}},
        {"\"say \"\"hi\"\"\",b", {"say \"hi\"", "b"}},
        {"a b,c", {"a", "b", "c"}},
        {"  a , b ,", {"a", "b", ""}},
        {"a,,b", {"a", "", "b"}},
        {"\"\",x", {"", "x"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cells;
        EXPECT_TRUE(TVaskelFileFormat::SplitRow(c.row, cells)) << c.row;
        EXPECT_EQ(cells, c.cells) << c.row;
    }
    std::vector<std::string> cells;
    EXPECT_FALSE(TVaskelFileFormat::SplitRow("K7LAP,\"open,1,2", cells));
}

TEST_P(VaskelFileFormatTest, HeaderValuesRoundTrip)
{
    TVaskelFileFormat format;
    format.SetInt("TYPE", 59);
    format.SetName("Morning");
    format.SetDouble("DISTANCE", 12.5);
    // The notes are split over keys at a line break. Of the two breaks here, one is written as an
    // escape at the end of NOTES and the other is the step to NOTES1.
    format.SetNotes("a\r\n\r\nb");
    // The 250 ms are written as ",2", in tenths. ENDTIME has no fraction and gets no such part.
    format.SetDateTime("STARTTIME", SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 250));
    format.SetDateTime("ENDTIME", SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 0));
    format.SetBool("PERSONAL_GENDER", true);
    format.NewRow();
    format.WriteValue(std::string("K7LOG"));
    ASSERT_EQ(format.WriteToFile(folder / "a.vdf"), 1);
    // FILEVERSION, TEXTESCAPES and SOURCE are written although the test set none of them.
    EXPECT_EQ(Read(folder / "a.vdf"),
              "[HEADER]\r\nFILEVERSION=1\r\nTEXTESCAPES=1\r\nTYPE=59\r\nSOURCE=File\r\nNAME=Morning\r\n"
              "DISTANCE=12.5\r\nNOTES=a\\r\\n\r\nNOTES1=b\r\nSTARTTIME=05.03.2008 14:07.09,2\r\nENDTIME=05.03.2008 14:07.09\r\nPERSONAL_GENDER=1\r\n"
              "[POINTS]\r\n\"K7LOG\"\r\n");

    TVaskelFileFormat read;
    ASSERT_EQ(read.ReadFromFile(folder / "a.vdf"), 1);
    EXPECT_EQ(read.Int("TYPE"), 59);
    EXPECT_EQ(read.Text("NAME"), "Morning");
    EXPECT_DOUBLE_EQ(read.Double("DISTANCE"), 12.5);
    EXPECT_EQ(read.Text("NOTES"), "a\r\n\r\nb");
    EXPECT_TRUE(read.Bool("PERSONAL_GENDER"));
    // Writing .250 as .2 loses 0.05 s, so the tolerance is 0.06 s, given as part of a day.
    EXPECT_NEAR(read.Double("STARTTIME"), format.Double("STARTTIME"), 0.06 / 86400);
    EXPECT_FALSE(read.Has("MAXHR"));
}

TEST_P(VaskelFileFormatTest, FilesReadAsTheFormatSays)
{
    // Keys in any case, NOTES2 without NOTES1, a broken section line.
    TVaskelFileFormat format;
    // The result is the number of rows: the blank line and the comment are not counted. The broken
    // section line does not stop the proper one after it from opening the section.
    EXPECT_EQ(format.ReadFromFile(Write("[header]\r\nfileversion = 1\r\nType=3\r\nNOTES=x\r\nNOTES2=z\r\n"
                                        "PERSONAL_SMOKING=yes\r\n[POINTS\r\n[POINTS]\r\nK7LOG,1,2,3\r\n\r\n"
                                        "; a comment\r\nK7LAP,x\r\n")),
              2);
    EXPECT_EQ(format.Text("NOTES"), "x");
    // "yes" is not taken as a truth value, so the key counts as missing and the rest of the file
    // is still read.
    EXPECT_FALSE(format.Has("PERSONAL_SMOKING"));
    EXPECT_EQ(format.CustomLines().size(), 0u);

    // A row of four cells: four reads, then -1, then -2.
    std::string text;
    EXPECT_EQ(format.ReadNextString(text), 1);
    EXPECT_EQ(text, "K7LOG");
    int value = 0;
    EXPECT_EQ(format.ReadValue(value), 2);
    EXPECT_EQ(format.ReadValue(value), 3);
    EXPECT_EQ(format.ReadValue(value), 4);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(format.ReadValue(value), -1);
    EXPECT_EQ(format.ReadNextString(text), -2);
    EXPECT_EQ(format.NextRow(), 1);
    EXPECT_EQ(format.NextRow(), -1);
    // After NextRow has failed there is no current row, and reads answer -3 instead of the -1 and
    // -2 given past the end of a row.
    EXPECT_EQ(format.ReadValue(value), -3);

    // Without TYPE: -1, no rows, the other values stay.
    TVaskelFileFormat noType;
    EXPECT_EQ(noType.ReadFromFile(Write("[HEADER]\r\nFILEVERSION=1\r\nMAXHR=180\r\n[POINTS]\r\nK7LOG,1\r\n")), -1);
    EXPECT_EQ(noType.Int("MAXHR"), 180);
    EXPECT_EQ(noType.RowCount(), 0u);
    // A missing file gives the same -1 as a missing TYPE. Both are told by the result alone,
    // without a message.
    EXPECT_EQ(noType.ReadFromFile(folder / "missing.vdf"), -1);
    EXPECT_TRUE(messages.empty());
}

TEST_P(VaskelFileFormatTest, CellsWrittenAndReadBack)
{
    TVaskelFileFormat format;
    EXPECT_EQ(format.WriteValue(1), -1);   // no row yet
    format.NewRow();
    // Texts are cut at 300 characters; the row below holds 300 x's.
    EXPECT_EQ(format.WriteValue(std::string(301, 'x')), 1);
    EXPECT_EQ(format.WriteValue(std::string("two\r\nlines \"quoted\"")), 2);
    EXPECT_EQ(format.WriteValue(0.0, 3), 3);
    EXPECT_EQ(format.WriteValue(12.3456, 3), 4);
    // A precision of -1 leaves the number of decimals open and keeps six significant digits:
    // 1234567 becomes 1.23457e+06 and 123.456789 becomes 123.457.
    EXPECT_EQ(format.WriteValue(1234567.0, -1), 5);
    EXPECT_EQ(format.WriteValue(123.456789, -1), 6);
    // Date and time take a cell each, so the position jumps from 6 to 8.
    EXPECT_EQ(format.WriteDateTime(SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(10, 0, 2, 0)), 8);
    EXPECT_EQ(format.WriteEmpty(), 9);
    EXPECT_EQ(format.Rows()[0], "\"" + std::string(300, 'x') + "\",\"two\\r\\nlines \"\"quoted\"\"\",0.000,12.346,"
                                    "1.23457e+06,123.457,05.03.2008,10:00.02,");
    // Without TYPE the file could not be read back, as ReadFromFile would answer -1.
    format.SetInt("TYPE", 3);
    ASSERT_EQ(format.WriteToFile(folder / "b.vdf"), 1);

    TVaskelFileFormat read;
    ASSERT_EQ(read.ReadFromFile(folder / "b.vdf"), 1);
    std::string text;
    EXPECT_EQ(read.ReadValue(text), 1);
    EXPECT_EQ(text.size(), 300u);
    EXPECT_EQ(read.ReadValue(text), 2);
    EXPECT_EQ(text, "two\r\nlines \"quoted\"");
    double number = 0;
    EXPECT_EQ(read.ReadValue(number), 3);
    EXPECT_EQ(read.ReadValue(number), 4);
    EXPECT_DOUBLE_EQ(number, 12.346);
    int whole = 0;
    // The failed read still uses up its cell: the next call answers 6, not 5.
    EXPECT_EQ(read.ReadValue(whole), -2);   // 1.23457e+06 is no whole number
    SwToolkit::TDateTime when = 0;
    EXPECT_EQ(read.ReadValue(number), 6);
    // One write needs two reads: cell 7 gives the whole day, cell 8 the part of a day, and their
    // sum is the moment written.
    EXPECT_EQ(read.ReadDateTime(when), 7);
    EXPECT_DOUBLE_EQ(when, SwToolkit::EncodeDate(2008, 3, 5));
    EXPECT_EQ(read.ReadDateTime(when), 8);
    EXPECT_NEAR(when, SwToolkit::EncodeTime(10, 0, 2, 0), 1e-9);
    // An empty cell is not read as zero.
    EXPECT_EQ(read.ReadValue(number), -2);   // the empty cell
}

TEST_P(VaskelFileFormatTest, EveryTextComesBackExactly)
{
    // The texts contain what the format uses for itself: backslashes, breaks, quotes, comment
    // signs, section and key lines. Unescaped, the \n in "C:\new" would come back as a break, and
    // the forged lines would change the file's structure.
    const std::string texts[] = {
        "C:\\new\\runs",
        "\\\\server\\share\\",
        "two characters \\n and \\r\\n, not breaks",
        "a\rb\nc\r\nd\n\re",
        "\r\n\r\nblank lines\r\n\r\n",
        "  blanks at the ends\t ",
        "say \"hi\", \"\"twice\"\"",
        "; not a comment\r\n[POINTS]\r\nNOTES1=forged",
        "K\xc3\xa4ynti 5\xc2\xb0" "C \xe2\x80\x94 ok",
        "ends in a backslash\\",
        "\\x41 stays four characters",
    };
    for (const std::string& text : texts) {
        TVaskelFileFormat format;
        format.SetInt("TYPE", 59);
        format.SetName(text);
        format.SetNotes(text);
        format.NewRow();
        format.WriteValue(std::string("K2LAP"));
        format.WriteValue(text);
        // An empty cell after the text shows that the text ended where it should and did not
        // swallow its neighbour.
        format.WriteValue(std::string());
        ASSERT_EQ(format.WriteToFile(folder / "t.vdf"), 1) << text;

        TVaskelFileFormat read;
        ASSERT_EQ(read.ReadFromFile(folder / "t.vdf"), 1) << text;
        EXPECT_EQ(read.Text("NAME"), text);
        EXPECT_EQ(read.Text("NOTES"), text);
        std::string cell;
        EXPECT_EQ(read.ReadValue(cell), 1);
        EXPECT_EQ(read.ReadValue(cell), 2);
        EXPECT_EQ(cell, text);
        EXPECT_EQ(read.ReadValue(cell), 3);
        EXPECT_EQ(cell, "");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_P(VaskelFileFormatTest, FilesOfTheOlderWriterReadAsBefore)
{
    // No TEXTESCAPES key: a backslash stands for itself unless r or n
    // follows it, and header texts are taken as they stand.
    TVaskelFileFormat format;
    ASSERT_EQ(format.ReadFromFile(Write("[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\nNOTES=C:\\new\\x41\\\\s\r\n"
                                        "NOTES1=second\r\n[POINTS]\r\n"
                                        "K2LAP,\"two\\r\\nlines\",\"C:\\new\\x41\\\\s\\\"\r\n")),
              1);
    EXPECT_EQ(format.Text("NOTES"), "C:\\new\\x41\\\\s\r\nsecond");
    std::string cell;
    EXPECT_EQ(format.ReadValue(cell), 1);
    EXPECT_EQ(format.ReadValue(cell), 2);
    EXPECT_EQ(cell, "two\r\nlines");
    EXPECT_EQ(format.ReadValue(cell), 3);
    // In a cell the \n of \new does become a line feed, unlike in NOTES above. The backslash
    // before the last quote does not escape it: the quote closes the cell and the backslash stays.
    EXPECT_EQ(cell, "C:\new\\x41\\\\s\\");
}

// Texts arrive as UTF-8 whatever the file's code page: a file without the
// diary's escapes that is not UTF-8 throughout is Windows-1252 (0xE9 is é,
// 0x80 the euro sign, and C3 A9 the two characters Ã©); a UTF-8 file keeps
// its characters, a stray byte in it read in that code page.
TEST_P(VaskelFileFormatTest, TextsArriveAsUtf8InTheFilesCodePage)
{
    struct Case {
        const char* what;
        std::string escapes;   // the header line, or none
        std::string nameText, cellText;
        std::string name, cell;
    };
    // The first file is judged as a whole: the lone E9 in its name also makes C3 A9 in the cell
    // two characters. In the third the cell holds the four characters \xE9, which the escapes turn
    // into é. The literals are split so that a following e or b is not taken into the hex number.
    const Case cases[] = {
        {"Latin-1", "", "Tempo intervals caf\xE9", "\x80 5 Stra\xDF" "e \xC3\xA9",
         "Tempo intervals caf\xC3\xA9", "\xE2\x82\xAC 5 Stra\xC3\x9F" "e \xC3\x83\xC2\xA9"},
        {"UTF-8 without escapes", "", "caf\xC3\xA9", "\xC3\x84" "hti", "caf\xC3\xA9", "\xC3\x84" "hti"},
        {"UTF-8 with escapes and a stray byte", "TEXTESCAPES=1\r\n", "K\xC3\xA4ynti caf\xE9", "a\\xE9" "b",
         "K\xC3\xA4ynti caf\xC3\xA9", "a\xC3\xA9" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVaskelFileFormat format;
        ASSERT_EQ(format.ReadFromFile(Write("[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\n" + c.escapes + "NAME=" + c.nameText +
                                            "\r\n[POINTS]\r\nK2LAP,\"" + c.cellText + "\"\r\n")),
                  1);
        EXPECT_EQ(format.Text("NAME"), c.name);
        std::string cell;
        EXPECT_EQ(format.ReadValue(cell), 1);
        EXPECT_EQ(format.ReadValue(cell), 2);
        EXPECT_EQ(cell, c.cell);
    }
}

TEST_P(VaskelFileFormatTest, SaveDialogProposesAUsableNameAndRemembersTheFolder)
{
    const std::filesystem::path ini = folder / "Trevalix.ini";
    std::filesystem::create_directories(folder / "out");
    struct Call {
        std::string name, filter;
        std::filesystem::path folder;
    } call;
    std::optional<std::string> answer = (folder / "out" / "Run").string();
    // Stands in for the dialog: notes what it was offered and returns whatever answer holds at
    // that moment, so the test steers it by changing answer between calls.
    const SaveDialog dialog = [&](const std::string&, const std::string& name, const std::string& filter,
                                  const std::filesystem::path& initial) {
        call = {name, filter, initial};
        return answer;
    };
    TVaskelFileFormat format;
    std::string name = " 5/3/2008 14:07 ";
    ASSERT_EQ(format.SaveAsDialog(name, dialog, ini), 0);
    // Outer blanks are dropped, slashes become underscores, the colon a dot, and the extension is
    // added.
    EXPECT_EQ(call.name, "5_3_2008 14.07.vdf");
    EXPECT_EQ(call.filter, "Vaskel Data Files (*.vdf)|*.vdf");
    // Nothing is remembered yet, so the dialog starts in the folder of the ini file.
    EXPECT_EQ(call.folder, folder);
    // The name is passed by reference and comes back as the full path chosen, with the extension
    // the answer lacked.
    EXPECT_EQ(name, (folder / "out" / "Run.vdf").string());

    name = "Ride.vzf";
    answer = (folder / "out" / "Ride").string();
    ASSERT_EQ(format.SaveAsDialog(name, dialog, ini), 0);
    // The extension of the proposed name picks the filter and the extension added to the answer.
    // The folder is now the one chosen last time.
    EXPECT_EQ(call.filter, "Vaskel Zipped Files (*.vzf)|*.vzf");
    EXPECT_EQ(call.folder, folder / "out");
    EXPECT_EQ(name, (folder / "out" / "Ride.vzf").string());

    answer.reset();
    EXPECT_EQ(format.SaveAsDialog(name, dialog, ini), -1);
}

INSTANTIATE_IN_BOTH_LOCALES(VaskelFileFormatTest);

} // namespace
} // namespace Vaskel::Formats
