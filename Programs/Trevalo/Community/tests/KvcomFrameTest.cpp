/*
 * Drives the community frame and the account frame through their own buttons, drags and labels,
 * and judges them by what leaves them: handler calls, send events, service requests, stored
 * credentials. A test builds its frame with FrameWithRecorder, which logs handler calls, or with
 * FrameForService, which puts the real training handler in front of a scripted service. The frame
 * and handler pointers mean nothing before one of these has run. Widgets hang on the fixture's
 * window and die with it. Two derived fixtures answer the modal account dialog through a hook,
 * which must be put back before the fixture goes.
 */
#include "Programs/Trevalo/Community/KvcomFrame.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Community/KvTree_Training.h"
#include "Community/tests/ScriptedService.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Community/ActiveKestrovaFrame.h"
#include "Programs/Trevalo/Community/KvSessionPassword.h"
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"
#include "Programs/Trevalo/Navigator/EditKvSettingsForm.h"
#include "testing/FormCheck/FormCheck.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::CommunityUi {
namespace {

using Community::KvSendData;
using Community::KvTreeNode;

// A handler that notes what the frame asks of it.
class RecordingHandler : public Community::KvTreeHandler {
public:
    // Both Notify overloads leave no trace in calls, so a test that wants to see send events needs
    // a SentRequests beside the handler.
    void Notify(const Community::KvGetDataEvent&) override {}
    void Notify(const Community::KvSendDataEvent&) override {}
    void Reset() override { calls.push_back("Reset"); }
    void Refresh() override { calls.push_back("Refresh"); }
    void Search(const std::string& word) override { calls.push_back("Search " + word); }
    std::string GetName() override { return "Recording"; }
    void RemoveSelected() override { calls.push_back("RemoveSelected"); }
    // Types 3 and 8 are the ones the drag tests treat as a log and a program; a folder of type 4
    // is refused.
    bool AcceptsType(int type) override { return type == 3 || type == 8; }
    bool AreListItems(const std::vector<KvTreeNode>&) override { return true; }
    // One node of another type makes the whole list unsendable. An empty list passes, as the loop
    // finds nothing to object to.
    bool AreSendable(const std::vector<KvTreeNode>& nodes) override
    {
        for (const KvTreeNode& node : nodes)
            if (node.Type != 3 && node.Type != 8)
                return false;
        return true;
    }
    bool CanRemoveSelection() override { return removable; }
    // The password is left out of the record, so a test can check whose credentials arrived but
    // not which password came along.
    void SetCredentials(const std::string& userName, const std::string&) override
    {
        calls.push_back("SetCredentials " + userName);
    }
    void SetShowStored(bool showStored) override
    {
        calls.push_back(std::string("SetShowStored ") + (showStored ? "true" : "false"));
    }

