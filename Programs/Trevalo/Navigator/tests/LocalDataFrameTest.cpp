/*
 * Checks the tree of training data from outside: each test stores known items, acts on the tree by
 * selecting, dragging, renaming, deleting or publishing a request, and compares the events,
 * questions, rows and files that result. Item types appear as bare numbers: 1 is a team, 2 an
 * athlete, 3 a recorded log, 4 a folder, 5 a hand-entered log, 7 a plan, 8 a program, and 10 a
 * further kind of log. Rows must be inserted and requeried before the selection that needs them.
 * Recorders are usually made after the frame, so that they hear only the step under test.
 */
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include "Common/Ui/MessageBox.h"
#include "Data/SessionManager.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <algorithm>
#include <QToolButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

using Testing::EventRecorder;
using Testing::Heard;

class LocalDataFrameTest : public Testing::LocalDataFixture {};

std::string N(int id)
{
    return std::to_string(id);
}

bool EmptyFrameShown()
{
    return Training::ApplicationLogic::Instance().ShowEmptyFrame.GetValue();
}

TEST_F(LocalDataFrameTest, FirstReportAfterLoginSortsUnfoldsTheRootAndShowsTheUsersChildren)
{
    const int folder = Item(m_user, 4, "Runs");
    const int inner = Item(folder, 4, "Inner");
    const int log = Item(m_user, 3, "Morning", 46000.5);
    Requery();
    // Made before the frame on purpose: the initial report is sent inside the first call of Frame
    // and would be missed by a later recorder.
    EventRecorder events;
    TfraLocalData& frame = Frame();

    QTreeView* list = frame.Tree()->GetTreeList();
    const QModelIndex root = list->model()->index(0, 0);
    EXPECT_TRUE(list->isExpanded(root));
    EXPECT_FALSE(list->isExpanded(frame.Tree()->IndexOfId(folder)));
    EXPECT_EQ(list->currentIndex(), root);
    // The button shown is the one for the order not in force, so a visible btnSortUp means the
    // latest items come first.
    EXPECT_TRUE(frame.btnSortDown->isHidden());
    EXPECT_FALSE(frame.btnSortUp->isHidden());
    EXPECT_EQ(frame.lblTitle->text(), " My training");
    // The inner folder has its node data although its parent is still folded, so loading does not
    // wait for unfolding.
    ASSERT_NE(frame.Tree()->GetItemData(inner), nullptr);
    // The user's own children: its folders (the one made with it too) and the log; no OnItemChange.
    ASSERT_FALSE(events.lines.empty());
    EXPECT_EQ(events.lines.back(), "AthleteHolder 0 " + N(m_user));
    for (const std::string& line : events.lines)
        EXPECT_EQ(line.find("OnItemChange"), std::string::npos) << line;
    // Found by prefix because the row list also holds a folder made with the user, whose id this
    // test does not know.
    const auto items = std::find_if(events.lines.begin(), events.lines.end(),
                                    [](const std::string& line) { return line.rfind("SelectedItems", 0) == 0; });
    ASSERT_NE(items, events.lines.end());
    // The added space lets the last id be matched whole like the others; without a closing space a
    // search for " 3:1" would also find " 3:12".
    const std::string rows = *items + " ";
    EXPECT_NE(rows.find(" 3:" + N(log) + " "), std::string::npos);
    EXPECT_NE(rows.find(" 4:" + N(folder) + " "), std::string::npos);
    // No type before the colon, so the inner folder's id would be caught under whatever type it
    // was reported.
    EXPECT_EQ(rows.find(":" + N(inner) + " "), std::string::npos);
}

