/*
 * Checks a manager that stacks panels in a container and shares the height out by percent. Panels
 * are registered first, frames are then bound to them through their parent widget, and
 * ResizeRightPanels lays the stack out. A bound frame reports title clicks and splitter drags back
 * to the manager. During a drag only the working percentages and the splitter shadows change;
 * letting go turns them into the real percentages and restacks. The tests call the drag handlers
 * directly and compare heights and percentages.
 */
#include "Common/Ui/K2SFrames.h"

#include "Common/Ui/BaseFrame.h"
#include "Common/Ui/MessageBox.h"

#include <QFrame>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace Vaskel::Ui {
namespace {

// A container 400 pixels high with three panels of 50, 30 and 20 percent.
class K2SFramesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With a height of 400, one percent is 4 pixels, which keeps the expected heights whole
        // numbers.
        container.resize(300, 400);
        // The reference to the pointer is needed to store the new panel in the array. The
        // container owns the panels as their parent.
        for (QWidget*& panel : panels)
            panel = new QWidget(&container);
    }

    void AddPanels(int middleCollapsed = 0)
    {
        // The last two arguments of each registration are the percentage and the collapsed state,
        // 1 meaning collapsed.
        manager.SetRightContainer(&container);
        manager.AddRightPanels(panels[0], true, true, 50, 0);
        manager.AddRightPanels(panels[1], true, true, 30, middleCollapsed);
        manager.AddRightPanels(panels[2], true, true, 20, 0);
    }

    // Binds a frame filling panel k.
    TfraBaseFrame* Bind(int k)
    {
        // The parent is what ties a frame to its entry, so the frame has to be created on the
        // registered panel itself.
        auto* frame = new TfraBaseFrame(panels[k]);
        frame->resize(300, 100);
        manager.ActivateRightFrame(frame);
        return frame;
    }

    std::vector<int> Heights() const
    {
        std::vector<int> heights;
        for (QWidget* panel : panels)
            heights.push_back(panel->height());
        return heights;
    }

    std::vector<int> Percents() const
    {
        std::vector<int> percents;
        // Reads the settled percentages; the values of a running drag are in workingPercent.
        for (const auto& entry : manager.RightPanels())
            percents.push_back(entry->percent);
        return percents;
    }

    ScopedMessageAnswer noBoxes{[](const MessageRequest& request) {
        ADD_FAILURE() << "unexpected message: " << request.text;
        return int(mrOk);
    }};
    QWidget container;
    std::array<QWidget*, 3> panels{};
    // Declared last and so destroyed first, while the container and its panels still exist.
    K2SFrames manager;
};

TEST_F(K2SFramesTest, RegisteringGivesEachPanelATitleHighMinimum)
{
    AddPanels();
    for (QWidget* panel : panels)
        EXPECT_EQ(panel->minimumHeight(), 20);
    ASSERT_EQ(manager.RightPanels().size(), 3u);
    EXPECT_EQ(manager.RightPanels()[1]->workingPercent, 30);
    EXPECT_EQ(manager.RightPanels()[1]->frame, nullptr);
}

TEST_F(K2SFramesTest, ExpandedPanelsShareTheHeightByPercent)
{
    AddPanels();
    manager.ResizeRightPanels();
    // 50, 30 and 20 percent of 400 pixels; the panels therefore start at 0, 200 and 320.
    EXPECT_EQ(Heights(), (std::vector<int>{200, 120, 80}));
    EXPECT_EQ(panels[1]->y(), 200);
    EXPECT_EQ(panels[2]->y(), 320);
    EXPECT_EQ(panels[2]->width(), 300);
}

TEST_F(K2SFramesTest, ACollapsedPanelKeepsItsTitleAndGivesItsShareToTheTopPanel)
{
    AddPanels(1);
    manager.ResizeRightPanels();
    // The title takes 20 pixels and leaves 380. The bottom panel gets 20 percent of that, 76, and
    // the top one its 50 plus the 30 of the collapsed panel, 304.
    EXPECT_EQ(Heights(), (std::vector<int>{304, 20, 76}));
}

TEST_F(K2SFramesTest, WithoutPanelsNothingHappens)
{
    manager.SetRightContainer(&container);
    manager.ResizeRightPanels();
    EXPECT_TRUE(manager.RightPanels().empty());
}

TEST_F(K2SFramesTest, ClickingABoundFrameFoldsItsPanelAndRestacks)
{
    AddPanels();
    container.show();
    TfraBaseFrame* middle = Bind(1);
    manager.ResizeRightPanels();

    // The click changes the frame and the manager's entry together; if they drifted apart, the
    // layout would not match what the frame shows.
    QTest::mouseClick(middle->imgRedRight, Qt::LeftButton);
    EXPECT_EQ(middle->collapsed, 1);
    EXPECT_EQ(manager.RightPanels()[1]->collapsed, 1);
    EXPECT_EQ(Heights(), (std::vector<int>{304, 20, 76}));

    // A folded frame is opened by another image than the one that folded it.
    QTest::mouseClick(middle->imgRedRightMinimized, Qt::LeftButton);
    EXPECT_EQ(middle->collapsed, 0);
    EXPECT_EQ(Heights(), (std::vector<int>{200, 120, 80}));
}

