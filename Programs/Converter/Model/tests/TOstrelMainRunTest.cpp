#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include "Programs/Converter/Database/LoaderProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/resource.h>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using TestKit::StepLines;
using Lines = std::vector<std::string>;

class RecordingView : public IProgressView {
public:
    void ShowProcess(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

TEST(TOstrelMainRun, ASilentRunWritesItsStepsAndStartsTheMainProgram)
{
    ConverterFolder c({"D_CUSTOM25"});
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteInteger("UPDATE", "RUN", 1);
    std::ofstream(c.Program() / "Trevalix") << "stand-in";
    RecordingView view;
    TOstrelMain main(c.Program());
    main.SetProgressView(&view);
    std::vector<std::filesystem::path> started;
    main.SetStartProgram([&](const std::filesystem::path& program, const std::vector<std::string>& arguments) {
        started.push_back(program);
        EXPECT_TRUE(arguments.empty());
        return true;
    });

    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(StepLines(c.StepLog()),
              (Lines{"start", "[1.] Read users and coaches", "   -> succeed:0/0", "[2.] Read Teams",
                     "   -> succeed:0/0", "[3.] Read athletes", "   -> succeed:0/0", "[5.] Read folders",
                     "   -> succeed:0/0", "[6.] Read activities", "   -> succeed:0/0", "[7.] Read logs", "   -> succeed:0/0",
                     "[8.] Read manual logs", "   -> succeed:0/0", "[9.] Read Training-programs", "   -> succeed:0/0", "[10.] Read plans", "   -> succeed:0/0", "end"}));
    EXPECT_EQ(started, (std::vector<std::filesystem::path>{c.Program() / "Trevalix"}));
    ASSERT_FALSE(view.texts.empty());
    EXPECT_EQ(view.texts.front(), " - Starting up... ");
    EXPECT_EQ(main.m_sourcePath, (c.folder / "Old" / "Data" / "k7.vdb").string());
    EXPECT_EQ(main.m_edition, 1);
}

TEST(TOstrelMainRun, NoOldDatabaseEndsTheRunWithoutAStepLog)
{
    ConverterFolder c;
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "LOCATION", (c.folder / "none").string());
    TOstrelMain main(c.Program());
    int asked = 0;
    main.SetBrowse([&](const std::string&, int) -> std::optional<std::string> { ++asked; return std::nullopt; });
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::EndedEarly);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Ostrelrun.log"));
}

TEST(TOstrelMainRun, AFirstPassWithoutADataSetEndsThePassChain)
{
    ConverterFolder c;
    TOstrelMain main(c.Program());
    // Every slot of the source taken: the first pass cannot make its data set.
    for (int i = 0; i < TADOData::DataSetSlots; ++i)
        main.m_sourceDb.CreateDataSet("SELECT 1");
    // Nothing was read: the run failed, and says so.
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    EXPECT_EQ(StepLines(c.StepLog()), (Lines{"start", "[1.] Read users and coaches", "FAILED: Create source dataset",
                                             "   -> succeed:0/0", "end"}));
    EXPECT_EQ(main.Summary().find("complete"), std::string::npos) << main.Summary();
}

TEST(TOstrelMainRun, ASourceThatDoesNotOpenSkipsEverythingElse)
{
    ConverterFolder c;
    std::ofstream(c.old.File(), std::ios::trunc) << "damaged beyond repair";
    TOstrelMain main(c.Program());
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    const Lines lines = StepLines(c.StepLog());
    ASSERT_EQ(lines.size(), 4u) << c.StepLog();
    EXPECT_EQ(lines[0], "start");
    EXPECT_EQ(lines[1].rfind("TADOData::OpenDataBase: ", 0), 0u);   // the error, on the log, no message box
    EXPECT_EQ(lines[2], "FAILED: Open source db");
    // The summary says it as a sentence, without the wrapper's method name.
    EXPECT_EQ(main.Summary().rfind("The conversion failed: the file " + c.old.File().string(), 0), 0u)
        << main.Summary();
    EXPECT_EQ(lines[3], "end");
}

