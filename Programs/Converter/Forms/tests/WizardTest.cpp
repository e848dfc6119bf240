// The wizard as a user goes through it, offscreen: edition, databases, the
// check, the users, the merged profile, Start.
#include "Programs/Converter/Forms/TfrmOstrelMain.h"
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"
#include "BuildPaths.h"
#include "testing/TestSupport/SharedTestData.h"
#include "Programs/Converter/Database/LoaderProcess.h"
#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "testing/FormCheck/FormCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using Row = std::vector<Db::Variant>;

std::vector<std::string> Texts(QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

// The texts of the message boxes shown while it lives, each answered OK.
class Boxes {
public:
    std::vector<std::string> texts;

private:
    Ui::ScopedMessageAnswer m_answer{[this](const Ui::MessageRequest& request) {
        texts.push_back(request.text);
        return Ui::mrOk;
    }};
};

// Presses Start; the texts of the message boxes it shows (the summary).
std::vector<std::string> Start(TfrmOstrelMain& form)
{
    Boxes boxes;
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    return boxes.texts;
}

// Shows the wizard and goes on to the databases page, where the source is
// typed into its field as a user would (a typed path counts as one browsed to).
void TypeSource(TfrmOstrelMain& form, const std::filesystem::path& source)
{
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tDB);
    form.lblSource->clear();
    QTest::keyClicks(form.lblSource, QString::fromStdString(source.string()));
}

class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Db::Variant null;
        c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM1"},
                        {Row{1, "Anna", 0, null, 0, null, null, null}, Row{2, "Ben", 0, null, 0, null, null, null},
                         Row{3, "Cara", 0, null, 0, null, null, null}, Row{40, "Intervals", 3, 1, 1, null, null, null},
                         Row{50, "Running ", 52, null, 1, null, null, null},
                         Row{60, "Morning run", 95, 40, 1, 50, 38139.5, 1800.0}}});
        Db::TADOConnection connection;
        connection.SetDatabaseFile(c.Destination());
        connection.Open();
        connection.Execute("INSERT INTO Item (ID, Name, Type, ParentId, OwnerId) VALUES"
                           " (1, 'anna', 0, -1, 1), (2, 'Intervals', 4, 1, 1)");
        connection.Execute("INSERT INTO Activity (ID, Name, CoachId) VALUES (1, 'running', 1)");
        // The old program's installation holds the destination.
        SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "InstallLocation", c.Program().string());
    }
    int Count(const std::string& sql) { return c.Count(sql); }

    ConverterFolder c;
};