TEST_F(K2SFramesTest, BindingAppliesTheEntrysFlags)
{
    manager.SetRightContainer(&container);
    manager.AddRightPanels(panels[0], false, false, 90, 0);
    manager.AddRightPanels(panels[1], true, true, 10, 1);
    TfraBaseFrame* top = Bind(0);
    TfraBaseFrame* bottom = Bind(1);
    // The flags come from the entry and not from the frame, whose own canResize starts out true.
    EXPECT_FALSE(top->canResize);
    EXPECT_FALSE(top->isCollapsible);
    EXPECT_TRUE(top->imgRedRight->isHidden());
    EXPECT_EQ(bottom->collapsed, 1);
    EXPECT_EQ(manager.RightPanels()[0]->frame, top);
    EXPECT_TRUE(bottom->OnTitleClick);
    EXPECT_TRUE(bottom->OnSplitterMove);
}

TEST_F(K2SFramesTest, AFrameOnAnotherParentIsNotBound)
{
    AddPanels();
    QWidget tabSheet;
    // Declared after its parent, so it is destroyed first and the parent does not try to delete
    // it.
    TfraBaseFrame frame(&tabSheet);
    manager.ActivateRightFrame(&frame);
    EXPECT_FALSE(frame.OnTitleClick);
    EXPECT_TRUE(frame.canResize);
    for (const auto& entry : manager.RightPanels())
        EXPECT_EQ(entry->frame, nullptr);
}

TEST_F(K2SFramesTest, DraggingMovesOnlyTheShadowsUntilLetGo)
{
    AddPanels();
    container.show();
    TfraBaseFrame* upper = Bind(1);
    TfraBaseFrame* lower = Bind(2);
    manager.ResizeRightPanels();   // 200, 120, 80: the lower panel starts at 320

    manager.OnStartDragRightSplitter(lower, QPoint(10, 0));
    EXPECT_FALSE(lower->lmdSplitterShadow->isHidden());
    // 40 pixels up: the lower panel would be 120 high, 30 %; the upper 20 %.
    manager.OnDragRightSplitter(lower, QPoint(10, -40));
    EXPECT_EQ(Heights(), (std::vector<int>{200, 120, 80}));
    // The two neighbours trade percentages and their sum stays 50; the top panel is not involved.
    EXPECT_EQ(manager.RightPanels()[1]->workingPercent, 20);
    EXPECT_EQ(manager.RightPanels()[2]->workingPercent, 30);
    EXPECT_EQ(upper->lmdSplitterShadow->y(), 80);    // 280 - the upper panel's top 200
    // A shadow is placed relative to its own panel: 280 - 320 = -40, which is the same height on
    // the screen as the 80 in the upper panel.
    EXPECT_EQ(lower->lmdSplitterShadow->y(), -40);

    manager.OnEndDragRightSplitter(lower, QPoint(10, -40));
    // Letting go takes over the working values, and the new heights follow: 20 percent is 80
    // pixels and 30 percent is 120.
    EXPECT_EQ(Percents(), (std::vector<int>{50, 20, 30}));
    EXPECT_TRUE(upper->lmdSplitterShadow->isHidden());
    EXPECT_TRUE(lower->lmdSplitterShadow->isHidden());
    EXPECT_EQ(Heights(), (std::vector<int>{200, 80, 120}));
}

TEST_F(K2SFramesTest, ADragThatWouldSqueezeTheUpperPanelChangesNothing)
{
    AddPanels();
    TfraBaseFrame* lower = Bind(2);
    manager.ResizeRightPanels();
    manager.OnStartDragRightSplitter(lower, QPoint());
    // Up to y 230: lower 170 px = 42 %, upper 30 + 20 - 42 = 8 %, not above 11 % (45 px).
    manager.OnDragRightSplitter(lower, QPoint(0, -90));
    // The refused move left the working values at their old state, so ending the drag has nothing
    // new to take over.
    EXPECT_EQ(manager.RightPanels()[1]->workingPercent, 30);
    EXPECT_EQ(manager.RightPanels()[2]->workingPercent, 20);
    manager.OnEndDragRightSplitter(lower, QPoint());
    EXPECT_EQ(Percents(), (std::vector<int>{50, 30, 20}));
}

TEST_F(K2SFramesTest, ASplitterBelowACollapsedPanelDoesNotMove)
{
    AddPanels(1);
    TfraBaseFrame* lower = Bind(2);
    manager.ResizeRightPanels();
    manager.OnStartDragRightSplitter(lower, QPoint());
    manager.OnDragRightSplitter(lower, QPoint(0, -20));
    manager.OnEndDragRightSplitter(lower, QPoint());
    // The panel above is folded to its title and has no height to trade, so the percentages stay
    // as registered.
    EXPECT_EQ(Percents(), (std::vector<int>{50, 30, 20}));
}

TEST_F(K2SFramesTest, TheTopPanelHasNoSplitter)
{
    AddPanels();
    TfraBaseFrame* top = Bind(0);
    manager.ResizeRightPanels();
    // There is no panel above to trade height with, so the whole sequence passes without showing a
    // shadow or changing a percentage.
    manager.OnStartDragRightSplitter(top, QPoint());
    manager.OnDragRightSplitter(top, QPoint(0, 50));
    manager.OnEndDragRightSplitter(top, QPoint());
    EXPECT_TRUE(top->lmdSplitterShadow->isHidden());
    EXPECT_EQ(Percents(), (std::vector<int>{50, 30, 20}));
}

} // namespace
} // namespace Vaskel::Ui
