// Recorded logs of a small old database converted by a silent run: rows,
// files as the main program reads them, and a second run that adds nothing.
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"
#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using TestKit::StepLines;
using Row = std::vector<Db::Variant>;
using V = Db::Variant;

// Tells whether a log file has an entry at all, which the fields of a loaded log cannot show: a
// missing entry and an empty one both read as an empty list. The name is compared with the part of
// the key after its first space; a key without a space is compared whole, because npos + 1 is 0.
bool HasEntry(const std::filesystem::path& file, const std::string& name)
{
    Storage::LogFile log(file.string());
    log.Load();
    for (const auto& entry : log.Entries())
        if (entry.key.substr(entry.key.find(' ') + 1) == name)
            return true;
    return false;
}

// An old database with one log for each case of interest, and a converter ready to run on it.
// Tests may still change the old database or the converter's settings before they call
// RunConversion.
class LogsPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        const V null;
        // Rows 60 to 64 are the logs and differ on purpose: 60 has everything, 61 names an
        // activity that does not exist (999), 62 has next to nothing, 63 has a beat file with a
        // bad line, and 64 belongs to profile 2, which is skipped. Row 70 is a lap, tied to log 60
        // by its PARENT.
        c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM1",
                         "DISTANCE", "I_CUSTOM8", "D_CUSTOM25", "I_CUSTOM28", "I_CUSTOM29", "I_CUSTOM30",
                         "I_CUSTOM31", "AVGSPEED", "I_CUSTOM23", "I_CUSTOM36", "T_CUSTOM1", "NOTES", "ALTITUDE",
                         "D_CUSTOM3", "I_CUSTOM3"},
                        {
                            Row{1, "Anna", 0, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null},
                            Row{2, "Skipped", 0, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null},
                            Row{40, "Folder", 3, 1, 1, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null},
                            Row{50, "Running", 52, null, 1, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null},
                            Row{60, "Run", 59, 40, 1, 50, 38139.5, 3600.0, 10000.4, 140, 30.0, 20, 40, 60, 80, 10.00004, 1970, 7, "ibi\\60.txt", null, null, null, null},
                            Row{61, "No samples kept", 95, 1, 1, 999, 38140.5, 1800.0, 5000.0, 130, 0.0, 0, 0, 0, 0, 8.0, 0, 4, "../outside.txt", null, null, null, null},
                            Row{62, "Bare", 59, 1, 1, 50, 38141.5, 600.0, 0.0, 0, 0.0, 0, 0, 0, 0, 0.0, 0, 0, "", null, null, null, null},
                            Row{63, "Bad beats", 59, 1, 1, 50, 38142.5, 600.0, 0.0, 0, 0.0, 0, 0, 0, 0, 0.0, 0, 0, "bad.txt", null, null, null, null},
                            Row{64, "Not mine", 59, 2, 2, null, 38143.5, 600.0, 0.0, 0, 0.0, 0, 0, 0, 0, 0.0, 0, 0, "", null, null, null, null},
                            Row{70, "lap row", 85, 60, 1, null, null, 65.5, 400.0, null, null, null, null, null, null, null, null, null, null, "Lap 1", 12, 65.5, 150},
                        }});
        // The samples of log 60 are stored out of time order and mixed with a row of type 7, so
        // the converter has to sort by SAMPLETIME and pick type 8. Log 61 gets a sample too, to
        // show that a log of type 95 does not take it over.
        c.old.AddTrackPoints({{"LOGID", "TYPE", "SAMPLETIME", "I_CUSTOM1", "LATITUDE", "FOM"},
                              {Row{60, 8, 2.0, 121, 20.5, 30}, Row{60, 8, 1.0, 120, 10.5, 29.6}, Row{60, 7, 0.5, 99, 0.0, 0},
                               Row{61, 8, 1.0, 99, 0.0, 0}}});
        // Beat files are named relative to the old Data folder, with backslashes as in
        // 'ibi\60.txt'. The file outside.txt really exists one level up, so leaving it out cannot
        // be put down to a missing file.
        const auto oldData = c.folder / "Old" / "Data";
        std::filesystem::create_directories(oldData / "ibi");
        std::ofstream(oldData / "ibi" / "60.txt") << "800\n\n790\n800\n";
        std::ofstream(c.folder / "Old" / "outside.txt") << "900\n";
        std::ofstream(oldData / "bad.txt") << "800\nx\n";
        main.m_skippedUsers = {2};
    }

    // Uses a connection of its own and closes it before the converter opens the same file, so call
    // it before RunConversion.
    void ChangeOldDatabase(const std::string& sql)
    {
        Db::TADOConnection old;
        old.SetDatabaseFile(c.old.File());
        old.Open();
        old.Execute(sql);
        old.Close();
    }

    // Must be declared before main, whose initializer asks it for the program folder; members are
    // built in the order of their declaration.
    ConverterFolder c;
    TOstrelMain main{c.Program()};
};

