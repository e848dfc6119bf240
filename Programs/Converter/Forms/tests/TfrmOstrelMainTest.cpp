/*
 * Checks the converter at three depths: the wait window by itself, the main form run within the
 * test process, and the built program started as a child process. The child runs prepare a
 * ConverterFolder, put the executable and its settings into it, and wait for the process to end
 * before they read what it left. They then judge it by exit code, step log and files, because
 * nothing of its memory can be seen. The refusal tests also compare the destination database byte
 * for byte with a copy read before the run.
 */
#include "Programs/Converter/Forms/TfrmOstrelMain.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"
#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include "Common/OS/Process.h"
#include "Data/LogFileNote.h"
#include "Programs/Converter/Database/CopyFolders.h"
#include "testing/TestSupport/SharedTestData.h"
#include "BuildPaths.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>
#include <tuple>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using TestKit::StepLines;

TEST(TfrmWait, StaysOnTopAndShowsTheProcessText)
{
    TfrmWait wait;
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    // Three dots here and four in the caption below: the constructor takes them from two texts,
    // FormCaption and WaitCaption, so changing one does not change the other.
    EXPECT_EQ(wait.windowTitle(), "Converting old database to new...");
    EXPECT_EQ(wait.lblCaption->text(), "Converting old database to new....");
    wait.show();
    // The window must be visible by now, or KeepAlive would process no events. The leading space
    // of the text has to survive on its way to the label.
    wait.ShowProcess(" - Teams 3/12");
    EXPECT_EQ(wait.lblProcess->text(), " - Teams 3/12");
    // The constructor sets 308 as the minimum width, and a long title or a style may make the
    // window wider, hence no test for equality.
    EXPECT_GE(wait.width(), 308);
}

TEST(TfrmOstrelMain, TwoSilentRunsThroughTheFormGiveTheRowsOfOne)
{
    using Row = std::vector<Db::Variant>;
    // A default-constructed variant stands for a column without a value in the rows below.
    const Db::Variant null;
    ConverterFolder c;
    // Log 60 lies in the folder 40, which belongs to Anna (1), while log 61 lies directly under
    // Ben (2). I_CUSTOM21 ties them to the activities 50 and 51. So one log is found through a
    // folder and one without.
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM1"},
                    {Row{1, "Anna", 0, null, 0, null, null, null}, Row{2, "Ben", 0, null, 0, null, null, null},
                     Row{40, "Intervals", 3, 1, 1, null, null, null}, Row{50, "Running", 52, null, 1, null, null, null},
                     Row{51, "Cycling", 52, null, 2, null, null, null},
                     Row{60, "Morning run", 95, 40, 1, 50, 38139.5, 1800.0},
                     Row{61, "Ride", 95, 2, 2, 51, 38140.5, 3600.0}}});
    // Counts in the order Item, Activity, Log, Athlete, Coach. The lambda asks the database anew
    // at each call, so it can be used after either run.
    const auto rows = [&] {
        std::vector<int> counts;
        for (const char* table : {"Item", "Activity", "Log", "Athlete", "Coach"})
            counts.push_back(c.Count(std::string("SELECT count(*) FROM ") + table));
        return counts;
    };
    std::vector<int> afterFirst;
    // Both runs share one folder, so the second meets the diary that the first has filled.
    for (int run = 1; run <= 2; ++run) {
        SwToolkit::TIniFile ini(c.Program() / "Ostrel.ini");
        // Has to be written again for each run, because the form removes the switch once it has
        // taken it.
        ini.WriteInteger("UPDATE", "SILENT", 1);
        TfrmOstrelMain form(c.Program(), nullptr, std::chrono::milliseconds(0));
        // No event loop has run since the constructor, so a silent run is over by the time the
        // constructor returns.
        EXPECT_TRUE(form.Finished());
        EXPECT_EQ(form.ExitCode(), 0);
        EXPECT_FALSE(ini.ValueExists("UPDATE", "SILENT"));
        EXPECT_EQ(StepLines(c.StepLog()).back(), "end");
        if (run == 1) {
            afterFirst = rows();
            // The wording follows the number: "1 log" but "0 logs". When nothing at all was added,
            // as in the second run, the first line says so too.
            EXPECT_EQ(form.Conversion().Summary(), "The conversion is complete.\n"
                                                   "Anna: 1 log added, 0 already in the diary, 0 refused.\n"
                                                   "Ben: 1 log added, 0 already in the diary, 0 refused.");
        } else {
            EXPECT_EQ(form.Conversion().Summary(), "The conversion is complete. It added no log to the diary.\n"
                                                   "Anna: 0 logs added, 1 already in the diary, 0 refused.\n"
                                                   "Ben: 0 logs added, 1 already in the diary, 0 refused.");
        }
    }
    // Two profiles, a folder, two logs; two activities.
    EXPECT_EQ(afterFirst, (std::vector<int>{5, 2, 2, 2, 2}));
    // Five items before and five after: the logs were recognised as already present, and the
    // profiles, folder and activities were not added a second time.
    EXPECT_EQ(rows(), afterFirst);
}

