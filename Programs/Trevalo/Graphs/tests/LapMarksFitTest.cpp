// The graph of an interval session with many laps reads cleanly: lap marks
// are lines in the plot with their times in a row of their own, never on the
// time axis' labels nor on one another, and every label (axes, marks, the
// EPOC peak) lies whole inside the chart, at the usual font and at one half
// larger, on screen and at the size the printed report draws the chart.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Data/TrainingLog.h"
#include "Data/tests/StoredLogs.h"
#include "testing/FormCheck/FormCheck.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Vaskel::Training {
namespace {

struct QuietListener : MAdapterDataChanged {
    void DataChanged() override {}
};

// An hour of intervals: a warm-up of 10 minutes, twelve hard and easy laps
// of 3 and 1.5 minutes alternating, then the cool-down: 13 lap marks, several
// of them 90 s apart.
void IntervalSession(TrainingLog& log)
{
    const int seconds = 3600;
    log.GetStartTime().SetValue(46370.25);   // 14 Dec 2026 06:00
    log.GetDuration().SetValue(seconds);
    log.GetStoreInterval().SetValue(2);
    std::vector<int> hr;
    std::vector<double> effort;
    for (int t = 0; t < seconds; t += 2) {
        hr.push_back(120 + static_cast<int>(40 * std::fabs(std::sin(t / 300.0))));
        effort.push_back(t < 3000 ? t / 30.0 : 100 - (t - 3000) / 60.0);
    }
    log.GetHrSamples().SetValue(hr);
    log.GetEffortSamples().SetValue(effort);
    log.GetMaxHr().SetValue(160);
    log.GetMinHr().SetValue(120);
    log.GetPeakEpoc().SetValue(100);
    log.GetLogPersonalEpocLevel1().SetValue(25);
    log.GetLogPersonalEpocLevel2().SetValue(50);
    log.GetLogPersonalEpocLevel3().SetValue(100);
    log.GetLogPersonalEpocLevel4().SetValue(150);
    std::vector<k7LapData> laps;
    double split = 0;
    const auto lap = [&](double length) {
        k7LapData mark;
        mark.LapTime = length;
        split += length;
        mark.SplitTime = split;
        laps.push_back(mark);
    };
    lap(600);
    for (int i = 0; i < 6; ++i) {
        lap(180);
        lap(90);
    }
    EXPECT_EQ(laps.size(), 13u);
    EXPECT_DOUBLE_EQ(split, 2220);
    log.GetLaps().SetValue(laps);
}

QRectF Box(const QCPItemText& text)
{
    return QRectF(text.topLeft->pixelPosition(), text.bottomRight->pixelPosition()).normalized();
}

std::string Describe(const QRectF& box)
{
    std::ostringstream out;
    out << box.left() << "," << box.top() << " " << box.width() << "x" << box.height();
    return out.str();
}

// What is wrong with the chart as drawn now, one line per fault.
std::vector<std::string> Faults(ChartComponent& chart)
{
    std::vector<std::string> faults;
    const QRectF widget(0, 0, chart.width(), chart.height());
    const QRect plot = chart.MainRect()->rect();
    // The time axis' labels, each centred on its tick under the plot.
    std::vector<QRectF> axisLabels;
    QCPAxis* time = chart.BottomAxis();
    const QFontMetricsF metrics(time->tickLabelFont());
    const QVector<double> ticks = time->tickVector();
    const QVector<QString> labels = time->tickVectorLabels();
    const double top = plot.bottom() + time->offset() + time->tickLengthOut() + time->tickLabelPadding();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        const double width = metrics.horizontalAdvance(labels[i]);
        const QRectF box(time->coordToPixel(ticks[i]) - width / 2, top, width, metrics.height());
        if (!widget.contains(box))
            faults.push_back("time label " + labels[i].toStdString() + " cut at " + Describe(box));
        if (!axisLabels.empty() && axisLabels.back().intersects(box))
            faults.push_back("time label " + labels[i].toStdString() + " covers the one before");
        axisLabels.push_back(box);
    }
    // Every shown text item: the lap marks and the EPOC peak.
    std::vector<std::pair<std::string, QRectF>> marks;
    for (int i = 0; i < chart.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(chart.item(i)); text != nullptr && text->visible())
            marks.emplace_back(text->text().toStdString(), Box(*text));
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const auto& [text, box] = marks[i];
        if (!widget.contains(box))
            faults.push_back("mark " + text + " cut at " + Describe(box));
        for (const QRectF& label : axisLabels)
            if (box.intersects(label))
                faults.push_back("mark " + text + " covers a time label");
        for (std::size_t j = i + 1; j < marks.size(); ++j)
            if (box.intersects(marks[j].second))
                faults.push_back("mark " + text + " covers mark " + marks[j].first);
    }
    return faults;
}

void Settle(QCustomPlot& chart)
{
    // A margin that changes asks for one more layout.
    for (int i = 0; i < 4; ++i)
        chart.replot(QCustomPlot::rpImmediateRefresh);
}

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