// A pass that writes and then fails.
class FailingTeams : public TOstrelMain {
public:
    using TOstrelMain::TOstrelMain;
    int ConvertTeams() override
    {
        m_targetDb.AddRecord();
        m_targetDb.AddField("Name", Variant("Team"));
        m_targetDb.AddField("Type", Variant(1));
        const int id = m_targetDb.InsertRecords("Item", "ID", true);
        const auto file = std::filesystem::path(m_targetDatabase).parent_path() / ("Log" + std::to_string(id) + ".dat");
        std::ofstream(file) << "x";
        m_writtenLogFiles.push_back(file);
        throw std::runtime_error("disk full");
    }
};

TEST(TOstrelMainRun, AnErrorInsideAPassLeavesTheDestinationAsItWas)
{
    ConverterFolder c;
    FailingTeams main(c.Program());
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    const Lines lines = StepLines(c.StepLog());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR:disk full");
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item"), 0);
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Data" / "Log1.dat"));
}

TEST(TOstrelMainRun, DatabaseErrorsOfAWizardRunGoToTheMessageSink)
{
    ConverterFolder c;
    TOstrelMain main(c.Program());
    std::vector<std::string> messages;
    main.SetMessageSink([&](const std::string& text) { messages.push_back(text); });
    main.m_isTraining = true;
    main.m_sourcePath = (c.folder / "missing.vdb").string();
    main.m_targetPath = c.Destination().string();
    EXPECT_EQ(main.RunConversion(false), TOstrelMain::TRunResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    // A sentence for the user, without the wrapper's method in front.
    EXPECT_EQ(messages[0], "The database file " + main.m_sourcePath + " does not exist. Choose the old program's "
                           "k7.vdb (training edition) or k7team.vdb (team edition), usually in its Data folder");
    EXPECT_EQ(StepLines(c.StepLog()), (Lines{"start", "FAILED: Open source db", "end"}));
}

// Every file refused as the old database or as the destination is told
// with its name and which file to choose instead, in the user's words.
TEST(TOstrelMainRun, EveryRefusedFileSaysWhichFileToChoose)
{
    const std::string chooseOld = "Choose the old program's k7.vdb (training edition) or k7team.vdb (team edition), "
                                  "usually in its Data folder";
    const std::string chooseDiary = "Choose the diary's training.mdb in its Data folder";
    struct Case {
        const char* what;
        bool source;   // refused as the old database, else as the destination
        std::function<void(const std::filesystem::path&)> make;
    };
    const auto foreignDatabase = [](const std::filesystem::path& file) {
        Db::TADOConnection other;
        other.SetCreateIfMissing(true);
        other.SetDatabaseFile(file);
        other.Open();
        other.Execute("CREATE TABLE Customers (Name TEXT)");
    };
    const Case cases[] = {
        {"a text file as the old database", true, [](const auto& file) { std::ofstream(file) << "plain text\n"; }},
        {"an empty file as the old database", true, [](const auto& file) { std::ofstream{file}; }},
        {"a missing old database", true, [](const auto&) {}},
        {"another program's database as the old one", true, foreignDatabase},
        {"a text file as the diary's database", false, [](const auto& file) { std::ofstream(file) << "plain text\n"; }},
        {"an empty file as the diary's database", false, [](const auto& file) { std::ofstream{file}; }},
        {"another program's database as the diary's", false, foreignDatabase},
    };
    for (const Case& c : cases) {
        ConverterFolder folder;
        const std::filesystem::path refused = folder.folder / "refused.db";
        c.make(refused);
        TOstrelMain main(folder.Program());
        std::vector<std::string> messages;
        main.SetMessageSink([&](const std::string& text) { messages.push_back(text); });
        main.m_isTraining = true;
        main.m_sourcePath = c.source ? refused.string() : (folder.folder / "Old" / "Data" / "k7.vdb").string();
        main.m_targetPath = c.source ? folder.Destination().string() : refused.string();
        EXPECT_EQ(main.RunConversion(false), TOstrelMain::TRunResult::Failed) << c.what;
        const std::string& told = main.Failure();
        EXPECT_NE(told.find(refused.string()), std::string::npos) << c.what << ": " << told;
        EXPECT_NE(told.find(c.source ? chooseOld : chooseDiary), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(told.find("table"), std::string::npos) << c.what << ": " << told;
        for (const std::string& message : messages)
            EXPECT_NE(message.find(c.source ? chooseOld : chooseDiary), std::string::npos) << c.what << ": " << message;
    }
}

TEST(TProgressText, StepTextsAndAtMostTwentyRepaintsASecond)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    RecordingView view;
    TProgressText progress(&view, [&] { return now; });
    progress.Set(" - Starting up... ");
    progress.SetStep(" - Teams ", 3, 12);
    EXPECT_EQ(progress.Text(), " - Teams 3/12");
    EXPECT_EQ(view.texts, (std::vector<std::string>{" - Starting up... "}));
    now += std::chrono::milliseconds(49);
    progress.SetStep(" - Teams ", 4, 12);
    EXPECT_EQ(view.texts.size(), 1u);
    now += std::chrono::milliseconds(1);
    progress.SetStep(" - Teams ", 5, 12);
    EXPECT_EQ(view.texts.back(), " - Teams 5/12");
    progress.SetStep(" - Teams ", 6, 12);
    progress.Flush();
    EXPECT_EQ(view.texts.back(), " - Teams 6/12");
}

TEST(IdList, TheLastMatchWins)
{
    IdList list;
    list.push_back({5, "a", 50, 0});
    list.push_back({6, "b", 60, 0});
    list.push_back({5, "c", 55, 0});
    EXPECT_EQ(list.NewId(5), 55);
    EXPECT_EQ(list.NewId(6), 60);
    EXPECT_EQ(list.NewId(7), -1);
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

using Row = std::vector<Db::Variant>;

std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TOstrelMainRun, ASourceThatIsNotAnOldDiaryDatabaseFailsBeforeAnythingIsWritten)
{
    ConverterFolder c;
    // Another program's database where the old one is looked for.
    std::filesystem::create_directories(c.folder / "Other");
    const auto foreign = c.folder / "Other" / "k7.vdb";
    {
        Db::TADOConnection other;
        other.SetCreateIfMissing(true);
        other.SetDatabaseFile(foreign);
        other.Open();
        other.Execute("CREATE TABLE Customers (Name TEXT)");
    }
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "LOCATION", (c.folder / "Other").string());
    const std::string before = FileBytes(c.Destination());

    TOstrelMain main(c.Program());
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    const std::string sentence = foreign.string() + " is not a database of the previous version. "
                                                    "Choose the old program's k7.vdb (training edition) or k7team.vdb "
                                                    "(team edition), usually in its Data folder";
    EXPECT_EQ(StepLines(c.StepLog()), (Lines{"start", "FAILED: " + sentence, "end"}));
    EXPECT_EQ(main.Summary(), "The conversion failed: " + sentence + ". The diary's database was left as it was.");
    EXPECT_EQ(FileBytes(c.Destination()), before);
}