TEST(TfrmOstrelMain, TheOldDatabaseMayBeChosenByItsNameAsAnAccessFileOrAsAnyFile)
{
    // Qt separates the entries of a file filter with two semicolons. The known file name comes
    // first, and the Access entry lists both spellings because file names may be case sensitive.
    EXPECT_EQ(TfrmOstrelMain::OldDatabaseFilter(Texts::BrowseTrainingFilter),
              "Vaskel Trevalo (k7.vdb);;Access databases (*.mdb *.MDB);;All files (*)");
    EXPECT_EQ(TfrmOstrelMain::OldDatabaseFilter(Texts::BrowseTeamFilter),
              "Vaskel Corvane (k7team.vdb);;Access databases (*.mdb *.MDB);;All files (*)");
    EXPECT_EQ(TfrmOstrelMain::DialogFilter(Texts::TrainingDestinationFilter), "Vaskel Trevalo (training.mdb)");
}

TEST(TfrmOstrelMain, WithoutTheSwitchTheWizardWaits)
{
    ConverterFolder c;
    // A value other than 1 does not start a silent run, yet the form still removes it, as the
    // checks below show. The temporary ini object is gone before the form reads the file.
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteInteger("UPDATE", "SILENT", 2);
    TfrmOstrelMain form(c.Program());
    EXPECT_FALSE(form.Finished());
    EXPECT_TRUE(form.Conversion().m_noDuplicates);
    EXPECT_FALSE(SwToolkit::TIniFile(c.Program() / "Ostrel.ini").ValueExists("UPDATE", "SILENT"));
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Ostrelrun.log"));
}

TEST(Ostrel, SilentRunOfTheProgramConvertsAndStartsTheMainProgram)
{
    // The names are columns left out of the old ITEMS table; the test that passes NAME shows this
    // by the refusal it gets. A run without these two must still end with exit code 0.
    ConverterFolder c({"D_CUSTOM25", "I_CUSTOM37"});
    const auto program = c.Program() / "Ostrel";
    std::filesystem::copy_file(BuildPaths::ostrelProgram, program);
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteInteger("UPDATE", "RUN", 1);
    const auto standIn = c.Program() / "Trevalix";
    // The script finds its own folder through $0, so started.txt lands beside it whatever working
    // directory the converter starts it with.
    std::ofstream(standIn) << "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
    // A file written through a stream has no execute permission, and without it the converter
    // could not start the script.
    std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);

    // Here the silent run is asked for by argument, not by the ini file as in the form's test.
    const pid_t pid = Os::SpawnProcess(program, {"SILENT"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Os::WaitForProcess(pid), 0);
    const auto lines = StepLines(c.StepLog());
    // Stops the test on an empty log, since front() and back() of an empty vector are undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "start");
    EXPECT_EQ(lines.back(), "end");
    EXPECT_FALSE(SwToolkit::TIniFile(c.Program() / "Ostrel.ini").ValueExists("UPDATE", "SILENT"));
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "ErrorLog.txt"));

    // The main program runs on its own; wait for what it leaves behind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends as soon as the file appears, so the 30 seconds are spent only on failure. The check
    // after the loop decides, because the loop may also end by the deadline.
    while (!std::filesystem::exists(c.Program() / "started.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(c.Program() / "started.txt"));
}

// A silent run of the whole program, its loader beside it, on the file as
// the old database. The exit code; the step log's lines in `lines`.
int SilentRunOn(const std::filesystem::path& oldFile, const ConverterFolder& c, std::vector<std::string>& lines)
{
    const auto program = c.Program() / "Ostrel";
    // copy_file throws when the target exists, so each ConverterFolder serves one call of this
    // function.
    std::filesystem::copy_file(BuildPaths::ostrelProgram, program);
    std::filesystem::copy_file(BuildPaths::loaderProgram, c.Program() / "OstrelLoader");
    std::filesystem::create_directories(c.folder / "Other");
    std::filesystem::copy_file(oldFile, c.folder / "Other" / "k7.vdb");
    // LOCATION names the folder, not the file, so the old database is copied in as k7.vdb whatever
    // it was called before.
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "LOCATION", (c.folder / "Other").string());
    const pid_t pid = Os::SpawnProcess(program, {"SILENT"});
    // No process was started, so -1 keeps this apart from the exit codes 0 and 1 that the tests
    // expect; `lines` stays as it was.
    if (pid <= 0)
        return -1;
    const int exitCode = Os::WaitForProcess(pid);
    lines = StepLines(c.StepLog());
    return exitCode;
}

