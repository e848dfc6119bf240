// Collapsing and expanding frames and dragging the splitters of a shown
// main form.
#include "Programs/Trevalo/Shell/BaseFrameSizeHandler.h"

#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// Shows a main form for a new, remembered user and keeps its size handler. The form is shown
// before any test reads a height, so the panels have been laid out.
class BaseFrameSizeHandlerTest : public Shell::Testing::MainFormFixture {
protected:
    BaseFrameSizeHandlerTest()
    {
        Remember(true, NewUser());
        form = MakeMainForm();
        form->show();
        handler = &form->SizeHandler();
    }

    // Goes through the title click, so the form's own wiring has to reach the handler.
    static void Toggle(Ui::TfraBaseFrame* frame) { frame->lblTitleClick(); }

    BaseFrameSizeHandler* handler = nullptr;
};

TEST_F(BaseFrameSizeHandlerTest, CollapsedFrameShrinksItsPanelAndExpandingBringsItsHeightBack)
{
    struct Case {
        const char* name;
        Ui::TfraBaseFrame* frame;
        QWidget* panel;
    };
    // Two cases share panBottom. Each one ends with the panel at its starting height, so the next
    // begins from the same state.
    const Case cases[] = {
        {"device frame", form->fraDevice, form->panDevice},
        {"items frame in the bottom area", form->itemsFrame, form->panBottom},
        {"active user frame in the bottom area", form->fraActiveUser, form->panBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = c.panel->height();
        // A height not above this limit would not be remembered, and the checks below would mean
        // nothing.
        ASSERT_GT(before, BaseFrameSizeHandler::RememberAbove);
        EXPECT_EQ(handler->RememberedHeight(c.panel), before);
        Toggle(c.frame);
        EXPECT_EQ(c.frame->collapsed, 1);
        EXPECT_EQ(c.panel->height(), BaseFrameSizeHandler::CollapsedHeight);
        // The collapsed height is not remembered.
        EXPECT_EQ(handler->RememberedHeight(c.panel), before);
        Toggle(c.frame);
        EXPECT_EQ(c.frame->collapsed, 0);
        EXPECT_EQ(c.panel->height(), before);
    }
}

TEST_F(BaseFrameSizeHandlerTest, PanelWithoutAUsableHeightGetsAThirdOfTheForm)
{
    // A handler set up while the panels were all collapsed has seen no height above 30.
    BaseFrameSizeHandler fresh;
    auto* column = static_cast<TVaskelSplitterBox*>(form->Panel1);
    // The panel is shrunk before SetUp, so the fresh handler finds only the collapsed height.
    column->SetWidgetSize(form->panDevice, BaseFrameSizeHandler::CollapsedHeight);
    Ui::TfraBaseFrame* device = form->fraDevice;
    // Only the form, the device frame and its panel are given; the other places stay null.
    fresh.SetUp({form.get(), nullptr, device, nullptr, nullptr, form->panDevice, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(fresh.RememberedHeight(form->panDevice), 0);
    // The field is set directly and the handler told by hand, so the form's own handler, which
    // does remember a height, takes no part.
    device->collapsed = 0;
    fresh.CollapseChanged(device);
    // Integer division: a form 700 high gives a panel of 233.
    EXPECT_EQ(form->panDevice->height(), form->height() / 3);
}

TEST_F(BaseFrameSizeHandlerTest, FrameOfTheMainAreaShrinksItButDoesNotGrowItBack)
{
    // The panel owns the frame, so it goes with the form.
    auto* graph = new Ui::TfraBaseFrame(form->panMain);
    form->panMain->layout()->addWidget(graph);
    graph->setCollapsed(1);
    handler->CollapseChanged(graph);
    EXPECT_EQ(form->panMain->height(), BaseFrameSizeHandler::CollapsedHeight);
    // Only the left frames and the frames of the bottom area grow their panels back.
    graph->setCollapsed(0);
    handler->CollapseChanged(graph);
    EXPECT_EQ(form->panMain->height(), BaseFrameSizeHandler::CollapsedHeight);
}

TEST_F(BaseFrameSizeHandlerTest, DraggingTheLowerSplitterAboveTheUpperOneKeepsTheColumnStacked)
{
    TVaskelSplitter* lower = form->splitLower;
    const QPoint grip(lower->width() / 2, lower->height() / 2);
    const int lowerBefore = lower->y();
    // Well above the upper bar.
    const QPoint target = grip - QPoint(0, lowerBefore - form->splitUpper->y() + 60);
    QTest::mousePress(lower, Qt::LeftButton, {}, grip);
    QTest::mouseMove(lower, target);
    QTest::mouseRelease(lower, Qt::LeftButton, {}, target);
    // Without this, a drag that moved nothing would pass the stacking checks.
    ASSERT_LT(lower->y(), lowerBefore);
    EXPECT_EQ(form->panLogbook->y(), 0);
    // QRect::bottom is y + height - 1, so a panel at 0 of height 100 ends at 99 and a bar at 100
    // just touches it. The checks down the column thus allow neighbours to touch but not to
    // overlap.
    EXPECT_LE(form->panLogbook->geometry().bottom(), form->splitUpper->y());
    EXPECT_LE(form->splitUpper->geometry().bottom(), form->panDevice->y());
    EXPECT_LE(form->panDevice->geometry().bottom(), form->splitLower->y());
    EXPECT_LE(form->splitLower->geometry().bottom(), form->panWWW->y());
    // The dragged panels' new heights are remembered.
    EXPECT_EQ(handler->RememberedHeight(form->panWWW), form->panWWW->height());
}

} // namespace