TEST(TOstrelMainRun, AMissingDestinationSaysTheDiaryMustBeStartedOnce)
{
    ConverterFolder c;
    std::filesystem::remove(c.Destination());
    TOstrelMain main(c.Program());
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
    const auto lines = StepLines(c.StepLog());
    ASSERT_EQ(lines.size(), 3u) << c.StepLog();
    EXPECT_EQ(lines[1], "FAILED: The diary's database " + c.Destination().string() +
                            " does not exist: start the diary once so that it makes its database, then convert");
    EXPECT_FALSE(std::filesystem::exists(c.Destination()));
}

// Writes a log file in the teams pass and dies there, as under kill -9.
class KilledInAPass : public TOstrelMain {
public:
    KilledInAPass(const std::filesystem::path& program, std::filesystem::path note)
        : TOstrelMain(program), m_note(std::move(note))
    {
    }
    int ConvertTeams() override
    {
        const std::string file = LogFilePath(4711);
        NoteLogFile(file);
        std::ofstream(file) << "half a log";
        std::ofstream(m_note) << m_sourceDb.WorkingFile().parent_path().string();
        std::raise(SIGKILL);
        return 0;
    }

private:
    std::filesystem::path m_note;
};

// The temporary folder of this process set to one of its own while alive.
class PrivateTempFolder {
public:
    explicit PrivateTempFolder(const std::filesystem::path& folder)
        : m_had(std::getenv("TMPDIR") != nullptr), m_previous(m_had ? std::getenv("TMPDIR") : "")
    {
        std::filesystem::create_directories(folder);
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~PrivateTempFolder()
    {
        if (m_had)
            setenv("TMPDIR", m_previous.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

private:
    bool m_had;
    std::string m_previous;
};

TEST(TOstrelMainRun, WhatAKilledRunLeftBehindTheNextRunRemoves)
{
    ConverterFolder c;
    // Converter runs of other test processes remove a dead run's copy folder
    // from the shared temporary folder; this test's runs keep theirs apart.
    const PrivateTempFolder temp(c.folder / "tmp");
    c.old.AddItems({{"ITEMID", "NAME", "TYPE"}, {Row{1, "Anna", 0}}});
    const auto note = c.folder / "copy-folder.txt";
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            KilledInAPass main(c.Program(), note);
            main.RunConversion(true);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const auto orphan = c.Program() / "Data" / "Log4711.dat";
    ASSERT_TRUE(std::filesystem::exists(orphan));
    std::string copyFolder;
    std::getline(std::ifstream(note), copyFolder);
    ASSERT_FALSE(copyFolder.empty());
    ASSERT_TRUE(std::filesystem::exists(copyFolder));

    TOstrelMain next(c.Program());
    EXPECT_EQ(next.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_FALSE(std::filesystem::exists(copyFolder));
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Data" / "Ostrel.pending"));
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type = 0"), 1);   // the killed run's rows never landed
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

using Row = std::vector<Db::Variant>;

// Anna with two logs alike in every field (the old program let a log be
// stored twice) and one in a folder that is not in the old database.
void AddTwinLogs(ConverterFolder& c)
{
    const Db::Variant null;
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "STARTTIME", "D_CUSTOM1", "I_CUSTOM8", "DISTANCE"},
                    {Row{1, "Anna", 0, null, 0, null, null, null, null},
                     Row{61, "Evening run", 95, 1, 1, 38139.75, 1800.0, 141, 5000.0},
                     Row{62, "Evening run", 95, 1, 1, 38139.75, 1800.0, 141, 5000.0},
                     Row{63, "Lost run", 95, 999, 1, 38140.75, 1200.0, 135, 3000.0}}});
}

TEST(TOstrelMainRun, TwoEqualLogsBothArriveAndTheFiguresMatchTheDiary)
{
    ConverterFolder c;
    AddTwinLogs(c);
    {
        TOstrelMain main(c.Program());
        ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
        EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type=6 AND Name='Evening run'"), 2);
        ASSERT_EQ(main.LogFigures().size(), 1u);
        EXPECT_EQ(main.LogFigures()[0].user, "Anna");
        EXPECT_EQ(main.LogFigures()[0].added, c.Count("SELECT count(*) FROM Item WHERE Type IN (3,5,6)"));
        EXPECT_EQ(main.LogFigures()[0].present, 0);
        EXPECT_EQ(main.LogFigures()[0].refused, 1);
        EXPECT_EQ(main.Summary(), "The conversion is complete.\nAnna: 2 logs added, 0 already in the diary, 1 refused.");
        const std::string log = c.StepLog();
        EXPECT_NE(log.find("log 'Lost run' (ITEMID 63) refused: the folder, team or athlete it lies in was not converted"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("   Anna: 2 logs added, 0 already in the diary, 1 refused\n"), std::string::npos) << log;
    }
    std::filesystem::remove(c.Program() / "Ostrelrun.log");
    // A second run finds both logs there already and says it added nothing.
    TOstrelMain again(c.Program());
    ASSERT_EQ(again.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type IN (3,5,6)"), 2);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type=0"), 1);
    EXPECT_EQ(again.Summary(), "The conversion is complete. It added no log to the diary.\n"
                               "Anna: 0 logs added, 2 already in the diary, 1 refused.");
    const std::string log = c.StepLog();
    EXPECT_NE(log.find("the old profile 'Anna' (1) joins the diary's profile 'Anna' (1)"), std::string::npos) << log;
    EXPECT_NE(log.find("log 'Evening run' (ITEMID 61) is in the diary already: not added again"), std::string::npos);
    EXPECT_NE(log.find("log 'Evening run' (ITEMID 62) is in the diary already: not added again"), std::string::npos);
}

// A query of the old database that fails in the middle of the passes
// stops them there: a true message, never "complete", the failed result
// (a silent run ends with exit code 1). What the passes before it wrote
// stays; a second run, once the old file is mended, adds the rest and
// nothing twice. The failure here: a column of ITEMS that SQLite computes
// as it reads a row, and cannot for an activity's row.
TEST(TOstrelMainRun, AQueryThatFailsStopsThePassesKeepsWhatCameBeforeAndASecondRunAddsTheRest)
{
    ConverterFolder c;
    AddTwinLogs(c);
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "USERID"}, {Row{50, "Running", 52, 1}}});
    const auto execute = [&](const std::string& sql) {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(c.old.File());
        connection.Open();
        connection.Execute(sql);
    };
    execute("ALTER TABLE ITEMS ADD COLUMN UNREADABLE AS (CASE WHEN TYPE=52 THEN json_extract('not json', '$') END)");
    {
        TOstrelMain main(c.Program());
        EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed);
        EXPECT_NE(main.Stopped().find("malformed JSON"), std::string::npos) << main.Stopped();
        const std::string summary = main.Summary();
        EXPECT_EQ(summary.rfind("The conversion stopped: " + main.Stopped(), 0), 0u) << summary;
        EXPECT_EQ(summary.find("complete"), std::string::npos) << summary;
        const Lines lines = StepLines(c.StepLog());
        const auto activities = std::find(lines.begin(), lines.end(), "[6.] Read activities");
        ASSERT_NE(activities, lines.end()) << c.StepLog();
        EXPECT_NE(std::find(activities, lines.end(), "FAILED: Read source dataset: " + main.Stopped()), lines.end())
            << c.StepLog();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "[7.] Read logs"), lines.end()) << c.StepLog();
        EXPECT_EQ(lines.back(), "end");
    }
    // The users' pass came before: Anna is in the diary; no activity, no log.
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type=0 AND Name='Anna'"), 1);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Activity"), 0);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type IN (3,5,6)"), 0);

    execute("ALTER TABLE ITEMS DROP COLUMN UNREADABLE");
    TOstrelMain again(c.Program());
    ASSERT_EQ(again.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_EQ(again.Summary(), "The conversion is complete.\nAnna: 2 logs added, 0 already in the diary, 1 refused.");
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type=0"), 1);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Activity WHERE Name='Running'"), 1);
    EXPECT_EQ(c.Count("SELECT count(*) FROM Item WHERE Type=6 AND Name='Evening run'"), 2);
}

