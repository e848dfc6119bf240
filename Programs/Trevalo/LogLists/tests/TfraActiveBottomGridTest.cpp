/*
 * Checks two frames of the log lists from outside, by what their grid and chart hold after an
 * event. The first test links a frame's adapter to the shared grid controller, publishes
 * selections and reads the rows and period that arrive in the frame's grid; the frame then goes
 * out of scope and further events are sent. The second sends wheel and mouse input to a log book's
 * chart.
 */
#include "Programs/Trevalo/LogLists/TfraActiveBottomGrid.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"

#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogLists/tests/PublishSelection.h"

#include <qcustomplot.h>

#include <QTest>

#include <gtest/gtest.h>

namespace Vaskel::ZkTools {
namespace {

UpperGridData Item(int type, int id, double start)
{
    UpperGridData row;
    row.itemType = type;
    row.itemId = id;
    row.start = start;
    row.name = "item " + std::to_string(id);
    return row;
}

TEST(TfraActiveBottomGrid, TheControllersSelectionFillsItAndAGoneFrameHearsNothing)
{
    const double day = SwToolkit::EncodeDate(2026, 12, 9);
    {
        TfraActiveBottomGrid frame;
        ASSERT_EQ(frame.fraTreeGrid1->columnNames.size(), 25u);   // built by the adapter
        EXPECT_EQ(frame.fraTreeGrid1->columnNames[1], "Date");
        // No RemoveGrid follows: the publish after this block relies on the frame's destruction to
        // end the link.
        Training::GridController::Instance().AddGrid(frame.m_adapter.get());
        Testing::PublishSelection({Item(8, 80, day), Item(9, 90, day + 1), Item(7, 70, 0)});
        ASSERT_EQ(frame.fraTreeGrid1->Rows().size(), 3u);
        // Ids 80, 90, 70 go in and 90, 70 lead the rows, so the order published is not the order
        // shown.
        EXPECT_EQ(frame.fraTreeGrid1->Rows()[0]->stateIndex, 90);   // plans first, then the folder
        EXPECT_EQ(frame.fraTreeGrid1->Rows()[1]->stateIndex, 70);
        // The template plan without a start leaves the period to the dated rows.
        EXPECT_EQ(frame.fraTreeGrid1->periodFrom, day);
        EXPECT_EQ(frame.fraTreeGrid1->periodTo, day + 1);
        Testing::PublishSelection({});
        EXPECT_TRUE(frame.fraTreeGrid1->Rows().empty());
    }
    // Neither a selection nor the adapter's events reach the dead adapter.
    Testing::PublishSelection({Item(8, 81, day)});
    ValueEvents::SaveUnitsEvent::Instance();
    ValueEvents::SaveUnitsEvent::Publisher().Notify(ValueEvents::SaveUnitsEvent(ValueEvents::SaveUnits{1}));
    ValueEvents::ShowBottomGridButtonsEvent::Instance();
    ValueEvents::ShowBottomGridButtonsEvent::Publisher().Notify(
        ValueEvents::ShowBottomGridButtonsEvent(ValueEvents::ShowBottomGridButtons{0}));
}

TEST(TfraLogBook, TheChartMovesWithNoMouseAndHidesItsEditorButton)
{
    TfraLogBook frame;
    frame.resize(443, 270);
    frame.show();
    QCustomPlot& chart = *frame.ChartLogBook;
    EXPECT_EQ(chart.interactions(), QCP::Interactions());
    EXPECT_EQ(chart.axisRect()->margins(), QMargins(65, 5, 63, 30));
    EXPECT_FALSE(chart.legend->visible());
    // A child of an unshown window is not visible either, so this says something only because of
    // show() above.
    EXPECT_FALSE(frame.Button1->isVisible());
    EXPECT_TRUE(frame.rdbTime->isChecked());
    chart.xAxis->setRange(10, 20);
    // One wheel notch, then a drag of 60 pixels to the right; with zooming or dragging on, either
    // would change the range of 10 to 20.
    QWheelEvent wheel(QPointF(200, 100), chart.mapToGlobal(QPointF(200, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QTest::mouseMove(&chart, QPoint(260, 100));
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(260, 100));
    EXPECT_EQ(chart.xAxis->range(), QCPRange(10, 20));
}

} // namespace
} // namespace Vaskel::ZkTools