TEST_F(Wizard, NextToStartMergesAProfileAndCreatesTheOther)
{
    TfrmOstrelMain form(c.Program());
    form.show();
    EXPECT_EQ(form.CurrentPage(), TPage::tProgram);
    EXPECT_FALSE(form.btnPrev->isVisible());
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDB);
    EXPECT_EQ(form.lblSource->text().toStdString(), c.old.File().string());
    EXPECT_EQ(form.lblDest->text().toStdString(), c.Destination().string());
    ASSERT_TRUE(form.btnNext->isVisible());
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    EXPECT_EQ(form.lblDBCheck->text(), "OK, press Next to continue");
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tUsers);
    EXPECT_EQ(Texts(form.clstSelectUsers), (std::vector<std::string>{"Anna", "Ben", "Cara"}));
    form.clstSelectUsers->item(2)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tMergeUser);
    EXPECT_EQ(Texts(form.lstProfilesPaired), (std::vector<std::string>{"anna"}));
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tProfSum);
    EXPECT_EQ(Texts(form.lstProfilesToMerge), (std::vector<std::string>{"anna"}));
    EXPECT_EQ(Texts(form.lstProfilesToCreate), (std::vector<std::string>{"Ben"}));
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tGo);
    EXPECT_TRUE(form.btnStart->isVisible());
    EXPECT_FALSE(form.btnCancel->isVisible());
    // The pairing pages were passed, their pairs made all the same.
    EXPECT_EQ(form.Conversion().m_activityPairs, (std::map<int, int>{{50, 1}}));
    EXPECT_EQ(form.Conversion().m_folderPairs, (std::map<int, int>{{40, 2}}));

    QTest::mouseClick(form.btnPrev, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tUsers);
    QTest::mouseClick(form.btnPrev, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDB);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tUsers);
    // The list is read afresh: Cara is checked again and must be unchecked again.
    EXPECT_EQ(form.clstSelectUsers->item(2)->checkState(), Qt::Checked);
    form.clstSelectUsers->item(2)->setCheckState(Qt::Unchecked);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tGo);

    EXPECT_EQ(Start(form), std::vector<std::string>{"The conversion is complete.\n"
                                                    "Anna: 1 log added, 0 already in the diary, 0 refused."});
    EXPECT_TRUE(form.Finished());
    EXPECT_EQ(Count("SELECT count(*) FROM Item WHERE Type=0"), 2);       // anna kept, Ben made
    EXPECT_EQ(Count("SELECT count(*) FROM Item WHERE Name='Cara'"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Item WHERE Type=4"), 1);       // no second Intervals
    EXPECT_EQ(Count("SELECT count(*) FROM Activity"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Item I JOIN Log L ON I.ID=L.ID WHERE I.ParentId=2 AND I.OwnerId=1"
                    " AND L.ActivityId=1 AND L.AthleteId=1"), 1);
    // The old database itself was not changed.
    EXPECT_EQ(c.old.ItemColumns().size(), TestKit::OldDatabaseFixture(c.folder / "fresh.vdb").ItemColumns().size());
}

TEST_F(Wizard, ClearButtonsShowTheirPageAgainAndTheRunCreatesWhatWasNotMerged)
{
    TfrmOstrelMain form(c.Program());
    form.show();
    // A framed window the user can move.
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint) << "it would hide its own message boxes";
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tProfSum);
    form.chbAdvanced->setChecked(true);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);   // the training edition has no athlete or team page
    ASSERT_EQ(form.CurrentPage(), TPage::tAct);
    EXPECT_EQ(Texts(form.lstActPairs), (std::vector<std::string>{"Running "}));

    QTest::mouseClick(form.btnClearActivityPairs, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tAct);
    EXPECT_EQ(Texts(form.lstActMerged), (std::vector<std::string>{"Anna"}));
    EXPECT_TRUE(form.lstActPairs->count() == 0 && form.Conversion().m_activityPairs.empty());
    EXPECT_TRUE(form.btnNext->isVisible());

    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tFolders);
    EXPECT_EQ(form.Conversion().m_folderPairs, (std::map<int, int>{{40, 2}}));
    QTest::mouseClick(form.btnRemoveFolderPairs, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tFolders);
    EXPECT_TRUE(form.lstFoldPairs->count() == 0 && form.Conversion().m_folderPairs.empty());

    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tGo);
    EXPECT_EQ(Start(form), std::vector<std::string>{"The conversion is complete.\n"
                                                    "Anna: 1 log added, 0 already in the diary, 0 refused."});
    EXPECT_TRUE(form.Finished());
    EXPECT_EQ(Count("SELECT count(*) FROM Activity"), 2);   // "Running " made beside "running"
    EXPECT_EQ(Count("SELECT count(*) FROM Item WHERE Type=4 AND Name='Intervals'"), 2);
}

TEST_F(Wizard, TheCheckPageSaysWhatAForeignSourceLacksInOneSentence)
{
    const auto foreign = c.folder / "foreign.vdb";
    {
        Db::TADOConnection other;
        other.SetCreateIfMissing(true);
        other.SetDatabaseFile(foreign);
        other.Open();
        other.Execute("CREATE TABLE Customers (Name TEXT)");
    }
    Boxes boxes;
    TfrmOstrelMain form(c.Program());
    ASSERT_NO_FATAL_FAILURE(TypeSource(form, foreign));
    EXPECT_EQ(form.Conversion().m_sourcePath, foreign.string());
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    EXPECT_EQ(form.lblDBCheck->text().toStdString(),
              foreign.string() + " is not a database of the previous version. Choose the old "
                                 "program's k7.vdb (training edition) or k7team.vdb (team edition), usually in its "
                                 "Data folder.");
    EXPECT_FALSE(form.btnNext->isVisible());
    EXPECT_TRUE(boxes.texts.empty());   // no raw SQL error shown
}