TEST_F(LocalDataFrameTest, EachSelectionPublishesItsEventsInOrder)
{
    // The plan lies below a folder, an athlete and a team, so its events can name both athlete and
    // team. The program lies below the coach alone, which is why its case expects team -1 and the
    // coach as athlete.
    const int team = Item(m_user, 1, "Team");
    const int athlete = Item(team, 2, "Anna");
    const int athleteFolder = Item(athlete, 4, "Plans");
    const int plan = Item(athleteFolder, 7, "Intervals");
    const int coachFolder = Item(m_user, 4, "Coach plans");
    const int program = Item(coachFolder, 8, "Base");
    const int manual = Item(m_user, 5, "Manual");
    const int recorded = Item(m_user, 3, "Recorded");
    const int folderA = Item(m_user, 4, "A");
    const int folderB = Item(m_user, 4, "B");
    // Folder A holds one log and folder B three. Selecting both folders therefore reports four
    // logs but a count of 6, the two folders included.
    const int x = Item(folderA, 3, "x");
    const int l1 = Item(folderB, 3, "l1");
    const int l2 = Item(folderB, 3, "l2");
    const int l3 = Item(folderB, 3, "l3");
    Requery();
    Frame();
    // Opens the trace of each case, whatever is selected.
    const std::string head = "ChangeMainMenuVisibility|ShowTimeLine|";

    // `trace` is the full list of recorder lines, each closed by "|", so a missing, extra or
    // misplaced event fails the case. `emptyFrame` is the ShowEmptyFrame value expected
    // afterwards.
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::string trace;
        bool emptyFrame;
    };
    // Single selections end with OnItemChange, multiple ones with MultiselectedItems instead. The
    // owner in OnItemChange is the nearest person above: the athlete for the plan, the coach for
    // the rest.
    const Case cases[] = {
        {"a hand-entered log", {manual},
         head + "RefreshLogDetails " + N(manual) + "|SelectedLogs " + N(manual) + "|SelectedItems 5:" + N(manual) +
             "|OnItemChange 5 owner " + N(m_user) + " item " + N(manual) + "|",
         true},
        {"a recorded log", {recorded},
         head + "RefreshLogDetails " + N(recorded) + "|SelectedLogs " + N(recorded) + "|SelectedItems 3:" +
             N(recorded) + "|OnItemChange 3 owner " + N(m_user) + " item " + N(recorded) + "|",
         false},
        {"a plan of an athlete in a team", {plan},
         head + "CreatePlanModels " + N(plan) + " team " + N(team) + " athlete " + N(athlete) + "|CreateItemModels " +
             N(plan) + "|ShowPlan " + N(plan) + "|OnItemChange 7 owner " + N(athlete) + " item " + N(plan) + "|",
         true},
        {"a program of the coach", {program},
         head + "CreateProgramModels " + N(program) + "|CreatePlanModels " + N(program) + " team -1 athlete " +
             N(m_user) + "|CreateItemModels " + N(program) + "|ShowProgram " + N(program) + "|OnItemChange 8 owner " +
             N(m_user) + " item " + N(program) + "|",
         true},
        {"three logs", {l1, l2, l3},
         head + "SelectedLogs " + N(l1) + " " + N(l2) + " " + N(l3) + "|SelectedItems 3:" + N(l1) + " 3:" + N(l2) +
             " 3:" + N(l3) + "|MultiselectedItems 3 " + N(l1) + " " + N(l2) + " " + N(l3) + "|",
         true},
        {"two folders side by side", {folderA, folderB},
         head + "SelectedLogs " + N(x) + " " + N(l1) + " " + N(l2) + " " + N(l3) + "|SelectedItems 3:" + N(x) +
             " 3:" + N(l1) + " 3:" + N(l2) + " 3:" + N(l3) + "|MultiselectedItems 6 " + N(x) + " " + N(l1) + " " +
             N(l2) + " " + N(l3) + "|",
         false},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of the expected value, so the selection must really set the
        // flag; a value left by the case before cannot pass.
        Training::ApplicationLogic::Instance().ShowEmptyFrame.SetValue(!c.emptyFrame);
        EventRecorder events;
        Select(c.selected);
        std::string trace;
        for (const std::string& line : events.lines)
            trace += line + "|";
        EXPECT_EQ(trace, c.trace) << c.what;
        // The std::string makes this a comparison of text, where two char pointers would be
        // compared by address. For that case emptyFrame sets only the starting value.
        if (c.what != std::string("three logs")) {
            EXPECT_EQ(EmptyFrameShown(), c.emptyFrame) << c.what;
        }
    }
}

// The rows the log views are handed, field by field: a log's row is its
// type and ID alone (the grid controller completes it), a folder's carries
// its name and date, a plan's what the plan rows read.
std::string RowText(const UpperGridData& row)
{
    // Each zone is followed by a comma, so a row without zones ends in "zones " and nothing more.
    std::string zones;
    for (int zone : row.hrZones)
        zones += std::to_string(zone) + ",";
    char numbers[160];
    // Fixed decimals turn the floating values into stable text, for example 44000.25 into
    // "44000.25" and 900 into "900.0".
    std::snprintf(numbers, sizeof numbers, " start %.2f duration %.1f distance %.1f effect %d athlete %d", row.start,
                  row.duration, row.distance, row.effect, row.athleteId);
    return std::to_string(row.itemType) + ":" + std::to_string(row.itemId) + " '" + row.name.c_str() + "'" +
           numbers + " '" + row.activity.c_str() + "' '" + row.notes.c_str() + "' '" + row.athleteName.c_str() +
           "' zones " + zones;
}

