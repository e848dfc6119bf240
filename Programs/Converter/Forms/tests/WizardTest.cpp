// The wizard as a user goes through it, offscreen: edition, databases, the
// check, the users, the merged profile, Start.
#include "Programs/Converter/Forms/TfrmOstrelMain.h"
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "testing/FormCheck/FormCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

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

// Presses Start; the texts of the message boxes it shows (the summary).
std::vector<std::string> Start(TfrmOstrelMain& form)
{
    std::vector<std::string> boxes;
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        boxes.push_back(request.text);
        return Ui::mrOk;
    });
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    return boxes;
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

    EXPECT_EQ(Start(form), std::vector<std::string>{"The conversion is complete."});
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
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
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
    EXPECT_EQ(Start(form), std::vector<std::string>{"The conversion is complete."});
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
    std::vector<std::string> boxes;
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        boxes.push_back(request.text);
        return Ui::mrOk;
    });
    TfrmOstrelMain form(c.Program());
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    ASSERT_EQ(form.CurrentPage(), TPage::tDB);
    // A path typed into the field counts as one browsed to.
    form.lblSource->clear();
    QTest::keyClicks(form.lblSource, QString::fromStdString(foreign.string()));
    EXPECT_EQ(form.Conversion().m_sourcePath, foreign.string());
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    EXPECT_EQ(form.lblDBCheck->text().toStdString(),
              foreign.string() + " is not a database of the previous version: it has no ITEMS table.");
    EXPECT_FALSE(form.btnNext->isVisible());
    EXPECT_TRUE(boxes.empty());   // no raw SQL error shown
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

TEST_F(Wizard, TheCheckPageTellsWhenADatabaseDoesNotOpen)
{
    std::ofstream(c.Destination(), std::ios::trunc) << "no database";
    Ui::ScopedMessageAnswer answer([](const Ui::MessageRequest&) { return Ui::mrOk; });
    TfrmOstrelMain form(c.Program());
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDBFields);
    EXPECT_EQ(form.lblDBCheck->text(), "Error while opening the databases,\nPlease check the files");
    EXPECT_FALSE(form.btnNext->isVisible());
    QTest::mouseClick(form.btnPrev, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), TPage::tDB);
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
        EXPECT_THAT(Testing::FormFaults(wait), ::testing::IsEmpty()) << "progress at " << scale;
    }
}

} // namespace Vaskel::Converter