// An old database whose ITEMS lost NAME: refused on the check page as
// damaged, naming table and column, before any profile is listed; no raw
// SQL error of a later query is shown.
TEST_F(Wizard, TheCheckPageRefusesASourceLackingAColumnThePassesRead)
{
    const auto lacking = c.folder / "lacking.vdb";
    TestKit::OldDatabaseFixture(lacking, {"NAME"});
    Boxes boxes;
    TfrmOstrelMain form(c.Program());
    ASSERT_NO_FATAL_FAILURE(TypeSource(form, lacking));
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    EXPECT_EQ(form.lblDBCheck->text().toStdString(),
              "The old database " + lacking.string() +
                  " is damaged: its table ITEMS lacks the column NAME, which every database of the previous version "
                  "has. Choose another copy of the old program's database, such as a backup.");
    EXPECT_FALSE(form.btnNext->isVisible());
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(Wizard, ADamagedSourceIsToldOnceWithOneFullStopAndTheChoiceOfAnotherCopy)
{
    using TestKit::NwindLayout;
    const std::filesystem::path jet = std::filesystem::path(BuildPaths::sharedTestData) / "jet" / "nwind.mdb";
    TREVALIX_REQUIRE_SHARED_FILE(jet);
    const auto damaged = c.folder / "k7.vdb";
    TestKit::WriteFile(damaged, TestKit::ZeroedPage(TestKit::FileBytes(jet), NwindLayout::CatalogFirstPage));
    Boxes boxes;
    TfrmOstrelMain form(c.Program());
    form.Conversion().m_sourceDb.SetLoader(TLoaderProcess(BuildPaths::loaderProgram));
    ASSERT_NO_FATAL_FAILURE(TypeSource(form, damaged));
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    const std::string sentence = "The old database " + damaged.string() +
                                 " could not be read: it is damaged: its list of tables holds 106 rows, of which only "
                                 "81 can be read. Choose another copy of the old program's database, such as a backup.";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{sentence});
    EXPECT_EQ(form.lblDBCheck->text().toStdString(), sentence);
    EXPECT_FALSE(form.btnNext->isVisible());
}

TEST_F(Wizard, AMissingDestinationSaysTheDiaryMustBeStartedOnce)
{
    std::filesystem::remove(c.Destination());
    TfrmOstrelMain form(c.Program());
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tDB);
    EXPECT_FALSE(form.btnNext->isVisible());
    EXPECT_TRUE(form.lblDestHint->isVisible());
    EXPECT_NE(form.lblDestHint->text().toStdString().find("start the diary once"), std::string::npos);
}

// Next until Start shows, as a user who takes every proposal does.
bool NextToStart(TfrmOstrelMain& form)
{
    for (int i = 0; i < 20 && form.CurrentPage() != TPage::tGo; ++i) {
        if (!form.btnNext->isVisible())
            return false;
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
    }
    return form.CurrentPage() == TPage::tGo;
}

std::map<std::string, int> TableRows(TestKit::ConverterFolder& c)
{
    std::map<std::string, int> rows;
    for (const char* table : {"Item", "Activity", "Log", "Athlete", "Coach", "Plan", "PlanTemplate"})
        rows[table] = c.Count(std::string("SELECT count(*) FROM ") + table);
    return rows;
}

TEST_F(Wizard, TwoRunsWithTwoMergedUsersGiveTheRowsOfOne)
{
    const Db::Variant null;
    // Ben has activities and logs of his own; the second run finds him in
    // the diary under his own name, as it finds Anna under hers.
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM1"},
                    {Row{51, "Cycling", 52, null, 2, null, null, null}, Row{52, "Rowing", 52, null, 2, null, null, null},
                     Row{61, "Ride", 95, 2, 2, 51, 38140.5, 3600.0}, Row{62, "Row", 95, 2, 2, 52, 38141.5, 1200.0},
                     Row{63, "Ride", 95, 2, 2, 51, 38142.5, 3000.0}}});
    std::map<std::string, int> afterFirst;
    for (int run = 1; run <= 2; ++run) {
        TfrmOstrelMain form(c.Program());
        form.show();
        ASSERT_TRUE(NextToStart(form)) << "run " << run;
        const auto boxes = Start(form);
        ASSERT_TRUE(form.Finished()) << "run " << run;
        ASSERT_EQ(boxes.size(), 1u);
        if (run == 1) {
            afterFirst = TableRows(c);
            EXPECT_EQ(boxes[0], "The conversion is complete.\n"
                                "Anna: 1 log added, 0 already in the diary, 0 refused.\n"
                                "Ben: 3 logs added, 0 already in the diary, 0 refused.");
        } else {
            EXPECT_EQ(boxes[0], "The conversion is complete. It added no log to the diary.\n"
                                "Anna: 0 logs added, 1 already in the diary, 0 refused.\n"
                                "Ben: 0 logs added, 3 already in the diary, 0 refused.");
        }
    }
    EXPECT_EQ(TableRows(c), afterFirst);
    // running (the diary's), Cycling and Rowing; Anna's log and Ben's three.
    EXPECT_EQ(afterFirst["Activity"], 3);
    EXPECT_EQ(afterFirst["Log"], 4);
    EXPECT_EQ(Count("SELECT count(*) FROM Item WHERE Type=0"), 3);
}

