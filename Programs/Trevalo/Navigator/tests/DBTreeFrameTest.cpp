/*
 * Drives a tree frame over the data module's Item table and checks what its model, its node data,
 * the table and a recording notifier hold after each action. Most rows go in straight through the
 * connection, so a test inserts, requeries the dataset and then reads the tree. One frame gets its
 * data source at construction and is filled at once; a second has a staged fill, which shows the
 * user's own items first and reads the rest over later turns of the event loop. The staged tests
 * take the first frame as their yardstick: both models are turned into text and compared. Both
 * frames hang on one window and share one dataset.
 */
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/UserTreeTop.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/DataSet.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Navigator/tests/RecordingNotifier.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLocale>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

using Navigator::Testing::RecordingNotifier;

// The frame over the data module's Item table, as the training-data tree builds it.
class DBTreeFrameTest : public Vaskel::Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_user = NewUser("Coach");
        LogIn(m_user);
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 400);
    }
    void TearDown() override
    {
        // The window goes first because it owns the frames, and these hold a pointer to the data
        // module's table. It also has to go before the fixture's members do: a derived fixture's
        // notifier is destroyed ahead of this class's window, and its frame still points to it.
        m_window.reset();
        TrDataFixture::TearDown();
    }

    TfraDBTree& Frame()
    {
        // Made on the first call, so a test can insert its rows and requery before the tree is
        // built. The data source is already in the settings, which makes this frame read
        // everything while it is constructed.
        if (m_frame == nullptr) {
            TTreeSettings settings;
            settings.DataSource = &m_data->ItemTable;
            settings.ShortcutFieldName = "OwnerId";
            settings.IbiFieldName = "IbiFile";
            m_frame = new TfraDBTree(m_window.get(), settings, &m_notifier);
            m_frame->SetTreeName("LocalData");
            m_frame->resize(300, 400);
        }
        return *m_frame;
    }

    // Items written past the data module, then shown by a requery.
    int Item(int parent, int type, const std::string& name, double date = 0)
    {
        // This goes around the dataset, so neither it nor the tree knows of the row until the test
        // calls Requery. A date left out is written as 0, not as an empty cell.
        m_data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                            {parent, type, name, m_user, date});
        // Has to be read before the next insert on this connection, which would replace the value.
        return static_cast<int>(m_data->Cnn.LastInsertRowId());
    }
    int Rows(const std::string& condition) { return CountRows("Item", condition); }

    // The captions under a node (the root for an invalid index), in order.
    std::vector<std::string> Children(const QModelIndex& parent = {})
    {
        std::vector<std::string> titles;
        // Calling Frame() here builds the frame if the test has not done so yet. The captions come
        // from the model, so they are in the order the last sort gave.
        QAbstractItemModel* model = Frame().GetTreeList()->model();
        for (int row = 0; row < model->rowCount(parent); ++row)
            titles.push_back(model->index(row, 0, parent).data().toString().toStdString());
        return titles;
    }
    QModelIndex IndexOf(int id) { return Frame().IndexOfId(id); }

    int m_user = -1;
    RecordingNotifier m_notifier;
    std::unique_ptr<QWidget> m_window;
    TfraDBTree* m_frame = nullptr;   // owned by the window
};

