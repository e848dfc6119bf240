/*
 * Walks the transfer wizard through its pages by clicking its buttons and compares pages, buttons,
 * rows, requests and database rows with tables of expected results. FakeDeviceController publishes
 * device and queue reports, and DownloadRequests catches the download request the wizard sends and
 * answers it with a growing queue. Both work synchronously, so a test can look at the wizard
 * straight after each step, without an event loop. Devices may be connected before or after the
 * wizard is set up, but a download ends when the test itself reports a queue of 0. The placement
 * tests at the end need neither database nor device.
 */
#include "Programs/Trevalo/Devices/TransferWizard.h"

#include "Common/Ui/MessageBox.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Devices/LogCaption.h"
#include "Programs/Trevalo/Devices/tests/FakeDeviceController.h"
#include "testing/FormCheck/FormCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Vaskel::Devices {
namespace {

using SwToolkit::TicksPerMinute;
using SwToolkit::TimeSpan;
using Testing::DownloadRequests;
using Testing::FakeDeviceController;
using Ui::TForm;
using W = TfrmTransferWizard;

const TimeSpan WizardMinutes90(90 * TicksPerMinute);

// A wizard set up on a real database of a logged-in coach with an athlete
// and folders, and a device controller stand-in. Message boxes are answered
// and recorded.
class TransferWizardTest : public Vaskel::Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the steps below use its database. The wizard is
        // built here but gets its data and controller in SetUpWizard, so a test can first connect
        // the devices it should find.
        TrDataFixture::SetUp();
        m_answer = std::make_unique<Ui::ScopedMessageAnswer>([this](const Ui::MessageRequest& request) {
            m_boxes.push_back(request.text);
            return int(Ui::mrOk);
        });
        m_user = NewUser("Coach");
        LogIn(m_user);
        m_athlete = NewAthlete("Anna", m_user);
        // The items form the tree Coach > Anna > Runs > Hills, with Own directly under Coach. The
        // owner and folder tests depend on this nesting.
        m_athleteFolder = m_data->CreateFolder(m_athlete, "Runs", -1);
        m_nestedFolder = m_data->CreateFolder(m_athleteFolder, "Hills", -1);
        m_userFolder = m_data->CreateFolder(m_user, "Own", -1);
        m_wizard = std::make_unique<W>(nullptr, true);
    }

    void TearDown() override
    {
        // The wizard holds pointers to the data module and the controller, so it goes before the
        // base fixture is torn down. Message boxes stay answered until the wizard is gone.
        m_wizard.reset();
        m_answer.reset();
        TrDataFixture::TearDown();
        // A box that no test expected fails the test here with its text. The message is evaluated
        // just when the expectation fails, so front() is not called on an empty list.
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    }

    void SetUpWizard() { m_wizard->SetUp(&m_images, &m_controller, m_data.get()); }

    void Next() { m_wizard->btnNext->click(); }
    void Back() { m_wizard->btnBack->click(); }

    // The row must exist, since item() gives null beyond the list. Row 0 is the device's last log,
    // not its first.
    void Check(int row) { m_wizard->lstLogs->item(row)->setCheckState(Qt::Checked); }

    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < m_wizard->lstLogs->count(); ++row)
            rows << m_wizard->lstLogs->item(row)->text();
        return rows;
    }

    // Focuses the folder tree's node of the item.
    void Choose(int itemId)
    {
        // The wildcard with the recursive flag returns the nodes of every depth, so nested folders
        // are found too. The node is then matched by the item id in its user data, not by its
        // text.
        auto found = m_wizard->trLocalData->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem* node : found)
            if (node->data(0, Qt::UserRole).toInt() == itemId) {
                m_wizard->trLocalData->setCurrentItem(node);
                return;
            }
        // FAIL leaves this helper but not the test that called it, which goes on with the node
        // focused before.
        FAIL() << "no node for item " << itemId;
    }

    // Runs the wizard modally; `drive` acts as the user inside the loop.
    int RunModal(std::function<void()> drive)
    {
        // The hook runs in place of the modal loop, so `drive` has to do all the clicking before
        // it returns. It should also leave a modal result behind; the callers set mrOk when the
        // wizard has set none. The previous hook is put back for the tests that follow.
        TForm::ShowModalHook previous = TForm::SetShowModalHook([&](TForm&) { drive(); });
        int result = m_wizard->ShowModal();
        TForm::SetShowModalHook(previous);
        return result;
    }

    // Shows the wizard and walks to the transfer page with the given rows checked.
    void WalkToTransfer(std::initializer_list<int> rows, int target)
    {
        // The steps are welcome, logs, folders, transfer. At least one row must be given, as Next
        // stays disabled on the logs page without a checked one. The last Next sends the request,
        // and m_downloads answers it at once by counting the queue up, for instance 1, 2, 3 for
        // three rows, so the wizard stays on the transfer page until a test reports 0.
        m_wizard->show();
        Next();
        for (int row : rows)
            Check(row);
        Next();
        Choose(target);
        Next();
    }

    int m_user = -1;
    int m_athlete = -1;
    int m_athleteFolder = -1;
    int m_nestedFolder = -1;
    int m_userFolder = -1;
    W::ImageList m_images;
    // Declared ahead of m_downloads and m_wizard, which both keep its address: members are
    // destroyed in reverse order, so it outlives them.
    FakeDeviceController m_controller;
    // Held by pointer so that a test can drop it and leave the request without an answer.
    std::unique_ptr<DownloadRequests> m_downloads = std::make_unique<DownloadRequests>(&m_controller);
    std::unique_ptr<W> m_wizard;
    std::unique_ptr<Ui::ScopedMessageAnswer> m_answer;
    std::vector<std::string> m_boxes;
};