// The old diary's ITEMS with a column SQLite computes as it reads a row and
// cannot for a log's row: the logs pass's query fails there. Mending drops it.
void BreakTheLogsQuery(const TestKit::ConverterFolder& c)
{
    Db::TADOConnection old;
    old.SetDatabaseFile(c.old.File());
    old.Open();
    old.Execute("ALTER TABLE ITEMS ADD COLUMN UNREADABLE AS"
                " (CASE WHEN TYPE IN (59, 95) THEN json_extract('not json', '$') END)");
}

void MendTheLogsQuery(const TestKit::ConverterFolder& c)
{
    Db::TADOConnection old;
    old.SetDatabaseFile(c.old.File());
    old.Open();
    old.Execute("ALTER TABLE ITEMS DROP COLUMN UNREADABLE");
}

// Another converter's folder holding the same old diary and diary.
void CopyFolder(const TestKit::ConverterFolder& from, TestKit::ConverterFolder& to)
{
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(from.old.File(), to.old.File(), overwrite);
    std::filesystem::copy_file(from.Destination(), to.Destination(), overwrite);
    SwToolkit::TIniFile(to.Program() / "Ostrel.ini").WriteString("UPDATE", "InstallLocation", to.Program().string());
}

// Every row of the diary's tables the converter writes, by ID, and the log
// files beside it with their bytes.
std::map<std::string, std::vector<Row>> DiaryContents(const TestKit::ConverterFolder& c)
{
    std::map<std::string, std::vector<Row>> contents;
    for (const char* table : {"Item", "Activity", "Log", "Athlete", "Coach", "Plan", "PlanTemplate"})
        contents[table] = TestKit::Rows(c, std::string("SELECT * FROM ") + table + " ORDER BY ID");
    for (const auto& entry : std::filesystem::directory_iterator(c.Destination().parent_path()))
        if (entry.path() != c.Destination()) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents["file " + entry.path().filename().string()] = {
                Row{std::string(std::istreambuf_iterator<char>(in), {})}};
        }
    return contents;
}

