/*
 * Pins down how an ini file is read and rewritten. The tests put small files in a temporary
 * folder, work on them through TIniFile and compare the answers and the exact bytes left on disk.
 * Reading settles which of several equal names wins and when the default comes back; writing
 * settles that other lines, line ends and permissions survive, and that a refused or failed write
 * returns false.
 */
#include "Common/OS/IniFile.h"

#include "Common/SWToolkit/tests/TempFolder.h"

#include <sys/stat.h>

using namespace Vaskel::SwToolkit;
using namespace Vaskel::SwToolkit::Testing;
namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, which must therefore be declared first. It is only a path: nothing exists
    // there until a test or a write creates it.
    fs::path file = folder / "Trevalix.ini";
};

TEST_F(IniFileTest, ReadsWithTheWindowsRules)
{
    WriteFile(file,
              "; settings\r\n"
              "orphan=before any section\r\n"
              "[Settings]\r\n"
              "  Monitor = 1  \r\n"
              "monitor=2\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Single='x'\r\n"
              "Half=\"open\r\n"
              "Equals=a=b\r\n"
              "NoValue=\r\n"
              "just text\r\n"
              "; Hidden=1\r\n"
              "[settings]\r\n"
              "Monitor=3\r\n"
              "Later=4\r\n");
    const TIniFile ini(file);
    // Here "dflt" marks a name that must not be found: Later stands only under the second
    // [settings], which the first one hides, orphan precedes any section, and "just text" has no
    // equals sign. Half keeps its quote because no closing one matches it, and Equals is split at
    // the first equals sign only.
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Settings", "Monitor", "1"},     {"SETTINGS", "MONITOR", "1"},   {"Settings", "Quoted", "  spaced  "},
        {"Settings", "Single", "x"},      {"Settings", "Half", "\"open"}, {"Settings", "Equals", "a=b"},
        {"Settings", "NoValue", ""},      {"Settings", "Later", "dflt"},  {"Settings", "Hidden", "dflt"},
        {"Settings", "just text", "dflt"}, {"", "orphan", "dflt"},        {"Missing", "Monitor", "dflt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
    }
    // Listing differs from lookup: repeated sections and keys appear each time, in their own
    // spelling. The keys still come from the first matching section alone, so Later is missing.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Settings", "settings"}));
    EXPECT_EQ(ini.ReadSection("settings"),
              (std::vector<std::string>{"Monitor", "monitor", "Quoted", "Single", "Half", "Equals", "NoValue"}));
    EXPECT_TRUE(ini.SectionExists("SETTINGS"));
    // A key with nothing after its equals sign still exists.
    EXPECT_TRUE(ini.ValueExists("Settings", "novalue"));
    EXPECT_FALSE(ini.ValueExists("Settings", "Later"));
}

TEST_F(IniFileTest, NumbersAndFlags)
{
    WriteFile(file, "[N]\nA=42\nB=-7\nC=12abc\nD=$1F\nE=0x10\nF=99999999999\nG=\nH=0\n");
    const TIniFile ini(file);
    // The default 5 comes back for C (letters after the digits), F (too large for an int), G
    // (empty) and Z (absent). D and E are hexadecimal: $1F is 16 + 15 = 31, and 0x10 is 16.
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"A", 42}, {"B", -7}, {"C", 5}, {"D", 31}, {"E", 16}, {"F", 5}, {"G", 5}, {"H", 0}, {"Z", 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger("N", c.key, 5), c.expected) << c.key;
    }
    // A and H are asked with the opposite default, so their answers must come from the file: 42 is
    // true and 0 is false. Z is absent and yields its default.
    EXPECT_TRUE(ini.ReadBool("N", "A", false));
    EXPECT_FALSE(ini.ReadBool("N", "H", true));
    EXPECT_TRUE(ini.ReadBool("N", "Z", true));
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsEverythingElse)
{
    WriteFile(file, "; keep me\r\n[A]\r\nOne=1\r\nTWO=2\r\n\r\n[B]\r\nX=y\r\n");
    TIniFile ini(file);
    // Names match without regard to case, and the key keeps the file's spelling, TWO. A new key
    // goes after the section's last key, before the blank line; a new section goes to the end.
    // Both take over the file's \r\n line ends.
    EXPECT_TRUE(ini.WriteString("a", "two", "22"));
    EXPECT_TRUE(ini.WriteString("A", "Three", "3"));
    EXPECT_TRUE(ini.WriteInteger("C", "New", -5));
    EXPECT_EQ(ReadFile(file),
              "; keep me\r\n[A]\r\nOne=1\r\nTWO=22\r\nThree=3\r\n\r\n[B]\r\nX=y\r\n[C]\r\nNew=-5\r\n");
    EXPECT_TRUE(ini.DeleteKey("A", "one"));
    EXPECT_TRUE(ini.EraseSection("b"));
    // Deleting a key that is not there counts as success and changes nothing.
    EXPECT_TRUE(ini.DeleteKey("Nope", "x"));
    EXPECT_EQ(ReadFile(file), "; keep me\r\n[A]\r\nTWO=22\r\nThree=3\r\n\r\n[C]\r\nNew=-5\r\n");
}