    // Set by a test before the popup opens, to play a selection that may or may not be deleted.
    bool removable = true;
    // Kept in order of arrival. Some tests compare the whole vector, so an extra handler call from
    // the frame fails them even when it does no harm.
    std::vector<std::string> calls;
};

// Hears the send events raised while it lives, so it has to be created before the drop it is meant
// to watch. A fresh one per case starts counting from zero again.
class SentRequests {
public:
    void On(const Community::KvSendDataEvent& event) { sent.push_back(event.Value()); }
    std::vector<KvSendData> sent;

private:
    // Declared after sent on purpose of order: members are destroyed in reverse, so the vector is
    // still there for as long as the proxy can call On.
    SwToolkit::TValueEventObserverProxy<SentRequests, Community::KvSendDataEvent> m_proxy{this, &SentRequests::On};
};

class KvcomFrameTest : public Vaskel::Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the user made next lives in the data it prepares. The
        // login precedes the window, so frames are built with a user already logged in.
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
        window = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // Takes the frames and their handler down while the data of the base fixture still exists.
        // The raw pointers frame and handler dangle from here on.
        window.reset();
        TrDataFixture::TearDown();
    }

    // A frame whose handler asks the scripted service.
    TfraKvcom& FrameForService(const Community::Support::ScratchFolder& folder,
                               Community::Support::ScriptedService& service)
    {
        std::filesystem::create_directories(folder.Path() / "work");
        // Written before the frame exists, since the handler is given this path and has to find
        // the scripted service's address in it.
        folder.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n");
        // The factory holds folder by reference, so the caller's folder must outlive the frame's
        // use of it. The handler reaches the tree through the adapter wrapped around the pointer
        // passed in.
        frame = new TfraKvcom(window.get(), [&folder](Navigator::TfraTree* tree) {
            return std::make_unique<Community::KvTree_Training>(std::make_unique<TKvTreeFrameAdapter>(tree),
                                                                std::make_unique<TKvProgressAdapter>(),
                                                                folder.Path() / "Trevalix.ini", folder.Path() / "work");
        });
        return *frame;
    }

    TfraKvcom& FrameWithRecorder()
    {
        frame = new TfraKvcom(window.get(), [this](Navigator::TfraTree*) {
            auto made = std::make_unique<RecordingHandler>();
            // The raw pointer is taken before ownership moves to the frame; afterwards it is the
            // test's one way to the recorder.
            handler = made.get();
            return made;
        });
        // The lists as the handler draws them, and one published log.
        Navigator::TfraTree* tree = frame->Tree();
        tree->BeginUpdate();
        // The arguments start with id, type and parent id. The root names itself as parent and
        // goes in first, so the lists below it find -100 already there, and item 501 finds its
        // list -99.
        tree->AddItem(-100, -100, -100, "Kestrova", 0, 0, 0);
        tree->AddItem(-88, -88, -100, "My logs", 0, 0, 0);
        tree->AddItem(-99, -99, -100, "Published logs", 0, 0, 0);
        tree->AddItem(501, 3, -99, "Someone's run", 0, 57, 0);
        tree->EndUpdate();
        // Drops whatever building the frame asked of the handler, so tests see just the calls they
        // cause themselves.
        handler->calls.clear();
        return *frame;
    }

    std::unique_ptr<QWidget> window;
    TfraKvcom* frame = nullptr;             // owned by the window
    RecordingHandler* handler = nullptr;    // owned by the frame
    int m_user = -1;
};

// Mixed drops are split by type and keep their order within a type: run 11, program 13, ride 12
// become one request for 11 and 12 and a second for 13.
TEST_F(KvcomFrameTest, LocalItemsDroppedOnAListAreSentOneRequestPerType)
{
    m_data->SetKvUserSettings("runner", "secret");
    TfraKvcom& kvcom = FrameWithRecorder();
    QObject localData;
    // The object name is what marks the drag as coming from the data tree; a plain QObject
    // carrying it is enough.
    localData.setObjectName("LocalData");
    Navigator::TTreeData run{11, 3, 2, 0, 0, 0.0, "Run", "", 0};
    Navigator::TTreeData ride{12, 3, 2, 0, 0, 0.0, "Ride", "", 0};
    Navigator::TTreeData program{13, 8, 2, 0, 0, 0.0, "Base", "", 0};

    struct Case {
        const char* what;
        std::vector<Navigator::TTreeData*> dropped;
        int target;
        // Ids, names, item type and whether the item is to be public, in the order the checks
        // below unpack them.
        std::vector<std::tuple<std::vector<int>, std::vector<std::string>, int, bool>> requests;
    };
    // The target decides the public flag. -88 is the user's own list and gives false; 501 is an
    // item under the published list -99, and a drop on it counts as a drop on that list, giving
    // true.
    const Case cases[] = {
        {"two logs on My logs", {&run, &ride}, -88, {{{11, 12}, {"Run", "Ride"}, 3, false}}},
        {"two logs on a published log", {&run, &ride}, 501, {{{11, 12}, {"Run", "Ride"}, 3, true}}},
        {"a log and a program", {&run, &program, &ride}, -88,
         {{{11, 12}, {"Run", "Ride"}, 3, false}, {{13}, {"Base"}, 8, false}}},
    };
    for (const Case& c : cases) {
        SentRequests heard;
        Navigator::TTreeDataList dropped(c.dropped.begin(), c.dropped.end());
        // The target is looked up by its shown text, because the lists sit below the root and need
        // a recursive match. Without a hit, value(0) yields an invalid index, and the assertion
        // below stops the test before a null target is dropped on.
        Navigator::TTreeData* target = kvcom.Tree()->NodeData(
            kvcom.Tree()->GetTreeList()->model()->match(kvcom.Tree()->GetTreeList()->model()->index(0, 0),
                                                         Qt::DisplayRole,
                                                         c.target == -88 ? "My logs" : "Someone's run", 1,
                                                         Qt::MatchRecursive | Qt::MatchExactly)
                .value(0));
        ASSERT_NE(target, nullptr) << c.what;
        kvcom.DragDrop(&localData, kvcom.Tree(), dropped, target);
        // Must be fatal: the loop below indexes the heard requests by the expected count.
        ASSERT_EQ(heard.sent.size(), c.requests.size()) << c.what;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_EQ(heard.sent[i].Ids, std::get<0>(c.requests[i])) << c.what;
            EXPECT_EQ(heard.sent[i].Names, std::get<1>(c.requests[i])) << c.what;
            EXPECT_EQ(heard.sent[i].ItemType, std::get<2>(c.requests[i])) << c.what;
            EXPECT_EQ(heard.sent[i].IsPublic, std::get<3>(c.requests[i])) << c.what;
        }
        // The calls pile up over the cases, so just the last one is compared. It shows that the
        // drop handed over the stored user name.
        EXPECT_EQ(handler->calls.back(), "SetCredentials runner") << c.what;
    }
}

