// The graph of an interval session with many laps reads cleanly: lap marks
// are lines in the plot with their times in a row of their own, never on the
// time axis' labels nor on one another, and every label (axes, marks, the
// EPOC peak) lies whole inside the chart, at the usual font and at one half
// larger, on screen and at the size the printed report draws the chart.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Graphs/tests/IntervalChartCheck.h"
#include "Data/tests/StoredLogs.h"
#include "testing/FormCheck/FormCheck.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Vaskel::Training {
namespace {

using ChartCheck::QuietListener;
using ChartCheck::Box;
using ChartCheck::Faults;
using ChartCheck::IntervalSession;
using ChartCheck::Settle;

TEST(LapMarksFit, ThirteenLapMarksReadCleanlyAtTwoFontSizesOnScreenAndOnPaper)
{
    Testing::StoredLogs logs;
    const int id = logs.Store(IntervalSession);
    struct Case {
        double factor;
        QSize size;   // 1000 x 600: the picture the printed report draws
    };
    for (const Case& c : {Case{1.0, {900, 600}}, Case{1.5, {900, 600}}, Case{1.0, {1000, 600}},
                          Case{1.5, {1000, 600}}, Case{1.5, {600, 420}}}) {
        SCOPED_TRACE(std::to_string(c.factor) + " at " + std::to_string(c.size.width()));
        Vaskel::Testing::ScopedFontScale font(c.factor);
        ChartComponent chart;
        QuietListener listener;
        QWidget splitPanel;
        GraphViewAdapter adapter(&chart, &listener, new QWidget(&splitPanel));
        chart.resize(c.size);
        chart.show();
        SelectedLogsEvent::Instance();
        SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{{id}}));
        Settle(chart);

        TArea::TSeries* laps = adapter.Area(12)->GetSeries("AREA_LAPS_" + std::to_string(id));
        ASSERT_NE(laps, nullptr);
        // Every lap has its line across the plot, at the lap's end.
        const std::vector<QCPItemLine*> lines = chart.MarkLines(laps->GetChartSeries());
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_DOUBLE_EQ(lines[1]->start->coords().x(), 780);
        EXPECT_DOUBLE_EQ(lines[12]->start->coords().x(), 2220);
        const QRect plot = chart.MainRect()->rect();
        EXPECT_NEAR(lines[1]->start->pixelPosition().y(), plot.top(), 1);
        EXPECT_NEAR(lines[1]->end->pixelPosition().y(), plot.bottom(), 1);
        // Some times are shown, in the row over the plot; crowded ones are left out.
        int shown = 0;
        for (int i = 0; i < chart.itemCount(); ++i) {
            auto* text = qobject_cast<QCPItemText*>(chart.item(i));
            if (text == nullptr || !text->visible() || text->position->keyAxis() != laps->GetChartSeries()->keyAxis() ||
                text->position->valueAxis() != laps->GetChartSeries()->valueAxis())
                continue;
            ++shown;
            EXPECT_LE(Box(*text).bottom(), plot.top() + 1) << text->text().toStdString();
        }
        EXPECT_GE(shown, 2);
        EXPECT_LT(shown, 13);
        EXPECT_TRUE(Faults(chart).empty()) << ::testing::PrintToString(Faults(chart));
    }
}

} // namespace
} // namespace Vaskel::Training
