#pragma once
// An interval session of 13 lap marks and the form check of a chart that
// draws it: every label whole inside the chart, none on another, the lap
// marks' row never on the time axis' labels. Shared by the tests of the
// graph on screen and of the printed report's picture of it.
#include "Programs/Trevalo/Graphs/ChartComponent.h"
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Data/TrainingLog.h"

#include <QFontMetricsF>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Training::ChartCheck {

// A listener for adapters whose changes the check does not follow.
struct QuietListener : MAdapterDataChanged {
    void DataChanged() override {}
};

// An hour of intervals: a warm-up of 10 minutes, twelve hard and easy laps
// of 3 and 1.5 minutes alternating, then the cool-down: 13 lap marks, several
// of them 90 s apart.
inline void IntervalSession(TrainingLog& log)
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

inline QRectF Box(const QCPItemText& text)
{
    return QRectF(text.topLeft->pixelPosition(), text.bottomRight->pixelPosition()).normalized();
}

inline std::string Describe(const QRectF& box)
{
    std::ostringstream out;
    out << box.left() << "," << box.top() << " " << box.width() << "x" << box.height();
    return out.str();
}

// What is wrong with the chart as drawn now, one line per fault.
inline std::vector<std::string> Faults(ChartComponent& chart)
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
    // No value axis' line (of any strip) runs through a time label.
    for (QCPAxisRect* rect : chart.axisRects())
        for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
            if (!axis->visible())
                continue;
            const double x = axis->axisType() == QCPAxis::atLeft ? rect->left() - axis->offset()
                                                                 : rect->right() + axis->offset();
            const QRectF line(x - 0.5, rect->top(), 1, rect->height());
            for (std::size_t i = 0; i < axisLabels.size(); ++i)
                if (line.intersects(axisLabels[i]))
                    faults.push_back("the axis " + axis->label().toStdString() + " at " + Describe(line) +
                                     " crosses time label " + labels[int(i)].toStdString());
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

inline void Settle(QCustomPlot& chart)
{
    // A margin that changes asks for one more layout.
    for (int i = 0; i < 4; ++i)
        chart.replot(QCustomPlot::rpImmediateRefresh);
}

} // namespace Vaskel::Training::ChartCheck