// The two refused cases each differ from the accepted one in a single point: the source tree, or
// the item's type.
TEST_F(KvcomFrameTest, OnlyLogsAndProgramsOfTheDataTreeMayBeDropped)
{
    TfraKvcom& kvcom = FrameWithRecorder();
    QObject localData;
    localData.setObjectName("LocalData");
    QObject deviceTree;
    deviceTree.setObjectName("DeviceTree");
    Navigator::TTreeData log{11, 3, 2, 0, 0, 0.0, "Run", "", 0};
    Navigator::TTreeData folder{12, 4, 2, 0, 0, 0.0, "Folder", "", 0};
    Navigator::TTreeData target{-88, -88, -100, 0, 0, 0.0, "My logs", "", 0};
    const std::tuple<QObject*, Navigator::TTreeData*, bool> cases[] = {
        {&localData, &log, true}, {&deviceTree, &log, false}, {&localData, &folder, false}};
    for (const auto& [source, item, accepted] : cases) {
        Navigator::TTreeDataList dragged{item};
        // Starts as the opposite of the expected result, so DragOver has to write it. For the log
        // from the data tree it goes in false and must come out true.
        bool accept = !accepted;
        kvcom.DragOver(source, dragged, &target, accept);
        EXPECT_EQ(accept, accepted) << source->objectName().toStdString() << " " << item->Title;
    }
    SentRequests heard;
    Navigator::TTreeDataList dragged{&log};
    // Drops without a DragOver first: the drop itself must turn a foreign source away and not rely
    // on the hover check.
    kvcom.DragDrop(&deviceTree, kvcom.Tree(), dragged, &target);
    EXPECT_TRUE(heard.sent.empty());
}

TEST_F(KvcomFrameTest, OnlyThePopupDeletesAndOnlyOwnItemsAfterYes)
{
    TfraKvcom& kvcom = FrameWithRecorder();
    std::vector<std::string> questions;
    // 7 counts as no; 6, set further down, counts as yes.
    int answer = 7;
    // Captures answer by reference, so changing the variable later changes the reply without
    // setting the callback again.
    kvcom.YesNo = [&](const std::string& caption, const std::string& question) {
        questions.push_back(caption + "|" + question);
        return answer;
    };
    QTreeView* list = kvcom.Tree()->GetTreeList();
    list->setCurrentIndex(list->model()->index(0, 0));
    // The tree may report the key as handled, as long as the handler was asked nothing and the row
    // is still there.
    EXPECT_FALSE(kvcom.Tree()->TreeListKeyDown(Qt::Key_Delete, Qt::NoModifier) && !handler->calls.empty());
    EXPECT_TRUE(handler->calls.empty());
    EXPECT_EQ(list->model()->rowCount(), 1);

    handler->removable = false;
    // The popup is opened anew after each change of removable, since this is where the menu item's
    // visibility is brought up to date.
    kvcom.popConfirmPopup();
    EXPECT_FALSE(kvcom.miDelete->isVisible());
    handler->removable = true;
    kvcom.popConfirmPopup();
    EXPECT_TRUE(kvcom.miDelete->isVisible());

    // With the answer still 7 the question is put, yet the handler hears nothing.
    kvcom.miDeleteClick();
    EXPECT_TRUE(handler->calls.empty());
    answer = 6;
    kvcom.miDeleteClick();
    EXPECT_EQ(handler->calls, std::vector<std::string>{"RemoveSelected"});
    // Two equal entries: both clicks asked, the declined one as well as the confirmed one.
    EXPECT_EQ(questions, std::vector<std::string>(2, "Delete selected and all items in it?|Delete selected and all "
                                                     "items in it?"));
    EXPECT_TRUE(kvcom.btnConnect->isEnabled());
}