// Split parts and a merged log keep their suffixes in the short form, so
// that they stay apart from their whole log; the stored names stay.
TEST_F(DBTreeFrameTest, DownloadNamesShowTheShortFormWithTheirSuffixes)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    // The default is global to the process and would otherwise leak into the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The date part is rewritten in the locale's short form and the rest is kept: "Mon Dec 14
    // 09:05:00 2026_1" shows as "14.12.26 09:05:00_1". "Evening run" holds no date and has to come
    // through unchanged.
    Item(m_user, 33, "Mon Dec 14 09:05:00 2026_1");
    Item(m_user, 33, "Mon Dec 14 09:05:00 2026_merged");
    Item(m_user, 33, "Evening run");
    m_data->ItemTable.Requery();
    Frame().SetSortOrder(2, nullptr);
    Frame().Sort();
    const QModelIndex user = Frame().GetTreeList()->model()->index(0, 0);
    // The captions are read as plain strings while the German locale still holds, so the old one
    // can be restored before they are compared.
    const std::vector<std::string> shown = Children(user);
    QLocale::setDefault(previous);
    // Each caption is looked up instead of comparing the whole list, because the folder made with
    // the user also stands under him.
    for (const char* expected : {"14.12.26 09:05:00_1", "14.12.26 09:05:00_merged", "Evening run"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
    EXPECT_EQ(Rows("Name = 'Mon Dec 14 09:05:00 2026_merged'"), 1);
}

// Fills the table with 20 folders of 999 logs, 20,000 rows in all, then changes it through the
// dataset and expects the tree to follow without another requery.
TEST_F(DBTreeFrameTest, TwentyThousandItemsUnderTheirParentsFollowTheDataset)
{
    std::vector<int> folders;
    {
        // One transaction spans all the inserts, so the rows are not committed one by one. It is
        // committed and its block left before the dataset is read again.
        Db::TTransaction transaction(m_data->Cnn);
        for (int f = 0; f < 20; ++f) {
            // Each folder is inserted right before its own logs, so log i gets the id folder + 1 +
            // i. The checks below count on this order.
            folders.push_back(Item(m_user, 4, "Folder " + std::to_string(f)));
            for (int i = 0; i < 999; ++i)
                Item(folders.back(), 33, "Log " + std::to_string(i), 46000 + i);
        }
        transaction.Commit();
    }
    m_data->ItemTable.Requery();
    Frame().SetSortOrder(2, nullptr);
    Frame().Sort();

    ASSERT_EQ(Children(), (std::vector<std::string>{"Coach"}));
    const QModelIndex user = Frame().GetTreeList()->model()->index(0, 0);
    // The user's own folder (made with the user) and the twenty.
    EXPECT_EQ(Children(user).size(), 21u);
    EXPECT_EQ(Children(IndexOf(folders[7])).size(), 999u);
    // The folder's id plus 5 is its fifth log, "Log 4". Its parent must be this folder and not a
    // neighbour.
    TTreeData* log = Frame().GetItemData(folders[7] + 5);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->ParentId, folders[7]);
    EXPECT_EQ(log->Shortcut, m_user);

    // Inserted, renamed and deleted through the dataset.
    Db::TDataSet& items = m_data->ItemTable;
    items.Append();
    items.FieldByName("ParentId").SetValue(folders[3]);
    items.FieldByName("Type").SetValue(33);
    items.FieldByName("Name").SetValue("Added");
    items.FieldByName("OwnerId").SetValue(m_user);
    items.Post();
    // After Post the dataset stands on the new row, so the id the database gave it can be read
    // from there.
    const int added = items.FieldByName("ID").AsInteger();
    ASSERT_NE(Frame().GetItemData(added), nullptr);
    EXPECT_EQ(Frame().GetTreeList()->model()->parent(IndexOf(added)), IndexOf(folders[3]));

    // Edit and Delete work on the current row, so the cursor is put on the added row before each
    // of them.
    ASSERT_TRUE(items.Locate("ID", added));
    items.Edit();
    items.FieldByName("Name").SetValue("Renamed");
    items.Post();
    // The caption in the model and the title in the node's data are checked apart, since a rename
    // has to reach both.
    EXPECT_EQ(IndexOf(added).data().toString(), "Renamed");
    EXPECT_EQ(Frame().GetItemData(added)->Title, "Renamed");

    ASSERT_TRUE(items.Locate("ID", added));
    items.Delete();
    EXPECT_EQ(Frame().GetItemData(added), nullptr);

    // A folder with everything below it.
    Frame().SelectById(folders[5]);
    // Deletes the folder and its 999 logs. The table is asked for the children and the folder
    // separately, then the tree for the folder and its first log, id + 1.
    EXPECT_TRUE(Frame().DeleteSelection());
    EXPECT_EQ(Rows("ParentId = " + std::to_string(folders[5])), 0);
    EXPECT_EQ(Rows("ID = " + std::to_string(folders[5])), 0);
    EXPECT_EQ(Frame().GetItemData(folders[5]), nullptr);
    EXPECT_EQ(Frame().GetItemData(folders[5] + 1), nullptr);
    // Twenty-one less the deleted folder. The row added above went into folder 3 and not right
    // under the user, so it plays no part in this count.
    EXPECT_EQ(Children(user).size(), 20u);
}

// The ids of the tree as "id(child child(...)) ...", in the shown order.
std::string Shape(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    std::string text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex node = model.index(row, 0, parent);
        // The text is made of captions, so nodes with the same caption look alike in it and only
        // their place tells them apart. A node A holding B and C gives "A(B C ) ", with a blank
        // after every node, the last one too.
        text += node.data().toString().toStdString();
        // Brackets depend on the rows present now. A node that is known to have items but has not
        // read them yet looks like a leaf, so a staged tree matches the whole one only when its
        // fill has ended.
        if (model.rowCount(node) > 0)
            text += "(" + Shape(model, node) + ")";
        text += " ";
    }
    return text;
}