// Asks to stop at the n-th time the run looks.
class CancellingView : public IProgressView {
public:
    explicit CancellingView(int at) : m_at(at) {}
    void ShowProcess(const std::string&) override {}
    bool CancelAsked() override { return ++m_asked >= m_at; }

private:
    int m_at;
    int m_asked = 0;
};

std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using TestKit::Names;

TEST(TOstrelMainRun, ACancelAnywhereLeavesTheDiaryByteForByteAsItWas)
{
    int cancelled = 0;
    for (int at = 1; at < 100; ++at) {
        ConverterFolder c;
        AddTwinLogs(c);
        {
            // A diary with a profile of its own, so that the run merges.
            Db::TADOConnection diary;
            diary.SetDatabaseFile(c.Destination());
            diary.Open();
            diary.Execute("INSERT INTO Item (ID, Name, Type, ParentId, OwnerId) VALUES (1, 'anna', 0, -1, 1)");
        }
        const std::string before = Bytes(c.Destination());
        const auto filesBefore = Names(c.Program() / "Data");
        CancellingView view(at);
        TOstrelMain main(c.Program());
        main.SetProgressView(&view);
        const auto result = main.RunConversion(true);
        if (result == TOstrelMain::TRunResult::Completed)
            break;
        ASSERT_EQ(result, TOstrelMain::TRunResult::Cancelled) << "at " << at;
        ++cancelled;
        EXPECT_EQ(Bytes(c.Destination()), before) << "cancelled at the check " << at;
        EXPECT_EQ(Names(c.Program() / "Data"), filesBefore) << "cancelled at the check " << at;
        EXPECT_EQ(main.Summary(), "The conversion was cancelled. The diary's database was left as it was.");
        EXPECT_EQ(StepLines(c.StepLog()).back(), "CANCELLED: stopped by the user; nothing was written to the diary");
    }
    // Before the passes, between them and between the logs.
    EXPECT_GE(cancelled, 12);
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

TEST(TOstrelMainRun, ACancelWhileTheOldJetFileIsReadEndsItsReaderAndWritesNothing)
{
    ConverterFolder c;
    // An old Jet file whose reader works on and on.
    std::ofstream(c.old.File(), std::ios::binary | std::ios::trunc) << std::string("\0\1\0\0Standard Jet DB\0", 20);
    const auto reader = c.folder / "reader.sh";
    std::ofstream(reader) << "#!/bin/sh\nwhile :; do printf 'ITEMS\\t0\\t1\\n'; sleep 0.05; done\n";
    std::filesystem::permissions(reader, std::filesystem::perms::owner_all);
    const std::string before = Bytes(c.Destination());

    CancellingView view(3);
    TOstrelMain main(c.Program());
    main.SetProgressView(&view);
    main.m_sourceDb.SetLoader(TLoaderProcess(reader));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Cancelled);
    // Well under the reader's five minutes: the stop was not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(Bytes(c.Destination()), before);
    EXPECT_EQ(StepLines(c.StepLog()).back(), "CANCELLED: stopped by the user; nothing was written to the diary");
    EXPECT_EQ(main.Summary(), "The conversion was cancelled. The diary's database was left as it was.");
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

// Once the file of the first log is there, no file of this process may grow
// past 64 KiB (as on a full disk, a write past it fails), until the object goes.
class FullAfterTheFirstLog : public IProgressView {
public:
    explicit FullAfterTheFirstLog(std::filesystem::path firstLog) : m_firstLog(std::move(firstLog))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
    }
    ~FullAfterTheFirstLog() { GiveBack(); }
    FullAfterTheFirstLog(const FullAfterTheFirstLog&) = delete;
    FullAfterTheFirstLog& operator=(const FullAfterTheFirstLog&) = delete;

    void ShowProcess(const std::string&) override {}
    // Asked before each row: the row after the first log's is the second log's.
    bool CancelAsked() override
    {
        if (!m_full && std::filesystem::exists(m_firstLog)) {
            m_full = true;
            // The write fails with EFBIG instead of ending the process.
            m_signal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit low = m_saved;
            low.rlim_cur = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &low);
        }
        return false;
    }
    void GiveBack()
    {
        if (!m_full)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
        m_full = false;
    }