TEST_F(LocalDataFrameTest, TheLogViewsAreHandedTheRowsOfLogsFoldersAndPlans)
{
    const int folder = Item(m_user, 4, "Mixed");
    const int run = Item(folder, 3, "Run", 45000.5);
    const int inner = Item(folder, 4, "Inner", 44000.25);
    // Made through the data module because the plan's row shows duration, distance and effect from
    // PlanTemplate, while Item writes to the Item table only.
    const int plan = m_data->AddTrainingPlan(folder, -1);
    m_data->Cnn.Execute("UPDATE PlanTemplate SET TotalDuration=900, Distance=2500.5, TrainingEffect=4 WHERE ID=?",
                        {plan});
    // Has the latest date of all and still comes after both recorded logs, because type counts
    // before date. Within type 3 the date decides: Run at 45000.5 stands before Ride at 44900.
    const int manual = Item(folder, 5, "Manual", 45001.0);
    const int program = Item(folder, 8, "Base", 44500.0);
    const int ride = Item(folder, 3, "Ride", 44900.0);
    Requery();
    Frame();
    // The tail expected for a log. The start is 0.00 even for Run, which was stored with date
    // 45000.5, since the row hands over only type and id.
    const std::string none = " '' start 0.00 duration 0.0 distance 0.0 effect 0 athlete 0 '' '' '' zones ";
    const std::string planRow = "7:" + N(plan) +
                                " 'New Plan' start 0.00 duration 900.0 distance 2500.5 effect 4 athlete 0 '' '' '' "
                                "zones 100,120,140,160,180,0,";
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::vector<std::string> rows;
    };
    // In the tree's order (folders first, then by type, the latest first),
    // the plans after the rest.
    const Case cases[] = {
        {"the folder",
         {folder},
         {"4:" + N(inner) + " 'Inner' start 44000.25 duration 0.0 distance 0.0 effect 0 athlete 0 '' '' '' zones ",
          "3:" + N(run) + none, "3:" + N(ride) + none, "5:" + N(manual) + none,
          "8:" + N(program) + " 'Base' start 44500.00 duration 0.0 distance 0.0 effect 0 athlete 0 '' '' '' zones ",
          planRow}},
        {"one log", {run}, {"3:" + N(run) + none}},
        {"two logs", {ride, run}, {"3:" + N(ride) + none, "3:" + N(run) + none}},
        {"the folder beside its parent", {m_user, folder}, {}},
    };
    for (const Case& c : cases) {
        // One inner list per event, so the size check below also shows that a selection publishes
        // its rows exactly once.
        std::vector<std::vector<std::string>> heard;
        Heard<Training::SelectedItemsEvent> listener([&heard](const Training::SelectedItemsEvent& e) {
            heard.emplace_back();
            for (const UpperGridData& row : e.Value().rows)
                heard.back().push_back(RowText(row));
        });
        Select(c.selected);
        ASSERT_EQ(heard.size(), 1u) << c.what;
        // This case has no rows of its own: the user's other children are not all known here, so
        // only the end of the list is compared, with the six rows of the first case.
        if (c.selected.size() == 2 && c.selected.front() == m_user) {
            // The user's own children come before the folder's.
            ASSERT_GE(heard[0].size(), 6u) << c.what;
            // The size check above must come first, as end() - 6 is undefined on a shorter list.
            EXPECT_EQ(std::vector<std::string>(heard[0].end() - 6, heard[0].end()), cases[0].rows) << c.what;
        } else {
            EXPECT_EQ(heard[0], c.rows) << c.what;
        }
    }
}

TEST_F(LocalDataFrameTest, ASessionOfOneLogStaysSelectedUntilTheNextSelection)
{
    const int session = Item(m_user, 3, "Session log");
    const int other = Item(m_user, 3, "Other log");
    Requery();
    Frame();
    Training::SessionManager& sessions = Training::SessionManager::Instance();
    // The one-log round is the delicate one: such a session looks just like a plain click on that
    // log, so the flags have to tell them apart. The two-log round covers the ordinary session.
    for (const std::vector<int>& logs : {std::vector<int>{session}, std::vector<int>{session, other}}) {
        SCOPED_TRACE(logs.size());
        // The select-session dialog: the flag before it shows, the session
        // chosen in it, then its logs selected in the tree.
        Frame().m_sessionSelected = true;
        sessions.SetSessionSelected(true);
        Frame().SelectSessionLogs(logs);
        Frame().Tree()->NotifySelection();
        // The report of the session's own selection must leave both flags standing, or the session
        // would end as soon as it was chosen.
        EXPECT_TRUE(sessions.IsSessionSelected());
        EXPECT_TRUE(Frame().m_sessionSelected);
        // The user's next single selection, even of the same log, ends it.
        Select({session});
        // In the first round the same log is selected again, so the flags must fall with the new
        // report and not only when the selected ids change.
        EXPECT_FALSE(sessions.IsSessionSelected());
        EXPECT_FALSE(Frame().m_sessionSelected);
    }
}

TEST_F(LocalDataFrameTest, OnlyLogsOfTypesThreeAndTenJoinASelectionOfTheOther)
{
    const int a = Item(m_user, 3, "a");
    const int b = Item(m_user, 10, "b");
    const int folder = Item(m_user, 4, "f");
    Requery();
    Select({a, b});
    // The two log types stay selected together, whereas the log and the folder below are cut down
    // to one item. Which of those two remains is not checked.
    EXPECT_EQ(Frame().Tree()->GetSelectedCount(), 2);
    Select({a, folder});
    EXPECT_EQ(Frame().Tree()->GetSelectedCount(), 1);
}

