// The graph of an interval session reads in panes as short as the larger
// font's window gives: the labels of every axis, the axis titles, the lap
// times over the plot and the EPOC peak's text never lie on one another, and
// the peak's text stands clear of the curve it names.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Data/TrainingLog.h"
#include "Data/tests/StoredLogs.h"
#include "Programs/Trevalo/Graphs/tests/IntervalChartCheck.h"
#include "testing/FormCheck/FormCheck.h"

#include <QFontMetricsF>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Training {
namespace {

using ChartCheck::QuietListener;

struct Label {
    std::string what;
    QRectF box;
};

std::string Name(const QCPAxis& axis)
{
    return ChartComponent::AxisTitle(&axis).toStdString();
}

// Every text the chart draws: value and time labels, titles, mark texts.
std::vector<Label> Texts(ChartComponent& chart)
{
    std::vector<Label> texts;
    for (QCPAxisRect* rect : chart.axisRects()) {
        if (!rect->visible())
            continue;
        for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
            if (!axis->visible())
                continue;
            const bool right = axis->axisType() == QCPAxis::atRight;
            const double edge = right ? rect->right() : rect->left();
            const double side = right ? 1 : -1;
            const QFontMetricsF metrics(axis->tickLabelFont());
            const double gap = axis->offset() + std::max(0, axis->tickLengthOut()) + axis->tickLabelPadding();
            double widest = 0;
            const QVector<double> ticks = axis->tickVector();
            const QVector<QString> labels = axis->tickVectorLabels();
            for (int i = 0; axis->tickLabels() && i < ticks.size() && i < labels.size(); ++i) {
                if (labels[i].isEmpty())
                    continue;
                const double width = metrics.horizontalAdvance(labels[i]);
                widest = std::max(widest, width);
                const double near = edge + side * gap;
                const QRectF box(right ? near : near - width, axis->coordToPixel(ticks[i]) - metrics.height() / 2,
                                 width, metrics.height());
                texts.push_back({Name(*axis) + " label " + labels[i].toStdString(), box});
            }
            if (axis->label().isEmpty())
                continue;
            // The title reads along its strip, centred on it, beyond the labels.
            const QFontMetricsF title(axis->labelFont());
            const double length = title.horizontalAdvance(axis->label());
            const double near = edge + side * (gap + widest + axis->labelPadding());
            const QRectF box(right ? near : near - title.height(), rect->center().y() - length / 2, title.height(),
                             length);
            texts.push_back({"title " + axis->label().toStdString(), box});
        }
    }
    QCPAxis* time = chart.BottomAxis();
    const QFontMetricsF metrics(time->tickLabelFont());
    const double top = chart.MainRect()->rect().bottom() + time->offset() + time->tickLengthOut() +
                       time->tickLabelPadding();
    const QVector<double> ticks = time->tickVector();
    const QVector<QString> labels = time->tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        const double width = metrics.horizontalAdvance(labels[i]);
        texts.push_back({"time " + labels[i].toStdString(),
                         QRectF(time->coordToPixel(ticks[i]) - width / 2, top, width, metrics.height())});
    }
    for (int i = 0; i < chart.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(chart.item(i)); text != nullptr && text->visible())
            texts.push_back({"mark " + text->text().toStdString(), ChartCheck::Box(*text)});
    return texts;
}

std::vector<std::string> Overlaps(const std::vector<Label>& texts)
{
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].box.intersects(texts[j].box))
                faults.push_back(texts[i].what + " on " + texts[j].what + " at " +
                                 ChartCheck::Describe(texts[i].box) + " / " + ChartCheck::Describe(texts[j].box));
    return faults;
}

// The interval session with two more laps, the last at 52 minutes, so that a
// lap time stands near the right end of the row over the plot.
void IntervalSessionWithLateLaps(TrainingLog& log)
{
    ChartCheck::IntervalSession(log);
    std::vector<k7LapData> laps = log.GetLaps().GetValue();
    for (double split : {2820.0, 3120.0}) {
        k7LapData lap;
        lap.LapTime = split - laps.back().SplitTime;
        lap.SplitTime = split;
        laps.push_back(lap);
    }
    log.GetLaps().SetValue(laps);
}