TEST_F(TransferWizardTest, ButtonsFollowThePagesOfOnePass)
{
    m_controller.Connect("K7", {WizardMinutes90, WizardMinutes90, WizardMinutes90});
    SetUpWizard();
    struct Step {
        const char* action;
        int page;
        bool back, next, cancel;
        const char* cancelText;
    };
    // Each step acts on the state the step before it left, so the order counts. After "back" Next
    // is still enabled, because the row checked earlier keeps its check. On the transfer page all
    // three buttons are off, and an emptied queue is what leads on.
    const Step steps[] = {
        {"show", W::pgWelcome, false, true, true, "Cancel"},
        {"next", W::pgAvailableLogs, true, false, true, "Cancel"},
        {"check", W::pgAvailableLogs, true, true, true, "Cancel"},
        {"next", W::pgFolders, true, true, true, "Cancel"},
        {"back", W::pgAvailableLogs, true, true, true, "Cancel"},
        {"next", W::pgFolders, true, true, true, "Cancel"},
        {"next", W::pgTransfer, false, false, false, "Cancel"},
        {"downloaded", W::pgRemoveLogs, false, true, true, "Finish"},
        {"next", W::pgMoreLogs, false, true, true, "Finish"},
        {"next", W::pgSucceeded, false, false, true, "Finish"},
    };
    for (const Step& step : steps) {
        std::string action = step.action;
        if (action == "show")
            m_wizard->show();
        else if (action == "next")
            Next();
        else if (action == "back")
            Back();
        else if (action == "check")
            Check(0);
        else if (action == "downloaded")
            m_controller.ReportQueued(0);
        SCOPED_TRACE(testing::Message() << action << " to page " << step.page);
        EXPECT_EQ(m_wizard->ActivePage(), step.page);
        EXPECT_EQ(m_wizard->btnBack->isEnabled(), step.back);
        EXPECT_EQ(m_wizard->btnNext->isEnabled(), step.next);
        EXPECT_EQ(m_wizard->btnCancel->isEnabled(), step.cancel);
        EXPECT_EQ(m_wizard->btnCancel->text().toStdString(), step.cancelText);
    }
    // Unchecking the only row on the logs page disables Next again.
    m_wizard->SetActivePage(W::pgAvailableLogs);
    m_wizard->lstLogs->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(m_wizard->btnNext->isEnabled());
}