TEST_F(LocalDataFrameTest, DragRules)
{
    const int athleteA = Item(m_user, 2, "A");
    const int athleteB = Item(m_user, 2, "B");
    const int team = Item(m_user, 1, "Team");
    const int folderA = Item(athleteA, 4, "A's folder");
    const int folderB = Item(athleteB, 4, "B's folder");
    const int coachFolder = Item(m_user, 4, "Coach folder");
    const int logA = Item(folderA, 3, "log of A");
    const int logCoach = Item(m_user, 3, "log of the coach");
    const int plan = Item(coachFolder, 7, "plan");
    const int plan2 = Item(coachFolder, 7, "plan 2");
    const int program = Item(coachFolder, 8, "program");
    const int team2 = Item(m_user, 1, "Team 2");
    Requery();
    TfraLocalData& frame = Frame();
    // DragOver tells the source trees apart by object name, so bare QObjects with the right names
    // can stand for them.
    QObject kvTree;
    kvTree.setObjectName("KvTree");
    QObject deviceTree;
    deviceTree.setObjectName("DeviceTree");
    QObject other;
    other.setObjectName("MoveAthleteTree");

    // With draggedId -1 the loop drags a node that is not in this tree and has only its type set.
    struct Case {
        QObject* source;
        int draggedId;   // from this tree; else a record of draggedType
        int draggedType;
        int target;
        bool accepted;
    };
    QObject* local = frame.Tree();
    // A log of athlete A may stay with A or go to the coach's folder, but not to B, and the
    // coach's log may not go to A. A program, however, may go into an athlete's folder. Athletes
    // are accepted by a team or the user, teams by the user, and the user himself cannot be
    // dropped on a folder. From the service tree, types 3 and 8 are accepted below a person, type
    // 5 is not, and a team is no target.
    const Case cases[] = {
        {local, logA, 0, folderB, false},
        {local, logA, 0, coachFolder, true},
        {local, logA, 0, athleteA, true},
        {local, logCoach, 0, folderA, false},
        {local, logCoach, 0, logA, false},
        {local, coachFolder, 0, folderA, false},
        {local, plan, 0, program, false},
        {local, plan, 0, plan2, true},
        {local, program, 0, folderA, true},
        {local, team, 0, m_user, true},
        {local, team, 0, team2, false},
        {local, athleteA, 0, team, true},
        {local, athleteA, 0, m_user, true},
        {local, athleteA, 0, folderB, false},
        {local, m_user, 0, folderA, false},
        {&kvTree, -1, 3, athleteA, true},
        {&kvTree, -1, 8, folderB, true},
        {&kvTree, -1, 5, athleteA, false},
        {&kvTree, -1, 3, team, false},
        {&deviceTree, -1, 3, coachFolder, true},
        {&deviceTree, -1, 3, m_user, true},
        {&other, -1, 3, athleteA, false},
    };
    for (const Case& c : cases) {
        TTreeData stranger;
        stranger.Type = c.draggedType;
        // The list holds plain pointers; `stranger` lives in the same round of the loop and so
        // outlasts the call.
        TTreeDataList dragged{c.draggedId != -1 ? frame.Tree()->GetItemData(c.draggedId) : &stranger};
        // Starts as true, so a refusal must be written by DragOver; a call that did nothing would
        // fail the refused cases.
        bool accept = true;
        frame.DragOver(c.source, dragged, frame.Tree()->GetItemData(c.target), accept);
        EXPECT_EQ(accept, c.accepted) << c.source->objectName().toStdString() << " " << dragged.front()->Title
                                      << " onto " << frame.Tree()->GetItemData(c.target)->Title;
    }

    // Folders and teams never go; logs only with logs of the same person.
    const std::pair<std::vector<int>, bool> drags[] = {
        {{logA}, true}, {{logA, logCoach}, false}, {{coachFolder}, false}, {{team}, false}, {{plan, program}, true}};
    // Mixed types are no obstacle in themselves: a plan and a program may be dragged together. The
    // two logs are refused because one is the athlete's and the other the coach's.
    for (const auto& [ids, allowed] : drags) {
        TTreeDataList list;
        for (int id : ids)
            list.push_back(frame.Tree()->GetItemData(id));
        bool allow = true;
        frame.CanDrag(list, allow);
        EXPECT_EQ(allow, allowed) << ids.front();
    }
}