// The graph of a stored log in a pane of the size given, drawn and settled.
struct GraphOf {
    GraphOf(int id, int width, int height) : adapter(&chart, &listener, new QWidget(&splitPanel))
    {
        chart.resize(width, height);
        chart.show();
        SelectedLogsEvent::Instance();
        SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{{id}}));
        ChartCheck::Settle(chart);
    }
    ChartComponent chart;
    QuietListener listener;
    QWidget splitPanel;
    GraphViewAdapter adapter;
};

// The value axes are thinned, not only their labels: in a strip with room
// for two labels their ticks and grid lines stand at least a line and a
// little apart, and every value marked inside the strip is labelled (none
// left out for crowding). Where a strip has room for two labels at any round
// step (four times a label's room: a round step is less than twice the
// least) it shows two values, not one.
TEST(AxisLabelsApart, ValueAxesStepTheirTicksApartAndShowTwoValuesWhereTheyHaveRoom)
{
    Testing::StoredLogs logs;
    const int id = logs.Store(ChartCheck::IntervalSession);
    const std::pair<int, int> panes[] = {{700, 130}, {900, 180}, {740, 290}, {900, 400}, {1000, 600}};
    for (double factor : {1.0, 1.5})
        for (const auto& [width, height] : panes) {
            SCOPED_TRACE("x" + std::to_string(factor) + " pane " + std::to_string(width) + "x" + std::to_string(height));
            Vaskel::Testing::ScopedFontScale font(factor);
            GraphOf graph(id, width, height);
            for (int area : {0, 1}) {
                QCPAxis* axis = graph.adapter.Area(area)->GetVerticalAxis();
                const double line = QFontMetricsF(axis->tickLabelFont()).height();
                const QRect strip = axis->axisRect()->rect();
                // Labels stay a half line and a pixel inside the strip.
                const double inside = line / 2 + 1;
                if (strip.height() - 2 * inside < line + 3)
                    continue;   // room for one label only
                const QVector<double> ticks = axis->tickVector();
                const QVector<QString> labels = axis->tickVectorLabels();
                int values = 0;
                for (int i = 0; i < ticks.size(); ++i) {
                    const double pixel = axis->coordToPixel(ticks[i]);
                    if (i > 0) {
                        EXPECT_GE(std::abs(pixel - axis->coordToPixel(ticks[i - 1])), line + 2)
                            << Name(*axis) << " ticks " << ticks[i - 1] << " and " << ticks[i];
                    }
                    if (pixel - inside >= strip.top() && pixel + inside <= strip.bottom() + 1) {
                        EXPECT_FALSE(labels[i].isEmpty()) << Name(*axis) << " tick " << ticks[i] << " unlabelled";
                        ++values;
                    }
                }
                if (strip.height() - 2 * inside >= 4 * (line + 3)) {
                    EXPECT_GE(values, 2) << Name(*axis) << " in a strip of " << strip.height() << " px";
                }
            }
        }
}