TEST_F(TransferWizardTest, RowsRunFromTheLastLogAndTheRequestCarriesTheCheckedOnes)
{
    // The middle log lasts 25 hours, one day and one hour, to show that the caption drops whole
    // days and reads one hour.
    DeviceItem* key = m_controller.Connect("K7 Anna", {WizardMinutes90, TimeSpan(25 * 60 * TicksPerMinute), WizardMinutes90});
    SetUpWizard();
    // This refers into the controller's own list, so no device may be connected or removed while
    // it is in use.
    const auto& logs = m_controller.getDevices()[0].logs;
    QStringList expected;
    for (int index : {2, 1, 0})
        expected << QString::fromStdString(LogCaption(logs[index].start, logs[index].duration));
    EXPECT_EQ(Rows(), expected);
    // The default locale decides whether the hour has a leading zero, so both forms pass. The
    // opening parenthesis is part of the match, so a caption ending in "(25:00:00)" fails.
    EXPECT_TRUE(expected[1].endsWith("(1:00:00)") || expected[1].endsWith("(01:00:00)")) << expected[1].toStdString();

    WalkToTransfer({0, 2}, m_nestedFolder);   // the rows of logs 2 and 0
    ASSERT_EQ(m_downloads->requests.size(), 1u);
    const ValueEvents::DeviceGetData& request = m_downloads->requests[0];
    // With three logs, row r shows log 2 - r: rows 0 and 2 give logs 2 and 0, in row order. Keys
    // and captions run parallel to the indices, so the key of a single device appears once per
    // log.
    EXPECT_EQ(request.LogIndices, (std::vector<int>{2, 0}));
    EXPECT_EQ(request.DeviceKeys, (std::vector<DeviceItem*>{key, key}));
    EXPECT_EQ(request.Captions, (std::vector<std::string>{expected[0].toStdString(), expected[2].toStdString()}));
    EXPECT_EQ(request.TargetItemId, m_nestedFolder);
    // The target is Hills, whose parent Runs is a folder as well; the owner is found two levels
    // up, at Anna.
    EXPECT_EQ(request.TargetOwnerId, m_athlete);
    EXPECT_EQ(m_wizard->GroupBox9->title(), "Log transfer from K7 Anna");
}