// A coach's diary larger than a fill at once: two teams of athletes, each
// with a folder of logs, and a folder of the coach's own.
class StagedFillTest : public DBTreeFrameTest {
protected:
    void MakeDiary(int logs)
    {
        Db::TTransaction transaction(m_data->Cnn);
        // Collects the folders that will receive logs: "Own" at index 0, then the "Season" folder
        // of Athletes 0 to 5 at 1 to 6, seven in all.
        std::vector<int> folders{Item(m_user, 4, "Own")};
        for (int t = 0; t < 2; ++t) {
            const int team = Item(m_user, 1, "Team " + std::to_string(t));
            // The inner call inserts the athlete and the outer one a folder below it; only the
            // folder's id is kept. Athletes are numbered through both teams: team 1, a = 2 gives
            // "Athlete 5".
            for (int a = 0; a < 3; ++a)
                folders.push_back(Item(Item(team, 2, "Athlete " + std::to_string(t * 3 + a)), 4, "Season"));
        }
        // A team with nothing below it, so that the staged tree also has a top item that must not
        // look as if it could be opened.
        Item(m_user, 1, "Empty team");
        // Logs are dealt to the seven folders in turn: log 0 to "Own", log 1 to Athlete 0's
        // folder, log 7 to "Own" again. They are inserted last and in one run, so callers can take
        // the last row id as the last log and count back from it.
        for (int i = 0; i < logs; ++i)
            Item(folders[std::size_t(i) % folders.size()], 33, "Log " + std::to_string(i), 46000 + i / 10.0);
        transaction.Commit();
        m_data->ItemTable.Requery();
    }
    TfraDBTree& Staged()
    {
        if (m_staged == nullptr) {
            TTreeSettings settings;
            settings.ShortcutFieldName = "OwnerId";
            m_staged = new TfraDBTree(m_window.get(), settings, &m_stagedNotifier);
            // The staged fill is set before the data source, because setting the source is what
            // starts the reading. That is why the settings above name no source, unlike those in
            // Frame().
            m_staged->SetStagedFill([this] { return UserTreeTop(*m_data); });
            m_staged->SetDataSource(&m_data->ItemTable);
        }
        return *m_staged;
    }
    QAbstractItemModel& ModelOf(TfraDBTree& frame) { return *frame.GetTreeList()->model(); }
    // A bound that a sanitizer build on two busy cores meets (it took 25 s there).
    bool WaitForFill() { return QTest::qWaitFor([&] { return Staged().FillComplete(); }, 120000); }

    // Kept apart from the other frame's notifier, so that what the two frames report does not mix.
    RecordingNotifier m_stagedNotifier;
    TfraDBTree* m_staged = nullptr;   // owned by the window
};

TEST_F(StagedFillTest, TheUserAndHisItemsShowFirstAndThenTheWholeTreeAsAFillAtOnceMakesIt)
{
    MakeDiary(12000);
    QAbstractItemModel& whole = ModelOf(Frame());   // read at once
    QAbstractItemModel& staged = ModelOf(Staged());
    // The steps need the event loop, and nothing has run it since the frame was made, so the fill
    // must still be open here.
    ASSERT_FALSE(Staged().FillComplete());
    // First: the user and the items right under him, those with items
    // below them shown as nodes that open; nothing deeper.
    ASSERT_EQ(staged.rowCount(), 1);
    const QModelIndex user = staged.index(0, 0);
    const QModelIndex wholeUser = whole.index(0, 0);
    // Both have five rows here: the folder made with the user, "Own", two teams and the empty
    // team.
    ASSERT_EQ(staged.rowCount(user), whole.rowCount(wholeUser));
    for (int row = 0; row < staged.rowCount(user); ++row) {
        const QModelIndex item = staged.index(row, 0, user);
        EXPECT_EQ(item.data().toString(), whole.index(row, 0, wholeUser).data().toString());
        // A node can say that it has children while its row count is still 0. The view needs the
        // first to offer the opening; the rows come with the later steps.
        EXPECT_EQ(staged.hasChildren(item), whole.hasChildren(whole.index(row, 0, wholeUser))) << row;
        EXPECT_EQ(staged.rowCount(item), 0);
    }
    // The user's own items are there for his first report.
    std::vector<const TTreeData*> children;
    // Collecting the items right under the user is served from what has been read and must not
    // force the rest, which the check on the fill two lines below confirms.
    Staged().CollectChildren(m_user, children);
    EXPECT_EQ(children.size(), std::size_t(whole.rowCount(wholeUser)));
    EXPECT_FALSE(Staged().FillComplete());
    Staged().GetTreeList()->expand(user);
    Staged().GetTreeList()->setCurrentIndex(staged.index(1, 0, user));
    // The caption is remembered, not the index, because an index need not outlive the changes the
    // later steps make to the model. For the same reason the user's node is fetched anew after the
    // wait.
    const std::string current = staged.index(1, 0, user).data().toString().toStdString();

    // Then, in steps: the same tree, what was opened and chosen kept.
    ASSERT_TRUE(WaitForFill());
    EXPECT_EQ(Shape(staged), Shape(whole));
    EXPECT_TRUE(Staged().GetTreeList()->isExpanded(staged.index(0, 0)));
    EXPECT_EQ(Staged().GetTreeList()->currentIndex().data().toString().toStdString(), current);
}