TEST_F(LocalDataFrameTest, DropsMoveItemsOrFetchTheDraggedLogsUnderThePerson)
{
    const int athlete = Item(m_user, 2, "Anna");
    const int from = Item(m_user, 4, "From");
    const int to = Item(athlete, 4, "To");
    const int a = Item(from, 3, "a");
    const int b = Item(from, 3, "b");
    const int c = Item(from, 3, "c");
    Requery();
    TfraLocalData& frame = Frame();

    EventRecorder events;
    TTreeDataList dragged{frame.Tree()->GetItemData(a), frame.Tree()->GetItemData(b), frame.Tree()->GetItemData(c)};
    // Calls the drop directly, without DragOver before it, so only the effect of the drop is
    // tested here, not whether it would be accepted.
    frame.DragDrop(frame.Tree(), frame.Tree(), dragged, frame.Tree()->GetItemData(to));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"ChangeItemParent " + N(a) + " to " + N(to),
                                                      "ChangeItemParent " + N(b) + " to " + N(to),
                                                      "ChangeItemParent " + N(c) + " to " + N(to)}));
    // Both sides are checked: the stored rows, and below the parent held in the tree's own node.
    EXPECT_EQ(Rows("ParentId = " + N(to)), 3);
    EXPECT_EQ(frame.Tree()->GetItemData(b)->ParentId, to);

    // Service logs are fetched for the athlete above the target.
    events.lines.clear();
    TTreeData first;
    first.ID = 501;
    first.Type = 3;
    first.Title = "Run";
    // Has no title on purpose. Its empty name still takes its place in the list, which gives the
    // two spaces after "Run" in the expected line.
    TTreeData second;
    second.ID = 502;
    second.Type = 3;
    QObject kvTree;
    kvTree.setObjectName("KvTree");
    TTreeDataList service{&first, &second};
    frame.DragDrop(&kvTree, frame.Tree(), service, frame.Tree()->GetItemData(to));
    // The target item is the folder itself, while the owner is found by climbing from it to the
    // athlete.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"KvGetData 501 502 Run  type 3 to " + N(to) + " owner " +
                                                      N(athlete)}));

    // Device logs name their device by the key their nodes carry.
    std::vector<ValueEvents::DeviceGetData> downloads;
    // The recorder has no line for this event, so the test listens for itself and keeps the whole
    // value to check its fields.
    Heard<ValueEvents::DeviceGetDataEvent> heard(
        [&](const ValueEvents::DeviceGetDataEvent& event) { downloads.push_back(event.Value()); });
    QObject deviceTree;
    deviceTree.setObjectName("DeviceTree");
    // Only the address matters: it serves as a unique key and the int behind it is not used.
    int deviceKey = 0;
    TTreeData deviceLog;
    deviceLog.ID = 4;
    deviceLog.Type = 3;
    deviceLog.Title = "12.05.2008";
    // The node carries the key as an integer. The event must bring back the same address, compared
    // below as void* because the key there has a different pointer type.
    deviceLog.Extra = reinterpret_cast<std::intptr_t>(&deviceKey);
    TTreeDataList device{&deviceLog};
    frame.DragDrop(&deviceTree, frame.Tree(), device, frame.Tree()->GetItemData(athlete));
    ASSERT_EQ(downloads.size(), 1u);
    // The node's ID, 4, is passed on as the index of the log on the device.
    EXPECT_EQ(downloads[0].LogIndices, std::vector<int>{4});
    EXPECT_EQ(downloads[0].Captions, std::vector<std::string>{"12.05.2008"});
    // Dropped on the athlete himself, so target item and owner are the same id.
    EXPECT_EQ(downloads[0].TargetItemId, athlete);
    EXPECT_EQ(downloads[0].TargetOwnerId, athlete);
    ASSERT_EQ(downloads[0].DeviceKeys.size(), 1u);
    EXPECT_EQ(static_cast<void*>(downloads[0].DeviceKeys[0]), static_cast<void*>(&deviceKey));
}

// Drags the items of the ids, selected in the data tree, onto the item of
// `target`, as the tree's list does.
void DragWithinTree(TfraDBTree& tree, const std::vector<int>& ids, int target)
{
    // Selects first because the list's drag handlers take what is selected as the dragged items;
    // no ids are passed to them.
    tree.SelectIds(ids);
    QTreeView* list = tree.GetTreeList();
    const QModelIndex drop = tree.IndexOfId(target);
    ASSERT_TRUE(drop.isValid());
    // The handlers work from a point in the list, so the target has to be scrolled into view
    // before its rectangle is taken.
    list->scrollTo(drop);
    const QPoint point = list->visualRect(drop).center();
    // Starts as false here, so the tree must actively accept the target before the drop is made.
    bool accept = false;
    tree.TreeListDragOver(list, point, accept);
    ASSERT_TRUE(accept);
    tree.TreeListDragDrop(list, point);
}

TEST_F(LocalDataFrameTest, AMoveTheStoreRefusesIsToldByNameAndTheTreeGoesOn)
{
    const int from = Item(m_user, 4, "From");
    const int to = Item(m_user, 4, "To");
    const int easy = Item(from, 3, "Easy run");
    const int hills = Item(from, 3, "Hills");
    Requery();
    TfraLocalData& frame = Frame();
    // DragWithinTree needs pixel positions of rows, so this test shows the window.
    m_window->show();
    std::vector<std::string> told;
    // Takes the place of message boxes while in scope, so that none waits for a click, and keeps
    // their text. It hides the fixture's `answer`, which serves the frame's own questions.
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        told.push_back(request.text);
        return int(Ui::mrOk);
    });

    // The store refuses to move an item, as a full disk would.
    m_data->Cnn.Execute("CREATE TRIGGER RefuseMoves BEFORE UPDATE OF ParentId ON Item "
                        "BEGIN SELECT RAISE(ABORT, 'no room left on the disk'); END");
    // The trigger makes the first update fail, and that ends the whole drop: one message names
    // both items and neither has moved.
    DragWithinTree(*frame.Tree(), {easy, hills}, to);
    ASSERT_EQ(told.size(), 1u);
    // rfind with position 0 tests the beginning of the text only; what follows is the store's own
    // error text, looked for separately.
    EXPECT_EQ(told[0].rfind("The drop of \"Easy run\", \"Hills\" was not completed: ", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("no room left on the disk"), std::string::npos) << told[0];
    EXPECT_EQ(Rows("ParentId = " + N(to)), 0);
    // The tree must not run ahead of the database: after a refused update its node still has the
    // old parent.
    EXPECT_EQ(frame.Tree()->GetItemData(easy)->ParentId, from);

    // The tree goes on: once the store takes it, the same drop moves both.
    told.clear();
    m_data->Cnn.Execute("DROP TRIGGER RefuseMoves");
    DragWithinTree(*frame.Tree(), {easy, hills}, to);
    // The streamed told.front() is evaluated only if the check fails, when the list does have a
    // first element.
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(Rows("ParentId = " + N(to)), 2);
    EXPECT_EQ(frame.Tree()->GetItemData(hills)->ParentId, to);
}

