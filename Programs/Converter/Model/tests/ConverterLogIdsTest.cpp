// The IDs a silent run gives the logs it converts: those the diary itself
// would give, past files in the way and past the IDs that notes of killed
// diary runs name, so that the diary's next start keeps every converted log;
// and the files a failed run takes back: its own, nothing else.
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"
#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include "Data/LogFileNote.h"
#include "Data/PendingLogFiles.h"
#include "Data/TrainingLog.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using Training::TPendingLogFiles;
using Row = std::vector<Db::Variant>;

// Anna (Item 1 of the empty diary) with a recorded log without samples, one
// with samples and a manual log, converted in that order.
void AddAnnasLogs(ConverterFolder& c)
{
    const Db::Variant null;
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "STARTTIME", "D_CUSTOM1", "I_CUSTOM8", "DISTANCE"},
                    {Row{1, "Anna", 0, null, 0, null, null, null, null},
                     Row{61, "Morning run", 95, 1, 1, 38139.25, 1800.0, 141, 5000.0},
                     Row{62, "Intervals", 59, 1, 1, 38140.25, 1200.0, 150, 4000.0},
                     Row{63, "Swim", 84, 1, 1, 38141.25, 2400.0, 120, 1500.0}}});
    c.old.AddTrackPoints({{"LOGID", "TYPE", "SAMPLETIME", "I_CUSTOM1"}, {Row{62, 8, 1.0, 130}, Row{62, 8, 2.0, 135}}});
}

// A diary run that began a new log and was killed before finishing it, as
// the diary's change of a new log notes it: its note names the log's ID as
// unfinished, and its process has ended. Forked before anything else of the
// test runs.
pid_t KilledDiaryChange(const std::filesystem::path& data, int logId)
{
    Testing::ChildProcess child = Testing::ChildProcess::Run([&] {
        // Never destroyed: the process ends with its note in place.
        auto* note = new TPendingLogFiles(TPendingLogFiles::NoteOfChange(data, ::getpid(), "newlog1"));
        note->NoteUnfinished(data / ("Log" + std::to_string(logId) + ".dat"));
        ::raise(SIGKILL);
        return 1;
    });
    const pid_t id = child.pid();
    const std::optional<int> status = child.Wait();
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL ? id : -1;
}

TEST(ConverterLogIds, FilesInTheWayAndIdsOfANoteOfAKilledDiaryRunArePassedOver)
{
    ConverterFolder c;
    const auto data = c.Program() / "Data";
    // The diary's next IDs would be 2, 3 and 4: a file and a folder that no
    // log holds lie at 2 and 3, and a killed run of the diary noted 4 as its
    // unfinished log.
    const pid_t killed = KilledDiaryChange(data, 4);
    ASSERT_GT(killed, 0);
    const auto note = TPendingLogFiles::NoteOfChange(data, killed, "newlog1");
    ASSERT_TRUE(std::filesystem::exists(note));
    std::ofstream(data / "Log2.dat", std::ios::binary) << "a user's own file";
    std::filesystem::create_directories(data / "Log3.dat");
    std::ofstream(data / "Log3.dat" / "kept.txt", std::ios::binary) << "another program's file";
    AddAnnasLogs(c);

    TOstrelMain main(c.Program());
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed) << c.StepLog();
    EXPECT_EQ(TestKit::FileBytes(data / "Log2.dat"), "a user's own file");
    EXPECT_EQ(TestKit::FileBytes(data / "Log3.dat" / "kept.txt"), "another program's file");
    // 5, 6 and 7, in the order converted; the row, its file and the file's
    // own record of both agree.
    const std::vector<Row> logs{{5, "Morning run", 6, "Log5.dat"}, {6, "Intervals", 3, "Log6.dat"},
                                {7, "Swim", 5, "Log7.dat"}};
    EXPECT_EQ(Rows(c, "SELECT Item.ID, Item.Name, Item.Type, Log.IbiFile FROM Item JOIN Log ON Log.ID = Item.ID"
                      " ORDER BY Item.ID"),
              logs);
    EXPECT_EQ(Rows(c, "SELECT seq FROM sqlite_sequence WHERE name = 'Item'"), (std::vector<Row>{{7}}));
    for (const Row& log : logs) {
        const auto file = data / log[3].AsString();
        Training::TrainingLog read(file.string());
        EXPECT_EQ(read.GetFields().LogId.Get(), log[0].AsInteger()) << file;
        EXPECT_EQ(read.GetFields().LogFileName.Get(), log[3].AsString()) << file;
    }
    EXPECT_EQ(Training::TrainingLog((data / "Log6.dat").string()).GetFields().HrSamples.Get(),
              (std::vector<int>{130, 135}));

    // The diary's next start takes the note up and keeps every converted log.
    {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(c.Destination());
        connection.Open();
        EXPECT_EQ(Training::RemoveUnheldLogFiles(connection, data), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(note));
    EXPECT_EQ(Rows(c, "SELECT Item.ID, Item.Name, Item.Type, Log.IbiFile FROM Item JOIN Log ON Log.ID = Item.ID"
                      " ORDER BY Item.ID"),
              logs);
    for (const Row& log : logs)
        EXPECT_TRUE(std::filesystem::exists(data / log[3].AsString())) << log[3].AsString();
    EXPECT_EQ(TestKit::FileBytes(data / "Log2.dat"), "a user's own file");
    EXPECT_EQ(TestKit::FileBytes(data / "Log3.dat" / "kept.txt"), "another program's file");
}