// The login of a user with a large diary, the tree already there (as the
// frames are made while the login waits): his own items show first, the
// rest of the diary is read after; then every item can be found and chosen,
// and opening, closing and searching the tree give what a tree read at once
// gives.
TEST_F(StagedFillTest, ALoginToALargeDiaryEndsInEveryItemOfIt)
{
    MakeDiary(6000);
    const int last = static_cast<int>(m_data->Cnn.LastInsertRowId());
    // Before the login the table shows every row, standing on the first.
    m_data->ItemTable.SetFiltered(false);
    m_data->ItemTable.First();
    Staged().show();
    // The fill over the unfiltered table has to end first, so that the open fill seen after the
    // login is the one the login started.
    ASSERT_TRUE(WaitForFill());

    LogIn(m_user);
    QAbstractItemModel& staged = ModelOf(Staged());
    ASSERT_FALSE(Staged().FillComplete());
    ASSERT_EQ(staged.rowCount(), 1);
    EXPECT_EQ(staged.rowCount(staged.index(0, 0)), 5);   // the new user's folder, his own folder, three teams
    ASSERT_TRUE(WaitForFill());
    EXPECT_EQ(Shape(staged), Shape(ModelOf(Frame())));   // read at once, now

    Db::TADOQuery items(&m_data->Cnn);
    // Asks the database itself which rows belong to the user, so the tree is checked against a
    // list that neither the frame nor the dataset produced.
    items.SetSQL("SELECT ID FROM Item WHERE OwnerId = ? AND Type <> 9 ORDER BY ID");
    items.Parameters().Add(m_user);
    items.Open();
    int found = 0;
    for (items.First(); !items.Eof(); items.Next(), ++found)
        ASSERT_NE(Staged().GetItemData(items.Fields(0).AsInteger()), nullptr) << items.Fields(0).AsInteger();
    EXPECT_EQ(found, 6000 + 1 + 3 + 6 + 2 + 6);   // logs, the user, teams, athletes, folders
    // The dataset must hold the same number of rows as the query, so a tree that is complete over
    // a half-read dataset would be noticed.
    EXPECT_EQ(m_data->ItemTable.RecordCount(), found);
    // The ids run on without gaps: last is "Log 5999" and last - 2999 is "Log 3000", which lies in
    // another folder (3000 % 7 = 4).
    for (int id : {last, last - 2999, m_user}) {
        Staged().SelectById(id);
        ASSERT_NE(Staged().GetFocusedData(), nullptr);
        EXPECT_EQ(Staged().GetFocusedData()->ID, id);
    }

    QTreeView& list = *Staged().GetTreeList();
    // 5999 % 7 is 0, so the last log's parent is the "Own" folder right under the user.
    const QModelIndex season = Staged().IndexOfId(last).parent();
    ASSERT_TRUE(season.isValid());
    const std::string before = Shape(staged, season);
    // The folder is closed before the user's node and opened after it, so both levels go through a
    // full round and the folder's rows must come out unchanged.
    list.collapse(season);
    list.collapse(staged.index(0, 0));
    list.expand(staged.index(0, 0));
    list.expand(season);
    EXPECT_TRUE(list.isExpanded(season));
    EXPECT_EQ(Shape(staged, season), before);
    // With -1 as the limit every hit is returned, so a size of 1 also rules out a log that was
    // entered twice, once by the first stage and once by a later step.
    EXPECT_EQ(staged.match(staged.index(0, 0), Qt::DisplayRole, "Log 5999", -1, Qt::MatchExactly | Qt::MatchRecursive)
                  .size(),
              1);
}

// Each case asks something that the top items alone cannot answer. The call has to finish the fill
// by itself, since no event loop runs between making the frame and checking it.
TEST_F(StagedFillTest, WhatNeedsTheWholeTreeBeforeTheStepsEndHasItAtOnce)
{
    MakeDiary(9000);
    const int last = static_cast<int>(m_data->Cnn.LastInsertRowId());
    struct Case {
        const char* what;
        std::function<bool(TfraDBTree&)> ask;
    } cases[] = {
        {"an item by its id", [&](TfraDBTree& tree) { return tree.GetItemData(last) != nullptr; }},
        {"its node", [&](TfraDBTree& tree) { return tree.IndexOfId(last).isValid(); }},
        {"selecting it", [&](TfraDBTree& tree) {
             tree.SelectById(last);
             const TTreeData* focused = tree.GetFocusedData();
             return focused != nullptr && focused->ID == last;
         }},
        {"its athlete", [&](TfraDBTree& tree) {
             // The search goes up from the log to its ancestor of type 2, so the log and all the
             // nodes above it must have been read.
             TTreeData athlete;
             return tree.FindItem(last, 2, athlete) && athlete.Type == 2;
         }},
        {"opening every node", [&](TfraDBTree& tree) {
             tree.ExpandAll();
             return tree.GetTreeList()->isExpanded(tree.IndexOfId(last).parent());
         }},
    };
    for (const Case& c : cases) {
        // Every case needs a tree that is still unfinished. Deleting the frame takes it out of its
        // window, and the null pointer makes the next Staged() build a new one.
        delete m_staged;
        m_staged = nullptr;
        ASSERT_FALSE(Staged().FillComplete()) << c.what;
        // The question comes before the check on the fill, as it is the question that must have
        // completed it.
        EXPECT_TRUE(c.ask(Staged())) << c.what;
        EXPECT_TRUE(Staged().FillComplete()) << c.what;
        EXPECT_EQ(Shape(ModelOf(Staged())), Shape(ModelOf(Frame()))) << c.what;
    }
}

