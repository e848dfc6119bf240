#include "Programs/Converter/Model/LogFileJournal.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vaskel::Converter {
namespace {

TEST(LogFileJournal, AKilledRunsFilesGoUnlessTheDestinationHoldsTheirLog)
{
    TestKit::TempFolder folder;
    const auto data = folder / "Data";
    std::filesystem::create_directories(data);
    for (const char* name : {"Log5.dat", "Log6.dat", "Log7.dat", "notes.txt"})
        std::ofstream(data / name) << "x";
    std::ofstream(folder / "Log8.dat") << "outside";
    {
        TLogFileJournal journal(data);
        journal.Note(data / "Log5.dat");
        journal.Note(data / "Log6.dat");
        // The process ends here without Finish, as under kill -9.
    }
    // Names a damaged note might hold: never followed out of the folder.
    std::ofstream(TLogFileJournal::FileIn(data), std::ios::app) << "notes.txt\n../Log8.dat\nLog-1.dat\nLog9x.dat\n";
    ASSERT_TRUE(std::filesystem::exists(TLogFileJournal::FileIn(data)));

    // Log 6 is the destination's: a later run of the diary wrote it.
    EXPECT_EQ(TLogFileJournal::CleanUp(data, [](int id) { return id == 6; }), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "Log5.dat"));
    for (const auto& kept : {data / "Log6.dat", data / "Log7.dat", data / "notes.txt", folder / "Log8.dat"})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    EXPECT_FALSE(std::filesystem::exists(TLogFileJournal::FileIn(data)));
    // Nothing noted: nothing to do.
    EXPECT_EQ(TLogFileJournal::CleanUp(data, [](int) { return false; }), 0);
}

TEST(LogFileJournal, AFinishedRunLeavesNoNote)
{
    TestKit::TempFolder folder;
    TLogFileJournal journal(folder.Path());
    journal.Note(folder / "Log1.dat");
    journal.Finish();
    EXPECT_FALSE(std::filesystem::exists(TLogFileJournal::FileIn(folder.Path())));
}

} // namespace
} // namespace Vaskel::Converter
