// The main form with the training-data tree: after login it shows the
// user's teams, athletes, folders and logs; a selected log reaches the log
// views; drops move logs; deleting asks first; the Team menu creates teams
// and athletes and moves athletes; the tree's export and import commands
// carry a log to another athlete; the transfer wizard's "Create Athlete"
// files the athlete under the chosen team.
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Community/ActiveKestrovaFrame.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "Programs/Trevalo/LogDetails/ManualLogForm.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/NewAthleteForm.h"
#include "Programs/Trevalo/Navigator/TeamForms.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAction>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// Collects what a selection publishes: each event adds one entry to seen, holding that event's
// rows, so a test can check both how many events came and what they carried.
struct Rows {
    void On(const Training::SelectedItemsEvent& event) { seen.push_back(event.Value().rows); }
    std::vector<std::vector<UpperGridData>> seen;
    // Members are built in the order they are declared and destroyed in reverse, so seen is ready
    // before the proxy gets this and outlives the proxy.
    SwToolkit::TValueEventObserverProxy<Rows, Training::SelectedItemsEvent> proxy{this, &Rows::On};
};

// Tests put their items in the database first and call Start afterwards, so that the tree's first
// load finds them. From then on Select and the triggered commands drive the form, and Count and
// Tree show the result in the database and on the screen.
class MainFormTreeTest : public Shell::Testing::MainFormFixture {
protected:
    // Inserts the row directly and returns its ID, which the tests pass on as the parent of the
    // next item. They use type 1 for a team and type 4 for a folder.
    int Item(int parent, int type, const std::string& name, int owner)
    {
        Data().Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, ?, ?, ?, 40000)",
                           {parent, type, name, owner});
        // The ID has to be read before anything else inserts on this connection, or it would
        // belong to another row.
        return static_cast<int>(Data().Cnn.LastInsertRowId());
    }
    // The coach's items are made as he would make them, logged in.
    static int Coach()
    {
        // The user is entered both in the data module and in the athlete handler. Call this before
        // Athlete and StoreLog, which pass no coach along.
        const int coach = NewUser();
        Data().SetCurrentCoach(coach);
        SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(coach);
        return coach;
    }
    // The last parameter has no name and is ignored, so it makes no difference whether a caller
    // passes the user or 0. Unlike Item, this stores through SaveCoachAthlete.
    static int Athlete(int parent, const std::string& name, int)
    {
        TCoachAthleteData person;
        person.Type = 2;
        person.Name = name;
        person.ParentId = parent;
        // Goes in as -1 and comes back as the ID of the stored athlete.
        int id = -1;
        Data().SaveCoachAthlete(id, person);
        return id;
    }
    // Creates a log of type 3, fills it and commits it. The values must be set before CommitLog to
    // be stored; the import test compares its copy with exactly these.
    static int StoreLog(int owner, int parent)
    {
        Training::TrainingLog* log = Data().InstantiateLog(owner, parent, 3, "2009-03-01 10:00:00.000");
        log->GetLogName().SetValue("Hills");
        log->GetDistance().SetValue(5000);
        log->GetDuration().SetValue(1250);
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }
    // The condition becomes part of the SQL text as it stands, so the caller must put quotes
    // around strings himself.
    static int Count(const std::string& condition)
    {
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT count(*) FROM Item WHERE " + condition);
        query.Open();
        // A count(*) without grouping gives exactly one row, even when nothing matches, so no
        // IsEmpty check is needed.
        return query.Fields(0).AsInteger();
    }
    Navigator::TfraLocalData& Tree() { return *form->fraLocalData; }
    // Runs inside a modal hook while the dialog is up. The fields are filled first because the
    // create handler, called directly at the end, reads them.
    static void FillAthlete(Navigator::TfrmNewAthlete& dialog, const char* name)
    {
        dialog.txtNewAthlete->setText(name);
        dialog.grpUnit->SetItemIndex(0);
        dialog.dxHeight->setText("180");
        dialog.dxWeight->setText("70");
        dialog.btnCreateClick();
    }

    // Logs the user in and waits for the tree's first load.
    void Start(int user)
    {
        // The login answer is prepared before the form is shown, because the first show asks for
        // it.
        AnswerLogin(user);
        ShowForm();
        // The ASSERT macros return without a value, so Start must stay void. A failure here ends
        // Start, not the test that called it.
        ASSERT_FALSE(form->FirstShowPending());
        ASSERT_NE(form->fraLocalData, nullptr);
        // The sort button coming into view is the sign that the load is done. isHidden looks at
        // the button's own state, so a hidden parent panel does not matter.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !Tree().btnSortUp->isHidden(); }));
    }
    void Select(int id)
    {
        // Selecting alone is not relied on to tell the observers. NotifySelection is called by
        // hand, so the log views and menus have the selection by the time Select returns.
        Tree().Tree()->SelectById(id);
        Tree().Tree()->NotifySelection();
    }
};