TEST_F(TransferWizardTest, OwnerIsTheFirstAthleteOrUserUpTheTree)
{
    SetUpWizard();
    m_wizard->show();
    m_wizard->SetActivePage(W::pgFolders);
    struct Case {
        const char* name;
        int item;
        int owner;
    };
    // The search starts at the item itself, so an athlete or user is its own owner. From Hills it
    // passes Runs and stops at Anna, without going on to Coach. An id that is not in the tree
    // gives 0.
    const Case cases[] = {
        {"folder under an athlete", m_athleteFolder, m_athlete},
        {"folder in a folder of an athlete", m_nestedFolder, m_athlete},
        {"folder under the user", m_userFolder, m_user},
        {"athlete", m_athlete, m_athlete},
        {"user", m_user, m_user},
        {"unknown item", 99999, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_wizard->FindOwner(c.item), c.owner) << c.name;
}

TEST_F(TransferWizardTest, ProgressBarCountsTheDownloadsDone)
{
    m_controller.Connect("K7", {WizardMinutes90, WizardMinutes90, WizardMinutes90});
    SetUpWizard();
    WalkToTransfer({0, 1, 2}, m_athlete);
    EXPECT_EQ(m_wizard->ProgressBar1->maximum(), 3);
    struct Case {
        int queued;
        int position;
        int page;
    };
    // The position is the maximum less the queue: 3 - 3 = 0, 3 - 2 = 1, 3 - 1 = 2. A queue of 0
    // does not move the bar to 3; it stays at 2 and the wizard turns to the next page instead.
    const Case cases[] = {{3, 0, W::pgTransfer}, {2, 1, W::pgTransfer}, {1, 2, W::pgTransfer}, {0, 2, W::pgRemoveLogs}};
    for (const Case& c : cases) {
        m_controller.ReportQueued(c.queued);
        EXPECT_EQ(m_wizard->ProgressBar1->value(), c.position) << c.queued;
        EXPECT_EQ(m_wizard->ActivePage(), c.page) << c.queued;
    }
    // A queue emptied by downloads started elsewhere leaves a later page alone.
    m_controller.ReportQueued(0);
    EXPECT_EQ(m_wizard->ActivePage(), W::pgRemoveLogs);
}

TEST_F(TransferWizardTest, RequestNobodyQueuesDoesNotStrandTheTransferPage)
{
    // The fixture's recorder would answer the request with progress, so it has to go before the
    // walk. The one below has no controller and just records. The wizard must then leave the
    // transfer page without any queue report.
    m_downloads.reset();
    DownloadRequests unanswered;   // the policy ignored the request: no progress comes
    m_controller.Connect("K7", {WizardMinutes90});
    SetUpWizard();
    WalkToTransfer({0}, m_athlete);
    EXPECT_EQ(unanswered.requests.size(), 1u);
    EXPECT_EQ(m_wizard->ActivePage(), W::pgRemoveLogs);
    EXPECT_TRUE(m_wizard->btnCancel->isEnabled());
}

TEST_F(TransferWizardTest, AnswersOfTheLastPagesDecideHowThePassEnds)
{
    struct Case {
        const char* name;
        bool deleteLogs;
        bool more;
        int result;
        int page;
        bool deleted;
    };
    // A result of mrNone means that the wizard set none itself and was still open when the driver
    // finished; the driver then ends it with mrOk.
    const Case cases[] = {
        {"delete ends the dialog as the device goes", true, false, Ui::mrCancel, W::pgMoreLogs, true},
        {"keep and more logs restarts", false, true, Ui::mrNone, W::pgWelcome, false},
        {"keep and done shows success", false, false, Ui::mrNone, W::pgSucceeded, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceController controller;
        DownloadRequests downloads(&controller);
        DeviceItem* key = controller.Connect("K7", {WizardMinutes90, WizardMinutes90, WizardMinutes90});
        auto wizard = std::make_unique<W>(nullptr, false);
        // The swap hands the fixture's wizard to the local pointer, which destroys it when the
        // iteration ends. The new wizard uses this iteration's controller in place of
        // m_controller.
        m_wizard.swap(wizard);
        m_wizard->SetUp(&m_images, &controller, m_data.get());
        int pageAtEnd = -1;
        int result = RunModal([&] {
            Next();
            Check(0);
            Check(2);
            Next();
            // No folder is chosen here: the folder page has Next enabled from the start, so this
            // click goes on to the transfer.
            Next();
            controller.ReportQueued(0);
            (c.deleteLogs ? m_wizard->rdoDeleteLogs : m_wizard->rdoNoDelete)->setChecked(true);
            (c.more ? m_wizard->rdbYesMoreDownload : m_wizard->rdbNoMoreDownload)->setChecked(true);
            Next();
            // Deleting makes the controller drop the device and report it within the first Next,
            // which ends the dialog with mrCancel on the page for more logs. The second Next is
            // for the passes that are still open, where it acts on the answer about more logs.
            if (m_wizard->isVisible() && m_wizard->ModalResult() == Ui::mrNone)
                Next();
            pageAtEnd = m_wizard->ActivePage();
            if (m_wizard->ModalResult() == Ui::mrNone)
                m_wizard->SetModalResult(Ui::mrOk);
        });
        EXPECT_EQ(result, c.result == Ui::mrNone ? int(Ui::mrOk) : c.result);
        EXPECT_EQ(pageAtEnd, c.page);
        if (c.deleted)
            EXPECT_EQ(controller.deleteCalls, (std::vector<FakeDeviceController::DeleteCall>{{key, {2, 0}}}));
        else
            EXPECT_TRUE(controller.deleteCalls.empty());
        if (c.more) {
            EXPECT_TRUE(m_wizard->lblWizardIntro->isHidden());
            EXPECT_FALSE(m_wizard->lblWizardRestart->isHidden());
            // The restart text names the device in three places, and each placeholder must have
            // been filled.
            EXPECT_EQ(m_wizard->lblWizardRestart->text().count("K7"), 3);
            EXPECT_FALSE(m_wizard->lblWizardRestart->text().contains("%s"));
        }
        // The wizard still points to this iteration's controller, so it must go before the
        // controller leaves scope.
        m_wizard.reset();
    }
}

TEST_F(TransferWizardTest, WithoutDeviceNothingCanBeChosen)
{
    SetUpWizard();
    m_wizard->show();
    Next();
    EXPECT_EQ(m_wizard->lConnection->text(), "No device found");
    EXPECT_EQ(m_wizard->lstLogs->count(), 0);
    EXPECT_FALSE(m_wizard->btnNext->isEnabled());
    // With no device to name, the wizard falls back to this fixed name, also in the three places
    // of the restart text.
    EXPECT_EQ(m_wizard->DeviceName(), "Vaskel");
    EXPECT_EQ(m_wizard->lblWizardRestart->text().count("Vaskel"), 3);
}

TEST_F(TransferWizardTest, DeviceGoneTakesTheWizardBackOrEndsIt)
{
    struct Case {
        const char* name;
        int page;
        int pageAfter;
        int result;
    };
    // Up to the folder page the wizard can return to the logs page, now empty, and stay open. From
    // the transfer page on it ends with mrCancel and keeps its page.
    const Case cases[] = {
        {"on the folder page", W::pgFolders, W::pgAvailableLogs, Ui::mrNone},
        {"during the transfer", W::pgTransfer, W::pgTransfer, Ui::mrCancel},
        {"on the delete page", W::pgRemoveLogs, W::pgRemoveLogs, Ui::mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceController controller;
        DownloadRequests downloads(&controller);
        DeviceItem* key = controller.Connect("K7", {WizardMinutes90});
        m_wizard = std::make_unique<W>(nullptr, false);
        m_wizard->SetUp(&m_images, &controller, m_data.get());
        int pageAfter = -1;
        int resultAfter = -1;
        int result = RunModal([&] {
            Next();
            Check(0);
            // The loop relies on the page numbers rising in the order of the walk. Next is
            // disabled on the transfer page, so an empty queue has to move the wizard on from
            // there. For the transfer case the loop stops with one log still queued.
            while (m_wizard->ActivePage() < c.page) {
                if (m_wizard->ActivePage() == W::pgTransfer)
                    controller.ReportQueued(0);
                else
                    Next();
            }
            controller.Disconnect(key);
            pageAfter = m_wizard->ActivePage();
            // Read before the driver sets mrOk below, so that it shows what the wizard did by
            // itself when the device went.
            resultAfter = m_wizard->ModalResult();
            if (resultAfter == Ui::mrNone)
                m_wizard->SetModalResult(Ui::mrOk);
        });
        EXPECT_EQ(pageAfter, c.pageAfter);
        EXPECT_EQ(resultAfter, c.result);
        EXPECT_EQ(result, c.result == Ui::mrNone ? int(Ui::mrOk) : c.result);
        EXPECT_EQ(m_wizard->lstLogs->count(), 0);
        m_wizard.reset();
    }
}

TEST_F(TransferWizardTest, NoWizardChoiceIsStoredAtOnce)
{
    SetUpWizard();
    m_wizard->show();
    // click() is used because it emits clicked as a user's click does. The column holds the
    // opposite of the box: checked is stored as 0, unchecked as 1.
    m_wizard->chkNoTransferWizard->click();
    EXPECT_EQ(CountRows("Coach", "ID = " + std::to_string(m_user) + " AND UseLogTransferWizard = 0"), 1);
    EXPECT_EQ(m_wizard->btnCancel->text(), "Finish");

    // The next showing reads it back.
    m_wizard->hide();
    // Makes the hidden box differ from the stored 0, so that the checked box after show() can come
    // just from the database.
    m_wizard->chkNoTransferWizard->setChecked(false);
    m_wizard->show();
    EXPECT_TRUE(m_wizard->chkNoTransferWizard->isChecked());
    EXPECT_EQ(m_wizard->btnCancel->text(), "Finish");

    m_wizard->chkNoTransferWizard->click();
    EXPECT_EQ(CountRows("Coach", "ID = " + std::to_string(m_user) + " AND UseLogTransferWizard = 1"), 1);
    EXPECT_EQ(m_wizard->btnCancel->text(), "Cancel");
}

TEST_F(TransferWizardTest, NewFolderIsMadeUnderTheChosenItemAndChosen)
{
    SetUpWizard();
    m_wizard->show();
    // isVisible() is true just when all parents are shown too, so the button checks below need the
    // wizard open on this page.
    m_wizard->SetActivePage(W::pgFolders);
    Choose(m_athlete);
    EXPECT_FALSE(m_wizard->btnCreateAthlete->isVisible());   // an athlete holds no athletes
    m_wizard->btnCreateFolder->click();
    // After the click the data set stands on the new folder's record, which gives the id to look
    // for in the table and in the tree.
    int folder = m_wizard->ContainerSet.FieldByName("ID").AsInteger();
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(folder) + " AND Type = 4 AND ParentId = " +
                                    std::to_string(m_athlete)),
              1);
    ASSERT_NE(m_wizard->trLocalData->currentItem(), nullptr);
    EXPECT_EQ(m_wizard->trLocalData->currentItem()->data(0, Qt::UserRole).toInt(), folder);
    EXPECT_EQ(m_wizard->trLocalData->currentItem()->parent()->data(0, Qt::UserRole).toInt(), m_athlete);
    Choose(m_user);
    EXPECT_TRUE(m_wizard->btnCreateAthlete->isVisible());
}

TEST_F(TransferWizardTest, NewAthleteDialogGetsTheChosenItem)
{
    SetUpWizard();
    int parentSeen = -1;
    std::string captionSeen;
    // Stands in for the dialog: it creates the athlete under the item it is given and returns the
    // new id. The wizard then has to show Bo in its tree and focus that node.
    m_wizard->SetNewAthleteDialog([&](QWidget*, const std::string& caption, int parentId) {
        parentSeen = parentId;
        captionSeen = caption;
        return NewAthlete("Bo", parentId);
    });
    m_wizard->show();
    m_wizard->SetActivePage(W::pgFolders);
    Choose(m_user);
    m_wizard->btnCreateAthlete->click();
    EXPECT_EQ(parentSeen, m_user);
    EXPECT_EQ(captionSeen, "Athlete");
    EXPECT_EQ(m_wizard->trLocalData->findItems("Bo", Qt::MatchRecursive).size(), 1);
    ASSERT_NE(m_wizard->trLocalData->currentItem(), nullptr);
    EXPECT_EQ(m_wizard->trLocalData->currentItem()->text(0), "Bo");
}

TEST_F(TransferWizardTest, DeviceChoiceRefillsTheRowsAndStatusOnlyAddsNewOnes)
{
    DeviceItem* first = m_controller.Connect("K7 one", {WizardMinutes90});
    SetUpWizard();
    // Connected after the set-up, so the wizard learns of it from the controller's report alone.
    m_controller.Connect("K7 two", {WizardMinutes90, WizardMinutes90, WizardMinutes90});
    EXPECT_EQ(m_wizard->cmbDeviceSelection->count(), 2);
    EXPECT_EQ(m_wizard->cmbDeviceSelection->currentIndex(), 0);   // the choice stays
    EXPECT_EQ(m_wizard->lstLogs->count(), 1);

    m_wizard->cmbDeviceSelection->setCurrentIndex(1);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it
    // itself.
    emit m_wizard->cmbDeviceSelection->activated(1);
    EXPECT_EQ(m_wizard->lstLogs->count(), 3);
    EXPECT_EQ(m_wizard->DeviceName(), "K7 two");

    // The choice follows the device and not its position: "K7 two" moves from index 1 to 0 and
    // keeps its three rows.
    m_controller.Disconnect(first);   // the second device moves to the first place
    EXPECT_EQ(m_wizard->cmbDeviceSelection->count(), 1);
    EXPECT_EQ(m_wizard->DeviceName(), "K7 two");
    EXPECT_EQ(m_wizard->lstLogs->count(), 3);
}

// The wizard opens over the window that owns it, at the same size every
// time, whichever page or text it showed last.
TEST(TransferWizardPlacement, OpensOverItsOwnerAtOneSize)
{
    QWidget owner;
    owner.setGeometry(200, 150, 900, 700);
    owner.show();
    W wizard(&owner, true);
    std::vector<QRect> shown;
    // Notes the window's place and size at each showing and closes it at once, so ShowModal
    // returns without a user.
    Ui::TForm::ShowModalHook previous = TForm::SetShowModalHook([&](TForm& form) {
        shown.push_back(form.frameGeometry());
        form.close();
    });
    wizard.ShowModal();
    wizard.lblWizardRestart->setVisible(true);   // a longer text on the first page
    wizard.lblWizardIntro->setVisible(false);
    wizard.ShowModal();
    TForm::SetShowModalHook(previous);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].size(), shown[1].size());
    // The window's centre has to lie within the owner's frame; it need not match the owner's own
    // centre.
    for (const QRect& window : shown)
        EXPECT_TRUE(owner.frameGeometry().contains(window.center())) << window.x() << "," << window.y();
}

// Every page of the wizard shows its texts whole, at the usual font and
// at one half larger.
TEST(TransferWizardPlacement, EveryPageFitsAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // Set before the wizard is built so that its layout starts from the scaled font, and
        // released after the wizard is gone.
        Vaskel::Testing::ScopedFontScale font(scale);
        W wizard(nullptr, true);
        wizard.show();
        for (int page = 0; page < wizard.pcWizard->count(); ++page) {
            wizard.pcWizard->setCurrentIndex(page);
            EXPECT_THAT(Vaskel::Testing::FormFaults(wizard), ::testing::IsEmpty())
                << wizard.pcWizard->widget(page)->objectName().toStdString() << " at " << scale;
        }
    }
}

} // namespace
} // namespace Vaskel::Devices