TEST_F(KvcomFrameTest, SearchBarTogglesBetweenTheServiceAndTheStoredLists)
{
    TfraKvcom& kvcom = FrameWithRecorder();
    // With the search bar still closed and no word typed, this must not reach the handler.
    kvcom.btnSearchNext->click();
    EXPECT_TRUE(handler->calls.empty());
    kvcom.btnSearch->click();
    // The window is never shown in this test, so isVisible would be false for its children
    // whatever their state. isHidden reads the panel's own flag.
    EXPECT_FALSE(kvcom.pnlSearch->isHidden());
    EXPECT_FALSE(kvcom.btnConnect->isEnabled());
    kvcom.edtSearch->setText("run");
    kvcom.btnSearchNext->click();
    kvcom.btnSearch->click();
    EXPECT_TRUE(kvcom.pnlSearch->isHidden());
    EXPECT_TRUE(kvcom.btnConnect->isEnabled());
    // The order matters: stored lists are switched off before the search goes out, and switched on
    // again before the refresh that brings them back.
    EXPECT_EQ(handler->calls,
              (std::vector<std::string>{"SetShowStored false", "Search run", "SetShowStored true", "Refresh"}));
}

TEST_F(KvcomFrameTest, ConnectingShowsTheFourListsAndSearchingTwiceAsksNothing)
{
    Community::Support::ScratchFolder folder;
    Community::Support::ScriptedService service(folder);
    service.Script("R6001A", Community::Support::ScriptedService::Items({{"Run", 11, "0"}, {"Ride", 12, "1"}}));
    m_data->SetKvUserSettings("runner", "secret");
    FrameForService(folder, service);
    QAbstractItemModel* model = frame->Tree()->GetTreeList()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Not connected");

    frame->btnConnect->click();
    ASSERT_EQ(model->rowCount(), 1);
    // Taken after the connect, because an index from before the tree was rebuilt may no longer be
    // valid.
    const QModelIndex root = model->index(0, 0);
    std::vector<std::string> lists;
    for (int row = 0; row < model->rowCount(root); ++row)
        lists.push_back(model->index(row, 0, root).data().toString().toStdString());
    EXPECT_EQ(lists, (std::vector<std::string>{"My logs", "My training programs", "Published logs",
                                               "Published training programs"}));
    // The baseline for the search clicks below. It must be above zero, or an unchanged count would
    // prove nothing.
    const std::size_t asked = service.Requests().size();
    ASSERT_GT(asked, 0u);
    EXPECT_NE(service.Requests().front().Document.find("runner"), std::string::npos);

    // Opens and closes the search bar without a word. The four lists must survive that, and the
    // service must not be asked again.
    frame->btnSearch->click();
    frame->btnSearch->click();
    EXPECT_EQ(service.Requests().size(), asked);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 4);
}