// Claims a file that came at a log's name after its ID was given, then
// converts, then fails in the last pass.
class LateFileThenFailure : public TOstrelMain {
public:
    using TOstrelMain::TOstrelMain;
    int ConvertTeams() override
    {
        const std::filesystem::path late = LogFilePath(40);
        std::ofstream(late, std::ios::binary) << "came meanwhile";
        try {
            ClaimLogFile(late);
        } catch (const std::runtime_error& error) {
            refused = error.what();
        }
        return TOstrelMain::ConvertTeams();
    }
    int ConvertPlans() override { throw std::runtime_error("disk full"); }

    std::string refused;
};

TEST(ConverterLogIds, AFailedRunTakesBackItsOwnFilesAndNothingElse)
{
    ConverterFolder c;
    const auto data = c.Program() / "Data";
    std::ofstream(data / "Log2.dat", std::ios::binary) << "a user's own file";
    AddAnnasLogs(c);
    const std::string diary = TestKit::FileBytes(c.Destination());
    auto names = TestKit::Names(data);

    LateFileThenFailure main(c.Program());
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    EXPECT_EQ(main.refused,
              "a file Log40.dat came into the diary's folder while the log was converted; it was left as it is");
    EXPECT_EQ(main.Failure(), "disk full");
    // The logs were written (3, 4 and 5) before the run failed; only they went.
    EXPECT_NE(c.StepLog().find("[8.] Read manual logs\n   -> succeed:1/1"), std::string::npos) << c.StepLog();
    names.insert("Log40.dat");
    EXPECT_EQ(TestKit::Names(data), names);
    EXPECT_EQ(TestKit::FileBytes(data / "Log2.dat"), "a user's own file");
    EXPECT_EQ(TestKit::FileBytes(data / "Log40.dat"), "came meanwhile");
    EXPECT_TRUE(TestKit::FileBytes(c.Destination()) == diary) << "the diary changed";
}

// The run's note of the files it makes is made where nothing is: a link at
// its name, which the cleanup of an earlier run's note leaves alone, is never
// written through, and the run ends before it writes anything.
TEST(ConverterLogIds, TheRunsNoteIsNeverWrittenThroughALink)
{
    ConverterFolder c;
    const auto data = c.Program() / "Data";
    std::ofstream(c.folder / "diary.txt", std::ios::binary) << "the user's own lines\n";
    std::filesystem::create_symlink(c.folder / "diary.txt", TPendingLogFiles::ConverterNote(data));
    AddAnnasLogs(c);
    const std::string diary = TestKit::FileBytes(c.Destination());
    const auto names = TestKit::Names(data);

    TOstrelMain main(c.Program());
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    EXPECT_EQ(TestKit::FileBytes(c.folder / "diary.txt"), "the user's own lines\n");
    EXPECT_TRUE(std::filesystem::is_symlink(TPendingLogFiles::ConverterNote(data)));
    EXPECT_EQ(TestKit::Names(data), names);
    EXPECT_TRUE(TestKit::FileBytes(c.Destination()) == diary) << "the diary changed";
    EXPECT_NE(main.Summary().find("the conversion did not start"), std::string::npos) << main.Summary();
}

} // namespace
} // namespace Vaskel::Converter