TEST_F(MainFormTreeTest, AfterLoginTheTreeShowsTheUsersItemsAndASelectedLogReachesTheViews)
{
    const int user = Coach();
    // The items form one chain of user, team, athlete, folder and log, so every level of the tree
    // is covered.
    const int team = Item(user, 1, "Team", user);
    const int athlete = Athlete(team, "Anna", user);
    const int folder = Item(athlete, 4, "Races", user);
    const int log = StoreLog(athlete, folder);
    Start(user);
    EXPECT_EQ(Tree().parentWidget(), form->panLogbook);
    for (int id : {user, team, athlete, folder, log})
        EXPECT_NE(Tree().Tree()->GetItemData(id), nullptr) << id;
    QTreeView* list = Tree().Tree()->GetTreeList();
    // Only the user's own node is open after the load. The team below it is collapsed, yet the
    // loop above finds the items inside it.
    EXPECT_TRUE(list->isExpanded(Tree().Tree()->IndexOfId(user)));
    EXPECT_FALSE(list->isExpanded(Tree().Tree()->IndexOfId(team)));

    // Made after Start, so the selections of the first load are not counted and the single Select
    // must give exactly one event.
    Rows rows;
    Select(log);
    ASSERT_EQ(rows.seen.size(), 1u);
    ASSERT_EQ(rows.seen[0].size(), 1u);
    EXPECT_EQ(rows.seen[0][0].itemId, log);
    Training::ApplicationLogic& root = Training::ApplicationLogic::Instance();
    EXPECT_FALSE(root.ShowEmptyFrame.GetValue());
    char text[100];
    // The stored distance of 5000 is shown divided by 1000 with two decimals, which gives 5.00.
    root.GetLogDetailsFacade().m_distanceText.GetText(text, sizeof text);
    EXPECT_STREQ(text, "5.00");
    // The menus follow the selection: one log of type 3 may be exported.
    EXPECT_TRUE(form->ExporttoVaskelFile1->isEnabled());
    EXPECT_TRUE(form->mnuExportToCSV->isEnabled());
    // Import needs a place to put the new log, so it is off while a log is selected. The import
    // test sees it enabled for an athlete.
    EXPECT_FALSE(form->flImportFromFile->isEnabled());
}