TEST_F(StagedFillTest, ANodeOpenedBeforeItsItemsAreReadShowsThemOpen)
{
    MakeDiary(6000);
    QAbstractItemModel& staged = ModelOf(Staged());
    const QModelIndex user = staged.index(0, 0);
    Staged().GetTreeList()->expand(user);
    // Takes the last row under the user, whichever it is; the assertion below makes sure that it
    // has items still to be read.
    const QModelIndex own = staged.index(staged.rowCount(user) - 1, 0, user);
    ASSERT_TRUE(staged.hasChildren(own));
    const std::string name = own.data().toString().toStdString();
    Staged().GetTreeList()->expand(own);
    // The rest is read as soon as the opening has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Staged().FillComplete(); }, 1000));
    const QModelIndexList found =
        staged.match(staged.index(0, 0), Qt::DisplayRole, QString::fromStdString(name), -1, Qt::MatchExactly | Qt::MatchRecursive);
    // The node is found again by its caption, which must therefore be unique. That holds for the
    // items right under the user, but not for the "Season" folders, of which there are six.
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(Staged().GetTreeList()->isExpanded(found.front()));
    EXPECT_GT(staged.rowCount(found.front()), 0);
}

// Whatever the user does while the steps run, at any point of them (the
// rows partly read, the tree partly made), ends in the tree a fill at once
// gives, with what he did done.
TEST_F(StagedFillTest, WhatTheUserDoesWhileTheStepsRunEndsInTheWholeTree)
{
    MakeDiary(6008);
    // Read before the other user is made, because NewUser adds rows of its own and the last row id
    // would then no longer be the log's.
    const int last = static_cast<int>(m_data->Cnn.LastInsertRowId());
    const int other = NewUser("Other coach");
    m_window->show();
    // Counted down before each delete, so every run removes another log while the last one stays
    // for the other cases. Ten runs take last - 1 to last - 10, "Log 6006" down to "Log 5997".
    int deleted = last;
    // The action runs at some point of the fill and the check after its end. An ASSERT inside one
    // of these functions leaves only that function, and the loop goes on.
    struct Case {
        const char* what;
        std::function<void(TfraDBTree&)> act;
        std::function<void(TfraDBTree&)> check;
    } cases[] = {
        {"selecting an item",
         [&](TfraDBTree& tree) { tree.SelectById(last); },
         [&](TfraDBTree& tree) {
             ASSERT_NE(tree.GetFocusedData(), nullptr);
             EXPECT_EQ(tree.GetFocusedData()->ID, last);
         }},
        {"opening a folder whose items are still to come",
         [&](TfraDBTree& tree) {
             QTreeView& list = *tree.GetTreeList();
             const QModelIndex user = list.model()->index(0, 0);
             list.expand(user);
             list.expand(list.model()->index(list.model()->rowCount(user) - 1, 0, user));
         },
         [&](TfraDBTree& tree) {
             QTreeView& list = *tree.GetTreeList();
             const QModelIndex user = list.model()->index(0, 0);
             // The folder is looked up again by its position, because the indexes used by the
             // action may not have survived the steps.
             const QModelIndex own = list.model()->index(list.model()->rowCount(user) - 1, 0, user);
             EXPECT_TRUE(list.isExpanded(own));
             EXPECT_GT(list.model()->rowCount(own), 0);
         }},
        {"searching for an item's athlete",
         [&](TfraDBTree& tree) {
             TTreeData athlete;
             ASSERT_TRUE(tree.FindItem(last, 2, athlete));
             EXPECT_EQ(athlete.Title, "Athlete 0");   // the 6,008th log goes to the second folder of seven
         },
         [&](TfraDBTree& tree) {
             QAbstractItemModel& model = *tree.GetTreeList()->model();
             EXPECT_EQ(model.match(model.index(0, 0), Qt::DisplayRole, "Log 6007", -1,
                                   Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
         }},
        {"deleting an item",
         [&](TfraDBTree& tree) {
             --deleted;
             tree.SelectById(deleted);
             EXPECT_TRUE(tree.DeleteSelection());
         },
         [&](TfraDBTree& tree) {
             EXPECT_EQ(Rows("ID = " + std::to_string(deleted)), 0);
             EXPECT_EQ(tree.GetItemData(deleted), nullptr);
         }},
        {"logging out and in again",
         [&](TfraDBTree&) {
             LogIn(other);
             // One turn of the event loop lets the other user's fill get going, so the second
             // login arrives in the middle of it. Nothing of the other diary may remain in the
             // final tree.
             QCoreApplication::processEvents();
             LogIn(m_user);
         },
         [&](TfraDBTree& tree) { EXPECT_NE(tree.GetItemData(last), nullptr); }},
        {"sorting the other way",
         [&](TfraDBTree& tree) {
             // Both frames are sorted, or the comparison at the end would set two orders against
             // each other. Frame() lives on through all the runs and keeps this order, so a case
             // added after this one would meet it.
             for (TfraDBTree* frame : {&tree, &Frame()}) {
                 frame->SetSortOrder(7, nullptr);
                 frame->Sort();
             }
         },
         [&](TfraDBTree& tree) {
             const QModelIndex season = tree.IndexOfId(last).parent();
             ASSERT_TRUE(season.isValid());
             // Mode 7 puts later dates first. The first row is "Log 6007" at 46600.7; the next is
             // "Log 5993" at 46599.3, as "Log 6000" of the same folder went with the deleting
             // case.
             EXPECT_GT(tree.NodeData(season.model()->index(0, 0, season))->Date,
                       tree.NodeData(season.model()->index(1, 0, season))->Date);
         }},
    };
    for (const Case& c : cases) {
        // The number of event loop turns before the action. Small numbers act early in the
        // reading, larger ones later or, where the steps were quick, on a finished tree.
        for (int turns : {0, 1, 2, 3, 4, 5, 6, 8, 13, 21}) {
            delete m_staged;
            m_staged = nullptr;
            Staged().show();
            for (int turn = 0; turn < turns && !Staged().FillComplete(); ++turn)
                QCoreApplication::processEvents();
            // Only with no turns at all is the fill certain to be open; after that it depends on
            // how fast the steps run.
            if (turns == 0) {
                ASSERT_FALSE(Staged().FillComplete()) << c.what;   // acting while the steps are still to come
            }
            c.act(Staged());
            ASSERT_TRUE(WaitForFill()) << c.what << " after " << turns;
            c.check(Staged());
            // Where they part, not the whole of the two.
            const std::string staged = Shape(ModelOf(Staged()));
            const std::string whole = Shape(ModelOf(Frame()));
            const auto parted = std::mismatch(staged.begin(), staged.end(), whole.begin(), whole.end());
            // The comparison stops at the end of the shorter text, so both sides must have reached
            // their end. If only one has, the other tree holds more.
            EXPECT_TRUE(parted.first == staged.end() && parted.second == whole.end())
                << c.what << " after " << turns << ": " << std::string(parted.first, std::min(parted.first + 80, staged.end()))
                << " | " << std::string(parted.second, std::min(parted.second + 80, whole.end()));
        }
    }
}

TEST_F(DBTreeFrameTest, ASubtreeDeleteThatFailsHalfWayLeavesEveryRow)
{
    const int folder = Item(m_user, 4, "Folder");
    const int inner = Item(folder, 4, "Inner");
    const int first = Item(inner, 33, "First");
    const int second = Item(inner, 33, "Second");
    m_data->ItemTable.Requery();
    // The tree is built before the delete, so the last checks can tell whether its nodes survived
    // the failure.
    Frame();
    const int before = Rows("1=1");

    // The second log refuses to go, after the first went.
    auto keep = m_data->ItemTable.BeforeDelete;
    m_data->ItemTable.BeforeDelete = [&](Db::TDataSet& dataSet) {
        if (dataSet.FieldByName("ID").AsInteger() == second)
            throw Db::EDatabaseError("locked");
        keep(dataSet);
    };
    Frame().SelectById(folder);
    EXPECT_FALSE(Frame().DeleteSelection());
    // Put back at once, because the test's handler refers to local variables while the table lives
    // on past the end of this function.
    m_data->ItemTable.BeforeDelete = keep;

    // The first log had already been deleted when the second one refused, so an equal count means
    // that this delete was undone too.
    EXPECT_EQ(Rows("1=1"), before);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("locked"), std::string::npos);
    for (int id : {folder, inner, first, second})
        EXPECT_NE(Frame().GetItemData(id), nullptr) << id;
}

TEST_F(DBTreeFrameTest, TheDeleteKeyDeletesWhatTheOwnerConfirmed)
{
    const int folder = Item(m_user, 4, "Folder");
    const int log = Item(folder, 33, "Log");
    m_data->ItemTable.Requery();
    Frame().SelectById(folder);

    // The owner's answer decides: after a refusal the same key press leaves the rows alone, and
    // the second press with consent removes the folder and the log in it.
    m_notifier.confirmDelete = false;
    Frame().TreeListKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Rows("ID = " + std::to_string(log)), 1);
    m_notifier.confirmDelete = true;
    Frame().TreeListKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Rows("ID IN (" + std::to_string(folder) + "," + std::to_string(log) + ")"), 0);
    // The owner is asked about the selected folder only, not about the log below it. Two requests
    // stand against one report of a delete, since the refused one deleted nothing.
    EXPECT_EQ(m_notifier.deleteRequests, (std::vector<std::vector<int>>{{folder}, {folder}}));
    EXPECT_EQ(m_notifier.deleted, (std::vector<std::vector<int>>{{folder}}));
}