TEST_F(LocalDataFrameTest, DeleteAsksByTypeAndRemovesTheSubtree)
{
    // `always` is the user's wish to be asked, `confirmed` the sender's word that he already was.
    // A question is expected only when the first is true and the second false.
    struct Case {
        const char* what;
        std::vector<int> types;   // selected items, all under one folder
        bool always;
        bool confirmed;           // DeleteItem's own flag
        int answer;
        std::string question;     // empty: none asked
        bool deleted;
    };
    // Where no question is expected the answer is set to 7, No: if one were asked after all, the
    // item would be kept and the case would fail twice. Plans and programs ask with an empty
    // caption, hence the leading "|".
    const Case cases[] = {
        {"a log", {3}, true, false, 6, "Delete selected item?|Delete selected log?", true},
        {"a log, no questions wanted", {3}, false, false, 7, "", true},
        {"three logs", {3, 3, 3}, true, false, 6,
         "Delete selected and all items in it?|Delete selected and all items in it?", true},
        {"a log, confirmed by the sender", {3}, true, true, 7, "", true},
        {"a plan", {7}, true, false, 6, "|Delete selected plan and all items in it?", true},
        {"a program", {8}, true, false, 6, "|Delete selected Training program folder and all items in it?", true},
        {"a team", {1}, true, false, 6, "Delete selected team?|Delete selected team?", true},
        {"a folder, answered No", {4}, true, false, 7, "Delete selected item?|Delete selected folder and all items in it?",
         false},
    };
    for (const Case& c : cases) {
        const int parent = Item(m_user, 4, c.what);
        std::vector<int> ids;
        for (int type : c.types)
            ids.push_back(Item(parent, type, "item " + std::to_string(ids.size())));
        // Hangs below the first item whatever its type, even a log, to show that children go with
        // it.
        const int below = Item(ids.front(), 3, "below");
        Requery();
        Handler().GetLoggedUser().AlwaysConfirmDelete = c.always;
        Select(ids);
        // Cleared after the selection, so that only questions of the deletion are compared.
        questions.clear();
        answer = c.answer;
        ValueEvents::Publish<ValueEvents::DeleteItemEvent>(ValueEvents::DeleteItem{c.confirmed});
        EXPECT_EQ(questions, c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question})
            << c.what;
        // Counts the item and its child together: 0 when deleted, 2 when kept. A result of 1, with
        // only half the branch removed, fails either way.
        EXPECT_EQ(Rows("ID = " + N(ids.front()) + " OR ID = " + N(below)), c.deleted ? 0 : 2) << c.what;
        if (c.deleted) {
            // Focus moves to the folder that held the deleted items, not to a neighbour.
            EXPECT_EQ(Frame().Tree()->GetFocusedData()->ID, parent) << c.what;
        }
    }
}

TEST_F(LocalDataFrameTest, DeletingAFolderRemovesTheLogFilesBelowIt)
{
    const int folder = Item(m_user, 4, "Old");
    // Made through the data module because a row from Item would have no log file to remove.
    Training::TrainingLog* log = m_data->InstantiateLog(m_user, folder, 6, "2008-05-01 12:30:45.500");
    ASSERT_TRUE(m_data->CommitLog(log));
    // Read from the table's current row right after the commit, before Requery.
    const int logId = m_data->ItemTable.FieldByName("ID").AsInteger();
    // The path is taken while the log still exists, to be checked again once its record is gone.
    const std::filesystem::path file = m_data->LogFilePath(logId);
    ASSERT_TRUE(std::filesystem::exists(file));
    Requery();
    Select({folder});
    Frame().DeleteItems(false, false);
    EXPECT_EQ(questions, (std::vector<std::string>{"Delete selected item?|Delete selected folder and all items in it?"}));
    // A log lives in three places, the Item row, the Log row and the file, and all three must go
    // when a folder above it is deleted.
    EXPECT_EQ(Rows("ID = " + N(folder) + " OR ID = " + N(logId)), 0);
    EXPECT_EQ(CountRows("Log", "ID = " + N(logId)), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LocalDataFrameTest, TheUserIsDeletedOnlyFromTheMenuAfterTheWarningThenLogsInAgain)
{
    Requery();
    // Turns ordinary questions off, so a question that still appears is the special one for the
    // user.
    Handler().GetLoggedUser().AlwaysConfirmDelete = false;
    Select({m_user});
    EventRecorder events;

    // The Delete key never deletes the user.
    TTreeDataList none;
    bool confirmed = false;
    // Returns without asking or deleting, although the user's node is the one selected.
    Frame().DeleteRequest(Frame().Tree(), none, confirmed, 1);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Rows("ID = " + N(m_user)), 1);

    // Asked even though no questions are wanted and the sender confirmed; No keeps him.
    answer = 7;
    ValueEvents::Publish<ValueEvents::DeleteItemEvent>(ValueEvents::DeleteItem{true});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Delete item|WARNING!\nDeleting the current user will remove all its logs and other "
                            "information.\nDeleting can not be canceled after pressing 'Yes'.");
    EXPECT_EQ(Rows("ID = " + N(m_user)), 1);
    // After No nothing further may happen: the main form stays and no login is shown.
    EXPECT_TRUE(events.lines.empty());

    // Changes the wording of the warning from the current user to the current coach and his teams.
    SetTeamEdition(true);
    answer = 6;
    Frame().mnuPopupMnuDeleteClick();
    ASSERT_EQ(questions.size(), 2u);
    // Only the beginning is compared, which is enough to tell the coach's warning from the user's.
    EXPECT_EQ(questions[1].rfind("Delete item|WARNING!\nDeleting the current coach will remove all its teams", 0), 0u);
    EXPECT_EQ(Rows("OwnerId = " + N(m_user)), 0);
    // The order matters: the main form is hidden before the login is shown and brought back only
    // after it.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"HideMainForm true", "ShowLogin", "HideMainForm false"}));
}