TEST_F(MainFormTreeTest, ALogDroppedOnAnotherFolderMovesAndDeletingAFolderAsksFirst)
{
    const int user = Coach();
    const int from = Item(user, 4, "From", user);
    const int to = Item(user, 4, "To", user);
    const int log = StoreLog(user, from);
    Start(user);

    // Checked first because the pointer goes straight into the dragged list, where a null would be
    // followed.
    ASSERT_NE(Tree().Tree()->GetItemData(log), nullptr);
    Navigator::TTreeDataList dragged{Tree().Tree()->GetItemData(log)};
    Navigator::TTreeData* target = Tree().Tree()->GetItemData(to);
    // Starts as false, so the true asserted below can only come from DragOver.
    bool accept = false;
    Tree().DragOver(Tree().Tree(), dragged, target, accept);
    ASSERT_TRUE(accept);
    Tree().DragDrop(Tree().Tree(), Tree().Tree(), dragged, target);
    EXPECT_EQ(Count("ID = " + std::to_string(log) + " AND ParentId = " + std::to_string(to)), 1);
    // The item is looked up again after the drop, so the check reads what the tree holds now.
    // Database and tree must agree on the new parent.
    EXPECT_EQ(Tree().Tree()->GetItemData(log)->ParentId, to);

    std::vector<std::string> questions;
    // Stands in for the question box. It records caption and text, and its answer 6 lets the
    // deletion go ahead.
    Tree().YesNo = [&](const std::string& caption, const std::string& question) {
        questions.push_back(caption + "|" + question);
        return 6;
    };
    // The path is taken and the file seen to exist while the log is still there. Only then does
    // its absence afterwards show that the deletion removed it.
    const std::filesystem::path file = Data().LogFilePath(log);
    ASSERT_TRUE(std::filesystem::exists(file));
    // The log was moved into this folder above, so deleting the folder has to take the log with
    // it.
    Select(to);
    Tree().mnuFolderDelete->trigger();
    // Comparing the whole list also proves that the question is asked once, not again for the log
    // inside.
    EXPECT_EQ(questions, std::vector<std::string>{"Delete selected item?|Delete selected folder and all items in it?"});
    EXPECT_EQ(Count("ID = " + std::to_string(to) + " OR ID = " + std::to_string(log)), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    // With the folder gone, the focus falls back to its parent, the user.
    EXPECT_EQ(Tree().Tree()->GetFocusedData()->ID, user);
}

TEST_F(MainFormTreeTest, AddManualLogOpensTheDialogForThePersonAboveTheFocusedItem)
{
    const int user = Coach();
    const int eva = Athlete(user, "Eva", 0);
    // The folder lies below Eva, so the command has to climb from the focused folder to the person
    // who will own the log.
    const int folder = Item(eva, 4, "Pool", user);
    Start(user);
    ASSERT_NE(Tree().Tree()->GetItemData(folder), nullptr);

    // Created: the log goes under the folder, for Eva.
    std::vector<std::string> shown;
    // The hook is called in place of the blocking modal loop. The earlier hook is kept so that it
    // can be put back.
    auto previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& dialog) {
        // A cast to a reference throws when the type is wrong, so any other dialog fails the test
        // here.
        auto& manual = dynamic_cast<Training::TfrmCreateManualLog&>(dialog);
        shown.push_back(manual.objectName().toStdString());
        auto* fields = manual.fraCreateManualLog1;
        for (auto [edit, text] : {std::pair{fields->txtName, "Swim"}, {fields->medtDuration, "00:45.00"}}) {
            // Selecting everything first makes insert replace the old text. insert also validates
            // the result, as it would for typed text.
            edit->selectAll();
            edit->insert(text);
        }
        manual.btnCreate->click();
    });
    Select(folder);
    Tree().mnuFolderAddManualLog->trigger();
    EXPECT_EQ(shown.size(), 1u);
    Db::TADOQuery query(&Data().Cnn);
    // A manual log is stored with type 5, not the type 3 that StoreLog uses.
    query.SetSQL("SELECT ID FROM Item WHERE Type = 5 AND Name = 'Swim' AND ParentId = ?");
    query.Parameters().Add(folder);
    query.Open();
    ASSERT_FALSE(query.IsEmpty());
    const auto stored = Data().Logs().GetLog(query.Fields(0).AsInteger());
    ASSERT_NE(stored, nullptr);
    // The folder is the parent but Eva is the owner, so the two IDs must differ.
    EXPECT_EQ(stored->GetAthleteId().GetValue(), eva);
    EXPECT_EQ(stored->GetAthleteName().GetValue(), "Eva");

    // Cancelled: nothing stays behind.
    Ui::TForm::SetShowModalHook([&](Ui::TForm& dialog) {
        dynamic_cast<Training::TfrmCreateManualLog&>(dialog).btnCancel->click();
    });
    // This time the person herself is focused, so the command comes from the athlete's menu and
    // not from the folder's.
    Select(eva);
    Tree().mnuAthleteAddManualLog->trigger();
    // Put back before the test ends, because the hook is shared by all forms and the first one
    // refers to the local list shown.
    Ui::TForm::SetShowModalHook(previous);
    // The one manual log left is Swim from the first half; the cancelled dialog added none.
    EXPECT_EQ(Count("Type = 5"), 1);
    EXPECT_EQ(Count("Name = 'new_manual_log'"), 0);
}