TEST(Ostrel, ASilentRunWithoutADisplayOrAnOldDatabaseEndsWithOneLineOnTheErrorStream)
{
    ConverterFolder c;
    const auto program = c.Program() / "Ostrel";
    std::filesystem::copy_file(BuildPaths::ostrelProgram, program);
    // The folder "none" is never created, so the program finds no old database where the ini file
    // sends it.
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "LOCATION", (c.folder / "none").string());
    const auto errors = c.folder / "errors.txt";
    // Bounded, so that a program that waits for an answer fails the test
    // instead of hanging it.
    const pid_t pid = Os::SpawnProcess("/bin/sh", {"-c", "QT_QPA_PLATFORM=offscreen exec timeout 60 \"$0\" SILENT 2>\"$1\"",
                                                   program.string(), errors.string()});
    ASSERT_GT(pid, 0);
    // The shell and timeout pass on the program's own exit code, but timeout gives 124 when the 60
    // seconds run out. So 0 means that the program ended by itself.
    EXPECT_EQ(Os::WaitForProcess(pid), 0);
    std::vector<std::string> lines;
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);)
        // Qt's own notes on a bare environment and the offscreen platform.
        if (line.rfind("QStandardPaths:", 0) != 0 && line.rfind("This plugin does not support", 0) != 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("there is no display to ask for it: nothing was converted"), std::string::npos) << lines[0];
    // The program gave up before a conversion began, so there is no step log either.
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Ostrelrun.log"));
}

