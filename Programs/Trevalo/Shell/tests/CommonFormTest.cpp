/*
 * Checks that the common dialog takes in a frame, sizes itself to the numbers given and keeps its
 * own buttons out of sight, and that the empty frame offers no way to collapse.
 */
#include "Programs/Trevalo/Shell/CommonForm.h"

#include "Programs/Trevalo/Shell/EmptyFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Vaskel::Shell;

namespace {

TEST(CommonFormTest, HostedFrameFillsTheDialogWhoseOwnButtonsStayHidden)
{
    TfrmCommon dialog;
    dialog.btnApply->hide();
    auto* frame = new TfraEmpty(&dialog);
    dialog.HostFrame(frame, 500, 320);
    dialog.setWindowTitle("Plan");
    dialog.show();
    EXPECT_EQ(frame->parentWidget(), dialog.panelMain);
    EXPECT_EQ(dialog.size(), QSize(500, 320));
    // The dialog is shown by now, so an invisible bottom panel is hidden in its own right.
    EXPECT_FALSE(dialog.panelBottom->isVisible());
    EXPECT_FALSE(dialog.btnOk->isVisible());
    EXPECT_EQ(frame->width(), dialog.panelMain->width());
}

TEST(CommonFormTest, EmptyFrameHasABlankTitleAndNeverCollapses)
{
    TfraEmpty frame;
    frame.resize(300, 200);
    frame.show();
    EXPECT_EQ(frame.lblTitle->text(), " ");
    EXPECT_TRUE(frame.imgRedRight->isHidden());
    EXPECT_TRUE(frame.imgRedRightMinimized->isHidden());
    EXPECT_FALSE(frame.canResize);
    // The content starts directly below the command panel, without gap or overlap.
    EXPECT_EQ(frame.Panel1->y(), frame.commandPanel->height());
    EXPECT_EQ(frame.Panel1->width(), 300);
}

} // namespace