TEST_F(MainFormTreeTest, AVdfExportImportedOnAnotherAthleteAppearsThereAndIsQueued)
{
    const int user = Coach();
    const int anna = Athlete(user, "Anna", user);
    const int ben = Athlete(user, "Ben", user);
    const int log = StoreLog(anna, anna);
    Start(user);
    // Export and import say what they did.
    std::vector<std::string> told;
    // Message boxes go to this function as long as the object lives, so nothing waits for a click
    // and each text is kept for comparison.
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        told.push_back(request.text);
        return Ui::mrOk;
    });

    const std::filesystem::path exported = m_temp.Path() / "hills.vdf";
    // Replaces the file dialog: whatever name and folder the frame suggests, the answer is the
    // path in the temporary folder.
    Tree().SaveVdfFile = [&](const std::string&, const std::string&, const std::string&,
                             const std::filesystem::path&) { return std::optional<std::string>(exported.string()); };
    Select(log);
    form->ExporttoVaskelFile1->trigger();
    ASSERT_TRUE(std::filesystem::exists(exported));
    EXPECT_EQ(told, std::vector<std::string>{"The log was written to " + exported.string()});
    // Emptied after each step, so the next comparison sees only the message of its own command.
    told.clear();

    Tree().OpenFile = [&](const std::string&) {
        return std::optional<Navigator::TfraLocalData::ChosenFile>({exported.string(), 2});
    };
    Select(ben);
    ASSERT_TRUE(form->flImportFromFile->isEnabled());
    form->flImportFromFile->trigger();
    Db::TADOQuery query(&Data().Cnn);
    // The copy need not have the type of the original; any of these three is accepted.
    query.SetSQL("SELECT ID FROM Item WHERE ParentId = ? AND Type IN (3, 6, 10)");
    query.Parameters().Add(ben);
    query.Open();
    ASSERT_FALSE(query.IsEmpty());
    const int imported = query.Fields(0).AsInteger();
    EXPECT_NE(Tree().Tree()->GetItemData(imported), nullptr);
    // Read from the log store and not from the tree, so the values below have made the whole way
    // through the exported file.
    std::shared_ptr<Training::TrainingLog> copy = Data().Logs().GetLog(imported);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetLogName().GetValue(), "Hills");
    EXPECT_EQ(copy->GetDistance().GetValue(), 5000);
    EXPECT_EQ(copy->GetDuration().GetValue(), 1250);
    EXPECT_EQ(told, std::vector<std::string>{"Import finished: 1 added."});
    told.clear();

    // A CSV of the log is written too.
    const std::filesystem::path csv = m_temp.Path() / "hills.csv";
    Tree().SaveFile = [&](const std::string&, const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(csv.string());
    };
    // The import was done with Ben selected. The CSV command works on the selection, so Anna's log
    // has to be selected again.
    Select(log);
    form->mnuExportToCSV->trigger();
    // file_size throws when the file is missing, so this covers existence as well as content.
    EXPECT_GT(std::filesystem::file_size(csv), 0u);
    EXPECT_EQ(told, std::vector<std::string>{"The log was written to " + csv.string()});
}

