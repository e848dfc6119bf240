/*
 * Drives a tree frame in a real window, by mouse and key events where a user would act and by
 * direct calls elsewhere, and compares the resulting tree and the owner's records. Nodes go in
 * through Add or AddBatch, Dump turns the tree into one line of text, and the RecordingNotifier
 * plays the owner. Clicks are reported to the owner only after a quiet time measured by a timer,
 * so a test has to wait for the report before it looks at it. Whatever else a click changes, such
 * as the selection, can be checked at once.
 */
#include "Programs/Trevalo/Navigator/TreeFrame.h"

#include "Programs/Trevalo/Navigator/tests/RecordingNotifier.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

using Testing::RecordingNotifier;

class TreeFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 400);
        m_frame = new TfraTree(m_window.get(), &m_notifier, &m_images);
        m_frame->resize(300, 400);
        m_window->show();
        // The report the construction starts finds nothing focused.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Timer()->isActive(); }, 5000));
        EXPECT_TRUE(m_notifier.reports.empty());
    }

    QTimer* Timer() const { return m_frame->findChild<QTimer*>(); }
    QTreeView* List() const { return m_frame->GetTreeList(); }
    QAbstractItemModel* Model() const { return List()->model(); }

    // Extra is set to ten times the id, so a test can tell that it reached the right node: id 3
    // carries 30.
    QModelIndex Add(int id, int type, int parent, const char* caption, double date = 0, int image = -1)
    {
        return m_frame->AddItem(id, type, parent, caption, date, image, id * 10);
    }

    struct Item {
        int id;
        int type;
        int parent;
        const char* caption;
        double date = 0;
    };
    // Adds the items in one batch.
    void AddBatch(std::initializer_list<Item> items)
    {
        m_frame->BeginUpdate();
        for (const Item& item : items)
            Add(item.id, item.type, item.parent, item.caption, item.date);
        m_frame->EndUpdate();
    }

    // The tree as "caption(children) caption ...".
    std::string Dump(const QModelIndex& parent = QModelIndex()) const
    {
        std::string text;
        for (int row = 0; row < Model()->rowCount(parent); ++row) {
            QModelIndex node = Model()->index(row, 0, parent);
            text += (text.empty() ? "" : " ") + node.data().toString().toStdString();
            if (Model()->rowCount(node) > 0)
                text += "(" + Dump(node) + ")";
        }
        return text;
    }

    // Searches all levels and stops at the first hit, so captions within a test should differ.
    // Gives an invalid index when nothing matches.
    QModelIndex Find(const char* caption) const
    {
        QModelIndexList found =
            Model()->match(Model()->index(0, 0), Qt::DisplayRole, caption, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.front();
    }

    // Scrolls first so that the node's rectangle lies inside the viewport, then clicks its centre.
    // The click goes to the viewport because that is the widget where an item view receives the
    // mouse.
    void Click(const char* caption, Qt::KeyboardModifiers modifiers = {})
    {
        QModelIndex node = Find(caption);
        List()->scrollTo(node);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, List()->visualRect(node).center());
    }

    // The count is the total since the test began, not the number of new reports. Gives false
    // after five seconds without enough of them.
    bool WaitForReports(std::size_t count)
    {
        return QTest::qWaitFor([&] { return m_notifier.reports.size() >= count; }, 5000);
    }

    // The notifier and the images are declared before the window, so they are destroyed after it
    // and outlive the frame that points to them.
    RecordingNotifier m_notifier;
    TImageList m_images{QIcon(), QIcon()};
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child widget, so it is not deleted here.
    TfraTree* m_frame = nullptr;
};