// A run stopped by a query of the old diary that fails at the logs pass,
// the old diary mended, Start pressed again in the same wizard: the diary
// holds what one clean conversion gives, no profile, folder, activity or
// log twice. The stop is told in one box of sentences; the wrapper's lines
// and the query are in the step log.
TEST_F(Wizard, StartAgainAfterAStoppedRunAddsOnlyTheRest)
{
    const Db::Variant null;
    // Ben, whom the diary lacks, has a folder, an activity and a log of his own.
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM1"},
                    {Row{41, "Long rides", 3, 2, 2, null, null, null}, Row{51, "Cycling", 52, null, 2, null, null, null},
                     Row{61, "Ride", 95, 41, 2, 51, 38140.5, 3600.0}}});
    const struct {
        const char* diary;
        const char* emptying;   // what is taken from the fixture's diary first
        bool clearPairs;        // the user clears the profile pairs: Anna is made anew
    } cases[] = {{"a diary holding Anna's profile, folder and activity", nullptr, false},
                 {"a diary holding Anna's profile, its pair cleared", nullptr, true},
                 {"a diary without profiles", "DELETE FROM Item; DELETE FROM Activity", false}};
    // Next until Start shows; on the profiles page the pairs are cleared when the case says so.
    const auto toStart = [](TfrmOstrelMain& form, bool clearPairs) {
        for (int i = 0; clearPairs && i < 5 && form.CurrentPage() != TPage::tMergeUser; ++i)
            QTest::mouseClick(form.btnNext, Qt::LeftButton);
        if (clearPairs) {
            EXPECT_EQ(form.CurrentPage(), TPage::tMergeUser);
            QTest::mouseClick(form.btnClearProfilePairs, Qt::LeftButton);
        }
        return NextToStart(form);
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.diary);
        ConverterFolder start;
        CopyFolder(c, start);
        if (test.emptying) {
            Db::TADOConnection diary;
            diary.SetDatabaseFile(start.Destination());
            diary.Open();
            diary.Execute(test.emptying);
        }
        ConverterFolder clean;
        CopyFolder(start, clean);
        std::string cleanSummary;
        {
            TfrmOstrelMain form(clean.Program());
            form.show();
            ASSERT_TRUE(toStart(form, test.clearPairs));
            const auto boxes = Start(form);
            ASSERT_EQ(boxes.size(), 1u);
            cleanSummary = boxes[0];
            ASSERT_TRUE(form.Finished());
        }
        EXPECT_EQ(cleanSummary, "The conversion is complete.\n"
                                "Anna: 1 log added, 0 already in the diary, 0 refused.\n"
                                "Ben: 1 log added, 0 already in the diary, 0 refused.");

        BreakTheLogsQuery(start);
        TfrmOstrelMain form(start.Program());
        form.show();
        ASSERT_TRUE(toStart(form, test.clearPairs));
        const auto stopped = Start(form);
        ASSERT_EQ(stopped.size(), 1u) << ::testing::PrintToString(stopped);
        EXPECT_EQ(stopped[0].rfind("The conversion stopped: malformed JSON. What it converted before that was kept",
                                   0),
                  0u)
            << stopped[0];
        for (const char* raw : {"SELECT", "ITEMS", "TADOData", "SQL", "skipped", "complete"})
            EXPECT_EQ(stopped[0].find(raw), std::string::npos) << raw << " in: " << stopped[0];
        EXPECT_FALSE(form.Finished());
        EXPECT_EQ(form.CurrentPage(), TPage::tGo);
        const std::string log = start.StepLog();
        EXPECT_NE(log.find("SQL was:\nSELECT * FROM ITEMS WHERE TYPE=59 OR TYPE=95"), std::string::npos) << log;
        // The profiles, folders and activities came before the logs.
        EXPECT_EQ(start.Count("SELECT count(*) FROM Item WHERE Type=0 AND Name='Ben'"), 1);
        EXPECT_EQ(start.Count("SELECT count(*) FROM Log"), 0);

        MendTheLogsQuery(start);
        EXPECT_EQ(Start(form), std::vector<std::string>{cleanSummary});
        EXPECT_TRUE(form.Finished());
        EXPECT_EQ(DiaryContents(start), DiaryContents(clean));
        // Anna's, Ben's and Cara's profiles (and the diary's anna beside a new Anna); Anna's log and Ben's.
        EXPECT_EQ(start.Count("SELECT count(*) FROM Item WHERE Type=0"), test.clearPairs ? 4 : 3);
        EXPECT_EQ(start.Count("SELECT count(*) FROM Log"), 2);
    }
}

// The summary says records were skipped when one was: here a log whose
// duration is not a number; the box is the summary alone.
TEST_F(Wizard, TheSummarySaysRecordsWereSkippedWhenOneWas)
{
    const Db::Variant null;
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM21", "STARTTIME", "D_CUSTOM1"},
                    {Row{62, "Broken run", 95, 40, 1, 50, 38140.5, std::string("abc")}}});
    TfrmOstrelMain form(c.Program());
    form.show();
    ASSERT_TRUE(NextToStart(form));
    const auto boxes = Start(form);
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "The conversion is complete.\n"
                        "Anna: 1 log added, 0 already in the diary, 1 refused.\n"
                        "Some records were skipped: Ostrelrun.log names them.");
    EXPECT_NE(c.StepLog().find("ITEMID 62 skipped"), std::string::npos) << c.StepLog();
}