// Adds the edition flag to the tree fixture, for the tests that use the Team menu or the wizard's
// athlete command.
class MainFormTeamTest : public MainFormTreeTest {
protected:
    MainFormTeamTest()
    {
        // The coach edition: the Team menu shows.
        ZkTools::CommonModels::Instance().EditionFlag().SetModel(
            std::make_unique<ModelToolkit::TValueModel<bool>>(true));
    }
    // The models are a singleton that outlives the test, so the flag's model is taken out again
    // and later tests do not find it.
    ~MainFormTeamTest() override { ZkTools::CommonModels::Instance().EditionFlag().SetModel(nullptr, false); }
};

TEST_F(MainFormTeamTest, TeamMenuCreatesATeamAndAnAthleteAndMovesHimIntoTheTeam)
{
    const int user = Coach();
    const int other = NewUser();
    Item(other, 1, "Red", other);   // another coach's team name stays free
    Start(user);
    Select(user);
    ASSERT_TRUE(form->mnuCreateTeam->isEnabled());

    // Create team: "Red" is taken once this coach has it.
    std::vector<std::string> teamNames{"Red", "Red"};
    std::vector<bool> closed;
    // One hook serves every dialog of this test. qobject_cast gives null for a type that does not
    // match, so the chain finds the right branch.
    Ui::TForm::ShowModalHook previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
        if (auto* create = qobject_cast<Navigator::TfrmCreateTeam*>(&shown)) {
            create->txtTeamName->setText(QString::fromStdString(teamNames.front()));
            // Each dialog uses up one name, so the list must hold as many names as the command is
            // triggered, here two.
            teamNames.erase(teamNames.begin());
            create->btnCreate->click();
            // Read straight after the click: a created team gives mrOk, while a refused name
            // leaves another result.
            closed.push_back(create->ModalResult() == Ui::mrOk);
        } else if (auto* athlete = qobject_cast<Navigator::TfrmNewAthlete*>(&shown)) {
            FillAthlete(*athlete, "Anna");
        } else if (auto* move = qobject_cast<Navigator::TfrmMoveAthlete*>(&shown)) {
            QTreeView* list = move->Tree->GetTreeList();
            // The search has to be recursive because the team stands below the top row. It stops
            // at the first exact match.
            const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "Red",
                                                               1, Qt::MatchRecursive | Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentIndex(found.front());
            move->btnMove->click();
        } else {
            Answer(shown);
        }
    });
    std::vector<std::string> boxes;
    {
        // Limited to this block, so only the boxes of the two team commands are collected.
        const Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            boxes.push_back(request.text);
            return Ui::mrOk;
        });
        form->mnuCreateTeam->trigger();
        form->mnuCreateTeam->trigger();
    }
    EXPECT_EQ(closed, (std::vector<bool>{true, false}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Team name is already taken, please choose an other one"});
    // Counting by owner leaves out the other coach's Red, so 1 means that the second attempt
    // stored nothing.
    EXPECT_EQ(Count("Type = 1 AND Name = 'Red' AND OwnerId = " + std::to_string(user)), 1);

    Select(user);
    form->mnuCreatenewathlete->trigger();
    Db::TADOQuery query(&Data().Cnn);
    query.SetSQL("SELECT ID FROM Item WHERE Type = 2 AND Name = 'Anna' AND ParentId = ?");
    query.Parameters().Add(user);
    query.Open();
    ASSERT_FALSE(query.IsEmpty());
    const int anna = query.Fields(0).AsInteger();
    EXPECT_EQ(Tree().Tree()->GetFocusedData()->ID, anna);

    // The move command needs a selected athlete. Select also publishes the selection, which is
    // what updates the menu.
    Select(anna);
    ASSERT_TRUE(form->mnuTeamManagement->isEnabled());
    form->mnuTeamManagement->trigger();
    Ui::TForm::SetShowModalHook(previous);
    // Two teams are called Red, so the subquery needs the owner to find the right one.
    EXPECT_EQ(Count("ID = " + std::to_string(anna) + " AND ParentId = (SELECT ID FROM Item WHERE Name = 'Red' AND "
                    "OwnerId = " + std::to_string(user) + ")"), 1);
}

// The team is selected only once. After each command the new athlete has the focus, so the next
// one must still go into the team and not under the athlete just made.
TEST_F(MainFormTeamTest, AthletesCreatedInARowFromTheMenuAllStandInTheTeam)
{
    const int user = Coach();
    const int team = Item(user, 1, "Green", user);
    Start(user);
    const char* names[] = {"Anna", "Bert", "Cleo"};
    int made = 0;
    // made moves on with each athlete dialog and gives Anna, Bert and Cleo in turn. The array has
    // no fourth name, so the loop below must not run more often.
    Ui::TForm::ShowModalHook previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
        if (auto* athlete = qobject_cast<Navigator::TfrmNewAthlete*>(&shown))
            FillAthlete(*athlete, names[made++]);
        else
            Answer(shown);
    });
    Select(team);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        form->mnuCreatenewathlete->trigger();
        // The command selects the new athlete.
        const Navigator::TTreeData* focused = Tree().Tree()->GetFocusedData();
        ASSERT_NE(focused, nullptr);
        ids.push_back(focused->ID);
    }
    Ui::TForm::SetShowModalHook(previous);
    ASSERT_EQ(made, 3);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(Count("ID = " + std::to_string(ids[i]) + " AND Type = 2 AND Name = '" + names[i] +
                        "' AND ParentId = " + std::to_string(team)),
                  1)
            << names[i];
        // The row in the database is not enough: the tree must show the athlete under the team
        // without being loaded again.
        const Navigator::TTreeData* shownData = Tree().Tree()->GetItemData(ids[i]);
        ASSERT_NE(shownData, nullptr);
        EXPECT_EQ(shownData->ParentId, team);
    }
}