// A log whose samples cannot be read is not converted without them: the
// query that failed stops the passes at that log, which is taken back;
// the logs before it stay.
TEST_F(LogsPass, ALogWhoseSamplesCannotBeReadStopsThePassesThere)
{
    // Log 62 gets a sample because the computed column below fails only for rows with LOGID 62:
    // without one, nothing would fail. SQLite works such a column out when a row is read, so the
    // logs before 62 still convert.
    c.old.AddTrackPoints({{"LOGID", "TYPE", "SAMPLETIME", "I_CUSTOM1", "LATITUDE", "FOM"}, {Row{62, 8, 1.0, 100, 0.0, 0}}});
    ChangeOldDatabase("ALTER TABLE TRACKPOINTS ADD COLUMN UNREADABLE AS "
                      "(CASE WHEN LOGID=62 THEN json_extract('not json', '$') END)");
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    EXPECT_NE(main.Stopped().find("malformed JSON"), std::string::npos) << main.Stopped();
    EXPECT_EQ(main.Summary().find("complete"), std::string::npos) << main.Summary();
    // Run comes before the failure and stays. Bare is the log whose samples failed, so it is taken
    // back, and Bad beats comes after it and is not reached.
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Name='Run'"), 1);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Name='Bare'"), 0);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Name='Bad beats'"), 0);
    const std::string log = c.StepLog();
    EXPECT_NE(log.find("FAILED: Read source dataset: " + main.Stopped()), std::string::npos) << log;
    // The passes end at the failure: the next step must not even have been announced.
    EXPECT_EQ(log.find("[8.] Read manual logs"), std::string::npos) << log;
}