private:
    std::filesystem::path m_firstLog;
    rlimit m_saved{};
    bool m_full = false;
    void (*m_signal)(int) = SIG_DFL;
};

// A log file that cannot be written (as on a full disk) ends the run at that
// log: the logs before it are taken back, none after it is tried, and the
// summary says where it stopped instead of counting logs.
TEST(TOstrelMainRun, ALogFileThatCannotBeWrittenStopsTheRunAndLeavesTheDiaryAsItWas)
{
    struct Case {
        const char* blocked;   // a folder with a file in it at this name of the diary's folder, or none
        const char* begun;     // the last line of the passes: the run went no further
        std::string says;
        std::string stopped;   // where, in the summary
    } const cases[] = {
        // Anna is Item 1; her three logs would be 2, 3 and 4: the second
        // log's file, with its long notes, is the first that cannot be written.
        {nullptr, "   -> succeed:2/3", "the file Log3.dat could not be written in ", "the conversion stopped at"},
        // The note of the files to take back cannot be made: no pass runs.
        {"Ostrel.pending", "start", "the file Ostrel.pending, which keeps track of the log files a conversion writes",
         "the conversion did not start"},
    };
    for (const Case& c : cases) {
        ConverterFolder f;
        const Db::Variant null;
        const std::string longNotes(200 * 1024, 'n');
        f.old.AddItems(
            {{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "STARTTIME", "D_CUSTOM1", "I_CUSTOM8", "DISTANCE", "MEMO"},
             {Row{1, "Anna", 0, null, 0, null, null, null, null, null},
              Row{61, "Morning run", 95, 1, 1, 38139.25, 1800.0, 141, 5000.0, ""},
              Row{62, "Evening run", 95, 1, 1, 38139.75, 1200.0, 135, 3000.0, longNotes},
              Row{63, "Night run", 95, 1, 1, 38139.95, 600.0, 120, 1000.0, ""}}});
        const auto data = f.Program() / "Data";
        const std::string blocked = c.blocked ? c.blocked : "no file";
        if (c.blocked) {
            std::filesystem::create_directories(data / c.blocked);
            std::ofstream(data / c.blocked / "kept.txt") << "not the converter's";
        }
        const std::string before = Bytes(f.Destination());
        const auto filesBefore = Names(data);

        FullAfterTheFirstLog full(data / "Log2.dat");
        TOstrelMain main(f.Program());
        if (!c.blocked)
            main.SetProgressView(&full);
        EXPECT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Failed) << blocked;
        full.GiveBack();
        EXPECT_TRUE(Bytes(f.Destination()) == before) << blocked << ": the diary changed";
        EXPECT_EQ(Names(data), filesBefore) << blocked;
        if (c.blocked) {
            EXPECT_TRUE(std::filesystem::exists(data / c.blocked / "kept.txt")) << blocked;
        }
        const std::string summary = main.Summary();
        EXPECT_EQ(summary.rfind("The conversion failed: " + c.says, 0), 0u) << summary;
        EXPECT_NE(summary.find(c.stopped), std::string::npos) << summary;
        EXPECT_EQ(summary.find("complete"), std::string::npos) << summary;
        EXPECT_EQ(summary.find("added"), std::string::npos) << summary;
        const Lines lines = StepLines(f.StepLog());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "ERROR:" + main.Failure()) << f.StepLog();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.begun), lines.end()) << f.StepLog();
        if (c.blocked) {
            EXPECT_EQ(lines.size(), 2u) << f.StepLog();
        }
        // No log skipped and worked on after the first that failed, no count of logs added.
        EXPECT_EQ(f.StepLog().find("skipped"), std::string::npos) << f.StepLog();
        EXPECT_EQ(f.StepLog().find("logs added"), std::string::npos) << f.StepLog();
        EXPECT_EQ(f.StepLog().find("[8.] Read manual logs"), std::string::npos) << f.StepLog();
    }
}

} // namespace
} // namespace Vaskel::Converter