// A value written as the file already holds it leaves the file as it is
// (the same file, not a copy put in its place); a changed one replaces it.
TEST_F(IniFileTest, AnUnchangedValueLeavesTheFileAlone)
{
    WriteFile(file, "[A]\nOne=1\nTwo = 2\n");
    // A copy put in the file's place would have another inode number, so an equal number shows the
    // same file. Zero stands for a failed stat.
    const auto inode = [this] {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    TIniFile ini(file);
    EXPECT_TRUE(ini.WriteInteger("a", "one", 1));
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(ReadFile(file), "[A]\nOne=1\nTwo = 2\n");
    // Spelled otherwise in the file: written as the writer spells it.
    EXPECT_TRUE(ini.WriteInteger("A", "Two", 2));
    EXPECT_EQ(ReadFile(file), "[A]\nOne=1\nTwo=2\n");
    EXPECT_TRUE(ini.WriteInteger("A", "One", 11));
    EXPECT_EQ(ReadFile(file), "[A]\nOne=11\nTwo=2\n");
}

TEST_F(IniFileTest, TheFirstWriteCreatesTheFile)
{
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Settings", "Monitor", "none"), "none");
    EXPECT_TRUE(ini.WriteBool("Settings", "Monitor", true));
    EXPECT_EQ(ReadFile(file), "[Settings]\nMonitor=1\n");
    // A fresh object has to read the value from disk, so the check does not rest on what ini holds
    // in memory.
    EXPECT_EQ(TIniFile(file).ReadInteger("settings", "monitor", 0), 1);
}

TEST_F(IniFileTest, AReadOnlyFileIsReadAndNeverWritten)
{
    const std::string text = "[Settings]\nMonitor=1\n";
    WriteFile(file, text);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TIniFile ini(file);
    EXPECT_FALSE(ini.IsWritable());
    EXPECT_EQ(ini.ReadInteger("Settings", "Monitor", 0), 1);
    // Each kind of change must report failure by its return value; the text and the permissions
    // are compared afterwards to show that neither was touched.
    EXPECT_FALSE(ini.WriteInteger("Settings", "Monitor", 2));
    EXPECT_FALSE(ini.DeleteKey("Settings", "Monitor"));
    EXPECT_FALSE(ini.EraseSection("Settings"));
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(IniFileTest, AWriteKeepsTheFilesPermissions)
{
    WriteFile(file, "[A]\nX=1\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    TIniFile ini(file);
    EXPECT_TRUE(ini.WriteString("A", "X", "2"));
    // Owner-only access is narrower than a new file usually gets, so a replacement that did not
    // take over the old permissions would show here.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(IniFileTest, TextsThatWouldChangeTheStructureAreRefused)
{
    TIniFile ini(file);
    // Written as it stands, this value would add a section and a key of its own. The names below
    // would break the structure too: "]" ends a heading early, "=" splits the key, a leading "["
    // or ";" makes the line a heading or a comment, and a blank key is no name.
    EXPECT_FALSE(ini.WriteString("A", "Key", "x\n[Evil]\nY=1"));
    EXPECT_FALSE(ini.WriteString("A]", "Key", "x"));
    EXPECT_FALSE(ini.WriteString("A", "K=ey", "x"));
    EXPECT_FALSE(ini.WriteString("A", "[Key", "x"));
    EXPECT_FALSE(ini.WriteString("A", ";Key", "x"));
    EXPECT_FALSE(ini.WriteString("A", " ", "x"));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(IniFileTest, AWriteIntoAMissingFolderFails)
{
    // A write creates the file but not the folder it belongs in.
    TIniFile ini(folder / "missing/Trevalix.ini");
    EXPECT_FALSE(ini.WriteString("A", "B", "C"));
}

} // namespace