TEST_F(DBTreeFrameTest, ASelectionIsReportedOnceAfterTheClicksSettle)
{
    const int a = Item(m_user, 4, "A");
    const int b = Item(m_user, 4, "B");
    const int c = Item(m_user, 4, "C");
    m_data->ItemTable.Requery();
    TfraDBTree& frame = Frame();
    frame.SelectionTimer();   // the report the construction may have started
    m_notifier.reports.clear();

    // Three clicks inside the delay, then the timer fires once.
    for (int id : {a, b, c}) {
        frame.SelectById(id);
        frame.TreeListClick();
    }
    // The timer's handler is called by hand. No event loop runs in this test, so the real timer
    // cannot fire in between and add a report.
    frame.SelectionTimer();
    ASSERT_EQ(m_notifier.reports.size(), 1u);
    EXPECT_EQ(m_notifier.reports[0].ids, std::vector<int>{c});
    EXPECT_EQ(m_notifier.reports[0].action, 1);

    // The same node again: nothing new to tell, until asked.
    frame.TreeListClick();
    // The handler compares with the node it last reported and stays silent for the same one, while
    // NotifySelection reports without that comparison.
    frame.SelectionTimer();
    EXPECT_EQ(m_notifier.reports.size(), 1u);
    frame.NotifySelection();
    EXPECT_EQ(m_notifier.reports.size(), 2u);

    // Several selected: one report of them all with code 3.
    frame.SelectIds({a, b});
    // No click is needed here: changing the selection is enough to make a report due.
    frame.SelectionTimer();
    ASSERT_EQ(m_notifier.reports.size(), 3u);
    EXPECT_EQ(m_notifier.reports[2].ids, (std::vector<int>{a, b}));
    EXPECT_EQ(m_notifier.reports[2].action, 3);
}