TEST_F(LocalDataFrameTest, RenamingALogWritesItsFileAndRefreshesTheDetails)
{
    const int folder = Item(m_user, 4, "Folder");
    Training::TrainingLog* log = m_data->InstantiateLog(m_user, folder, 6, "2008-05-01 12:30:45.500");
    ASSERT_TRUE(m_data->CommitLog(log));
    const int logId = m_data->ItemTable.FieldByName("ID").AsInteger();
    Requery();
    TfraLocalData& frame = Frame();
    EventRecorder events;

    // Called as the list would after an edit in place. For a folder only the stored name changes,
    // and no event goes out.
    frame.Tree()->TreeListEdited(frame.Tree()->IndexOfId(folder), "Races");
    EXPECT_EQ(Rows("ID = " + N(folder) + " AND Name = 'Races'"), 1);
    EXPECT_TRUE(events.lines.empty());

    frame.Tree()->TreeListEdited(frame.Tree()->IndexOfId(logId), "Long run");
    EXPECT_EQ(events.lines, (std::vector<std::string>{"RefreshLogDetails " + N(logId)}));
    // Read back through the log store and not from the Item row, so the log's own record must
    // carry the new name too.
    std::shared_ptr<Training::TrainingLog> stored = m_data->Logs().GetLog(logId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetLogName().GetValue(), "Long run");
}

TEST_F(LocalDataFrameTest, FindUserGivesTheAthleteElseTheUserAbove)
{
    const int team = Item(m_user, 1, "Team");
    const int teamFolder = Item(team, 4, "Team folder");
    const int athlete = Item(team, 2, "Anna");
    const int athleteLog = Item(athlete, 3, "log");
    const int coachLog = Item(m_user, 3, "coach log");
    Requery();
    // A team is no person, so its folder leads on up to the coach. An athlete is found as its own
    // person, and an id not in the tree finds nobody.
    const std::pair<int, int> cases[] = {
        {athleteLog, athlete}, {coachLog, m_user}, {teamFolder, m_user}, {athlete, athlete}, {99999, -1}};
    for (const auto& [item, person] : cases) {
        TTreeData found;
        // Starts at -1, so the last case also shows that a failed search leaves the id as it was.
        found.ID = -1;
        EXPECT_EQ(Frame().FindUser(item, found), person != -1) << item;
        EXPECT_EQ(found.ID, person) << item;
    }
}