// Follows each log from its old row to its Item row, its Log row and its .dat file. The new IDs
// run on from the profile and the folder, and the file is named after the ID: old log 60 becomes
// item 3 and Log3.dat.
TEST_F(LogsPass, RowsAndFilesOfEveryKindOfLog)
{
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    // Anna 1, Folder 2, logs 3..6.
    EXPECT_EQ(Rows(c, "SELECT ID, Name, Type, ParentId, OwnerId, Date FROM Item WHERE Type IN (3, 6) ORDER BY ID"),
              (std::vector<Row>{{3, "Run", 3, 2, 1, 38139.5},
                                {4, "No samples kept", 6, 1, 1, 38140.5},
                                {5, "Bare", 3, 1, 1, 38141.5},
                                {6, "Bad beats", 3, 1, 1, 38142.5}}));
    const auto logs = Rows(c, "SELECT ID, ActivityId, Distance, AvgHR, TrainingEffect, PeakEpoc, AvgSpeed, LogAge,"
                              " LogFeeling, IbiFile, AthleteId, Duration FROM Log ORDER BY ID");
    ASSERT_EQ(logs.size(), 4u);
    // The values converted on the way: distance 10000.4 becomes 10000, speed 10.00004 becomes
    // 10.0, birth year 1970 with a start in 2004 gives age 34, and peak 30 between the levels 20
    // and 40 gives effect 2.5.
    EXPECT_EQ(logs[0], (Row{3, 1, 10000, 140, 2.5, 30.0, 10.0, 34, 7, "Log3.dat", 1, 3600.0}));
    // Activity 999 has no row in the old database, so the log is kept with -1 in place of an
    // activity.
    EXPECT_EQ(logs[1][1], V(-1));
    EXPECT_EQ(logs[1][4], V(5.0));   // all levels 0: the top band

    const auto data = c.Program() / "Data";
    {
        Training::TrainingLog run((data / "Log3.dat").string());
        auto& f = run.GetFields();
        EXPECT_EQ(f.LogType.Get(), 3);
        EXPECT_EQ(f.LogFileName.Get(), "Log3.dat");
        // The file and the row differ here: the row keeps the old feeling 7, while the file gets
        // 2, as FileFeeling gives it.
        EXPECT_EQ(f.Feeling.Get(), 2);
        EXPECT_EQ(f.LogNxAge.Get(), 34);
        EXPECT_EQ(f.ActivityName.Get(), "Running");
        EXPECT_EQ(f.AthleteName.Get(), "Anna");
        // In order of time, 1.0 s before 2.0 s, and without the 99 of the type 7 row.
        EXPECT_EQ(f.HrSamples.Get(), (std::vector<int>{120, 121}));
        EXPECT_EQ(f.DistanceSamples.Get(), (std::vector<double>{10.5, 20.5}));
        // Both are whole numbers in the file: 29.6 is rounded to 30.
        EXPECT_EQ(f.RespirationSamples.Get(), (std::vector<int>{30, 30}));
        // The blank line in 60.txt gives no interval, not a zero.
        EXPECT_EQ(f.IbiSamples.Get(), (std::vector<double>{800, 790, 800}));
        EXPECT_FALSE(f.CorrectedSamples.Get().empty());
        ASSERT_EQ(f.Laps.Get().size(), 1u);
        EXPECT_STREQ(f.Laps.Get()[0].Name, "Lap 1");
        EXPECT_EQ(f.Laps.Get()[0].Altitude, 12);
        EXPECT_EQ(f.Laps.Get()[0].HR, 150);
        // No row from SetUp holds a zone, so this value does not come from the old log.
        EXPECT_EQ(f.LogPersonalHrZone1.Get(), 100);
    }
    {
        Training::TrainingLog kept((data / "Log4.dat").string());
        EXPECT_EQ(kept.GetFields().LogType.Get(), 6);
        EXPECT_EQ(kept.GetFields().Feeling.Get(), 4);
        EXPECT_EQ(kept.GetFields().ActivityId.Get(), -1);
        EXPECT_EQ(kept.GetFields().ActivityName.Get(), "");
    }
    // Log4.dat, from the log of type 95, must lack these entries altogether, while Log5.dat, from
    // a log of type 59 without samples or laps, must have them, even though they are empty.
    for (const char* name : {"HRSAMPLES", "SPEEDSAMPLES", "LAPS", "IBISAMPLES"})
        EXPECT_FALSE(HasEntry(data / "Log4.dat", name)) << name;
    for (const char* name : {"HRSAMPLES", "SPEEDSAMPLES", "LAPS"})
        EXPECT_TRUE(HasEntry(data / "Log5.dat", name)) << name;
    {
        Training::TrainingLog bare((data / "Log5.dat").string());
        EXPECT_TRUE(bare.GetFields().HrSamples.Get().empty());
        EXPECT_TRUE(bare.GetFields().Laps.Get().empty());
    }
    // One bad line drops the whole list: the 800 read before it is not written either.
    EXPECT_FALSE(HasEntry(data / "Log6.dat", "IBISAMPLES"));

    const auto lines = StepLines(c.StepLog());
    // A beat file that cannot be used costs the log its intervals, not its conversion; the step
    // log names the item, the file as the old row gives it, and the reason.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "   ITEMID 61: beat intervals of '../outside.txt' left out: the file lies outside the old "
                        "database's folder"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "   ITEMID 63: beat intervals of 'bad.txt' left out: line 2 is not a whole number"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   -> succeed:5/5"), lines.end());
}

