#include "Data/PendingLogFiles.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vaskel::Converter {
namespace {

using Training::TPendingLogFiles;

TEST(ConverterNote, AKilledRunsFilesGoUnlessTheDestinationHoldsTheirLog)
{
    TestKit::TempFolder folder;
    const auto data = folder / "Data";
    std::filesystem::create_directories(data);
    for (const char* name : {"Log5.dat", "Log6.dat", "Log7.dat", "notes.txt"})
        std::ofstream(data / name) << "x";
    std::ofstream(folder / "Log8.dat") << "outside";
    {
        TPendingLogFiles journal(TPendingLogFiles::ConverterNote(data));
        journal.Note(data / "Log5.dat");
        journal.Note(data / "Log6.dat");
        // The process ends here without Discard, as under kill -9.
    }
    // Names a damaged note might hold: never followed out of the folder.
    std::ofstream(TPendingLogFiles::ConverterNote(data), std::ios::app) << "notes.txt\n../Log8.dat\nLog-1.dat\nLog9x.dat\n";
    ASSERT_TRUE(std::filesystem::exists(TPendingLogFiles::ConverterNote(data)));

    // Log 6 is the destination's: a later run of the diary wrote it.
    EXPECT_EQ(TPendingLogFiles::RemoveUnheld(TPendingLogFiles::ConverterNote(data), [](int id) { return id == 6; }), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "Log5.dat"));
    for (const auto& kept : {data / "Log6.dat", data / "Log7.dat", data / "notes.txt", folder / "Log8.dat"})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    EXPECT_FALSE(std::filesystem::exists(TPendingLogFiles::ConverterNote(data)));
    // Nothing noted: nothing to do.
    EXPECT_EQ(TPendingLogFiles::RemoveUnheld(TPendingLogFiles::ConverterNote(data), [](int) { return false; }), 0);
}

TEST(ConverterNote, AFinishedRunLeavesNoNote)
{
    TestKit::TempFolder folder;
    TPendingLogFiles journal(TPendingLogFiles::ConverterNote(folder.Path()));
    journal.Note(folder / "Log1.dat");
    journal.Discard();
    EXPECT_FALSE(std::filesystem::exists(TPendingLogFiles::ConverterNote(folder.Path())));
}

} // namespace
} // namespace Vaskel::Converter