TEST_F(Wizard, CancelInTheProgressWindowLeavesTheDiaryAsItWasAndTheWizardOpen)
{
    std::ifstream in(c.Destination(), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    TfrmOstrelMain form(c.Program());
    form.show();
    ASSERT_TRUE(NextToStart(form));
    bool pressed = false;
    // The progress window lets the user in while the run keeps the thread;
    // Cancel is pressed the first time it does.
    QTimer::singleShot(0, &form, [&] {
        if (auto* wait = form.findChild<TfrmWait*>()) {
            EXPECT_TRUE(wait->btnCancel->isVisible());
            QTest::mouseClick(wait->btnCancel, Qt::LeftButton);
            pressed = true;
        }
    });
    const auto boxes = Start(form);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(boxes, std::vector<std::string>{"The conversion was cancelled. The diary's database was left as it was."});
    EXPECT_FALSE(form.Finished());
    EXPECT_EQ(form.CurrentPage(), TPage::tGo);
    std::ifstream after(c.Destination(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
    EXPECT_EQ(Count("SELECT count(*) FROM Item"), 2);

    // The wizard is used again: back to the users, and Start once more.
    QTest::mouseClick(form.btnPrev, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tUsers);
    EXPECT_EQ(Texts(form.clstSelectUsers), (std::vector<std::string>{"Anna", "Ben", "Cara"}));
    ASSERT_TRUE(NextToStart(form));
    EXPECT_EQ(Start(form), std::vector<std::string>{"The conversion is complete.\n"
                                                    "Anna: 1 log added, 0 already in the diary, 0 refused."});
    EXPECT_TRUE(form.Finished());
    EXPECT_EQ(Count("SELECT count(*) FROM Item WHERE Type=0"), 3);
}

TEST(TfrmWaitCancel, EscAndTheCloseButtonAskTheRunToStopAndKeepTheWindow)
{
    for (const char* way : {"Esc", "close"}) {
        TfrmWait wait;
        wait.show();
        EXPECT_FALSE(wait.btnCancel->isVisible());
        wait.SetCancellable(true);
        EXPECT_TRUE(wait.btnCancel->isVisible());
        EXPECT_FALSE(wait.CancelAsked());
        if (std::string(way) == "Esc")
            QTest::keyClick(&wait, Qt::Key_Escape);
        else
            wait.close();
        EXPECT_TRUE(wait.CancelAsked()) << way;
        EXPECT_TRUE(wait.isVisible()) << way << ": the window stays until the run has undone its work";
        wait.SetCancellable(false);
        EXPECT_FALSE(wait.CancelAsked());
    }
}

TEST_F(Wizard, TheDiaryBesideTheConverterIsProposedAndTheHintStaysQuiet)
{
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").DeleteKey("UPDATE", "InstallLocation");
    TfrmOstrelMain form(c.Program());
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tDB);
    EXPECT_EQ(form.lblDest->text().toStdString(), c.Destination().string());
    EXPECT_FALSE(form.lblDestHint->isVisible());
    EXPECT_TRUE(form.btnNext->isVisible());
    // An emptied field asks for the file instead of calling it missing.
    form.lblDest->selectAll();
    QTest::keyClick(form.lblDest, Qt::Key_Delete);
    EXPECT_TRUE(form.lblDestHint->isVisible());
    EXPECT_EQ(form.lblDestHint->text().toStdString(),
              "Choose the diary's database training.mdb in the diary's Data folder. If there is none, start the "
              "diary once so that it makes its database.");
    EXPECT_FALSE(form.btnNext->isVisible());
}

TEST_F(Wizard, TheCheckPageTellsWhenADatabaseDoesNotOpen)
{
    std::ofstream(c.Destination(), std::ios::trunc) << "no database";
    Ui::ScopedMessageAnswer answer([](const Ui::MessageRequest&) { return Ui::mrOk; });
    TfrmOstrelMain form(c.Program());
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    // The page says which file is refused and which to choose.
    EXPECT_EQ(form.lblDBCheck->text().toStdString(),
              "The file " + c.Destination().string()
                  + " is not a database this program can read. Choose the diary's training.mdb in its Data folder.");
    EXPECT_FALSE(form.btnNext->isVisible());
    QTest::mouseClick(form.btnPrev, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDB);
}

// A text file chosen as the old database: the box that refuses it is the
// active window while the progress window stands aside, and its OK button
// is pressed as a user would; the progress window comes back for the rest of
// the check and is gone when the page shows.
TEST_F(Wizard, TheRefusalOfATextFileIsInFrontOfTheProgressWindow)
{
    // A wizard run that completed ended the application's loop, as the
    // program does at its end, and no loop would run again (the box's
    // included): the application's own loop clears that once it ends.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const auto text = c.folder / "notes.txt";
    std::ofstream(text) << "Monday: 10 km easy\nTuesday: intervals\n";
    TfrmOstrelMain form(c.Program());
    ASSERT_NO_FATAL_FAILURE(TypeSource(form, text));

    struct Seen {
        bool box = false;
        bool active = false;
        bool waitShown = false;
        bool covered = false;
        bool answered = false;
    } seen;
    const auto waitWindow = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<TfrmWait*>(window))
                return wait;
        return static_cast<TfrmWait*>(nullptr);
    };
    bool waitMet = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        TfrmWait* wait = waitWindow();
        waitMet = waitMet || wait != nullptr;
        QMessageBox* box = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible())
                box = shown;
        if (box == nullptr || seen.box)
            return;
        // The window system's word on the box's activation comes as an event.
        QApplication::processEvents();
        seen.box = true;
        seen.active = QApplication::activeWindow() == box;
        seen.waitShown = wait != nullptr && wait->isVisible();
        seen.covered = seen.waitShown && wait->frameGeometry().intersects(box->frameGeometry());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        seen.answered = !box->isVisible();
    });
    look.start(5);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    look.stop();

    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    ASSERT_TRUE(seen.box);
    EXPECT_TRUE(waitMet);
    EXPECT_TRUE(seen.active);
    EXPECT_FALSE(seen.waitShown);
    EXPECT_FALSE(seen.covered);
    EXPECT_TRUE(seen.answered);
    EXPECT_FALSE(form.btnNext->isVisible());
    TfrmWait* wait = waitWindow();
    EXPECT_TRUE(wait == nullptr || !wait->isVisible());
}

