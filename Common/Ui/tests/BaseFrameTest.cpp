/*
 * Exercises the collapsible title frame: its starting state, collapsing by click and by call, the
 * title cursor, the layout after a resize and the splitter shadow. Each test gets a fresh frame
 * and reads its public child widgets directly. Tests that click show the frame first.
 */
#include "Common/Ui/BaseFrame.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace Vaskel::Ui {
namespace {

class BaseFrameTest : public testing::Test {
protected:
    QColor TitleColor() const { return frame.lblTitle->palette().color(QPalette::WindowText); }

    TfraBaseFrame frame;
};

TEST_F(BaseFrameTest, StartsExpandedCollapsibleAndResizable)
{
    EXPECT_EQ(frame.collapsed, 0);
    EXPECT_TRUE(frame.canResize);
    EXPECT_TRUE(frame.isCollapsible);
    EXPECT_EQ(frame.size(), QSize(443, 177));
    EXPECT_EQ(frame.lblTitle->text(), QStringLiteral(" Add  your title here"));
    EXPECT_EQ(frame.lblTitle->cursor().shape(), Qt::SplitVCursor);
    // The frame is not shown here, so isVisible() would be false for every child; isHidden() tells
    // whether the child itself is hidden.
    EXPECT_TRUE(frame.lmdSplitterShadow->isHidden());
    EXPECT_EQ(frame.imgRedRightMinimized->x(), frame.imgRedRight->x());
    EXPECT_EQ(frame.imgRedRightBottom->x(), frame.imgRedRight->x());
    EXPECT_FALSE(frame.OnTitleClick);
    EXPECT_TRUE(frame.OnSplitterDown);
    EXPECT_TRUE(frame.OnSplitterUp);
}

TEST_F(BaseFrameTest, ClickingTheCollapseButtonTellsTheNewStateThenShowsIt)
{
    std::vector<int> seen;
    // Runs between the change of state and the change of pictures: on the first click collapsed is
    // already 1 while imgRedRight is still showing, on the second it is 0 while imgRedRight is
    // still hidden.
    frame.OnTitleClick = [&](TfraBaseFrame* sender) {
        EXPECT_EQ(sender, &frame);
        seen.push_back(sender->collapsed);
        // The look follows after the call.
        EXPECT_EQ(sender->imgRedRight->isHidden(), sender->collapsed == 0);
    };
    frame.show();
    QTest::mouseClick(frame.imgRedRight, Qt::LeftButton);

    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(frame.collapsed, 1);
    EXPECT_EQ(TitleColor(), QColor(128, 128, 128));
    EXPECT_TRUE(frame.imgRedRight->isHidden());
    EXPECT_FALSE(frame.imgRedRightMinimized->isHidden());
    EXPECT_EQ(frame.lblTitle->cursor().shape(), Qt::PointingHandCursor);   // the frame's own again

    // Expanding goes through the other button, since collapsing has hidden the first.
    QTest::mouseClick(frame.imgRedRightMinimized, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(TitleColor(), QColor(0, 0, 0));   // dark on the light grey frame
    EXPECT_FALSE(frame.imgRedRight->isHidden());
    EXPECT_TRUE(frame.imgRedRightMinimized->isHidden());
    EXPECT_EQ(frame.lblTitle->cursor().shape(), Qt::SplitVCursor);
}

TEST_F(BaseFrameTest, WithoutResizingCollapsingNeverTouchesTheTitleCursor)
{
    // WA_SetCursor is set while a widget has a cursor of its own. The shape alone would not do: a
    // label without one reports the cursor it inherits.
    frame.CanResize(false);
    ASSERT_FALSE(frame.lblTitle->testAttribute(Qt::WA_SetCursor));
    frame.setCollapsed(1);
    EXPECT_FALSE(frame.lblTitle->testAttribute(Qt::WA_SetCursor));
    // A shape that neither state of the frame uses, so any write to the cursor on expanding would
    // show.
    frame.lblTitle->setCursor(Qt::IBeamCursor);   // whatever the title shows stays
    frame.setCollapsed(0);
    EXPECT_EQ(frame.lblTitle->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(BaseFrameTest, ANonCollapsibleFrameExpandsAndKeepsItsCollapseButtonHidden)
{
    frame.setCollapsed(1);
    // Switched off while collapsed, which must also expand the frame: otherwise it would stay shut
    // with no button to open it.
    frame.setCollapsible(false);
    EXPECT_EQ(frame.collapsed, 0);
    EXPECT_TRUE(frame.imgRedRight->isHidden());
    EXPECT_TRUE(frame.imgRedRightBottom->isHidden());
    // A full round trip, because expanding normally shows imgRedRight again.
    frame.setCollapsed(1);
    frame.setCollapsed(0);
    EXPECT_TRUE(frame.imgRedRight->isHidden());
}

TEST_F(BaseFrameTest, ResizingKeepsTheTitleButtonsAtTheRightEdge)
{
    frame.show();
    frame.resize(300, 177);
    QCoreApplication::sendPostedEvents();
    // The button's left edge keeps 45 pixels from the frame's right edge: 300 - 45 = 255, and 280
    // - 45 = 235 for the minimized button below.
    EXPECT_EQ(frame.imgRedRight->x(), 255);
    EXPECT_EQ(frame.imgRedRightBottom->x(), 255);
    EXPECT_EQ(frame.lblTitle->width(), 300);
    EXPECT_EQ(frame.DarkLine->width(), 300);
    // Above the title's bottom line.
    EXPECT_LT(frame.imgRedRight->geometry().bottom(), frame.DarkLine->y());
    frame.setCollapsed(1);
    frame.resize(280, 177);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame.imgRedRightMinimized->x(), 235);
}

TEST_F(BaseFrameTest, SplitterShadowSpansTheFrameInFront)
{
    frame.show();
    frame.resize(320, 177);
    frame.setSplitterShadow(true, 12);
    EXPECT_FALSE(frame.lmdSplitterShadow->isHidden());
    // Full width, 4 pixels high, with its top at the offset passed in. It covers rows 12 to 15, so
    // the point (5, 13) below falls on it.
    EXPECT_EQ(frame.lmdSplitterShadow->geometry(), QRect(0, 12, 320, 4));
    EXPECT_EQ(frame.children().last(), frame.lmdSplitterShadow);   // the topmost child
    EXPECT_EQ(frame.childAt(5, 13), frame.lmdSplitterShadow);
    frame.setSplitterShadow(false, 0);
    EXPECT_TRUE(frame.lmdSplitterShadow->isHidden());
}

TEST_F(BaseFrameTest, ClickingAnImageTogglesLikeTheButtons)
{
    frame.show();
    // Shown and raised first, so that the picture is visible and uncovered, as it would be for a
    // user's click.
    frame.imgRedRight1->show();
    frame.imgRedRight1->raise();
    QTest::mouseClick(frame.imgRedRight1, Qt::LeftButton);
    EXPECT_EQ(frame.collapsed, 1);
}

} // namespace
} // namespace Vaskel::Ui