TEST_F(TreeFrameTest, ABatchHangsEveryNodeUnderItsParentAtTheEnd)
{
    m_frame->BeginUpdate();
    // Grandchild, child and parent are added in reverse, so no parent exists yet when its child
    // arrives. Until EndUpdate the nodes stay flat in the order they were added.
    Add(3, 3, 2, "log");
    Add(2, 4, 1, "folder");
    Add(1, 0, -1, "device");
    // A parent id that does not exist, or the node's own id as parent, leaves the node at the top
    // level.
    Add(4, 3, 99, "orphan");
    Add(5, 3, 5, "self");
    EXPECT_EQ(Dump(), "log folder device orphan self");
    m_frame->EndUpdate();
    EXPECT_EQ(Dump(), "device(folder(log)) orphan self");

    TTreeData* log = m_frame->NodeData(Find("log"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->ID, 3);
    EXPECT_EQ(log->Type, 3);
    EXPECT_EQ(log->ParentId, 2);
    EXPECT_EQ(log->Title, "log");
    EXPECT_EQ(log->Extra, 30);
    EXPECT_EQ(log->StateIndex, -1);

    m_frame->Clear();
    EXPECT_EQ(Dump(), "");
    EXPECT_TRUE(m_frame->GetSelection().empty());
}

TEST_F(TreeFrameTest, OutsideABatchEveryAddRearrangesTheVisibleNodes)
{
    // Its parent is not there yet, so the node waits at the top level until the next Add brings
    // it.
    Add(2, 3, 1, "child");
    EXPECT_EQ(Dump(), "child");
    Add(1, 4, -1, "parent");
    EXPECT_EQ(Dump(), "parent(child)");

    // A parent inside a collapsed branch is not visited.
    List()->collapse(Find("parent"));
    Add(3, 3, 2, "grandchild");
    EXPECT_EQ(Dump(), "grandchild parent(child)");
    // Expanding alone moves nothing; the following Add arranges the nodes again, now reaches child
    // and hangs grandchild under it.
    List()->expandAll();
    Add(4, 3, -1, "another");
    EXPECT_EQ(Dump(), "another parent(child(grandchild))");
}

TEST_F(TreeFrameTest, CollapseLevelCollapsesThatLevelAndBelow)
{
    AddBatch({{1, 0, -1, "a"}, {2, 1, 1, "b"}, {3, 2, 2, "c"}, {4, 2, 3, "d"}});
    List()->expandAll();
    // Levels count from 0 at the roots: a is level 0 and stays open, while b and c on levels 1 and
    // 2 are closed.
    m_frame->CollapseLevel(1);
    EXPECT_TRUE(List()->isExpanded(Find("a")));
    EXPECT_FALSE(List()->isExpanded(Find("b")));
    EXPECT_FALSE(List()->isExpanded(Find("c")));
    m_frame->CollapseLevel(0);
    EXPECT_FALSE(List()->isExpanded(Find("a")));
}

// A caption wider than the panel is cut with "…" inside the panel, its
// tool tip whole; nothing lies past the panel's edge.
TEST_F(TreeFrameTest, ACaptionWiderThanThePanelEndsInAnEllipsisInsideIt)
{
    // 120 wide letters are far more than the 300 pixels of the panel can hold.
    const std::string name(120, 'W');
    AddBatch({{1, 0, -1, "User"}, {2, 4, 1, name.c_str()}});
    List()->expandAll();
    // Lets the pending events run, so the columns have their final width before the rectangle is
    // measured.
    QTest::qWait(0);
    const QModelIndex node = Find(name.c_str());
    ASSERT_TRUE(node.isValid());
    const QRect shown = List()->visualRect(node);
    EXPECT_LE(shown.right(), List()->viewport()->width());
    EXPECT_EQ(List()->textElideMode(), Qt::ElideRight);
    // What is drawn in that width: the start of the name and "…".
    const QString drawn = List()->fontMetrics().elidedText(QString::fromStdString(name), Qt::ElideRight, shown.width());
    EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
    EXPECT_EQ(node.data(Qt::ToolTipRole).toString().toStdString(), name);
}

TEST_F(TreeFrameTest, SiblingsFollowTheSortModeAndTypeOrder)
{
    const double day = 46000.0;
    // Dates count in days, so half a minute is 30 of a day's 86400 seconds.
    const double thirtySeconds = 30.0 / 86400;
    struct Case {
        unsigned char mode;
        std::vector<int> typeOrder;
        std::string expected;
    } cases[] = {
        {2, {}, "alpha Beta gamma Zulu"},
        {3, {}, "Zulu gamma Beta alpha"},
        {2, {8, 3}, "Zulu alpha gamma Beta"},   // type 8, then 3, then unlisted
        {0, {8, 3}, "Zulu gamma alpha Beta"},
        {1, {8, 3}, "Zulu alpha gamma Beta"},
        {6, {}, "gamma alpha Zulu Beta"},       // alpha and Zulu 30 s apart: equal
        {7, {}, "Beta alpha Zulu gamma"},
        {9, {}, "Beta Zulu alpha gamma"},       // the list's own order
    };
    for (const Case& c : cases) {
        m_frame->Clear();
        // An empty list clears the type order of the case before; passing the list each time keeps
        // the cases independent.
        m_frame->SetSortOrder(c.mode, &c.typeOrder);
        AddBatch({{1, 3, -1, "gamma", day - 1},
                  {2, 3, -1, "alpha", day},
                  {3, 8, -1, "Zulu", day + thirtySeconds},
                  {4, 5, -1, "Beta", day + 1}});
        EXPECT_EQ(Dump(), c.expected) << int(c.mode);
    }
    // Without a list the type order is kept.
    const std::vector<int> order{8, 3};
    m_frame->SetSortOrder(0, &order);
    m_frame->SetTypeFilter(2);
    m_frame->Clear();
    // Type 8 is added second and still comes first, so SetTypeFilter has not lost the order given
    // above.
    Add(1, 3, -1, "a");
    Add(2, 8, -1, "b");
    EXPECT_EQ(Dump(), "b a");
}

TEST_F(TreeFrameTest, AClickIsReportedOnceAfterTheQuietTime)
{
    AddBatch({{1, 0, -1, "user"}, {2, 3, 1, "log one"}, {3, 3, 1, "log two"}});
    List()->expandAll();

    // The second click falls within the quiet time of the first and restarts the wait, so only log
    // two is reported.
    Click("log one");
    Click("log two");
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_EQ(m_notifier.reports.size(), 1u);
    EXPECT_EQ(m_notifier.reports[0].ids, std::vector<int>{3});
    EXPECT_EQ(m_notifier.reports[0].action, 1);
    EXPECT_EQ(m_notifier.lastFrame, m_frame);
    // The owner is told about the selection first and asked about dragging afterwards.
    EXPECT_EQ(m_notifier.calls, (std::vector<std::string>{"SelectionChanged", "CanDrag 1"}));
    EXPECT_EQ(RecordingNotifier::Ids(m_frame->GetSelection()), std::vector<int>{3});

    // Clicking the same node again is reported again.
    Click("log two");
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(m_notifier.reports[1].ids, std::vector<int>{3});
}

TEST_F(TreeFrameTest, SeveralSelectedNodesAreReportedInSelectionOrder)
{
    m_frame->BeginUpdate();
    for (int id = 1; id <= 4; ++id)
        Add(id, 3, -1, ("log " + std::to_string(id)).c_str());
    m_frame->EndUpdate();

    // The clicks go 3, 1, 4 on purpose, so that the order of selecting differs from the order in
    // the tree. Both the report and GetSelection must keep it.
    Click("log 3");
    Click("log 1", Qt::ControlModifier);
    Click("log 4", Qt::ControlModifier);
    ASSERT_TRUE(WaitForReports(1));
    const RecordingNotifier::Report& report = m_notifier.reports.back();
    EXPECT_EQ(report.ids, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(report.action, 3);
    EXPECT_EQ(RecordingNotifier::Ids(m_frame->GetSelection()), (std::vector<int>{3, 1, 4}));
}

TEST_F(TreeFrameTest, OnlyNodesOfTheFirstTypeJoinUnlessTheOwnerAllows)
{
    AddBatch({{1, 4, -1, "folder"}, {2, 3, -1, "log a"}, {3, 3, -1, "log b"}, {4, 4, -1, "other folder"}});

    Click("log a");
    Click("folder", Qt::ControlModifier);
    // The first selected node sets the type. The folder is of another type, so the frame proposes
    // false and the owner leaves it at that; log b is of the same type and is proposed with true.
    EXPECT_EQ(m_notifier.canSelect, (std::vector<std::pair<int, bool>>{{4, false}}));
    Click("log b", Qt::ControlModifier);
    EXPECT_EQ(m_notifier.canSelect.back(), (std::pair<int, bool>{3, true}));
    EXPECT_EQ(RecordingNotifier::Ids(m_frame->GetSelection()), (std::vector<int>{2, 3}));

    // The frame still proposes false for the folder, but now the owner overrules it and the folder
    // joins as the last one.
    m_notifier.allowEveryType = true;
    Click("folder", Qt::ControlModifier);
    EXPECT_EQ(RecordingNotifier::Ids(m_frame->GetSelection()), (std::vector<int>{2, 3, 1}));

    // A plain click starts a new selection of the clicked node's type.
    m_notifier.allowEveryType = false;
    Click("other folder");
    Click("log a", Qt::ControlModifier);
    EXPECT_EQ(m_notifier.canSelect.back(), (std::pair<int, bool>{3, false}));
    EXPECT_EQ(RecordingNotifier::Ids(m_frame->GetSelection()), std::vector<int>{4});
}

TEST_F(TreeFrameTest, TheOwnerDecidesWhetherTheSelectionMayBeDragged)
{
    Add(1, 3, -1, "log");
    // Refusing comes first and allowing second, so both switching off and switching on are seen on
    // the same node.
    for (bool allow : {false, true}) {
        m_notifier.allowDrag = allow;
        // The reports of the earlier round are still in the list, so the wait is for one more than
        // there were.
        const std::size_t before = m_notifier.reports.size();
        Click("log");
        ASSERT_TRUE(WaitForReports(before + 1));
        EXPECT_EQ(List()->dragEnabled(), allow);
    }
}

TEST_F(TreeFrameTest, ABlankCaptionPutsThePreviousOneBack)
{
    Add(1, 3, -1, "morning run");
    const QModelIndex node = Find("morning run");
    // Written through the model, which is also where an editor in the view would deliver its text.
    // The blank caption is undone and the owner never hears of it.
    Model()->setData(node, "   ");
    EXPECT_EQ(node.data().toString(), "morning run");
    EXPECT_TRUE(m_notifier.edited.empty());

    Model()->setData(node, "evening run");
    EXPECT_EQ(Find("evening run"), node);
    EXPECT_EQ(m_notifier.edited, std::vector<std::string>{"morning run"});   // the record keeps the old title

    m_frame->SetListOption(false);
    EXPECT_FALSE(Model()->flags(node) & Qt::ItemIsEditable);
    EXPECT_EQ(List()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TreeFrameTest, TheDeleteKeyAsksTheOwnerAndDeletesWhatItConfirms)
{
    AddBatch({{1, 4, -1, "folder"}, {2, 3, 1, "log a"}, {3, 3, 1, "log b"}, {4, 3, -1, "log c"}});
    List()->expandAll();
    Click("log a");
    Click("log b", Qt::ControlModifier);

    // The owner refuses, so the same two nodes stay selected and the second key press can ask for
    // them again.
    m_notifier.confirmDelete = false;
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(m_notifier.deleteRequests, (std::vector<std::vector<int>>{{2, 3}}));
    EXPECT_TRUE(m_notifier.deleted.empty());
    EXPECT_EQ(Dump(), "folder(log a log b) log c");

    m_notifier.confirmDelete = true;
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(m_notifier.deleted, (std::vector<std::vector<int>>{{2, 3}}));
    // Only the two logs go; their folder stays although it is now empty.
    EXPECT_EQ(Dump(), "folder log c");

    // One selected node: the focused node's copy.
    Click("log c");
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(m_notifier.deleted.back(), std::vector<int>{4});
    EXPECT_EQ(Dump(), "folder");
}

TEST_F(TreeFrameTest, ADropOnACaptionMakesTheSelectedNodesItsLastChildren)
{
    // Under mode 9 the dropped nodes stay where the drop puts them, behind the child that is
    // already there.
    m_frame->SetSortOrder(9);
    AddBatch({{1, 4, -1, "a folder"}, {2, 3, 1, "b inside"}, {3, 3, -1, "c log"}, {4, 3, -1, "d log"}});
    List()->expandAll();
    Click("c log");
    Click("d log", Qt::ControlModifier);

    const QRect target = List()->visualRect(Find("a folder"));
    // The point lies 4 pixels in from the left end of the caption and halfway down the row, so the
    // drop counts as being on the node itself.
    m_frame->TreeListDragDrop(List(), target.topLeft() + QPoint(4, target.height() / 2));
    EXPECT_EQ(Dump(), "a folder(b inside c log d log)");
    ASSERT_EQ(m_notifier.drops.size(), 1u);
    EXPECT_EQ(m_notifier.drops[0].source, m_frame);
    EXPECT_EQ(m_notifier.drops[0].ids, (std::vector<int>{3, 4}));
    EXPECT_EQ(m_notifier.drops[0].target, 1);
    EXPECT_EQ(m_notifier.lastFrame, m_frame);
    EXPECT_EQ(m_frame->NodeData(Find("c log"))->ParentId, -1);   // the owner updates its own data

    // A drop outside every node does nothing.
    m_frame->TreeListDragDrop(List(), QPoint(10, List()->viewport()->height() - 2));
    EXPECT_EQ(m_notifier.drops.size(), 1u);
}

TEST_F(TreeFrameTest, DraggingFromAnotherTreeAsksTheOwner)
{
    // Shares the notifier with the fixture's frame, so the source in a record is what tells the
    // two trees apart. It is a local object with a parent, which works because it is destroyed
    // before the window and then leaves the window's list of children.
    TfraTree source(m_window.get(), &m_notifier);
    source.SetTreeName("DeviceTree");
    EXPECT_EQ(source.objectName(), "DeviceTree");
    EXPECT_EQ(source.GetTreeList()->objectName(), "DeviceTree");
    source.AddItem(7, 3, -1, "watch log", 0, -1, 0);
    source.AddItem(8, 3, -1, "second log", 0, -1, 0);
    QAbstractItemModel* sourceModel = source.GetTreeList()->model();
    // This tree is never shown, so the node is selected through the selection model and not by a
    // click. Only id 8 is selected, and only it may appear in the records.
    source.GetTreeList()->selectionModel()->select(
        sourceModel->match(sourceModel->index(0, 0), Qt::DisplayRole, "second log").front(),
        QItemSelectionModel::Select);
    Add(1, 2, -1, "athlete");

    const QPoint onNode = List()->visualRect(Find("athlete")).center();
    for (bool acceptIt : {true, false}) {
        m_notifier.acceptDrop = acceptIt;
        // Starts as the opposite of the expected answer, so the check fails if the owner's answer
        // is not passed on.
        bool accept = !acceptIt;
        m_frame->TreeListDragOver(source.GetTreeList(), onNode, accept);
        EXPECT_EQ(accept, acceptIt);
    }
    ASSERT_EQ(m_notifier.dragOver.size(), 2u);
    EXPECT_EQ(m_notifier.dragOver[0].source, &source);
    EXPECT_EQ(m_notifier.dragOver[0].ids, std::vector<int>{8});
    EXPECT_EQ(m_notifier.dragOver[0].target, 1);

    // Over empty space the drag is refused without asking.
    bool accept = true;
    m_frame->TreeListDragOver(source.GetTreeList(), QPoint(5, List()->viewport()->height() - 2), accept);
    EXPECT_FALSE(accept);
    EXPECT_EQ(m_notifier.dragOver.size(), 2u);

    // A drop from another tree moves nothing here and reports the source.
    m_frame->TreeListDragDrop(source.GetTreeList(), onNode);
    EXPECT_EQ(Dump(), "athlete");
    ASSERT_EQ(m_notifier.drops.size(), 1u);
    EXPECT_EQ(m_notifier.drops[0].source, &source);
    EXPECT_EQ(m_notifier.drops[0].ids, std::vector<int>{8});
}

TEST_F(TreeFrameTest, StateImagesComeFromTheGivenList)
{
    QPixmap red(8, 8);
    red.fill(Qt::red);
    // The icons of the fixture's own list are all empty, so an icon that is not null can only have
    // come from this one. Index 1 picks the red one, and -1 means no image at all.
    TImageList images{QIcon(), QIcon(red)};
    m_frame->SetStateImages(&images);
    Add(1, 3, -1, "with", 0, 1);
    Add(2, 3, -1, "without", 0, -1);
    EXPECT_FALSE(Find("with").data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(Find("without").data(Qt::DecorationRole).isValid());
    m_frame->SetStateImages(nullptr);   // ignored
    EXPECT_FALSE(Find("with").data(Qt::DecorationRole).value<QIcon>().isNull());
    // The frame keeps using the list it was given and outlives the local one, so the fixture's
    // list is put back before this test ends.
    m_frame->SetStateImages(&m_images);
}

} // namespace
} // namespace Vaskel::Navigator