// Names whose capitals carry marks above the font's ascent, on the users
// page at the usual font and one half larger: each row holds its name's ink
// whole where the row's text is drawn (centred in the row), dots and ring included.
TEST(WizardUsers, NamesWithMarkedCapitalsAreWholeInTheirRows)
{
    const Db::Variant null;
    for (const double scale : {1.0, 1.5}) {
        Testing::ScopedFontScale font(scale);
        ConverterFolder c;
        c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID"},
                        {Row{1, "\u00d6rjan \u00d6stberg", 0, null, 0}, Row{2, "\u00c5sa", 0, null, 0},
                         Row{3, "Jenny Quigley", 0, null, 0}}});
        SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteString("UPDATE", "InstallLocation", c.Program().string());
        TfrmOstrelMain form(c.Program());
        form.show();
        for (int i = 0; i < 3 && form.CurrentPage() != TPage::tUsers; ++i)
            QTest::mouseClick(form.btnNext, Qt::LeftButton);
        ASSERT_EQ(form.CurrentPage(), TPage::tUsers) << scale;
        QListWidget* list = form.clstSelectUsers;
        ASSERT_EQ(list->count(), 3) << scale;
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i) {
            const QRect row = list->visualItemRect(list->item(i));
            const QRect ink = metrics.tightBoundingRect(list->item(i)->text());
            const int baseline = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
            EXPECT_GE(baseline + ink.top(), row.top()) << list->item(i)->text().toStdString() << " at " << scale;
            EXPECT_LE(baseline + ink.bottom(), row.bottom()) << list->item(i)->text().toStdString() << " at " << scale;
        }
    }
}

} // namespace
// Every page of the wizard and the progress window, at the usual font and
// one half larger: every text whole, nothing covered.
TEST_F(Wizard, EveryPageShowsItsTextsWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        Testing::ScopedFontScale font(scale);
        TfrmOstrelMain form(c.Program());
        form.show();
        for (int page = 0; page < form.pages->count(); ++page) {
            form.pages->setCurrentIndex(page);
            EXPECT_THAT(Testing::FormFaults(form), ::testing::IsEmpty())
                << form.pages->widget(page)->objectName().toStdString() << " at " << scale;
        }
        TfrmWait wait;
        wait.show();
        wait.SetCancellable(true);
        EXPECT_THAT(Testing::FormFaults(wait), ::testing::IsEmpty()) << "progress at " << scale;
    }
}

} // namespace Vaskel::Converter