TEST_F(DBTreeFrameTest, SortModes)
{
    const double day = 46000;
    // "alpha" and "Zulu" share a date to show how a tie is settled, and the capital Z shows that
    // names are compared without regard to case.
    Item(m_user, 33, "alpha", day);
    Item(m_user, 33, "Zulu", day);
    Item(m_user, 33, "beta", day + 1);
    Item(m_user, 4, "folder", day - 5);
    m_data->ItemTable.Requery();
    const QModelIndex user = Frame().GetTreeList()->model()->index(0, 0);
    const std::vector<int> foldersFirst{4, 33};
    // Modes 2 and 3 sort by name, up and down; 6 and 7 by date, up and down. The type order ranks
    // before either, so the folders (4) stay above the logs (33) in every mode. A missing date
    // counts as the earliest: "New Folder" leads in mode 6 and follows "folder" in mode 7. Between
    // equal dates "Zulu" stands before "alpha" in both date modes.
    const struct {
        unsigned char mode;
        const std::vector<int>* order;
        std::vector<std::string> expected;
    } cases[] = {
        // "New Folder" is the user's own, made with him, without a date.
        {6, &foldersFirst, {"New Folder", "folder", "Zulu", "alpha", "beta"}},
        {2, &foldersFirst, {"folder", "New Folder", "alpha", "beta", "Zulu"}},
        {7, &foldersFirst, {"folder", "New Folder", "beta", "Zulu", "alpha"}},
        {3, &foldersFirst, {"New Folder", "folder", "Zulu", "beta", "alpha"}},
    };
    for (const auto& c : cases) {
        Frame().SetSortOrder(c.mode, c.order);
        Frame().Sort();
        EXPECT_EQ(Children(user), c.expected) << int(c.mode);
    }
    // Without a type order every node ranks the same.
    const std::vector<int> none;
    // An empty list is a type order that ranks nothing, so folders and logs mix by name: "folder"
    // now falls between "beta" and "New Folder".
    Frame().SetSortOrder(2, &none);
    Frame().Sort();
    EXPECT_EQ(Children(user), (std::vector<std::string>{"alpha", "beta", "folder", "New Folder", "Zulu"}));
}