// Runs a second converter with the settings made by hand: old profile 1, folder 40 and activity 50
// are paired with the IDs the first run gave them. The activity and the athlete are part of what
// makes two logs the same, so the pairs let the old logs be recognized.
TEST_F(LogsPass, ASecondRunWithDuplicatesRefusedAddsNoLogs)
{
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    const int items = Rows(c, "SELECT count(*) FROM Item WHERE Type IN (3, 6)")[0][0].AsInteger();
    TOstrelMain again(c.Program());
    again.m_skippedUsers = {2};
    again.m_noDuplicates = true;
    again.m_profilePairs = {{1, 1}};
    again.m_folderPairs = {{40, 2}};
    again.m_activityPairs = {{50, 1}};
    ASSERT_EQ(again.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(Rows(c, "SELECT count(*) FROM Item WHERE Type IN (3, 6)")[0][0].AsInteger(), items);
    EXPECT_EQ(Rows(c, "SELECT count(*) FROM Log")[0][0].AsInteger(), items);
    // The first run used the IDs 3 to 6 for its logs, so 7 would be the file of the next one
    // added.
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Data" / "Log7.dat"));
}

// The file name k7team.vdb makes the fixture write PROGRAM=2 to the ini file, which the run takes
// over as its edition.
TEST(LogsPassTeamEdition, TheAthleteOfALogIsNamedByItsRow)
{
    ConverterFolder c({}, "k7team.vdb");
    const V null;
    // I_CUSTOM37 names the athlete in two ways. Log 60 points at row 30, whose I_CUSTOM1 leads on
    // to Eva (20); log 61 points straight at profile 2. Log 62 points at 99, which does not exist,
    // and gets athlete 0.
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM1", "I_CUSTOM37", "STARTTIME"},
                    {Row{1, "Coach", 91, null, 0, null, null, null}, Row{2, "Second", 0, null, 0, null, null, null},
                     Row{20, "Eva", 93, null, 1, null, null, null}, Row{30, "p", 94, 1, 1, 20, null, null},
                     Row{60, "Eva's run", 95, 1, 1, null, 30, 38139.5},
                     Row{61, "Second's run", 95, 1, 1, null, 2, 38140.5},
                     Row{62, "Nobody's run", 95, 1, 1, null, 99, 38141.5}}});
    TOstrelMain main(c.Program());
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(main.m_edition, 2);
    // Coach 1, Second 2, Eva 3; the logs 4 to 6.
    EXPECT_EQ(Rows(c, "SELECT ID, AthleteId FROM Log ORDER BY ID"),
              (std::vector<Row>{{4, 3}, {5, 2}, {6, 0}}));
}