TEST_F(KvcomFrameTest, ARefusedConnectLeavesTheTreeWithoutAList)
{
    // Once the four lists stood under "Kestrova" as if read.
    Community::Support::ScratchFolder folder;
    Community::Support::ScriptedService service(folder);
    service.Script("R6001A", "<VASKEL>" + Community::Support::ScriptedService::Header("3", "Wrong password")
                                 + "</VASKEL>");
    m_data->SetKvUserSettings("runner", "wrong");
    FrameForService(folder, service);
    QAbstractItemModel* model = frame->Tree()->GetTreeList()->model();
    // Has to stand before the click, so that the refusal's message is caught rather than shown.
    Community::Support::ShownMessages shown;
    frame->btnConnect->click();
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{"Wrong password"});
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Not connected");
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    // The refusal of the first request ends the connect; the other lists are not asked for.
    EXPECT_EQ(service.Requests().size(), 1u);
}

// Answers the account dialog in place of a user: the test sets the typed fields and save, then
// clicks edit, and the hook fills in the dialog and presses a button.
class ActiveKestrovaTest : public KvcomFrameTest {
protected:
    void SetUp() override
    {
        KvcomFrameTest::SetUp();
        m_previousHook = Ui::TForm::SetShowModalHook([this](Ui::TForm& form) {
            // A different form coming up modally fails the test here.
            auto* dialog = qobject_cast<Navigator::TfrmEditKvSettings*>(&form);
            ASSERT_NE(dialog, nullptr);
            // Read before the field is overwritten, so it holds the name the dialog opened with.
            shownUserName = dialog->txtKvUserName->text().toStdString();
            dialog->txtKvUserName->setText(QString::fromStdString(typedUserName));
            dialog->txtKvPassword->setText(QString::fromStdString(typedPassword));
            (save ? dialog->btnSave : dialog->btnCancel)->click();
        });
    }
    void TearDown() override
    {
        // The hook captures this, so it must be gone before the fixture is.
        Ui::TForm::SetShowModalHook(m_previousHook);
        KvcomFrameTest::TearDown();
    }

    // Reads the account back from the store, not from the widgets, as name/password. An empty
    // password leaves the slash at the end, as in "walker/".
    std::string Stored()
    {
        std::string userName;
        std::string password;
        m_data->GetKvUserSettings(userName, password);
        return userName + "/" + password;
    }

    bool save = true;
    std::string typedUserName;
    std::string typedPassword;
    std::string shownUserName;
    Ui::TForm::ShowModalHook m_previousHook;
};

TEST_F(ActiveKestrovaTest, EditStoresOnSaveOnlyAndEachUserSeesHisOwnAccount)
{
    m_data->SetKvUserSettings("runner", "secret");
    auto* account = new TfraActiveKestrova(window.get(), m_folder / "none.ini");
    EXPECT_EQ(account->txtKvUserName->text(), "runner");
    EXPECT_EQ(account->txtKvPassword->text(), "secret");
    EXPECT_EQ(account->txtKvPassword->echoMode(), QLineEdit::Password);

    // The hook still types "other" into the dialog; the cancel has to discard it from both the
    // frame and the store.
    save = false;
    typedUserName = "other";
    account->btnEdit_->click();
    EXPECT_EQ(shownUserName, "runner");
    EXPECT_EQ(account->txtKvUserName->text(), "runner");
    EXPECT_EQ(Stored(), "runner/secret");

    save = true;
    typedUserName = "walker";
    // An empty password is saved as such and replaces "secret"; it does not mean keep the old one.
    typedPassword = "";
    account->btnEdit_->click();
    EXPECT_EQ(account->txtKvUserName->text(), "walker");
    EXPECT_EQ(Stored(), "walker/");

    // Log out, then another user logs in: his own (empty) account shows.
    const int second = NewUser("Second");
    // Empties the fields on show, not the store: "walker" is back once the first user logs in
    // again.
    account->ClearCredentials();
    EXPECT_TRUE(account->txtKvUserName->text().isEmpty());
    // The test calls nothing on the account frame after the login, so the frame has to follow the
    // change of user by itself.
    LogIn(second);
    EXPECT_TRUE(account->txtKvUserName->text().isEmpty());
    EXPECT_TRUE(account->txtKvPassword->text().isEmpty());
    LogIn(m_user);
    EXPECT_EQ(account->txtKvUserName->text(), "walker");
}