std::string FileBytes(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes unchanged for the comparisons. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int FailedLines(const std::vector<std::string>& lines)
{
    int failed = 0;
    // rfind with position 0 matches only at the start of a line, and the comparison adds 1 or 0.
    // "FAILED: Read source dataset" counts; a line with FAILED further on does not.
    for (const std::string& line : lines)
        failed += line.rfind("FAILED", 0) == 0;
    return failed;
}

TEST(Ostrel, HostileJetFilesEndASilentRunWithOneFailedLineInBoundedTime)
{
    for (const char* name : {"jet-libmdb-catalog-overflow.mdb", "jet-runaway-flipped.mdb", "jet-loader-null-columns.mdb"}) {
        const std::filesystem::path file = std::filesystem::path(BuildPaths::sharedTestData) / "hostile" / name;
        TREVALIX_REQUIRE_SHARED_FILE(file);
        ConverterFolder c;
        // Read before the run: comparing bytes also reveals a write that would leave the same rows
        // behind.
        const std::string before = FileBytes(c.Destination());
        std::vector<std::string> lines;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(SilentRunOn(file, c, lines), 1) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << name;
        EXPECT_EQ(FailedLines(lines), 1) << c.StepLog();
        EXPECT_LT(c.StepLog().size(), 4096u) << "the reader's own output stays out of the step log";
        EXPECT_EQ(FileBytes(c.Destination()), before) << name;
    }
}

TEST(Ostrel, ASilentRunOnAJetFileOfAnotherProgramFailsWithOneLineAndChangesNothing)
{
    const std::filesystem::path jet = std::filesystem::path(BuildPaths::sharedTestData) / "jet" / "nwind.mdb";
    TREVALIX_REQUIRE_SHARED_FILE(jet);
    ConverterFolder c;
    const std::string before = FileBytes(c.Destination());
    std::vector<std::string> lines;
    EXPECT_EQ(SilentRunOn(jet, c, lines), 1);
    EXPECT_EQ(FailedLines(lines), 1) << c.StepLog();
    EXPECT_EQ(lines.size(), 3u) << c.StepLog();
    EXPECT_NE(c.StepLog().find("is not a database of the previous version. Choose the old program's k7.vdb"),
              std::string::npos)
        << c.StepLog();
    EXPECT_EQ(FileBytes(c.Destination()), before);
}

// An old database copied from a failing disk: the run refuses it as
// damaged, with exit code 1, and the diary stays byte for byte as it was.
TEST(Ostrel, ASilentRunOnADamagedJetFileFailsAsDamagedAndChangesNothing)
{
    using TestKit::NwindLayout;
    const std::filesystem::path jet = std::filesystem::path(BuildPaths::sharedTestData) / "jet" / "nwind.mdb";
    TREVALIX_REQUIRE_SHARED_FILE(jet);
    // Each damage below starts from this undamaged copy and gives a string of its own, so the
    // damages do not add up.
    const std::string whole = TestKit::FileBytes(jet);
    constexpr std::size_t rows = NwindLayout::OrderDetailsSecondPage;
    // Each entry holds a name for failure messages, the damaged file's bytes and the text the step
    // log must contain. The row list case reads entry 40 and writes it back 8 higher, so that one
    // entry alone disturbs the page: 2 of its 78 rows are reported.
    const std::tuple<const char*, std::string, const char*> damages[] = {
        {"cut in half", TestKit::CutAtPage(whole, NwindLayout::Pages / 2), "could not be read: it is damaged: the table "},
        {"a page of zeros", TestKit::ZeroedPage(whole, NwindLayout::OrderDetailsSecondPage),
         "could not be read: it is damaged: the table "},
        {"a page of zeros in the list of tables", TestKit::ZeroedPage(whole, NwindLayout::CatalogFirstPage),
         "could not be read: it is damaged: its list of tables holds 106 rows"},
        {"a row list entry moved by 8 bytes",
         TestKit::RowListEntrySet(whole, rows, 40, TestKit::RowListEntry(whole, rows, 40) + 8),
         "could not be read: it is damaged: the rows of the table Order Details do not lie as its pages say: on page "
         "418, 2 of its 78 rows. Choose another copy of the old program's database, such as a backup."},
        {"a long text stating a byte more than it holds",
         TestKit::WordSet(whole, TestKit::NwindMoreLayout::EmployeeOneNotesHeader, 176),
         "could not be read: it is damaged: the long texts of the table Employees do not lie as their pages say: on "
         "page 108, 1 of its 9 rows. Choose another copy of the old program's database, such as a backup."},
    };
    for (const auto& [damage, bytes, says] : damages) {
        ConverterFolder c;
        const auto damaged = c.folder / "damaged.vdb";
        TestKit::WriteFile(damaged, bytes);
        const std::string before = FileBytes(c.Destination());
        const auto data = c.Program() / "Data";
        std::vector<std::string> lines;
        EXPECT_EQ(SilentRunOn(damaged, c, lines), 1) << damage;
        EXPECT_EQ(FailedLines(lines), 1) << c.StepLog();
        EXPECT_NE(c.StepLog().find(says), std::string::npos) << damage << ": " << c.StepLog();
        // The refusal has to come before the backup step, so that a damaged source costs the user
        // neither time nor disk space.
        EXPECT_EQ(c.StepLog().find("backup.."), std::string::npos) << damage << ": " << c.StepLog();
        EXPECT_EQ(FileBytes(c.Destination()), before) << damage;
        // Counts the entries of the Data folder: a backup or a half-written file left behind would
        // make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), 1) << damage << ": only training.mdb";
    }
}

// An old database whose table lacks a column the passes read, and one
// whose query fails midway: the silent run ends with exit code 1 and says
// why; the first changes nothing, the second keeps what came before.
TEST(Ostrel, ASilentRunOnAnOldDatabaseLackingAColumnOrWhoseQueryFailsEndsWithExitCodeOne)
{
    {
        ConverterFolder c({"NAME"});
        const std::string before = FileBytes(c.Destination());
        std::vector<std::string> lines;
        EXPECT_EQ(SilentRunOn(c.old.File(), c, lines), 1);
        EXPECT_EQ(FailedLines(lines), 1) << c.StepLog();
        EXPECT_NE(c.StepLog().find("is damaged: its table ITEMS lacks the column NAME, which every database of the "
                                   "previous version has. Choose another copy"),
                  std::string::npos)
            << c.StepLog();
        EXPECT_EQ(FileBytes(c.Destination()), before);
    }
    ConverterFolder c;
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "USERID"}, {{1, "Anna", 0, 0}, {50, "Running", 52, 1}}});
    Db::TADOConnection old;
    old.SetDatabaseFile(c.old.File());
    old.Open();
    // SQLite computes such a column when it is read, so adding it succeeds. Anna's row (TYPE 0)
    // gives null, as the CASE has no ELSE; the row Running (TYPE 52) parses the bad text and makes
    // the query fail midway.
    old.Execute("ALTER TABLE ITEMS ADD COLUMN UNREADABLE AS (CASE WHEN TYPE=52 THEN json_extract('not json', '$') END)");
    old.Close();
    std::vector<std::string> lines;
    EXPECT_EQ(SilentRunOn(c.old.File(), c, lines), 1);
    EXPECT_NE(c.StepLog().find("FAILED: Read source dataset: malformed JSON"), std::string::npos) << c.StepLog();
    // Anna was written before the query failed, and the failed run does not take her out again.
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Name='Anna'"), 1);
}