TEST_F(MainFormTeamTest, CreateAthleteInTheTransferWizardFilesHimUnderTheChosenTeam)
{
    const int user = Coach();
    const int team = Item(user, 1, "Blue", user);
    Devices::TfrmTransferWizard wizard(nullptr, false);
    // The form finds the wizard through this global pointer. It refers to a local object, so it is
    // cleared again below before the wizard goes away.
    frmTransferWizard = &wizard;
    Start(user);

    Ui::TForm::ShowModalHook previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
        if (auto* athlete = qobject_cast<Navigator::TfrmNewAthlete*>(&shown)) {
            FillAthlete(*athlete, "Carl");
        } else {
            Answer(shown);
        }
    });
    // Called by hand because the wizard itself is not shown. It has to come before Locate, which
    // searches the containers offered on that page.
    wizard.tabFoldersShow();
    // Moves the data set to the team's row, which makes it the chosen container for the athlete
    // created next.
    ASSERT_TRUE(wizard.ContainerSet.Locate("ID", team));
    wizard.btnCreateAthleteClick();
    Ui::TForm::SetShowModalHook(previous);
    frmTransferWizard = nullptr;

    EXPECT_EQ(Count("Type = 2 AND Name = 'Carl' AND ParentId = " + std::to_string(team)), 1);
    // The wizard's own tree must have the new athlete as its current item, ready to receive logs.
    const QTreeWidgetItem* current = wizard.trLocalData->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "Carl");
}

TEST_F(MainFormTreeTest, CommunityFramesSitInTheirPanelsAndTheAccountIsTheUsersOwn)
{
    const int user = Coach();
    Data().SetCurrentCoach(user);
    // Stored before Start, so the account is there when the form sets up its community frames.
    Data().SetKvUserSettings("runner", "secret");
    Start(user);
    ASSERT_NE(form->fraKvcom, nullptr);
    EXPECT_EQ(form->fraKvcom->parentWidget(), form->panWWW);
    ASSERT_NE(form->fraActiveKestrova, nullptr);
    EXPECT_EQ(form->fraActiveKestrova->parentWidget(), form->panBottom);
    EXPECT_EQ(form->fraActiveKestrova->txtKvUserName->text(), "runner");
    form->fraKvcom->Activated();
    // Qt moves a raised widget to the end of its parent's children, so the last child is the one
    // in front.
    EXPECT_EQ(form->panBottom->children().last(), form->fraActiveKestrova);
}

} // namespace