TEST_F(ActiveKestrovaTest, AClickOnTheCommunityFrameBringsTheAccountForward)
{
    TfraKvcom& kvcom = FrameWithRecorder();
    auto* account = new TfraActiveKestrova(window.get(), m_folder / "none.ini");
    auto* other = new QWidget(window.get());
    // Qt moves a raised widget to the end of its parent's children, which is why back() tells what
    // lies on top.
    other->raise();
    ASSERT_EQ(window->children().back(), other);
    // The test never introduces the two frames to each other; the community frame has to get the
    // account forward without being handed it.
    kvcom.Activated();
    EXPECT_EQ(window->children().back(), account);
}

TEST_F(ActiveKestrovaTest, OnlyAWebAddressIsOpened)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.org/kestrova", true},
        {"http://127.0.0.1:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [address, opened] : cases) {
        const std::filesystem::path ini = m_folder / "web.ini";
        // The same file is rewritten for each address, before the account frame that reads it is
        // built.
        SwToolkit::TIniFile(ini).WriteString("Kestrova", "WebPage", address);
        // Lives on the stack although it has a parent: a Qt child takes itself off the parent's
        // list when destroyed, so the window does not delete it again.
        TfraActiveKestrova account(window.get(), ini);
        std::vector<std::string> visited;
        // Stands in for the browser, so the test opens nothing and can count the attempts.
        account.OpenBrowser = [&](const std::string& url) { visited.push_back(url); };
        account.imgOpenKestrovaMouseDown();
        // The bevel follows the mouse for refused addresses too; the address matters at the click.
        EXPECT_EQ(account.Bevel1->frameShadow(), QFrame::Sunken);
        account.imgOpenKestrovaMouseUp();
        EXPECT_EQ(account.Bevel1->frameShadow(), QFrame::Raised);
        account.imgOpenKestrovaClick();
        EXPECT_EQ(visited.size(), opened ? 1u : 0u) << address;
    }
}

// Where no secret service runs the password is kept nowhere: a connect
// never sends an empty one unasked. It asks, and keeps what it is given for
// the run; the account frame says the password it was given cannot be kept,
// and a connect then uses that one.
class KvcomWithoutKeyringTest : public KvcomFrameTest {
protected:
    bool KvStoreAvailable() const override { return false; }
    void SetUp() override
    {
        KvcomFrameTest::SetUp();
        // The session passwords belong to no frame or fixture, so they are cleared before and
        // after. Otherwise a password given in one test would answer the connect of the next.
        ForgetSessionPasswords();
        m_previousHook = Ui::TForm::SetShowModalHook([this](Ui::TForm& form) {
            auto* dialog = qobject_cast<Navigator::TfrmEditKvSettings*>(&form);
            ASSERT_NE(dialog, nullptr);
            // Asked by a connect, the dialog says why it came up.
            if (dialog->findChild<QLabel*>("lblWhy") != nullptr)
                askedFor.push_back(dialog->txtKvUserName->text().toStdString());
            dialog->txtKvPassword->setText(QString::fromStdString(typed));
            (typed.empty() ? dialog->btnCancel : dialog->btnSave)->click();
        });
    }
    void TearDown() override
    {
        Ui::TForm::SetShowModalHook(m_previousHook);
        ForgetSessionPasswords();
        KvcomFrameTest::TearDown();
    }

    std::string typed;                  // empty: the user cancels
    std::vector<std::string> askedFor;  // the user names the dialog came up with
    Ui::TForm::ShowModalHook m_previousHook;
};