TEST_F(DBTreeFrameTest, AncestorsEmptyCellsAndCaptionEdits)
{
    const int team = Item(m_user, 1, "Team");
    const int athlete = Item(team, 2, "Eva");
    const int log = Item(athlete, 33, "Run");
    // No parent, and a type that is no number.
    m_data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (NULL, '', 'Loose', ?)", {m_user});
    m_data->ItemTable.Requery();

    TTreeData found;
    ASSERT_TRUE(Frame().FindItem(log, 2, found));
    EXPECT_EQ(found.ID, athlete);
    EXPECT_EQ(found.Title, "Eva");
    // The search climbs past the athlete and the team to the user, whose type is 0.
    ASSERT_TRUE(Frame().FindItem(log, 0, found));
    EXPECT_EQ(found.ID, m_user);
    // False comes back both when no ancestor has the type and when the id itself is unknown, as
    // 4711 is.
    EXPECT_FALSE(Frame().FindItem(log, 8, found));
    EXPECT_FALSE(Frame().FindItem(4711, 0, found));

    std::vector<TTreeData> subtree;
    Frame().CollectSubtree(team, subtree);
    // The subtree begins with the node itself and lists parents before their children: the team,
    // the athlete, the log.
    ASSERT_EQ(subtree.size(), 3u);
    EXPECT_EQ(subtree[2].ID, log);

    // Empty cells read as -1: the row shows at the root.
    const int loose = static_cast<int>(m_data->Cnn.LastInsertRowId());
    TTreeData* looseData = Frame().GetItemData(loose);
    ASSERT_NE(looseData, nullptr);
    EXPECT_EQ(looseData->Type, -1);
    EXPECT_EQ(looseData->ParentId, -1);
    EXPECT_FALSE(Frame().GetTreeList()->model()->parent(IndexOf(loose)).isValid());

    // Blanks cancel; a name is written to the row and reported.
    QAbstractItemModel* model = Frame().GetTreeList()->model();
    // Writing through the model takes the way an edited caption takes. A name of blanks alone
    // changes neither the node nor the row and is not reported.
    model->setData(IndexOf(athlete), "   ");
    EXPECT_EQ(IndexOf(athlete).data().toString(), "Eva");
    EXPECT_EQ(Rows("Name = 'Eva'"), 1);
    EXPECT_TRUE(m_notifier.edited.empty());
    model->setData(IndexOf(athlete), "Eve");
    EXPECT_EQ(Rows("Name = 'Eve' AND ID = " + std::to_string(athlete)), 1);
    EXPECT_EQ(m_notifier.edited, std::vector<std::string>{"Eve"});
}

TEST_F(DBTreeFrameTest, ADropIsLeftToTheOwner)
{
    const int folder = Item(m_user, 4, "Folder");
    const int log = Item(m_user, 33, "Log");
    m_data->ItemTable.Requery();
    // The window has to be shown so that the view lays out its rows; the positions taken from
    // visualRect below depend on it.
    m_window->show();
    QTreeView* list = Frame().GetTreeList();
    Frame().SelectById(log);
    Frame().TreeListBeginDragNode(IndexOf(log));
    Frame().SelectById(log);
    const QPoint onFolder = list->visualRect(IndexOf(folder)).center();
    // Starts as false, so that the true expected below must have been set by the frame.
    bool accept = false;
    Frame().TreeListDragOver(list, onFolder, accept);
    EXPECT_TRUE(accept);
    Frame().TreeListDragDrop(list, onFolder);
    Frame().TreeListEndDrag();
    ASSERT_EQ(m_notifier.drops.size(), 1u);
    EXPECT_EQ(m_notifier.drops[0].source, m_frame);
    EXPECT_EQ(m_notifier.drops[0].ids, std::vector<int>{log});
    // The owner gets the source frame, the dragged ids and the target's id, enough to carry out
    // the move itself.
    EXPECT_EQ(m_notifier.drops[0].target, folder);
    EXPECT_EQ(Frame().GetItemData(log)->ParentId, m_user);   // not moved by the frame
    const QPoint below(5, list->visualRect(IndexOf(log)).bottom() + 40);
    // Makes sure that the point, 40 pixels below the log's row, hits no node. Otherwise the next
    // drop would have a target and the unchanged count would prove nothing.
    ASSERT_FALSE(list->indexAt(below).isValid());
    Frame().TreeListDragDrop(list, below);
    EXPECT_EQ(m_notifier.drops.size(), 1u);
}

} // namespace
} // namespace Vaskel::Navigator