TEST(AxisLabelsApart, NoTextOfTheIntervalChartLiesOnAnotherInAnyPane)
{
    Testing::StoredLogs logs;
    const int thirteen = logs.Store(ChartCheck::IntervalSession);
    const int late = logs.Store(IntervalSessionWithLateLaps);
    struct Pane {
        int width;
        int height;
    };
    // 130: the strips are shorter than an axis rect's usual least size.
    const Pane panes[] = {{700, 130}, {900, 180}, {700, 180}, {900, 240}, {1200, 320}, {900, 480}, {1000, 600}};
    for (double factor : {1.0, 1.5})
        for (int id : {thirteen, late})
            for (const Pane& pane : panes) {
                SCOPED_TRACE("x" + std::to_string(factor) + " log " + std::to_string(id) + " pane " +
                             std::to_string(pane.width) + "x" + std::to_string(pane.height));
                Vaskel::Testing::ScopedFontScale font(factor);
                ChartComponent chart;
                QuietListener listener;
                QWidget splitPanel;
                GraphViewAdapter adapter(&chart, &listener, new QWidget(&splitPanel));
                chart.resize(pane.width, pane.height);
                chart.show();
                SelectedLogsEvent::Instance();
                SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{{id}}));
                ChartCheck::Settle(chart);

                const std::vector<Label> texts = Texts(chart);
                EXPECT_TRUE(Overlaps(texts).empty()) << ::testing::PrintToString(Overlaps(texts));
                EXPECT_TRUE(ChartCheck::Faults(chart).empty()) << ::testing::PrintToString(ChartCheck::Faults(chart));
                // Both value axes carry numbers and, from 180 px on, say
                // what they show (in a shorter strip a title has no room).
                for (int area : {0, 1}) {
                    QCPAxis* axis = adapter.Area(area)->GetVerticalAxis();
                    if (pane.height >= 180) {
                        EXPECT_FALSE(axis->label().isEmpty()) << Name(*axis);
                    }
                    int numbers = 0;
                    for (const QString& label : axis->tickVectorLabels())
                        numbers += label.isEmpty() ? 0 : 1;
                    EXPECT_GE(numbers, 1) << Name(*axis);
                }
                // The peak's text is shown where there is room for it, and no
                // point of the EPOC curve lies under it.
                TArea* epoc = adapter.Area(1);
                QCPGraph* peak = epoc->GetSeries("AREA_EPOC_PEAK_" + std::to_string(id))->GetChartSeries();
                const QCPAxis* epocAxis = peak->valueAxis();
                std::vector<QRectF> peakTexts;
                for (int i = 0; i < chart.itemCount(); ++i)
                    if (auto* text = qobject_cast<QCPItemText*>(chart.item(i));
                        text != nullptr && text->visible() && text->position->valueAxis() == epocAxis)
                        peakTexts.push_back(ChartCheck::Box(*text));
                if (pane.height >= 320) {
                    EXPECT_EQ(peakTexts.size(), 1u);
                }
                for (int g = 0; g < chart.graphCount(); ++g) {
                    QCPGraph* curve = chart.graph(g);
                    if (curve->valueAxis() != epocAxis || !curve->visible())
                        continue;
                    for (auto point = curve->data()->constBegin(); point != curve->data()->constEnd(); ++point) {
                        const QPointF pixel = curve->coordsToPixels(point->key, point->value);
                        // The peak itself may touch the text's lower edge.
                        for (const QRectF& box : peakTexts)
                            EXPECT_FALSE(box.adjusted(1, 1, -1, -1).contains(pixel)) << "EPOC " << point->value << " at " << point->key;
                    }
                }
            }
}

} // namespace
} // namespace Vaskel::Training

namespace Vaskel::Training {
namespace {

// A picture drawn once at another size, as the printed report takes it,
// already shows the peak's text over its point: the room made for it does
// not wait for another paint.
TEST(AxisLabelsApart, APictureOfAnotherSizeShowsThePeakTextAtOnce)
{
    Testing::StoredLogs logs;
    const int id = logs.Store(ChartCheck::IntervalSession);
    ChartComponent chart;
    QuietListener listener;
    QWidget splitPanel;
    GraphViewAdapter adapter(&chart, &listener, new QWidget(&splitPanel));
    chart.resize(900, 300);
    chart.show();
    SelectedLogsEvent::Instance();
    SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{{id}}));
    ChartCheck::Settle(chart);
    const QPixmap picture = chart.toPixmap(1000, 600);
    ASSERT_EQ(picture.size(), QSize(1000, 600));
    QCPGraph* peak = adapter.Area(1)->GetSeries("AREA_EPOC_PEAK_" + std::to_string(id))->GetChartSeries();
    int shown = 0;
    for (int i = 0; i < chart.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(chart.item(i));
            text != nullptr && text->visible() && text->position->valueAxis() == peak->valueAxis()) {
            ++shown;
            EXPECT_EQ(text->text().toStdString(), "Epoc: 100.00 ml/kg\nTime: 00:50:00,0");
        }
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace Vaskel::Training