// Puts two logs and a plan straight into the destination and asks the checks about keys that
// differ from them in one respect at a time. No conversion is run; the target database just has to
// be open.
TEST(DuplicateChecks, WhichFieldsMakeALogOrAPlanTheSame)
{
    ConverterFolder c;
    {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(c.Destination());
        connection.Open();
        // The two logs share all values but name and type, so the cases below can tell whether the
        // name counts for type 3 and for type 5.
        connection.Execute("INSERT INTO Item (ID, Name, Type, Date) VALUES (1, 'Run', 3, 38139.5), (2, 'O''Brien', 5, 38139.5)");
        connection.Execute("INSERT INTO Log (ID, ActivityId, AthleteId, Duration, Distance, AvgHR) VALUES"
                           " (1, 4, 7, 3600.5, 10000, 140), (2, 4, 7, 3600.5, 10000, 140)");
        connection.Execute("INSERT INTO Plan (Date, name, athleteId, coachId, Distance, TotalDuration) VALUES"
                           " (38139.5, 'Intervals', 7, 3, 5000.0, 3600.0)");
    }
    TOstrelMain main(c.Program());
    ASSERT_TRUE(main.m_targetDb.OpenDataBase(c.Destination().string(), "morva"));
    // Dates are counted in days, so a second is 1/86400 of one.
    const double second = 1.0 / 86400;
    struct Case {
        const char* what;
        TOstrelMain::IDLog key;
        bool duplicate;
    };
    // The name counts for the manual type 5 but not for type 3. The last case also shows that the
    // type counts: a log named Run with the same values exists, but as type 3. Starts 0.4 s apart
    // are the same, a full second apart they are not. Distance 10000.4 matches because the table
    // holds it as 10000.
    const Case cases[] = {
        {"same", {"Other name", 3600.5, 38139.5, 4, 3, 7, 140, 10000.0}, true},
        {"0.4 s later", {"Run", 3600.5, 38139.5 + 0.4 * second, 4, 3, 7, 140, 10000.0}, true},
        {"a second later", {"Run", 3600.5, 38139.5 + second, 4, 3, 7, 140, 10000.0}, false},
        {"other average", {"Run", 3600.5, 38139.5, 4, 3, 7, 141, 10000.0}, false},
        {"other athlete", {"Run", 3600.5, 38139.5, 4, 3, 8, 140, 10000.0}, false},
        {"distance as written", {"Run", 3600.5, 38139.5, 4, 3, 7, 140, 10000.4}, true},
        {"manual, same name", {"O'Brien", 3600.5, 38139.5, 4, 5, 7, 140, 10000.0}, true},
        {"manual, other name", {"Run", 3600.5, 38139.5, 4, 5, 7, 140, 10000.0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(main.IsDuplicateLog(c.key), c.duplicate) << c.what;

    EXPECT_TRUE(main.IsDuplicatePlan({38139.5, "Intervals", 7, 3, 5000.0, 3600.0}));
    // One second more in the duration is enough to make it another plan.
    EXPECT_FALSE(main.IsDuplicatePlan({38139.5, "Intervals", 7, 3, 5000.0, 3601.0}));
    EXPECT_FALSE(main.IsDuplicatePlan({38139.5, "Other", 7, 3, 5000.0, 3600.0}));
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

// Unlike the test with pairs set by hand, both converters here run with no settings at all, so a
// silent run has to find the existing rows and refuse duplicates by itself. The converter of the
// fixture is not used.
TEST_F(LogsPass, TwoSilentRunsOnOneFolderGiveTheRowsOfOne)
{
    const auto counts = [this] {
        std::vector<int> rows;
        for (const char* table : {"Item", "Athlete", "Coach", "Activity", "Log", "Plan", "PlanTemplate"})
            rows.push_back(c.Count(std::string("SELECT count(*) FROM ") + table));
        return rows;
    };
    const auto files = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(c.Program() / "Data"))
            count += entry.path().extension() == ".dat";
        return count;
    };
    TOstrelMain first(c.Program());
    ASSERT_EQ(first.RunConversion(true), TOstrelMain::TRunResult::Completed);
    const auto once = counts();
    const int filesOnce = files();
    // Index 4 is the Log table. Without a log from the first run, equal counts would prove
    // nothing.
    ASSERT_GT(once[4], 0);
    TOstrelMain second(c.Program());
    ASSERT_EQ(second.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(counts(), once);
    EXPECT_EQ(files(), filesOnce);
}

// By its name the path lies inside the old Data folder; only following the link shows that it ends
// in Elsewhere, next to Old. The file holds good intervals, so its place is the one reason to
// leave it out.
TEST_F(LogsPass, BeatFilesBehindALinkedFolderThatLeadsOutsideAreLeftOut)
{
    const auto oldData = c.folder / "Old" / "Data";
    std::filesystem::create_directories(c.folder / "Elsewhere");
    std::ofstream(c.folder / "Elsewhere" / "62.txt") << "700\n710\n";
    std::filesystem::create_directory_symlink(c.folder / "Elsewhere", oldData / "linked");
    ChangeOldDatabase("UPDATE ITEMS SET T_CUSTOM1 = 'linked\\62.txt' WHERE ITEMID = 62");
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    const auto lines = StepLines(c.StepLog());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "   ITEMID 62: beat intervals of 'linked\\62.txt' left out: the file lies outside the old "
                        "database's folder"),
              lines.end())
        << c.StepLog();
}


TEST_F(LogsPass, AnOldDatabaseThatLostItsSampleTableIsRefusedAsDamaged)
{
    // The list of tables without the row of the samples: every old
    // database has them, so this one is damaged, not one without samples.
    ChangeOldDatabase("ALTER TABLE TRACKPOINTS RENAME TO TRACKPOINTS_GONE");
    // Taken after the fixture has made the diary's database and before the run, to show at the end
    // that a refused run changes no byte of it.
    const std::string before = TestKit::FileBytes(c.Destination());
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    const std::string sentence = "The old database " + c.old.File().string() +
                                 " is damaged: its list of tables lacks TRACKPOINTS, which every database of the "
                                 "previous version has. Choose another copy of the old program's database, such as "
                                 "a backup.";
    // The whole step log is compared: between start and end there is just the failure, so the
    // refusal comes before any step is announced.
    EXPECT_EQ(StepLines(c.StepLog()), (std::vector<std::string>{"start", "FAILED: " + sentence, "end"}));
    EXPECT_EQ(main.Summary(), "The conversion failed: " + sentence + " The diary's database was left as it was.");
    EXPECT_EQ(TestKit::FileBytes(c.Destination()), before);
}

} // namespace
} // namespace Vaskel::Converter