// The working copy of the old database (the whole old diary) that a
// converter killed while reading it leaves: the diary's next start removes
// it. A copy of a converter still running, one not yet noted, and a link
// dressed as a copy stay.
TEST(Ostrel, TheCopyOfAConverterKilledWhileReadingIsGoneAfterTheDiarysNextStart)
{
    ConverterFolder c;
    const auto program = c.Program() / "Ostrel";
    std::filesystem::copy_file(BuildPaths::ostrelProgram, program);
    // A reader that writes its copy, says where it is, and reads on.
    const auto readerPid = c.folder / "reader.pid";
    const auto reader = c.Program() / "OstrelLoader";
    // The script writes its process number to a side file and renames it, so the waiting test
    // never reads a half-written number. exec keeps that number for the sleep, which can then be
    // killed by it.
    std::ofstream(reader) << "#!/bin/sh\nprintf 'ITEMS\\t0\\t2\\n'\necho copy > \"$2\"\necho $$ > \"" << readerPid.string()
                          << ".new\"\nmv \"" << readerPid.string() << ".new\" \"" << readerPid.string()
                          << "\"\nexec sleep 300\n";
    std::filesystem::permissions(reader, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(c.folder / "Other");
    // The length is given because the text begins with a null byte: 4 bytes, the 15 of the name
    // and a closing null make 20. That is the start of a Jet file, which sends the converter to
    // its reader.
    std::ofstream(c.folder / "Other" / "k7.vdb", std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20);
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "LOCATION", (c.folder / "Other").string());
    const auto temporary = c.folder / "tmp";
    std::filesystem::create_directory(temporary);

    // exec puts the program in the shell's place, so this pid is the converter's own and the kill
    // below hits it rather than a shell. TMPDIR keeps its copy inside the test's folder.
    const pid_t converter = Os::SpawnProcess(
        "/bin/sh", {"-c", "TMPDIR=\"$1\" QT_QPA_PLATFORM=offscreen exec \"$0\" SILENT", program.string(), temporary.string()});
    ASSERT_GT(converter, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(readerPid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(converter, SIGKILL);
    // Reaps the killed child. Until then its process number still exists, and a check for a living
    // owner could take the converter for running.
    Os::WaitForProcess(converter);
    long readerId = 0;
    std::ifstream(readerPid) >> readerId;
    // The number stays 0 when the file is missing or unreadable, and kill with 0 would signal the
    // test's whole process group.
    if (readerId > 0)
        ::kill(static_cast<pid_t>(readerId), SIGKILL);   // a stand-in: the real reader goes with the converter
    // Comes after the kill, so that a failing test leaves no sleeping reader behind.
    ASSERT_GT(readerId, 0) << "the reader never started";
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        if (entry.path().filename().string().starts_with(CopyFolderPrefix))
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(copies[0] / "source.sqlite"));

    // Beside it: this process's own copy, a folder not yet noted, and a link
    // to a killed converter's copy elsewhere.
    const auto running = MakeCopyFolder(temporary);
    std::filesystem::create_directory(temporary / "ostrel-unnote");
    const auto elsewhere = c.folder / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    // Copies the files lying directly in the folder, so the link made next points to something
    // that looks like a killed converter's copy.
    std::filesystem::copy(copies[0], elsewhere / "ostrel-killed");
    std::filesystem::create_directory_symlink(elsewhere / "ostrel-killed", temporary / "ostrel-linked");

    // Four candidates are there and only the killed converter's copy may go. The checks below name
    // the other three, and that the link's target was not emptied through it.
    EXPECT_EQ(Training::RemoveEndedConverterCopies(temporary), 1);
    EXPECT_FALSE(std::filesystem::exists(copies[0]));
    EXPECT_TRUE(std::filesystem::exists(running / "owner"));
    EXPECT_TRUE(std::filesystem::exists(temporary / "ostrel-unnote"));
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "ostrel-killed" / "source.sqlite"));
    EXPECT_TRUE(std::filesystem::is_symlink(temporary / "ostrel-linked"));
}

