/*
 * Checks the decisions taken before a conversion starts: whether it runs silently, which database
 * password it uses, and where it finds the old database and the old ini file. A silent request
 * goes through the ini file: the command line check leads to a note in it, and reading the note
 * also removes it. The file searches run on small made-up folder trees, where the names and places
 * of the files decide and not their contents. Most tests walk a table of cases, with a new
 * temporary folder for each.
 */
#include "Programs/Converter/Model/StartOptions.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vaskel::Converter {
namespace {

using TestKit::TempFolder;

void Touch(const std::filesystem::path& file)
{
    // A stream does not create missing folders, so without this the file would silently not be
    // made.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(StartOptions, CommandLineAndIniKeyChooseTheSilentRun)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* iniValue;   // null: no key
        bool silent;
    };
    // The argument counts only as the exact word, in capitals and alone. In the case of "silent"
    // with the key "1" it is the key that makes the run silent, and a key of "2" does not.
    const Case cases[] = {
        {{"SILENT"}, nullptr, true},   {{"silent"}, nullptr, false}, {{"SILENT "}, nullptr, false},
        {{}, "1", true},               {{}, "2", false},             {{}, nullptr, false},
        {{"silent"}, "1", true},       {{"SILENT", "x"}, nullptr, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        SwToolkit::TIniFile ini(folder / "Ostrel.ini");
        if (c.iniValue)
            ini.WriteString(UpdateSection, "SILENT", c.iniValue);
        // A second key in the same section, to show that consuming the switch removes SILENT
        // alone.
        ini.WriteString(UpdateSection, "PROGRAM", "1");
        if (CommandLineAsksSilent(c.arguments))
            NoteSilentRequest(ini);
        EXPECT_EQ(ConsumeSilentSwitch(ini) == 1, c.silent) << ::testing::PrintToString(c.arguments);
        EXPECT_FALSE(ini.ValueExists(UpdateSection, "SILENT"));
        EXPECT_TRUE(ini.ValueExists(UpdateSection, "PROGRAM"));
    }
}

TEST(StartOptions, ThePasswordIsASettingWithTheOldDefault)
{
    TempFolder folder;
    SwToolkit::TIniFile ini(folder / "Ostrel.ini");
    EXPECT_EQ(DatabasePassword(ini), "morva");
    ini.WriteString(UpdateSection, "DatabasePassword", "other");
    EXPECT_EQ(DatabasePassword(ini), "other");
}

TEST(StartOptions, WhereASilentRunFindsTheOldDatabase)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;   // below the base folder
        int program;
        const char* browsed;              // what the user picks; null: cancel
        const char* expected;             // below the base folder; null: the run ends
        int edition;
    };
    // Program 1 looks in the base folder before Data; program 2 looks for its team file in Data
    // alone. The edition follows the file and not the program: program 1 with a browsed k7team.vdb
    // gives edition 2. A picked file with another name is refused even though it exists.
    const Case cases[] = {
        {"in the base", {"K7.VDB", "Data/K7.VDB"}, 1, nullptr, "K7.VDB", 1},
        {"lower case in Data", {"data/k7.vdb"}, 1, nullptr, "data/k7.vdb", 1},
        {"team only in Data", {"K7TEAM.VDB", "Data/K7TEAM.VDB"}, 2, nullptr, "Data/K7TEAM.VDB", 2},
        {"team in the base is not looked for", {"K7TEAM.VDB"}, 2, nullptr, nullptr, 0},
        {"browsed to another name", {}, 1, "backup.vdb", nullptr, 0},
        {"browsed to a team file under Team", {"Team/k7.vdb", "Other/k7team.vdb"}, 1, "Other/k7team.vdb",
         "Other/k7team.vdb", 2},
        {"browsed to k7.vdb under Team", {}, 1, "Team/k7.vdb", "Team/k7.vdb", 1},
        {"browsed, cancelled", {}, 1, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const auto& file : c.files)
            Touch(folder / file);
        if (c.browsed)
            Touch(folder / c.browsed);
        int asked = 0;
        auto browse = [&](const std::string&, int) -> std::optional<std::string> {
            ++asked;
            return c.browsed ? std::optional<std::string>((folder / c.browsed).string()) : std::nullopt;
        };
        const auto found = ResolveSilentSource(c.program, folder.Path(), browse);
        if (!c.expected) {
            EXPECT_FALSE(found) << c.name;
            // There is no result to look into, so the checks below are left out.
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->source, folder / c.expected) << c.name;
        EXPECT_EQ(found->edition, c.edition) << c.name;
    }
}

TEST(StartOptions, TheOldIniFileIsSoughtAboveTheDataFolderInOrder)
{
    struct Case {
        std::vector<std::string> present;
        const char* expected;   // null: the source's folder
    };
    // The first name present wins, in the order of the first case. An ini file inside Data itself
    // is not found.
    const Case cases[] = {
        {{"Vaskel_Trevalo.ini", "Korvelin.ini", "Vaskel_Corvane.ini"}, "Vaskel_Trevalo.ini"},
        {{"Korvelin.ini", "Vaskel_Corvane.ini"}, "Korvelin.ini"},
        {{"Vaskel_Corvane.ini"}, "Vaskel_Corvane.ini"},
        {{"Data/Vaskel_Trevalo.ini"}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const auto old = folder / "Old";
        Touch(old / "Data" / "k7.vdb");
        for (const auto& name : c.present)
            Touch(old / name);
        const std::string found = FindOldIni((old / "Data" / "k7.vdb").string());
        // When no ini file is found the result is the database's folder, not an empty text.
        EXPECT_EQ(found, c.expected ? (old / c.expected).string() : (old / "Data").string());
    }
    // Without a Data folder the ini file beside the database is found.
    TempFolder folder;
    Touch(folder / "k7.vdb");
    Touch(folder / "Korvelin.ini");
    EXPECT_EQ(FindOldIni((folder / "k7.vdb").string()), (folder / "Korvelin.ini").string());
}

} // namespace
} // namespace Vaskel::Converter