TEST_F(KvcomWithoutKeyringTest, AConnectSendsThePasswordGivenThisRunAndAsksWhenThereIsNone)
{
    Community::Support::ScratchFolder folder;
    Community::Support::ScriptedService service(folder);
    m_data->SetKvUserSettings("runner", "secret");   // the name is kept, the password cannot be
    FrameForService(folder, service);
    std::vector<std::string> told;
    // Collects the messages for the whole test and answers them with OK, so none waits for a user.
    Ui::ScopedMessageAnswer answer([&told](const Ui::MessageRequest& request) {
        told.push_back(request.text);
        return int(Ui::mrOk);
    });
    // Yields the password of the first request this click caused. With two requests made earlier,
    // that is the one at index 2; if the count stays at two, nothing was sent.
    const auto connect = [&] {
        const std::size_t before = service.RequestCount();
        frame->btnConnect->click();
        std::vector<Community::Support::PostedRequest> requests = service.Requests();
        if (requests.size() == before)
            return std::string("(nothing sent)");
        return requests[before].Xml.FindOrAddChild("HEADER").FindOrAddChild("PASSWORD").GetContent();
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        std::string typed;
        std::string sentPassword;
        std::vector<std::string> asked;
    };
    // The steps share one frame and build on each other, so their order counts. In the third, an
    // empty typed text would cancel the dialog, yet "s3cret" from the second is still sent.
    const Step steps[] = {
        {"nothing kept: asked, cancelled", [] {}, "", "(nothing sent)", {"runner"}},
        {"nothing kept: asked, given", [] {}, "s3cret", "s3cret", {"runner"}},
        {"given this run: not asked again", [] {}, "", "s3cret", {}},
        {"a new run: asked again", [] { ForgetSessionPasswords(); }, "again", "again", {"runner"}},
        {"given in the account frame",
         [&] {
             auto* account = new TfraActiveKestrova(window.get(), m_folder / "none.ini");
             typed = "fromEdit";
             account->btnEdit_->click();
             EXPECT_EQ(account->txtKvPassword->text(), "fromEdit");
             // The messages are never cleared between steps, so a count of one also shows that the
             // four connects before this caused none.
             ASSERT_EQ(told.size(), 1u);
             EXPECT_EQ(told[0].rfind("The password could not be kept on this computer", 0), 0u) << told[0];
         },
         "", "fromEdit", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        // Set after before(), which in the last step types "fromEdit" itself. Back at empty, a
        // dialog wrongly raised by the connect would be cancelled and the step would fail.
        typed = step.typed;
        askedFor.clear();
        EXPECT_EQ(connect(), step.sentPassword);
        EXPECT_EQ(askedFor, step.asked);
    }
}

} // namespace
// Both frames as the main window docks them, at the usual font and one half
// larger: the commands under the title, the search bar and the account's
// texts whole; a collapsed account frame shows its title only.
TEST_F(ActiveKestrovaTest, BothFramesShowEveryTextWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // Must be in force before the widgets are made, so that they are built and laid out with
        // the scaled font.
        Vaskel::Testing::ScopedFontScale font(scale);
        // Replaces the window of SetUp or of the previous pass, and its frames go with it.
        // FrameWithRecorder then points frame and handler at the new ones.
        window = std::make_unique<QWidget>();
        TfraKvcom& kvcom = FrameWithRecorder();
        kvcom.setGeometry(0, 0, 220, 400);   // the left column
        auto* account = new TfraActiveKestrova(window.get(), m_folder / "none.ini");
        account->setGeometry(0, 400, 590, 220);   // the bottom area
        // Holds both frames exactly: the column's 400 plus the account's 220 make the height of
        // 620.
        window->resize(590, 620);
        // Needed for the visibility checks below, as Qt calls a child visible just when its
        // parents are shown.
        window->show();
        EXPECT_THAT(Vaskel::Testing::FormFaults(*window), ::testing::IsEmpty()) << scale;
        EXPECT_GE(kvcom.btnConnect->y(), kvcom.lblTitle->geometry().bottom());
        kvcom.btnSearch->click();   // the search bar opens under the commands
        ASSERT_TRUE(kvcom.pnlSearch->isVisible());
        EXPECT_THAT(Vaskel::Testing::FormFaults(*window), ::testing::IsEmpty()) << "searching at " << scale;

        account->lblTitleClick();
        // The title click hides the contents; the height is set by hand, since no docking window
        // is here to do it.
        account->resize(590, 20);
        EXPECT_FALSE(account->grpKestrova->isVisible());
        EXPECT_THAT(Vaskel::Testing::FormFaults(*window), ::testing::IsEmpty()) << "collapsed at " << scale;
        // The same click expands the frame again, and the old height is given back before the
        // texts are checked once more.
        account->lblTitleClick();
        account->resize(590, 220);
        EXPECT_TRUE(account->grpKestrova->isVisible());
        EXPECT_THAT(Vaskel::Testing::FormFaults(*window), ::testing::IsEmpty()) << "expanded again at " << scale;
    }
}

} // namespace Vaskel::CommunityUi