// A folder of the user's that only looks like a copy (the converter's name
// form, no owner note, untouched for an hour) outlives the converter's own
// start, which removes copies of converters that ended before it.
TEST(Ostrel, AFolderWithoutAnOwnerNoteOutlivesTheConvertersStart)
{
    ConverterFolder c;
    const auto program = c.Program() / "Ostrel";
    std::filesystem::copy_file(BuildPaths::ostrelProgram, program);
    const auto temporary = c.folder / "tmp";
    const auto photos = temporary / "ostrel-photos";
    std::filesystem::create_directories(photos);
    std::ofstream(photos / "list.txt") << "the user's";
    // Set after list.txt is written, because creating a file in a folder renews the folder's time.
    std::filesystem::last_write_time(photos, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    const pid_t converter = Os::SpawnProcess(
        "/bin/sh", {"-c", "TMPDIR=\"$1\" QT_QPA_PLATFORM=offscreen exec timeout 120 \"$0\" SILENT", program.string(),
                    temporary.string()});
    ASSERT_GT(converter, 0);
    EXPECT_EQ(Os::WaitForProcess(converter), 0) << c.StepLog();
    EXPECT_EQ(StepLines(c.StepLog()).back(), "end") << c.StepLog();
    EXPECT_EQ(FileBytes(photos / "list.txt"), "the user's");
    // The run's own copy went with its end.
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        EXPECT_FALSE(entry.path().filename().string().starts_with(CopyFolderPrefix) && entry.path() != photos)
            << entry.path();
}

TEST(TfrmWait, PaintsFromItsFirstTextAndEndsWithTheSummary)
{
    TfrmWait wait;
    wait.show();
    // No event loop runs: the window handles its own events as texts come.
    wait.ShowProcess(" - Logs 1/3");
    EXPECT_TRUE(wait.isVisible());
    // Pixel (1, 1) lies within the layout's margins of 8 and 4, clear of both labels, so it shows
    // the style sheet's white background.
    const QImage shown = wait.grab().toImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::white));
    // With a positive time the window accepts itself after 1 ms, which ends the loop inside
    // ShowSummary and lets the call return. A negative time would wait here for OK.
    wait.ShowSummary("The conversion is complete.", true, std::chrono::milliseconds(1));
    EXPECT_EQ(wait.lblCaption->text(), "Conversion complete");
    EXPECT_EQ(wait.lblProcess->text(), "The conversion is complete.");
}

} // namespace
} // namespace Vaskel::Converter