TEST_F(LocalDataFrameTest, RequestsOfOtherPartsAreAnswered)
{
    const int folder = Item(m_user, 4, "Folder");
    const int log = Item(folder, 3, "log");
    Requery();
    Frame();
    ValueEvents::Publish<ValueEvents::SelectItemFromTreeEvent>(ValueEvents::SelectItemFromTree{log});
    EXPECT_EQ(Frame().Tree()->GetFocusedData()->ID, log);
    // An unknown id is ignored and the focus stays on the log selected before.
    ValueEvents::Publish<ValueEvents::SelectItemFromTreeEvent>(ValueEvents::SelectItemFromTree{123456});
    EXPECT_EQ(Frame().Tree()->GetFocusedData()->ID, log);

    // Filled beforehand with two made-up items: the single item expected afterwards shows that the
    // answer replaces the content and does not add to it.
    std::vector<ValueEvents::SelectedTreeItem> selected{{1, 2, 3}, {4, 5, 6}};
    ValueEvents::Publish<ValueEvents::GetSelectedItemsFromTreeEvent>(ValueEvents::GetSelectedItemsFromTree{&selected});
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].ID, log);
    EXPECT_EQ(selected[0].ParentId, folder);
    EXPECT_EQ(selected[0].Type, 3);

    ValueEvents::SelectedTreeItem item{};
    // Preset so that the second request, for an unknown id, has to write false itself.
    bool found = true;
    ValueEvents::Publish<ValueEvents::GetSelectedItemsByIdFromTreeEvent>(
        ValueEvents::GetSelectedItemsByIdFromTree{folder, &item, &found});
    EXPECT_TRUE(found);
    EXPECT_EQ(item.ParentId, m_user);
    ValueEvents::Publish<ValueEvents::GetSelectedItemsByIdFromTreeEvent>(
        ValueEvents::GetSelectedItemsByIdFromTree{123456, &item, &found});
    EXPECT_FALSE(found);

    // A refresh reports the same selection again.
    EventRecorder events;
    // The recorder is new and the selection unchanged, so the line looked for can come only from
    // this refresh.
    ValueEvents::Publish<ValueEvents::RefreshLocalDataEvent>(ValueEvents::RefreshLocalData{});
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "RefreshLogDetails " + N(log)), events.lines.end());

    // Gone with the frame: nothing answers any more.
    delete m_frame;
    // Deleting the frame also takes it out of its parent window, so TearDown will not delete it
    // twice. Clearing the pointer keeps Frame from returning a dead object.
    m_frame = nullptr;
    selected = {{1, 2, 3}};
    ValueEvents::Publish<ValueEvents::GetSelectedItemsFromTreeEvent>(ValueEvents::GetSelectedItemsFromTree{&selected});
    EXPECT_EQ(selected.size(), 1u);
    // The made-up item is still there, which shows that no handler touched the vector.
    EXPECT_EQ(selected[0].ID, 1);
}

TEST_F(LocalDataFrameTest, BehindTheCalendarTheTreeReportsNothingUntilItComesBack)
{
    const int folder = Item(m_user, 4, "Folder");
    const int log = Item(folder, 3, "log");
    Requery();
    Select({log});
    Frame().SetBehindCalendar(true);
    EventRecorder events;
    // Neither a refresh nor a changed selection is reported while behind.
    ValueEvents::Publish<ValueEvents::RefreshLocalDataEvent>(ValueEvents::RefreshLocalData{});
    // Uses the tree directly because the fixture's Select would force a report through
    // NotifySelection.
    Frame().Tree()->SelectById(folder);
    // Runs the event loop meanwhile, so a report put off by a timer gets the chance to arrive and
    // fail the test.
    QTest::qWait(400);
    EXPECT_TRUE(events.lines.empty());

    // In front again, the dropped report follows after the usual pause.
    Frame().SetBehindCalendar(false);
    // Coming to the front must not report at once; the report comes later, from the event loop.
    EXPECT_TRUE(events.lines.empty());
    // Returns as soon as the first line arrives and gives up after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !events.lines.empty(); }, 2000));
    // The report is about the folder chosen while behind, not the log selected before, so the
    // latest selection wins.
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(),
                        "OnItemChange 4 owner " + N(m_user) + " item " + N(folder)),
              events.lines.end());
}

TEST_F(LocalDataFrameTest, SortButtonsAlternate)
{
    const int folder = Item(m_user, 4, "Folder");
    const int older = Item(folder, 3, "older", 40000);
    const int newer = Item(folder, 3, "newer", 45000);
    const int inner = Item(folder, 4, "inner");
    const int program = Item(folder, 8, "program", 46000);
    const int plan = Item(folder, 7, "plan", 47000);
    Requery();
    TfraLocalData& frame = Frame();
    // Reads the rows as the list's model has them under the folder, which is the order the user
    // sees.
    auto order = [&] {
        std::vector<int> ids;
        const QModelIndex parent = frame.Tree()->IndexOfId(folder);
        for (int row = 0; row < frame.Tree()->GetTreeList()->model()->rowCount(parent); ++row)
            ids.push_back(frame.Tree()->NodeData(frame.Tree()->GetTreeList()->model()->index(row, 0, parent))->ID);
        return ids;
    };
    // Dates order only items of one type: the two logs change places on a click, while folder,
    // program and plan keep theirs. The plan stays last although its date, 47000, is the latest.
    EXPECT_EQ(order(), (std::vector<int>{inner, newer, older, program, plan}));
    frame.btnSortUp->click();
    EXPECT_EQ(order(), (std::vector<int>{inner, older, newer, program, plan}));
    EXPECT_FALSE(frame.btnSortDown->isHidden());
    EXPECT_TRUE(frame.btnSortUp->isHidden());
    frame.btnSortDown->click();
    EXPECT_EQ(order(), (std::vector<int>{inner, newer, older, program, plan}));
}

TEST_F(LocalDataFrameTest, TypeNineNeverShows)
{
    const int folder = Item(m_user, 4, "Folder");
    const int hidden = Item(folder, 9, "placed plan");
    Requery();
    // The row is in the database but gets no node at all, so looking it up by id gives null.
    EXPECT_EQ(Frame().Tree()->GetItemData(hidden), nullptr);
}

} // namespace
} // namespace Vaskel::Navigator
